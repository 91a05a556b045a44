/*
 * Allocates pixel buffers and shares them between copies of an image until one is written to.
 * MutableRow and Fill go through Detach, which gives the image a buffer of its own if others hold
 * the same one; reading never copies. A separate check holds picture sizes against the pixel
 * budget.
 */
#include "base/PixelImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Memory for the pixels, freed with std::free; nullptr when it is not there.
std::shared_ptr<std::uint32_t[]> AllocatePixels(std::size_t count) {
  constexpr std::size_t HugePage = std::size_t{2} << 20;
  const std::size_t bytes = count * sizeof(std::uint32_t);
  void* memory = nullptr;
  // From 4 MiB up (1024 x 1024 pixels) the block is aligned to huge pages. aligned_alloc wants a
  // multiple of the alignment, so 5 MiB is rounded to 6. madvise is only a hint, and its failure
  // changes nothing but speed.
  if (bytes >= 2 * HugePage) {
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    memory = std::aligned_alloc(HugePage, rounded);
    if (memory != nullptr) {
      madvise(memory, rounded, MADV_HUGEPAGE);
    }
  } else {
    memory = std::malloc(bytes);
  }
  if (memory == nullptr) {
    return nullptr;
  }
  return std::shared_ptr<std::uint32_t[]>(static_cast<std::uint32_t*>(memory),
                                          [](std::uint32_t* p) { std::free(p); });
}

}  // namespace

TPixelImage::TPixelImage(int width, int height) {
  if (width <= 0 || height <= 0) {
    return;
  }
  pixels_ = AllocatePixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The size is set only once the memory is there, so a null image always measures 0 x 0 and loops
  // over its rows do nothing.
  if (pixels_ != nullptr) {
    width_ = width;
    height_ = height;
  }
}

void TPixelImage::Detach() {
  if (pixels_ == nullptr || pixels_.use_count() == 1) {
    return;
  }
  const std::size_t count = Offset(height_);
  auto own = AllocatePixels(count);
  if (own == nullptr) {
    throw std::bad_alloc();
  }
  // The shared buffer is let go only after the copy is complete; when memory runs out the image
  // keeps its old pixels.
  std::memcpy(own.get(), pixels_.get(), count * sizeof(std::uint32_t));
  pixels_ = std::move(own);
}

// The first write may move the image to a new buffer, so a pointer got from Row before it can
// still show the old, shared pixels.
std::uint32_t* TPixelImage::MutableRow(int y) {
  Detach();
  return pixels_.get() + Offset(y);
}

void TPixelImage::Fill(std::uint32_t pixel) {
  if (IsNull()) {
    return;
  }
  Detach();
  std::fill_n(pixels_.get(), Offset(height_), pixel);
}

TPixelImage TPixelImage::Copy(const TRect& rect) const {
  const int left = std::max(rect.Left, 0);
  const int top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, width_);
  const int bottom = std::min(rect.Bottom, height_);
  // A rectangle wholly outside gives a side of 0 or less, hence a null part and no loop. With Left
  // -3 and Right 4, columns 0 to 3 are copied.
  TPixelImage part(right - left, bottom - top);
  for (int y = 0; y < part.Height(); ++y) {
    std::copy_n(Row(top + y) + left, part.Width(), part.MutableRow(y));
  }
  return part;
}

bool TPixelImage::operator==(const TPixelImage& other) const {
  if (width_ != other.width_ || height_ != other.height_) {
    return false;
  }
  // Images sharing one buffer, or both null, are equal without comparing pixels.
  return pixels_ == other.pixels_ ||
         std::equal(pixels_.get(), pixels_.get() + Offset(height_), other.pixels_.get());
}

std::optional<std::string> PixelBudgetProblem(std::int64_t width, std::int64_t height) {
  // Dividing avoids the overflow width * height could give. At height 5000 the limit is 20000:
  // that width passes, 20001 does not. The max keeps a height of 0 from dividing by zero.
  if (width <= MaxPicturePixels / std::max<std::int64_t>(height, 1)) {
    return std::nullopt;
  }
  return "too large (" + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; at most " + std::to_string(MaxPicturePixels / 1'000'000) +
         " megapixels can be shown)";
}
