// Any bytes as an APP1 block give an orientation from 1 to 8, read within the
// block; turning a small picture that way keeps all of its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/ExifOrientation.h"
#include "base/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int orientation = ExifOrientation(std::span(data, size));
  if (orientation < 1 || orientation > 8) {
    std::abort();
  }
  TBitmap picture;
  picture.SetSize(3, 2);
  ApplyOrientation(picture, orientation);
  if (picture.Width() * picture.Height() != 6) {
    std::abort();
  }
  return 0;
}
