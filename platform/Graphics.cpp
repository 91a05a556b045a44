/*
 * Draws colours, fonts, shapes and pictures through Qt. A TCanvas works either on a QImage or on a
 * painter handed to it, and nearly all its drawing passes through Paint, which prepares the
 * painter and reports the change. A TBitmap holds its pixels in a QImage and lends that image to
 * its canvas, while a TPicture owns one graphic of a kind chosen by file extension. A change
 * travels upwards: from the canvas to TBitmap::Changed, through OnChange to the picture, and on to
 * the picture's own OnChange.
 */
#include "platform/Graphics.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include <atomic>
#include <cstdlib>
#include <map>

#include "platform/BmpCodec.h"
#include "platform/Classes.h"
#include "platform/PixelImage.h"
#include "platform/SysUtils.h"

// ---- colours ----

namespace {

QColor SystemColor(TColor color) {
  const int index = color & 0xFF;
  // Where no application runs (plain tests), the classic desktop colours serve.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    switch (index) {
      case 5:
        return QColor(255, 255, 255);
      case 8:
      case 18:
        return QColor(0, 0, 0);
      default:
        return QColor(192, 192, 192);
    }
  }
  // The palette belongs to the running GUI application, which is why its absence is handled first.
  // Indexes without a case of their own take the button colour.
  const QPalette palette = QGuiApplication::palette();
  switch (index) {
    case 5:
      return palette.color(QPalette::Base);
    case 8:
      return palette.color(QPalette::Text);
    case 18:
      return palette.color(QPalette::ButtonText);
    default:
      return palette.color(QPalette::Button);
  }
}

}  // namespace

TColor ColorToRGB(TColor color) {
  // The flag marks a colour that is looked up at each call, so the result follows the desktop's
  // palette. Without it only the low 24 bits count: 0x02FF8040 becomes 0xFF8040.
  if ((color & clSystemColor) != 0) {
    const QColor c = SystemColor(color);
    return RGB(c.red(), c.green(), c.blue());
  }
  return color & 0xFFFFFF;
}

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QFont ToQFont(const TFont& font) {
  QFont result = QGuiApplication::font();
  // The Liberation families have the same character widths as the fonts they replace, so text laid
  // out for those keeps its line lengths.
  if (font.Name == "Times New Roman") {
    result.setFamily("Liberation Serif");
  } else if (font.Name == "Courier New") {
    result.setFamily("Liberation Mono");
  }  // "MS Sans Serif" and the rest: the desktop's own sans serif
  // A pixel height takes precedence over the point size; zero or less means that none was given.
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

namespace {

// Built from width and height, because right() and bottom() of a QRect name the last pixel inside
// it, not the edge behind it.
QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

QPainter::CompositionMode CompositionOf(TCopyMode mode) {
  // The raster operations combine source and destination bit by bit. For a source byte 0xF0 over
  // 0x3C, cmSrcAnd gives 0x30, cmSrcPaint 0xFC and cmSrcInvert 0xCC. Modes without a case replace
  // the destination.
  switch (mode) {
    case TCopyMode::cmSrcAnd:
      return QPainter::RasterOp_SourceAndDestination;
    case TCopyMode::cmSrcPaint:
      return QPainter::RasterOp_SourceOrDestination;
    case TCopyMode::cmSrcInvert:
      return QPainter::RasterOp_SourceXorDestination;
    default:
      return QPainter::CompositionMode_Source;
  }
}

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

}  // namespace

// ---- TCanvas ----

TCanvas::TCanvas(QImage* image, std::function<void()> changed)
    : image_(image), changed_(std::move(changed)) {}

// The painter stays the caller's and must outlive the canvas. No change callback is set, since
// whoever supplied the painter is already drawing.
TCanvas::TCanvas(QPainter* painter) : painter_(painter) {}

// Runs one drawing step on whichever target the canvas has. A borrowed painter gets its state back
// afterwards, so pens, fonts and modes set by the step do not leak into the caller's drawing. A
// canvas without an image, or with a null one, draws nothing and reports nothing.
template <class Operation>
void TCanvas::Paint(Operation&& operation) {
  if (painter_ != nullptr) {
    painter_->save();
    operation(*painter_);
    painter_->restore();
    return;
  }
  if (image_ == nullptr || image_->isNull()) {
    return;
  }
  {
    // The inner block ends the painter before changed_ runs, so listeners that read, copy or
    // replace the image find the drawing finished.
    QPainter painter(image_);
    operation(painter);
  }
  if (changed_) {
    changed_();
  }
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  StretchDraw(Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  if (graphic.Empty() || rect.Width() <= 0 || rect.Height() <= 0) {
    return;
  }
  Paint([&](QPainter& painter) {
    // Set here because the graphic draws with whatever mode the painter has. Paint undoes it on a
    // borrowed painter.
    painter.setCompositionMode(CompositionOf(CopyMode));
    graphic.DrawInto(painter, rect);
  });
}

void TCanvas::BrushCopy(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                        TColor color) {
  // The copy is separate from the source, so recolouring it leaves the source bitmap alone.
  QImage part = source.Image().copy(ToQRect(sourceRect));
  if (part.isNull()) {
    return;
  }
  const QRgb from = ToQColor(color).rgb();
  const QRgb to = ToQColor(Brush.Color).rgb();
  for (int y = 0; y < part.height(); ++y) {
    // Reading a row as QRgb needs 32 bits a pixel, the layout that SetImage and SetMonochrome
    // convert to.
    auto* pixels = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x) {
      // The top byte of an RGB32 pixel carries no colour, so it is filled in before comparing:
      // 0x00FF00FF becomes 0xFFFF00FF and matches an opaque colour from rgb(). The match is exact;
      // near shades stay.
      if ((pixels[x] | 0xFF000000u) == from) {
        pixels[x] = to;
      }
    }
  }
  Paint([&](QPainter& painter) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(ToQRect(rect), part);
  });
}

