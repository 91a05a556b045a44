// Pictures made smaller or larger by area averaging, and the sizes they are drawn at.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/PixelImage.h"
#include "base/Types.h"

// The size of a width x height picture scaled to fit a box with its
// proportions kept. The ratios are kept in single precision: 1600 x 1200 into
// 1024 x 768 gives 0.6399999857 and so 1023 x 767.
TPoint ScaledToFit(int width, int height, int boxWidth, int boxHeight, bool mayEnlarge);

// The largest of 8, 4 and 2 (else 1) by which a picture of width x height, drawn
// shrunk to fit the box with its proportions kept, can be loaded smaller and
// still be at least as large as it is drawn.
int ReducedScale(int width, int height, int boxWidth, int boxHeight);

// The area averaging of DrawPixels for a picture whose rows arrive one at a
// time, top first, as a decoder gives them: each row is resampled across once
// and added into the target rows it covers, and a target row is handed on as
// soon as its last source row is in. Only the target rows begun are held, so a
// large picture never needs to be whole in memory.
class TRowResampler {
 public:
  // Receives each finished row of part, in the order the rows come: part's
  // columns, 0xFFRRGGBB.
  using TRowSink = std::function<void(int targetRow, const std::uint32_t* pixels)>;
  // Most bitmap files store their bottom row first.
  enum class TRowOrder { TopFirst, BottomFirst };

  // part: the rectangle of the target wanted (all of it, or what a clip leaves).
  TRowResampler(TPoint sourceSize, TPoint targetSize, const TRect& part, TRowSink sink,
                TRowOrder order = TRowOrder::TopFirst);

  // The source rows part needs: [FirstSourceRow, EndSourceRow).
  int FirstSourceRow() const;
  int EndSourceRow() const;
  // Rows outside those part needs are passed over; the others must come one
  // by one in the resampler's order. Either order gives the same pixels.
  void AddRow(int sourceRow, const std::uint32_t* pixels);

 private:
  struct Contribution {
    int First = 0;
    std::vector<std::uint16_t> Weights;
    int Last() const { return First + static_cast<int>(Weights.size()) - 1; }
  };
  static std::vector<Contribution> Contributions(int sourceLength, int targetLength);
  void ResampleAcross(const std::uint32_t* pixels);
  // Whether sourceRow, coming in order, has reached target row y, and whether it is y's last.
  bool Reaches(int y, int sourceRow) const;
  bool Completes(int y, int sourceRow) const;
  void BeginRow();
  void FinishRow();

  std::vector<Contribution> columns_;
  std::vector<Contribution> rows_;
  TRect part_;
  TRowSink sink_;
  std::vector<std::uint32_t> across_;  // red, green, blue sums of the row just added
  // The sums of the target rows begun and not finished, from row nextRow_ on.
  std::vector<std::vector<std::uint32_t>> begun_;
  std::vector<std::vector<std::uint32_t>> spare_;
  std::vector<std::uint32_t> out_;
  bool bottomFirst_ = false;
  int nextRow_ = 0;  // the first target row not finished, in the order rows come
};
