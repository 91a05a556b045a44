/*
 * Paints small button pictures with plain canvas calls, so no image files are needed. Each
 * function starts from a bitmap made by BlankGlyph, draws on its canvas and returns it by value;
 * the functions share no state and can be called in any order. Inside one picture the order of the
 * shapes matters, because a later filled shape covers an earlier one.
 */
#include "builder/Glyphs.h"

#include "qt/StdCtrls.h"

TBitmap ViewGlyph() {
  TBitmap glyph = BlankGlyph();
  TCanvas& canvas = *glyph.Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clWhite;
  // The three shapes share the centre (8, 8) and span 1 to 15, 5 to 11 and 7 to 9 across. They go
  // from the outside in, or the white would cover the rest.
  Ellipse(canvas, Rect(1, 4, 15, 12));
  canvas.Brush.Color = RGB(0, 96, 160);
  Ellipse(canvas, Rect(5, 5, 11, 11));
  canvas.Brush.Color = clBlack;
  canvas.FillRect(Rect(7, 7, 9, 9));
  return glyph;
}

TBitmap CopyGlyph() {
  TBitmap glyph = BlankGlyph();
  TCanvas& canvas = *glyph.Canvas();
  canvas.Pen.Color = RGB(64, 64, 64);
  canvas.Brush.Color = clWhite;
  Rectangle(canvas, Rect(2, 1, 10, 11));
  // Filled white, so it hides the corner of the first sheet where the two overlap.
  Rectangle(canvas, Rect(6, 5, 14, 15));
  canvas.Pen.Color = RGB(0, 96, 160);
  for (int y = 8; y <= 12; y += 2) {
    Polyline(canvas, {{8, y}, {12, y}});
  }
  return glyph;
}

TBitmap SelectGlyph() {
  TBitmap glyph = BlankGlyph();
  TCanvas& canvas = *glyph.Canvas();
  canvas.Pen.Color = RGB(64, 64, 64);
  canvas.Brush.Style = TBrushStyle::bsClear;
  Rectangle(canvas, Rect(8, 2, 15, 14));
  canvas.Pen.Color = RGB(0, 128, 0);
  // Solid again after the clear brush of the frame, or the arrow would be an outline only.
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = RGB(0, 160, 0);
  Polygon(canvas, {{1, 6}, {7, 6}, {7, 3}, {12, 8}, {7, 13}, {7, 10}, {1, 10}});
  return glyph;
}

TBitmap RemoveGlyph() {
  TBitmap glyph = BlankGlyph();
  TCanvas& canvas = *glyph.Canvas();
  canvas.Pen.Color = RGB(128, 0, 0);
  canvas.Brush.Color = RGB(208, 0, 0);
  Rectangle(canvas, Rect(2, 6, 14, 10));
  return glyph;
}

TBitmap LocateGlyph() {
  TBitmap glyph = BlankGlyph();
  TCanvas& canvas = *glyph.Canvas();
  canvas.Pen.Color = RGB(96, 64, 0);
  canvas.Pen.Width = 3;
  // The handle goes first: it starts at (9, 9), within the lens's box, and the lens then covers
  // that end.
  Polyline(canvas, {{9, 9}, {13, 13}});
  canvas.Pen.Width = 1;
  canvas.Pen.Color = RGB(64, 64, 64);
  canvas.Brush.Color = RGB(200, 232, 255);
  Ellipse(canvas, Rect(1, 1, 11, 11));
  return glyph;
}

TBitmap SaveGlyph() {
  TBitmap glyph = BlankGlyph();
  TCanvas& canvas = *glyph.Canvas();
  canvas.Pen.Color = RGB(0, 0, 64);
  canvas.Brush.Color = RGB(32, 64, 160);
  Rectangle(canvas, Rect(2, 1, 15, 14));
  canvas.Brush.Color = clWhite;
  canvas.FillRect(Rect(5, 2, 12, 7));
  canvas.Brush.Color = RGB(192, 192, 192);
  canvas.FillRect(Rect(5, 9, 12, 14));
  return glyph;
}