void TCanvas::CopyRect(const TRect& rect, const TCanvas& source, const TRect& sourceRect) {
  // Pixels can be read back only from a canvas over an image; one over a painter has no image_ to
  // copy from.
  if (source.image_ == nullptr) {
    return;
  }
  // Taken before drawing starts, so source and target may be the same canvas and the rectangles
  // may overlap.
  const QImage part = source.image_->copy(ToQRect(sourceRect));
  Paint([&](QPainter& painter) {
    painter.setCompositionMode(CompositionOf(CopyMode));
    painter.drawImage(ToQRect(rect), part);
  });
}

void TCanvas::FillRect(const TRect& rect) {
  if (Brush.Style == TBrushStyle::bsClear) {
    return;
  }
  Paint([&](QPainter& painter) { painter.fillRect(ToQRect(rect), ToQColor(Brush.Color)); });
}

// The frame uses the brush colour, not the pen, and lies wholly inside the rectangle, one pixel
// wide.
void TCanvas::FrameRect(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    return;
  }
  const QColor color = ToQColor(Brush.Color);
  Paint([&](QPainter& painter) {
    const QRect r = ToQRect(rect);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    // For a left edge of 10 and a width of 10, right() is 19, so this line fills the last column
    // inside.
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
  });
}

void TCanvas::UsePenAndBrush(QPainter& painter, bool fill) const {
  QPen pen(ToQColor(Pen.Color));
  pen.setStyle(PenStyleOf(Pen.Style));
  // Qt draws a pen of width 0 one pixel wide.
  pen.setWidth(Pen.Width);
  painter.setPen(pen);
  if (!fill || Brush.Style == TBrushStyle::bsClear) {
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setBrush(ToQColor(Brush.Color));
  }
}

void TCanvas::Rectangle(const TRect& rect) {
  Paint([&](QPainter& painter) {
    UsePenAndBrush(painter, true);
    // Qt's outline with a one-pixel pen covers one pixel more than the given width and height.
    // With a width of 10 from x = 5, passing 9 makes the outline run from 5 to 14, which is ten
    // columns.
    painter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
  });
}

