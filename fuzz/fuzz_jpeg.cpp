// Any bytes given to the JPEG loader end in a picture or an EJPEGError, with
// nothing leaked on the way out; loaded as the saver loads a big photo (shrunk
// to a small box while decoding) too, where a picture ends no larger than the box.
#include <cstddef>
#include <cstdint>

#include "base/Classes.h"
#include "base/JPEGBitmap.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  FillStream(stream, data, size);
  TJPEGBitmap bitmap;
  try {
    bitmap.LoadFromStream(stream);
  } catch (const EJPEGError&) {
  }

  LoadShrunkNoLargerThanTheBox<TJPEGBitmap>(stream);
  return 0;
}
