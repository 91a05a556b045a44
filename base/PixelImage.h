// The pixel store of every bitmap, and what one picture may cost whatever its
// file says. Both programs draw into these buffers with the same code; a window
// backend only puts finished pixels on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Types.h"

// The budget every decoder checks before it allocates anything large. A
// 50-megapixel photo loads with room to spare; a small hostile file cannot ask
// for gigabytes.
constexpr std::int64_t MaxPicturePixels = 100'000'000;
// A decoder's own working memory besides the picture. A progressive JPEG keeps
// every coefficient of the picture until its last scan, whatever size it is
// drawn at: 128 bytes for each 8 x 8 block of each component, 150 MB for a
// 50-megapixel photo with halved colour (4:2:0), 200 MB with colour halved
// across only (4:2:2), but 600 MB for a 10000 x 10000 one with full colour.
// The bound keeps the saver well under 400 MB with any one picture.
constexpr std::int64_t MaxDecoderWorkingBytes = std::int64_t{256} << 20;

// Nothing when a picture of that size fits the budget; else what is wrong, in
// words for the user ("too large (W x H pixels; ...)").
std::optional<std::string> PixelBudgetProblem(std::int64_t width, std::int64_t height);

// One pixel as stored: 0xFFRRGGBB (the top byte is always 0xFF, so the rows can
// be handed to a display as 32-bit RGB as they are).
constexpr std::uint32_t PixelOf(TColor rgb) {
  return 0xFF000000u | (std::uint32_t{GetRValue(rgb)} << 16) |
         (std::uint32_t{GetGValue(rgb)} << 8) | GetBValue(rgb);
}
constexpr TColor ColorOfPixel(std::uint32_t pixel) {
  return RGB(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
             static_cast<int>(pixel & 0xFF));
}

// A rectangle of pixels, rows top first without padding. Copies share the
// pixels until one of them writes (the picture on screen and the one just
// decoded are then one buffer, not two).
class TPixelImage {
 public:
  TPixelImage() = default;
  // Pixels not yet set. Null (IsNull) when either side is 0 or the memory is
  // not there. Large pictures get memory in huge pages, which saves most of
  // the page faults of a first write.
  TPixelImage(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsNull() const { return pixels_ == nullptr; }
  bool Valid(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  const std::uint32_t* Row(int y) const { return pixels_.get() + Offset(y); }
  // For writing: the pixels are this image's own from now on.
  std::uint32_t* MutableRow(int y);
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  TColor ColorAt(int x, int y) const { return ColorOfPixel(Pixel(x, y)); }

  void Fill(std::uint32_t pixel);
  // The part inside rect, clipped to the image.
  TPixelImage Copy(const TRect& rect) const;

  // Same size and the same pixels.
  bool operator==(const TPixelImage& other) const;

 private:
  std::size_t Offset(int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  void Detach();

  std::shared_ptr<std::uint32_t[]> pixels_;
  int width_ = 0;
  int height_ = 0;
};
