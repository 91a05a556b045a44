// Canvases, graphics, bitmaps and pictures.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class QPainter;
class TStream;
class TGraphic;
class TBitmap;

using HPALETTE = std::uintptr_t;  // 0 = no palette

enum class TBrushStyle { bsSolid, bsClear };
enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TCopyMode { cmSrcCopy, cmSrcAnd, cmSrcPaint, cmSrcInvert, cmBlackness, cmWhiteness };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;
};

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;         // points
  int PixelHeight = 0;  // character height in pixels; when set, it wins over Size
  bool Bold = false;
  TColor Color = clWindowText;
};

// A drawing surface: a bitmap's pixels, or a control's area while it paints.
class TCanvas {
 public:
  // A bitmap's canvas; changed runs after every drawing operation.
  TCanvas(QImage* image, std::function<void()> changed);
  // A control's canvas during one paint.
  explicit TCanvas(QPainter* painter);

  TBrush Brush;
  TPen Pen;
  TFont Font;
  TCopyMode CopyMode = TCopyMode::cmSrcCopy;

  void Draw(int x, int y, const TGraphic& graphic);
  void StretchDraw(const TRect& rect, const TGraphic& graphic);
  // Copies source's rectangle into rect, with every pixel of color replaced by the brush.
  void BrushCopy(const TRect& rect, const TBitmap& source, const TRect& sourceRect, TColor color);
  // Copies another canvas's pixels under CopyMode (only bitmaps can be read from).
  void CopyRect(const TRect& rect, const TCanvas& source, const TRect& sourceRect);
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);                 // one-pixel frame in the brush colour
  void Rectangle(const TRect& rect);                 // pen outline, brush fill
  void Ellipse(const TRect& rect);                   // within rect: pen outline, brush fill
  void Polygon(const std::vector<TPoint>& points);   // closed: pen outline, brush fill
  void Polyline(const std::vector<TPoint>& points);  // open: pen only
  void TextOut(int x, int y, const std::string& text);

  TColor Pixel(int x, int y) const;  // clNone outside or on a control's canvas
  void SetPixel(int x, int y, TColor color);

 private:
  template <class Operation>
  void Paint(Operation&& operation);
  // The pen, and the brush unless only a line is drawn.
  void UsePenAndBrush(QPainter& painter, bool fill) const;

  QImage* image_ = nullptr;
  QPainter* painter_ = nullptr;
  std::function<void()> changed_;
};

class TGraphic {
 public:
  virtual ~TGraphic() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }

  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  virtual std::string ClassName() const = 0;
  virtual HPALETTE Palette() const { return 0; }

  // Paints the graphic into rect of a painter; the layer's canvases call it.
  virtual void DrawInto(QPainter& painter, const TRect& rect) const = 0;

  // Runs after every change of the graphic's content.
  std::function<void()> OnChange;

 protected:
  void Changed() const;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  ~TBitmap() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Keeps the top-left pixels that still fit; new pixels are white.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  TCanvas* Canvas();
  bool Monochrome() const { return monochrome_; }
  // A monochrome bitmap holds only black and white pixels.
  void SetMonochrome(bool monochrome);
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format) { pixelFormat_ = format; }
  // White for a monochrome bitmap, else the bottom-left pixel's colour.
  TColor TransparentColor() const;
  HPALETTE Palette() const override { return palette_.empty() ? 0 : paletteHandle_; }
  const std::vector<TColor>& PaletteEntries() const { return palette_; }

  // Windows bitmap files.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;

  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
  std::string ClassName() const override { return "TBitmap"; }
  void DrawInto(QPainter& painter, const TRect& rect) const override;

  // Takes over another bitmap's picture (the class of this object stays).
  void Assign(const TBitmap& source);

  // The pixels, always 32-bit RGB in memory; for the layer and tests.
  const QImage& Image() const { return image_; }
  // One row of pixels (0x00RRGGBB each), top row first, for writing in place.
  std::uint32_t* ScanLine(int row);
  void SetImage(QImage image);

 protected:
  void SetPalette(std::vector<TColor> entries);

 private:
  void ResizeKeepingPixels(int width, int height);

  QImage image_;  // null while either side is 0
  int width_ = 0;
  int height_ = 0;
  TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
  bool monochrome_ = false;
  std::vector<TColor> palette_;
  HPALETTE paletteHandle_ = 0;
  std::unique_ptr<TCanvas> canvas_;
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// One owned graphic; assigning copies it.
class TPicture {
 public:
  TPicture();
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return graphic_.get(); }
  // Takes a copy of graphic; nullptr empties the picture.
  void SetGraphic(const TGraphic* graphic);
  // The graphic as a bitmap; a picture holding something else is emptied into one.
  TBitmap* Bitmap();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  void Assign(const TPicture& source) { SetGraphic(source.Graphic()); }
  void Assign(const TGraphic* source) { SetGraphic(source); }

  // Chooses the graphic class by the extension, without the dot and in any case.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  std::function<void()> OnChange;

  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 TGraphicFactory factory);
  static bool IsRegisteredExtension(const std::string& extension);

 private:
  void Changed();
  void Adopt(std::unique_ptr<TGraphic> graphic);

  std::unique_ptr<TGraphic> graphic_;
};

// The font as the desktop draws it: the classic names map to fonts this system has.
QFont ToQFont(const TFont& font);

// The colour as Qt draws it; system colours follow the desktop's palette.
QColor ToQColor(TColor color);
TColor FromQRgb(QRgb rgb);
