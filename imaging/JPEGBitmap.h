// TJPEGBitmap, the bitmap that reads and writes JPEG, shared by both programs.
#pragma once

#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

// A bitmap that loads from and saves to JPEG streams; once loaded it is an
// ordinary bitmap.
class TJPEGBitmap : public TBitmap {
 public:
  // Decodes at full size. On failure raises EJPEGError with the library's
  // message; the previous picture stays unless the failure came while finishing.
  void LoadFromStream(TStream& stream) override;
  // Writes a baseline JPEG, quality 85, with optimised Huffman tables.
  void SaveToStream(TStream& stream) const override;

  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGBitmap>(*this); }
  std::string ClassName() const override { return "TJPEGBitmap"; }

  // Where the picture will be shown shrunk to fit a box of this size with its
  // proportions kept, the next load decodes it at 1/2, 1/4 or 1/8 of its size:
  // the smallest that is still at least as large as it is drawn. 0 x 0 (as
  // made): always at full size.
  void SetDrawBox(int width, int height);
  // With this set, a picture larger than the draw box loads already shrunk to
  // fit it (as ScaledToFit sizes it), averaged from the reduced decode row by
  // row: it is never whole in memory at a larger size.
  void SetShrinkToFit(bool value);
  // The picture's size at full scale, upright, whatever size it was decoded at.
  int FullWidth() const { return fullWidth_; }
  int FullHeight() const { return fullHeight_; }

 private:
  int boxWidth_ = 0;
  int boxHeight_ = 0;
  bool shrinkToFit_ = false;
  int fullWidth_ = 0;
  int fullHeight_ = 0;
};

// A picture's size as stored (upright): a big JPEG may have been decoded smaller.
TPoint FullSizeOf(const TBitmap& picture);

// The largest of 8, 4 and 2 (else 1) by which a picture of width x height, drawn
// shrunk to fit the box with its proportions kept, can be decoded smaller and
// still be at least as large as it is drawn.
int ReducedScale(int width, int height, int boxWidth, int boxHeight);

class EJPEGError : public EInvalidGraphic {
  using EInvalidGraphic::EInvalidGraphic;
};

// Each program's start-up: pictures loaded from files named *.jpg or *.jpeg
// (in any case) are decoded as JPEG from then on.
void RegisterPictureFormats();
