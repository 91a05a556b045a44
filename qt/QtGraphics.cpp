/*
 * Translates colours, fonts and pixels between the builder's types and Qt's, and has Qt draw
 * shapes and text on a canvas. The drawing functions pass a lambda to PaintWithQt, which wraps the
 * canvas's buffer in a QImage, sets origin and clip, and runs it; they then report the change
 * through Changed. AsQImage and PaintWithQt share the pixel memory, so the pixels must outlive the
 * image, while FromQImage makes a copy.
 */
#include "qt/QtGraphics.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

// ---- colours ----

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QFont ToQFont(const TFont& font) {
  QFont result = QGuiApplication::font();
  if (font.Name == "Times New Roman") {
    result.setFamily("Liberation Serif");
  } else if (font.Name == "Courier New") {
    result.setFamily("Liberation Mono");
  }  // "MS Sans Serif" and the rest: the desktop's own sans serif
  // A positive pixel height wins over the point size, which depends on the screen's resolution.
  if (font.PixelHeight > 0) {
    result.setPixelSize(font.PixelHeight);
  } else {
    result.setPointSize(font.Size);
  }
  result.setBold(font.Bold);
  return result;
}

TColor FromQRgb(QRgb rgb) {
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// ---- pixels ----

QImage AsQImage(const TPixelImage& pixels) {
  if (pixels.IsNull()) {
    return QImage();
  }
  // Rows lie one after another without padding, 4 bytes a pixel. As the pointer is const, Qt
  // copies the pixels before any write to the image.
  return QImage(reinterpret_cast<const uchar*>(pixels.Row(0)), pixels.Width(), pixels.Height(),
                4 * static_cast<qsizetype>(pixels.Width()), QImage::Format_RGB32);
}

TPixelImage FromQImage(const QImage& image) {
  // Brings whatever format the image has to 32 bits a pixel, so the loop can read each row as
  // QRgb.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TPixelImage pixels(rgb.width(), rgb.height());
  for (int y = 0; y < pixels.Height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    std::uint32_t* out = pixels.MutableRow(y);
    for (int x = 0; x < pixels.Width(); ++x) {
      out[x] = 0xFF000000u | in[x];
    }
  }
  return pixels;
}

// ---- the builder's shapes and text, drawn by Qt into the canvas's buffer ----

namespace {

Qt::PenStyle PenStyleOf(TPenStyle style) {
  switch (style) {
    case TPenStyle::psDash:
      return Qt::DashLine;
    case TPenStyle::psDot:
      return Qt::DotLine;
    case TPenStyle::psClear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

QPolygon ToQPolygon(const std::vector<TPoint>& points) {
  QPolygon polygon;
  for (const TPoint& point : points) {
    polygon << QPoint(point.X, point.Y);
  }
  return polygon;
}

// Runs draw with a painter on the canvas's buffer, in the canvas's coordinates.
template <class Draw>
void PaintWithQt(TCanvas& canvas, Draw&& draw) {
  TPixelImage* pixels = canvas.Target();
  // Without pixels draw is not run, yet the calling function still reports a change.
  if (pixels == nullptr || pixels->IsNull()) {
    return;
  }
  QImage image(reinterpret_cast<uchar*>(pixels->MutableRow(0)), pixels->Width(), pixels->Height(),
               4 * static_cast<qsizetype>(pixels->Width()), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    // Moved before the clip is set, so Qt reads the clip in the canvas's own coordinates too.
    painter.translate(canvas.Origin().X, canvas.Origin().Y);
    const TRect clip = canvas.Clip();
    painter.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
    draw(painter);
  }
  // Qt leaves the top byte as it found it; the buffer's pixels keep 0xFF there.
}

void UsePenAndBrush(const TCanvas& canvas, QPainter& painter, bool fill) {
  QPen pen(ToQColor(canvas.Pen.Color));
  pen.setStyle(PenStyleOf(canvas.Pen.Style));
  pen.setWidth(canvas.Pen.Width);
  painter.setPen(pen);
  if (!fill || canvas.Brush.Style == TBrushStyle::bsClear) {
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setBrush(ToQColor(canvas.Brush.Color));
  }
}

}  // namespace

void Rectangle(TCanvas& canvas, const TRect& rect) {
  PaintWithQt(canvas, [&](QPainter& painter) {
    UsePenAndBrush(canvas, painter, true);
    // Qt's outline reaches one pixel past the size it is given: for a rect 8 wide it gets 7, and a
    // one-pixel pen covers 8 columns.
    painter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
  });
  canvas.Changed();
}

void Ellipse(TCanvas& canvas, const TRect& rect) {
  PaintWithQt(canvas, [&](QPainter& painter) {
    UsePenAndBrush(canvas, painter, true);
    painter.drawEllipse(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
  });
  canvas.Changed();
}

void Polygon(TCanvas& canvas, const std::vector<TPoint>& points) {
  PaintWithQt(canvas, [&](QPainter& painter) {
    UsePenAndBrush(canvas, painter, true);
    painter.drawPolygon(ToQPolygon(points));
  });
  canvas.Changed();
}

void Polyline(TCanvas& canvas, const std::vector<TPoint>& points) {
  PaintWithQt(canvas, [&](QPainter& painter) {
    UsePenAndBrush(canvas, painter, false);
    painter.drawPolyline(ToQPolygon(points));
  });
  canvas.Changed();
}

void TextOut(TCanvas& canvas, int x, int y, const std::string& text) {
  PaintWithQt(canvas, [&](QPainter& painter) {
    QFont font(QString::fromStdString(canvas.Font.Name));
    font.setPointSize(canvas.Font.Size);
    font.setBold(canvas.Font.Bold);
    painter.setFont(font);
    painter.setPen(ToQColor(canvas.Font.Color));
    const QFontMetrics metrics(font);
    // Qt places text by its baseline, while y is the top of the text, so the ascent is added.
    painter.drawText(x, y + metrics.ascent(), QString::fromStdString(text));
  });
  canvas.Changed();
}
