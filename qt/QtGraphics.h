// Where the layer's pixels and colours meet Qt: the builder's window backend.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <string>
#include <vector>

#include "base/Graphics.h"
#include "toolkit/Windows.h"

// The font as the desktop draws it: the classic names map to fonts this system has.
QFont ToQFont(const TFont& font);

// The colour as Qt draws it; system colours follow the desktop's palette.
QColor ToQColor(TColor color);
TColor FromQRgb(QRgb rgb);

// The desktop as Qt knows it, for the application object: the palette's
// colour of a system colour, the primary screen's size, and the pointer
// shown as the display count and the cursor shape say.
TColor QtSystemColor(int index);
TPoint QtScreenSize();
void ApplyQtCursor(int displayCount, TCursor cursor);

// The pixels as a Qt image without copying them; valid while pixels is unchanged.
QImage AsQImage(const TPixelImage& pixels);
// A copy of a Qt image's pixels.
TPixelImage FromQImage(const QImage& image);

// The shapes and text of the builder's own pictures (its button glyphs and
// check marks), drawn by Qt into the canvas's pixels.
void Rectangle(TCanvas& canvas, const TRect& rect);                 // pen outline, brush fill
void Ellipse(TCanvas& canvas, const TRect& rect);                   // within rect: outline and fill
void Polygon(TCanvas& canvas, const std::vector<TPoint>& points);   // closed: outline and fill
void Polyline(TCanvas& canvas, const std::vector<TPoint>& points);  // open: pen only
void TextOut(TCanvas& canvas, int x, int y, const std::string& text);