void TCanvas::Ellipse(const TRect& rect) {
  Paint([&](QPainter& painter) {
    UsePenAndBrush(painter, true);
    painter.drawEllipse(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
  });
}

namespace {
QPolygon ToQPolygon(const std::vector<TPoint>& points) {
  QPolygon polygon;
  for (const TPoint& point : points) {
    polygon << QPoint(point.X, point.Y);
  }
  return polygon;
}
}  // namespace

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  Paint([&](QPainter& painter) {
    UsePenAndBrush(painter, true);
    painter.drawPolygon(ToQPolygon(points));
  });
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  Paint([&](QPainter& painter) {
    // An open line has no inside, so the brush is switched off.
    UsePenAndBrush(painter, false);
    painter.drawPolyline(ToQPolygon(points));
  });
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  Paint([&](QPainter& painter) {
    QFont font(QString::fromStdString(Font.Name));
    font.setPointSize(Font.Size);
    font.setBold(Font.Bold);
    painter.setFont(font);
    painter.setPen(ToQColor(Font.Color));
    const QFontMetrics metrics(font);
    // The y given is the top of the text, but Qt places text by its baseline. With an ascent of
    // 12, y = 20 puts the baseline at 32.
    painter.drawText(x, y + metrics.ascent(), QString::fromStdString(text));
  });
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage* image = image_;
  if (image == nullptr && painter_ != nullptr && painter_->device() != nullptr &&
      painter_->device()->devType() == QInternal::Image) {
    // The device type has just been tested, which is what makes this cast valid. Painters on other
    // devices offer no pixels to read, and the result is clNone, as it is outside the image.
    image = static_cast<const QImage*>(painter_->device());
  }
  if (image == nullptr || !image->valid(x, y)) {
    return clNone;
  }
  return FromQRgb(image->pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  // Points outside the image are ignored and raise no change. This goes straight to the image,
  // without a painter, so it has to call changed_ itself.
  if (image_ != nullptr && image_->valid(x, y)) {
    image_->setPixel(x, y, ToQColor(color).rgb());
    if (changed_) {
      changed_();
    }
  }
}

// ---- TGraphic ----

void TGraphic::Changed() const {
  if (OnChange) {
    OnChange();
  }
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

// ---- pixel memory ----

// ---- TBitmap ----

namespace {
// A plain counter, not a system resource: it starts at 1 because 0 stands for no palette, and the
// atomic keeps numbers distinct across threads. Nothing has to be released.
HPALETTE NewPaletteHandle() {
  static std::atomic<HPALETTE> next{1};
  return next++;
}
}  // namespace

TBitmap::TBitmap() = default;

// OnChange and canvas_ stay behind on purpose of ownership: listeners belong to the other bitmap,
// and its canvas points at the other's image_. QImage shares the pixels until one side writes, so
// the copy is cheap. The palette handle is shared as well.
TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(),
      image_(other.image_),
      width_(other.width_),
      height_(other.height_),
      pixelFormat_(other.pixelFormat_),
      monochrome_(other.monochrome_),
      palette_(other.palette_),
      paletteHandle_(other.paletteHandle_) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) {
    Assign(other);
  }
  return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& source) {
  // An existing canvas stays valid, because it points at the image_ member, whose address does not
  // change, and not at the pixels.
  image_ = source.image_;
  width_ = source.width_;
  height_ = source.height_;
  pixelFormat_ = source.pixelFormat_;
  monochrome_ = source.monochrome_;
  palette_ = source.palette_;
  paletteHandle_ = source.paletteHandle_;
  Changed();
}

void TBitmap::SetImage(QImage image) {
  // ScanLine hands out rows as 32-bit values, so other layouts are converted on the way in. The
  // palette, pixel format and monochrome flag keep their values.
  image_ = image.convertToFormat(QImage::Format_RGB32);
  width_ = image_.width();
  height_ = image_.height();
  Changed();
}

void TBitmap::SetPalette(std::vector<TColor> entries) {
  palette_ = std::move(entries);
  // Each non-empty palette gets a new number, even if its entries equal the old ones. Changed is
  // not called here; LoadFromStream calls it once everything is set.
  paletteHandle_ = palette_.empty() ? 0 : NewPaletteHandle();
}

// Pixels keep their place from the top left corner. Going from 100 x 50 to 150 x 30 adds 50 white
// columns and drops the lower 20 rows. Negative sides count as 0, and an unchanged size raises no
// change.
void TBitmap::ResizeKeepingPixels(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) {
    return;
  }
  QImage resized;
  if (width > 0 && height > 0) {
    resized = NewRgbImage(width, height);
    // Thrown before any member is touched, so the bitmap keeps its old size and pixels.
    if (resized.isNull()) {
      throw EInvalidGraphic("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
    }
    resized.fill(Qt::white);
    if (!image_.isNull()) {
      QPainter painter(&resized);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(0, 0, image_);
    }
  }
  // An empty bitmap still remembers its other side, which a null image cannot.
  image_ = resized;
  // Setting the sides one by one relies on this: SetWidth(100) on a new bitmap leaves 100 x 0 with
  // a null image, and SetHeight(50) then creates 100 x 50.
  width_ = width;
  height_ = height;
  Changed();
}

void TBitmap::SetWidth(int width) {
  ResizeKeepingPixels(width, Height());
}
void TBitmap::SetHeight(int height) {
  ResizeKeepingPixels(Width(), height);
}
void TBitmap::SetSize(int width, int height) {
  ResizeKeepingPixels(width, height);
}

// The row must lie within the image. The pointer holds only until the image is replaced, for
// example by a resize, and writing through it does not raise OnChange.
std::uint32_t* TBitmap::ScanLine(int row) {
  return reinterpret_cast<std::uint32_t*>(image_.scanLine(row));
}

TCanvas* TBitmap::Canvas() {
  // Made on first use and then kept, so pen, brush and font settings last between calls.
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>(&image_, [this] { Changed(); });
  }
  return canvas_.get();
}

