// Any bytes given to the bitmap loader end in a picture or an EInvalidGraphic;
// loaded as the saver loads a big picture (shrunk to a small box as its rows
// are read) too, where a picture ends no larger than the box.
#include <cstddef>
#include <cstdint>

#include "base/Classes.h"
#include "base/Graphics.h"
#include "base/SysUtils.h"
#include "fuzz/FuzzInput.h"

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

  LoadShrunkNoLargerThanTheBox<TBitmap>(stream);
  return 0;
}
