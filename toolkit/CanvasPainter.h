// A control that paints itself with a canvas on pixels it is given: every
// window backend paints its graphic controls through this, so both put the
// same pixels on screen.
#pragma once

#include "base/Graphics.h"

class TCanvasPainter {
 public:
  // Valid while Paint runs.
  TCanvas* Canvas() { return canvas_; }
  virtual HPALETTE GetPalette() const { return 0; }
  // Paints the part area of the control (in its own coordinates) into pixels,
  // which hold what lies behind it there; nothing outside clip (the same
  // coordinates; by default all of area) is drawn.
  void PaintOn(TPixelImage& pixels, const TRect& area);
  void PaintOn(TPixelImage& pixels, const TRect& area, const TRect& clip);

 protected:
  ~TCanvasPainter() = default;
  virtual void Paint() {}
  // On a scaled desktop (the backend asks only where ratio is not 1) a control
  // may leave a picture out of Paint, for the backend to draw with every device
  // pixel it has: the picture at the device's resolution, and its place
  // (control coordinates). nullptr: Paint draws it all.
  virtual const TBitmap* DevicePicture(double ratio, TRect& place) {
    (void)ratio;
    (void)place;
    return nullptr;
  }
  // Set while the backend paints around the picture DevicePicture gave.
  bool PictureApart() const { return pictureApart_; }
  void SetPictureApart(bool apart) { pictureApart_ = apart; }

 private:
  TCanvas* canvas_ = nullptr;
  bool pictureApart_ = false;
};
