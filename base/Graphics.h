// Canvases, graphics, bitmaps and pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/PixelImage.h"
#include "base/Resample.h"
#include "base/Types.h"

class TStream;
class TGraphic;
class TBitmap;

using HPALETTE = std::uintptr_t;  // 0 = no palette

// The desktop's own colours behind the system colours (clBtnFace and the
// like), which only the window backend knows.
class TSystemColors {
 public:
  virtual TColor SystemColor(int index) const = 0;

 protected:
  ~TSystemColors() = default;
};
// Where ColorToRGB finds the system colours: set in one place only, by the
// application object (toolkit/Dialogs.h) while it lives. Without one (tools,
// plain tests) the classic desktop's colours serve.
void UseSystemColors(const TSystemColors* colors);
// The classic desktop's colour of a system colour.
TColor ClassicSystemColor(int index);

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
// Every operation draws into a pixel buffer with the layer's own code, so both
// programs and every window backend put the same pixels on screen.
class TCanvas {
 public:
  // A bitmap's canvas; changed runs after every drawing operation.
  TCanvas(TPixelImage* pixels, std::function<void()> changed);
  // A control's canvas during one paint: the buffer holds the part of the
  // window given by area, in the control's coordinates; nothing outside clip
  // (the same coordinates; by default all of area) is drawn.
  TCanvas(TPixelImage* pixels, const TRect& area);
  TCanvas(TPixelImage* pixels, const TRect& area, const TRect& clip);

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
  void FrameRect(const TRect& rect);  // one-pixel frame in the brush colour

  TColor Pixel(int x, int y) const;  // clNone outside the surface
  void SetPixel(int x, int y, TColor color);

  // The buffer drawn into and where the canvas's (0, 0) lies in it.
  TPixelImage* Target() const { return pixels_; }
  TPoint Origin() const { return TPoint{-area_.Left, -area_.Top}; }
  // What may be drawn, in the canvas's coordinates.
  TRect Clip() const { return clip_; }
  // Tells a bitmap that its pixels were drawn on from outside the canvas.
  void Changed() const;

 private:
  // rect in the buffer's coordinates, cut to the clip; empty when nothing is left.
  TRect ToTarget(const TRect& rect) const;
  // The clip in the buffer's coordinates.
  TRect TargetClip() const;

  TPixelImage* pixels_ = nullptr;
  TRect area_;  // the buffer's part of the surface, in canvas coordinates
  TRect clip_;  // what may be drawn, in canvas coordinates
  bool bitmap_ = false;
  std::function<void()> changed_;
};

// Copies source's sourceRect into rect of target, resampled to rect's size
// (area averaging, so a photo shrinks smoothly), combined with what is there
// under mode. Only the part inside clip is written.
void DrawPixels(TPixelImage& target, const TRect& rect, const TRect& clip,
                const TPixelImage& source, const TRect& sourceRect, TCopyMode mode);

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

  // The graphic's pixels, which canvases draw from.
  virtual const TPixelImage& Pixels() const = 0;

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

  // How the next loads keep a big picture no larger than it is drawn, the
  // same for every kind of picture. Where it will be drawn shrunk to fit a box
  // of this size with its proportions kept, it loads reduced to 1/2, 1/4 or
  // 1/8 of its size: the smallest still at least as large as it is drawn (a
  // JPEG is decoded at that scale, a bitmap averaged down to it as its rows
  // are read). 0 x 0 (as made): always at full size.
  void SetDrawBox(int width, int height);
  // With this set too, a picture larger than the draw box loads already shrunk
  // to fit it (as ScaledToFit sizes it), averaged row by row as it is decoded:
  // it is never whole in memory at a larger size.
  void SetShrinkToFit(bool value);
  // The picture's size in its file (upright), whatever size it was loaded at.
  int FullWidth() const { return fullSize_.X > 0 ? fullSize_.X : width_; }
  int FullHeight() const { return fullSize_.X > 0 ? fullSize_.Y : height_; }

  // Windows bitmap files.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;

  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
  std::string ClassName() const override { return "TBitmap"; }
  const TPixelImage& Pixels() const override { return image_; }

  // Takes over another bitmap's picture (the class of this object stays).
  void Assign(const TBitmap& source);

  // One row of pixels (0xFFRRGGBB each), top row first, for writing in place.
  std::uint32_t* ScanLine(int row);
  void SetPixels(TPixelImage pixels);

 protected:
  void SetPalette(std::vector<TColor> entries);
  int DrawBoxWidth() const { return boxWidth_; }
  int DrawBoxHeight() const { return boxHeight_; }
  // The size a load keeps of a picture of fullSize (upright), by the draw box
  // and shrink-to-fit.
  TPoint LoadedSize(TPoint fullSize) const;
  // After a load that kept the picture smaller than in its file.
  void SetFullSize(TPoint fullSize) { fullSize_ = fullSize; }

 private:
  void ResizeKeepingPixels(int width, int height);

  TPixelImage image_;  // null while either side is 0
  int width_ = 0;
  int height_ = 0;
  TPoint fullSize_;  // 0 x 0: the size it has
  int boxWidth_ = 0;
  int boxHeight_ = 0;
  bool shrinkToFit_ = false;
  TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
  bool monochrome_ = false;
  std::vector<TColor> palette_;
  HPALETTE paletteHandle_ = 0;
  std::unique_ptr<TCanvas> canvas_;
};

// A picture's size in its file (upright): a big one may have been loaded smaller.
TPoint FullSizeOf(const TBitmap& picture);
// A size times ratio (device pixels per control pixel, or its inverse), rounded;
// nothing that has pixels becomes empty.
TPoint DevicePixels(TPoint size, double ratio);

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// What a picture file holds, by its first bytes: a JPEG starts FF D8, a bitmap
// "BM". A file's name may say otherwise (sunrise.jpeg, a photo saved as .bmp).
enum class TPictureKind { pkUnknown, pkBitmap, pkJpeg };
TPictureKind PictureKindOf(std::span<const std::uint8_t> head);
// The kind of the picture in stream, read from where it stands; the stream is
// put back there.
TPictureKind PictureKindOf(TStream& stream);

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

  // Chooses the graphic class by the file's first bytes (a bitmap, or what is
  // registered for "jpg"), else by its extension, without the dot and in any case.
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
