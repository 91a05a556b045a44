// TvekTile: covers its area with copies of one small bitmap, like wallpaper,
// optionally leaving one colour of it out.
#pragma once

#include "base/Graphics.h"
#include "platform/Backend.h"

class TvekTile : public TGraphicControl {
 public:
  explicit TvekTile(TControl* owner);
  ~TvekTile() override;

  TBitmap* Image() { return &image_; }
  // A copy of bitmap becomes the tile; nullptr empties it.
  void SetImage(const TBitmap* bitmap);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TColor TranColor() const { return tranColor_; }
  void SetTranColor(TColor value) { tranColor_ = value; }  // replaced by the next tile change
  const TBitmap& TileMask() const { return tileMask_; }

  HPALETTE GetPalette() const override;

 protected:
  void Paint() override;

 private:
  void ImageChanged();
  void BuildMaskAndBlacken();

  TBitmap image_;
  bool transparent_ = false;
  TColor tranColor_ = 0;
  TBitmap tileMask_;  // white where the tile has the transparent colour, black elsewhere
  bool changing_ = false;
};
