#include "platform/PixelImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

QImage NewRgbImage(int width, int height) {
  constexpr std::size_t HugePage = std::size_t{2} << 20;
  const std::size_t bytesPerLine = 4 * static_cast<std::size_t>(std::max(width, 0));
  const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(std::max(height, 0));
  if (bytes < 2 * HugePage || bytesPerLine > static_cast<std::size_t>(INT32_MAX)) {
    return QImage(width, height, QImage::Format_RGB32);
  }
  const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
  void* memory = std::aligned_alloc(HugePage, rounded);
  if (memory == nullptr) {
    return QImage();
  }
  madvise(memory, rounded, MADV_HUGEPAGE);
  return QImage(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(bytesPerLine),
                QImage::Format_RGB32, std::free, memory);
}

std::optional<std::string> PixelBudgetProblem(std::int64_t width, std::int64_t height) {
  if (width <= MaxPicturePixels / std::max<std::int64_t>(height, 1)) {
    return std::nullopt;
  }
  return "too large (" + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; at most " + std::to_string(MaxPicturePixels / 1'000'000) +
         " megapixels can be shown)";
}
