#include "base/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// ---- resampling ----

// Each target pixel averages the source span it covers, each source pixel
// weighted by how much of it lies in the span. Shrinking thus averages whole
// areas (no pixel is skipped); enlarging repeats pixels with blended seams.
// A contribution is a run of source pixels from First, each with its weight in
// 256ths (they add up to 256).
std::vector<TRowResampler::Contribution> TRowResampler::Contributions(int sourceLength,
                                                                      int targetLength) {
  std::vector<Contribution> result(static_cast<std::size_t>(targetLength));
  const std::int64_t s = sourceLength;
  const std::int64_t t = targetLength;
  for (std::int64_t i = 0; i < t; ++i) {
    // The span in units of 1/t source pixel: [i * s, (i + 1) * s).
    const std::int64_t begin = i * s;
    const std::int64_t end = begin + s;
    Contribution& c = result[static_cast<std::size_t>(i)];
    c.First = static_cast<int>(begin / t);
    const int last = static_cast<int>((end - 1) / t);
    std::int64_t covered = 0;
    int given = 0;
    for (int j = c.First; j <= last; ++j) {
      covered += std::min<std::int64_t>(end, (j + 1) * t) - std::max<std::int64_t>(begin, j * t);
      // Cumulative rounding keeps the sum at exactly 256.
      const int upTo = static_cast<int>((covered * 256 + s / 2) / s);
      c.Weights.push_back(static_cast<std::uint16_t>(upTo - given));
      given = upTo;
    }
  }
  return result;
}

TRowResampler::TRowResampler(TPoint sourceSize, TPoint targetSize, const TRect& part, TRowSink sink,
                             TRowOrder order)
    : columns_(Contributions(sourceSize.X, targetSize.X)),
      rows_(Contributions(sourceSize.Y, targetSize.Y)),
      part_(Intersection(part, Rect(0, 0, targetSize.X, targetSize.Y))),
      sink_(std::move(sink)),
      across_(3 * static_cast<std::size_t>(std::max(part_.Width(), 0))),
      out_(static_cast<std::size_t>(std::max(part_.Width(), 0))),
      bottomFirst_(order == TRowOrder::BottomFirst),
      nextRow_(bottomFirst_ ? part_.Bottom - 1 : part_.Top) {}

int TRowResampler::FirstSourceRow() const {
  return part_.Height() > 0 ? rows_[static_cast<std::size_t>(part_.Top)].First : 0;
}

int TRowResampler::EndSourceRow() const {
  return part_.Height() > 0 && part_.Width() > 0
             ? rows_[static_cast<std::size_t>(part_.Bottom - 1)].Last() + 1
             : 0;
}

void TRowResampler::ResampleAcross(const std::uint32_t* pixels) {
  for (int x = part_.Left; x < part_.Right; ++x) {
    const Contribution& column = columns_[static_cast<std::size_t>(x)];
    std::uint32_t r = 0, g = 0, b = 0;
    const std::uint32_t* p = pixels + column.First;
    for (const std::uint16_t weight : column.Weights) {
      r += weight * ((*p >> 16) & 0xFF);
      g += weight * ((*p >> 8) & 0xFF);
      b += weight * (*p & 0xFF);
      ++p;
    }
    const std::size_t at = 3 * static_cast<std::size_t>(x - part_.Left);
    across_[at] = r;
    across_[at + 1] = g;
    across_[at + 2] = b;
  }
}

bool TRowResampler::Reaches(int y, int sourceRow) const {
  if (y < part_.Top || y >= part_.Bottom) {
    return false;
  }
  const Contribution& row = rows_[static_cast<std::size_t>(y)];
  return bottomFirst_ ? row.Last() >= sourceRow : row.First <= sourceRow;
}

bool TRowResampler::Completes(int y, int sourceRow) const {
  const Contribution& row = rows_[static_cast<std::size_t>(y)];
  return (bottomFirst_ ? row.First : row.Last()) == sourceRow;
}

void TRowResampler::AddRow(int sourceRow, const std::uint32_t* pixels) {
  if (sourceRow < FirstSourceRow() || sourceRow >= EndSourceRow()) {
    return;
  }
  ResampleAcross(pixels);
  // Target rows begin in the order the rows come and, their spans being in
  // order too, end in that order. Each sum is the same whichever way it is added up.
  const int step = bottomFirst_ ? -1 : 1;
  for (std::size_t i = 0;; ++i) {
    const int y = nextRow_ + step * static_cast<int>(i);
    if (!Reaches(y, sourceRow)) {
      break;
    }
    if (i == begun_.size()) {
      BeginRow();
    }
    const Contribution& row = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t weight = row.Weights[static_cast<std::size_t>(sourceRow - row.First)];
    if (weight != 0) {
      std::vector<std::uint32_t>& sums = begun_[i];
      for (std::size_t k = 0; k < sums.size(); ++k) {
        sums[k] += weight * across_[k];
      }
    }
  }
  while (!begun_.empty() && Completes(nextRow_, sourceRow)) {
    FinishRow();
  }
}

// Sums of a finished row are used again for the next one: no allocation per row.
void TRowResampler::BeginRow() {
  if (spare_.empty()) {
    begun_.emplace_back(across_.size(), 0u);
    return;
  }
  begun_.push_back(std::move(spare_.back()));
  spare_.pop_back();
  std::fill(begun_.back().begin(), begun_.back().end(), 0u);
}

void TRowResampler::FinishRow() {
  const std::vector<std::uint32_t>& sums = begun_.front();
  for (std::size_t x = 0; x < out_.size(); ++x) {
    const std::uint32_t* c = &sums[3 * x];
    out_[x] = 0xFF000000u | (((c[0] + 32768) >> 16) << 16) | (((c[1] + 32768) >> 16) << 8) |
              ((c[2] + 32768) >> 16);
  }
  sink_(nextRow_, out_.data());
  spare_.push_back(std::move(begun_.front()));
  begun_.erase(begun_.begin());
  nextRow_ += bottomFirst_ ? -1 : 1;
}

TPoint ScaledToFit(int width, int height, int boxWidth, int boxHeight, bool mayEnlarge) {
  if (width <= 0 || height <= 0) {
    return TPoint{};
  }
  const float rx = static_cast<float>(static_cast<double>(boxWidth) / width);
  const float ry = static_cast<float>(static_cast<double>(boxHeight) / height);
  float s = rx > ry ? ry : rx;
  if (s > 1.0f && !mayEnlarge) {
    s = 1.0f;
  }
  return TPoint{static_cast<int>(std::trunc(static_cast<double>(width) * static_cast<double>(s))),
                static_cast<int>(std::trunc(static_cast<double>(height) * static_cast<double>(s)))};
}

int ReducedScale(int width, int height, int boxWidth, int boxHeight) {
  if (boxWidth <= 0 || boxHeight <= 0 || width <= 0 || height <= 0 ||
      (width <= boxWidth && height <= boxHeight)) {
    return 1;
  }
  const TPoint drawn = ScaledToFit(width, height, boxWidth, boxHeight, false);
  for (const int denominator : {8, 4, 2}) {
    // A reduced side is rounded up, as a JPEG decoder rounds it.
    if ((width + denominator - 1) / denominator >= drawn.X &&
        (height + denominator - 1) / denominator >= drawn.Y) {
      return denominator;
    }
  }
  return 1;
}
