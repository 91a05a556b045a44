// Where the layer's pixels and colours meet Qt: the builder's window backend.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include "core/Graphics.h"

// The font as the desktop draws it: the classic names map to fonts this system has.
QFont ToQFont(const TFont& font);

// The colour as Qt draws it; system colours follow the desktop's palette.
QColor ToQColor(TColor color);
TColor FromQRgb(QRgb rgb);

class TDesktop;
// The desktop as Qt knows it; the application registers it.
TDesktop* QtDesktop();

// The pixels as a Qt image without copying them; valid while pixels is unchanged.
QImage AsQImage(const TPixelImage& pixels);
// A copy of a Qt image's pixels.
TPixelImage FromQImage(const QImage& image);
