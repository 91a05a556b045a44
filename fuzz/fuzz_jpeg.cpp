// Any bytes given to the JPEG loader end in a picture or an EJPEGError, with
// nothing leaked on the way out; loaded as the saver loads a big photo (shrunk
// to a small box while decoding) too, where a picture ends no larger than the box.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "imaging/JPEGBitmap.h"
#include "platform/Classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  FillStream(stream, data, size);
  TJPEGBitmap bitmap;
  try {
    bitmap.LoadFromStream(stream);
  } catch (const EJPEGError&) {
  }

  constexpr int BoxWidth = 37;
  constexpr int BoxHeight = 23;
  stream.SetPosition(0);
  TJPEGBitmap shrunk;
  shrunk.SetDrawBox(BoxWidth, BoxHeight);
  shrunk.SetShrinkToFit(true);
  try {
    shrunk.LoadFromStream(stream);
    const TPoint fitted =
        ScaledToFit(shrunk.FullWidth(), shrunk.FullHeight(), BoxWidth, BoxHeight, false);
    if ((shrunk.Width() > BoxWidth || shrunk.Height() > BoxHeight) && fitted.X > 0 &&
        fitted.Y > 0) {
      __builtin_trap();
    }
  } catch (const EJPEGError&) {
  }
  return 0;
}
