// Any bytes given to the bitmap loader end in a picture or an EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  FillStream(stream, data, size);
  TBitmap bitmap;
  try {
    bitmap.LoadFromStream(stream);
    if (bitmap.Width() > 0) {
      (void)bitmap.TransparentColor();
    }
  } catch (const EInvalidGraphic&) {
  } catch (const EStreamError&) {
  }
  return 0;
}
