/*
 * Lends a control a temporary canvas over the caller's pixels for one Paint.
 */
#include "toolkit/CanvasPainter.h"

#include "toolkit/Dialogs.h"

void TCanvasPainter::PaintOn(TPixelImage& pixels, const TRect& area) {
  PaintOn(pixels, area, area);
}

void TCanvasPainter::PaintOn(TPixelImage& pixels, const TRect& area, const TRect& clip) {
  TCanvas canvas(&pixels, area, clip);
  canvas_ = &canvas;
  try {
    Paint();
  } catch (const std::exception& error) {
    ReportErrorLater(error.what());  // a box cannot open mid-paint
  }
  // The canvas dies on return, and a caught error gets here too.
  canvas_ = nullptr;
}