void TBitmap::SetMonochrome(bool monochrome) {
  if (monochrome == monochrome_) {
    return;
  }
  monochrome_ = monochrome;
  if (monochrome_ && !image_.isNull()) {
    // The threshold turns each pixel black or white without a dither pattern, and the way back to
    // 32 bits keeps the layout other methods expect. Switching the flag off later does not bring
    // the colours back.
    image_ = image_.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                 .convertToFormat(QImage::Format_RGB32);
  }
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (monochrome_) {
    return clWhite;
  }
  if (image_.isNull()) {
    return clBlack;
  }
  // The bottom left pixel decides: in an image 40 rows high that is (0, 39).
  return FromQRgb(image_.pixel(0, image_.height() - 1));
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Decoding ends before any member changes, so an exception from it leaves the bitmap as it was.
  DecodedBmp decoded = DecodeBmp(stream);
  image_ = std::move(decoded.Image);
  width_ = image_.width();
  height_ = image_.height();
  monochrome_ = decoded.Monochrome;
  switch (decoded.BitCount) {
    case 1:
      pixelFormat_ = TPixelFormat::pf1bit;
      break;
    case 4:
      pixelFormat_ = TPixelFormat::pf4bit;
      break;
    case 8:
      pixelFormat_ = TPixelFormat::pf8bit;
      break;
    case 16:
      pixelFormat_ = TPixelFormat::pf16bit;
      break;
    case 32:
      pixelFormat_ = TPixelFormat::pf32bit;
      break;
    default:
      // A depth without a case of its own, 24 included, is reported as pf24bit.
      pixelFormat_ = TPixelFormat::pf24bit;
  }
  SetPalette(std::move(decoded.Palette));
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) const {
  // Only the pixels are handed on; the palette and pixelFormat_ play no part in what is written.
  EncodeBmp24(image_, stream);
}

void TBitmap::DrawInto(QPainter& painter, const TRect& rect) const {
  if (image_.isNull()) {
    return;
  }
  const QRect target = ToQRect(rect);
  // Smoothing is for scaling only; at equal size the pixels are copied one to one.
  if (target.size() != image_.size()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  }
  painter.drawImage(target, image_);
}

// ---- TPicture ----

namespace {

struct FileFormat {
  std::string Description;
  TGraphicFactory Factory;
};

// A static inside a function is built on first call, so formats can be registered even during
// static initialisation elsewhere. Keys are lower case and have no dot.
std::map<std::string, FileFormat>& FileFormats() {
  static std::map<std::string, FileFormat> formats = {
      {"bmp", {"Bitmaps", [] { return std::make_unique<TBitmap>(); }}},
  };
  return formats;
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicFactory factory) {
  // Registering an extension again replaces its earlier entry, and "BMP" and "bmp" are the same
  // key.
  FileFormats()[LowerCase(extension)] = FileFormat{description, std::move(factory)};
}

bool TPicture::IsRegisteredExtension(const std::string& extension) {
  return FileFormats().count(LowerCase(extension)) != 0;
}

void TPicture::Changed() {
  if (OnChange) {
    OnChange();
  }
}

// Takes ownership, destroys the former graphic and reports one change, also for null. The callback
// holds this picture's address, so the graphic must not stay in use elsewhere once the picture is
// gone.
void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) {
    graphic_->OnChange = [this] { Changed(); };
  }
  Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  // The caller keeps its own graphic. The clone is made before the old one is destroyed, so
  // passing the picture's current graphic works.
  Adopt(graphic != nullptr ? graphic->Clone() : nullptr);
}

TBitmap* TPicture::Bitmap() {
  auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
  // Asking for a bitmap can change the picture: a graphic of another kind, or none, gives way to
  // an empty bitmap and OnChange runs. The pointer is good until the next graphic is adopted.
  if (bitmap == nullptr) {
    Adopt(std::make_unique<TBitmap>());
    bitmap = static_cast<TBitmap*>(graphic_.get());
  }
  return bitmap;
}

void TPicture::LoadFromFile(const std::string& fileName) {
  std::string extension = ExtractFileExt(fileName);
  if (!extension.empty()) {
    // The dot goes, so ".BMP" is looked up as "bmp".
    extension.erase(0, 1);
  }
  const auto format = FileFormats().find(LowerCase(extension));
  if (format == FileFormats().end()) {
    throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  }
  std::unique_ptr<TGraphic> graphic = format->second.Factory();
  // Loaded before it is adopted, so a failed load keeps the old picture, and listeners hear of the
  // new one once.
  graphic->LoadFromFile(fileName);
  Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) const {
  // A picture without a graphic creates no file.
  if (graphic_) {
    graphic_->SaveToFile(fileName);
  }
}
