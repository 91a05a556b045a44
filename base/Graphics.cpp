/*
 * Draws, scales and recolours 32-bit pixel images, and holds the bitmap and picture classes built
 * on them. Canvas calls shift their rectangles by the canvas's area and clip them; the copying
 * ones then go through DrawPixels, which copies directly or resamples. Changes travel upwards: a
 * bitmap's canvas calls the bitmap's Changed, whose OnChange leads to the owning picture's
 * Changed. Files are loaded by a graphic made from a shared table of formats, which is chosen by
 * content first and by extension second. The system colours and that table are shared by the whole
 * program.
 */
#include "base/Graphics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include "base/BmpCodec.h"
#include "base/Classes.h"
#include "base/Resample.h"
#include "base/SysUtils.h"

// ---- colours ----

namespace {

const TSystemColors*& SystemColors() {
  static const TSystemColors* colors = nullptr;
  return colors;
}

}  // namespace

// Only the pointer is kept, so the object must outlive its use here; nullptr brings back the
// classic colours.
void UseSystemColors(const TSystemColors* colors) {
  SystemColors() = colors;
}

TColor ClassicSystemColor(int index) {
  switch (index) {
    case 5:  // window background
      return RGB(255, 255, 255);
    case 8:   // window text
    case 18:  // button text
      return RGB(0, 0, 0);
    default:  // button face and the rest
      return RGB(192, 192, 192);
  }
}

// A system colour carries its index in the low byte and is looked up at each call, so the result
// follows a later UseSystemColors. Other colours just lose what lies above their 24 bits.
TColor ColorToRGB(TColor color) {
  if ((color & clSystemColor) != 0) {
    const int index = color & 0xFF;
    const TSystemColors* colors = SystemColors();
    return (colors != nullptr ? colors->SystemColor(index) : ClassicSystemColor(index)) & 0xFFFFFF;
  }
  return color & 0xFFFFFF;
}

namespace {

std::uint32_t Combine(std::uint32_t source, std::uint32_t target, TCopyMode mode) {
  switch (mode) {
    case TCopyMode::cmSrcAnd:
      return source & target;
    case TCopyMode::cmSrcPaint:
      return source | target;
    case TCopyMode::cmSrcInvert:
      // The exclusive or of two opaque pixels has a top byte of 0xFF ^ 0xFF = 0, so opacity is put
      // back. And and or keep it by themselves.
      return 0xFF000000u | (source ^ target);
    case TCopyMode::cmBlackness:
      return 0xFF000000u;
    case TCopyMode::cmWhiteness:
      return 0xFFFFFFFFu;
    default:
      return source;
  }
}

}  // namespace

void DrawPixels(TPixelImage& target, const TRect& rect, const TRect& clip,
                const TPixelImage& source, const TRect& sourceRect, TCopyMode mode) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || sourceRect.Width() <= 0 ||
      sourceRect.Height() <= 0) {
    return;
  }
  // Pixels that are not there are not made up: a source rectangle reaching
  // outside the source draws nothing.
  const TRect& from = sourceRect;
  if (Intersection(from, Rect(0, 0, source.Width(), source.Height())) != from) {
    return;
  }
  // Both rect and clip are in target coordinates. Only the part to is written, while rect keeps
  // its full size because that sets the scale.
  const TRect to =
      Intersection(Intersection(rect, clip), Rect(0, 0, target.Width(), target.Height()));
  if (to.Width() <= 0) {
    return;
  }
  const int w = rect.Width();
  const int h = rect.Height();
  if (w == from.Width() && h == from.Height()) {
    for (int y = to.Top; y < to.Bottom; ++y) {
      // The row pointer is shifted so that one x serves both sides: with rect.Left = 10 and
      // from.Left = 3, in[10] is column 3 of the source.
      const std::uint32_t* in = source.Row(from.Top + y - rect.Top) + from.Left - rect.Left;
      std::uint32_t* out = target.MutableRow(y);
      for (int x = to.Left; x < to.Right; ++x) {
        out[x] = Combine(in[x], out[x], mode);
      }
    }
    return;
  }
  // The visible part counted from rect's own corner, as the resampler knows nothing of the target:
  // with rect.Left = -5 and to.Left = 0, part.Left is 5.
  const TRect part{to.Left - rect.Left, to.Top - rect.Top, to.Right - rect.Left,
                   to.Bottom - rect.Top};
  TRowResampler resampler(TPoint{from.Width(), from.Height()}, TPoint{w, h}, part,
                          [&](int y, const std::uint32_t* pixels) {
                            // Rows come back numbered from rect's top and starting at the visible
                            // part's left edge, hence the two offsets. The mode is applied after
                            // scaling, to finished pixels.
                            std::uint32_t* out = target.MutableRow(rect.Top + y) + to.Left;
                            for (int x = 0; x < to.Width(); ++x) {
                              out[x] = Combine(pixels[x], out[x], mode);
                            }
                          });
  // Only the source rows the resampler asks for are fed, from top to bottom.
  for (int y = resampler.FirstSourceRow(); y < resampler.EndSourceRow(); ++y) {
    resampler.AddRow(y, source.Row(from.Top + y) + from.Left);
  }
}

// ---- TCanvas ----

TCanvas::TCanvas(TPixelImage* pixels, std::function<void()> changed)
    : pixels_(pixels),
      clip_(Rect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2)),
      bitmap_(true),
      changed_(std::move(changed)) {}

// For a canvas whose image shows just one area of a larger surface: callers use the surface's
// coordinates, and area's corner is pixel (0, 0). With an area at (100, 50), x = 105 is column 5.
TCanvas::TCanvas(TPixelImage* pixels, const TRect& area)
    : pixels_(pixels), area_(area), clip_(area) {}

TCanvas::TCanvas(TPixelImage* pixels, const TRect& area, const TRect& clip)
    : pixels_(pixels), area_(area), clip_(Intersection(area, clip)) {}

// The clip in image coordinates, cut to the image. Drawing methods rely on it to keep their writes
// inside the pixels; it is empty when there is no image.
TRect TCanvas::TargetClip() const {
  if (pixels_ == nullptr || pixels_->IsNull() || clip_.Width() <= 0) {
    return TRect{};
  }
  const TRect moved{clip_.Left - area_.Left, clip_.Top - area_.Top, clip_.Right - area_.Left,
                    clip_.Bottom - area_.Top};
  return Intersection(moved, Rect(0, 0, pixels_->Width(), pixels_->Height()));
}

TRect TCanvas::ToTarget(const TRect& rect) const {
  const TRect moved{rect.Left - area_.Left, rect.Top - area_.Top, rect.Right - area_.Left,
                    rect.Bottom - area_.Top};
  return Intersection(moved, TargetClip());
}

void TCanvas::Changed() const {
  if (changed_) {
    changed_();
  }
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  StretchDraw(Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  if (graphic.Empty() || rect.Width() <= 0 || rect.Height() <= 0 || pixels_ == nullptr ||
      pixels_->IsNull()) {
    return;
  }
  const TPixelImage& source = graphic.Pixels();
  // Moved but not clipped: cutting the rectangle here would squeeze the whole graphic into the
  // visible part. The clip is handed over separately.
  const TRect target{rect.Left - area_.Left, rect.Top - area_.Top, rect.Right - area_.Left,
                     rect.Bottom - area_.Top};
  DrawPixels(*pixels_, target, TargetClip(), source, Rect(0, 0, source.Width(), source.Height()),
             CopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& rect, const TBitmap& source, const TRect& sourceRect,
                        TColor color) {
  // Works on a copy, so the source bitmap keeps its colours. The exchange happens before scaling,
  // because resampling blends neighbours and blended pixels would no longer equal the colour
  // sought.
  TPixelImage part = source.Pixels().Copy(sourceRect);
  if (part.IsNull() || pixels_ == nullptr || pixels_->IsNull()) {
    return;
  }
  const std::uint32_t from = PixelOf(ColorToRGB(color));
  const std::uint32_t to = PixelOf(ColorToRGB(Brush.Color));
  for (int y = 0; y < part.Height(); ++y) {
    std::uint32_t* pixels = part.MutableRow(y);
    for (int x = 0; x < part.Width(); ++x) {
      if (pixels[x] == from) {
        pixels[x] = to;
      }
    }
  }
  const TRect target{rect.Left - area_.Left, rect.Top - area_.Top, rect.Right - area_.Left,
                     rect.Bottom - area_.Top};
  // Plain copying whatever CopyMode says, unlike StretchDraw and CopyRect.
  DrawPixels(*pixels_, target, TargetClip(), part, Rect(0, 0, part.Width(), part.Height()),
             TCopyMode::cmSrcCopy);
  Changed();
}

// The source must be a bitmap's canvas. sourceRect is therefore used as it stands, in image
// coordinates, while rect is shifted by this canvas's area.
void TCanvas::CopyRect(const TRect& rect, const TCanvas& source, const TRect& sourceRect) {
  if (!source.bitmap_ || source.pixels_ == nullptr || pixels_ == nullptr || pixels_->IsNull()) {
    return;
  }
  const TRect target{rect.Left - area_.Left, rect.Top - area_.Top, rect.Right - area_.Left,
                     rect.Bottom - area_.Top};
  // A copy of the part first: source and target may be one bitmap.
  const TPixelImage part = source.pixels_->Copy(sourceRect);
  if (part.IsNull()) {
    return;
  }
  DrawPixels(*pixels_, target, TargetClip(), part, Rect(0, 0, part.Width(), part.Height()),
             CopyMode);
  Changed();
}

void TCanvas::FillRect(const TRect& rect) {
  if (Brush.Style == TBrushStyle::bsClear) {
    return;
  }
  // A rectangle wholly clipped away returns below without a notification.
  const TRect r = ToTarget(rect);
  if (r.Width() <= 0) {
    return;
  }
  const std::uint32_t pixel = PixelOf(ColorToRGB(Brush.Color));
  for (int y = r.Top; y < r.Bottom; ++y) {
    std::fill_n(pixels_->MutableRow(y) + r.Left, r.Width(), pixel);
  }
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    return;
  }
  // FillRect paints nothing with a clear brush, but a frame is to show with any style, so the
  // brush is solid for the four one-pixel edges and then restored. Each visible edge notifies
  // separately.
  const TBrushStyle style = Brush.Style;
  Brush.Style = TBrushStyle::bsSolid;
  FillRect(Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1));
  FillRect(Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom));
  FillRect(Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom));
  FillRect(Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom));
  Brush.Style = style;
}

// Looks only at the image's bounds, not at the clip, so a pixel that cannot be drawn on can still
// be read. Outside the image the answer is clNone.
TColor TCanvas::Pixel(int x, int y) const {
  const int tx = x - area_.Left;
  const int ty = y - area_.Top;
  if (pixels_ == nullptr || pixels_->IsNull() || !pixels_->Valid(tx, ty)) {
    return clNone;
  }
  return pixels_->ColorAt(tx, ty);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  // Going through a 1 x 1 rectangle gives the single pixel the same shift and clipping as the
  // other drawing.
  const TRect r = ToTarget(Rect(x, y, x + 1, y + 1));
  if (r.Width() > 0) {
    pixels_->MutableRow(r.Top)[r.Left] = PixelOf(ColorToRGB(color));
    Changed();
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

// ---- TBitmap ----

namespace {
HPALETTE NewPaletteHandle() {
  // Numbers start at 1 because 0 stands for no palette. The counter is atomic, so bitmaps made on
  // different threads get different numbers.
  static std::atomic<HPALETTE> next{1};
  return next++;
}
}  // namespace

TBitmap::TBitmap() = default;

// The canvas and OnChange are left out on purpose: a canvas points at its own bitmap's image, and
// the listener belongs to the other object. The palette handle is shared, since the entries are
// equal.
TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(),
      image_(other.image_),
      width_(other.width_),
      height_(other.height_),
      fullSize_(other.fullSize_),
      boxWidth_(other.boxWidth_),
      boxHeight_(other.boxHeight_),
      shrinkToFit_(other.shrinkToFit_),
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

// Unlike the copy constructor, this leaves the draw box and the shrink setting alone: they say how
// this bitmap loads, not what it holds. The canvas stays valid, as it points at the member image_.
void TBitmap::Assign(const TBitmap& source) {
  image_ = source.image_;
  width_ = source.width_;
  height_ = source.height_;
  fullSize_ = source.fullSize_;
  pixelFormat_ = source.pixelFormat_;
  monochrome_ = source.monochrome_;
  palette_ = source.palette_;
  paletteHandle_ = source.paletteHandle_;
  Changed();
}

void TBitmap::SetPixels(TPixelImage pixels) {
  image_ = std::move(pixels);
  width_ = image_.Width();
  height_ = image_.Height();
  // The size remembered from a file belonged to the old pixels.
  fullSize_ = TPoint{};
  Changed();
}

void TBitmap::SetDrawBox(int width, int height) {
  boxWidth_ = width;
  boxHeight_ = height;
}

void TBitmap::SetShrinkToFit(bool value) {
  shrinkToFit_ = value;
}

// The decoder calls this with the file's full size to learn how large an image to produce.
TPoint TBitmap::LoadedSize(TPoint fullSize) const {
  if (shrinkToFit_) {
    const TPoint fitted = ScaledToFit(fullSize.X, fullSize.Y, boxWidth_, boxHeight_, false);
    // A sliver that would shrink to no pixels at all keeps its reduced size.
    if (fitted.X > 0 && fitted.Y > 0) {
      return fitted;
    }
  }
  const int scale = ReducedScale(fullSize.X, fullSize.Y, boxWidth_, boxHeight_);
  // Rounds up, so a side of at least 1 never becomes 0: 1001 at scale 2 gives (1001 + 1) / 2 =
  // 501.
  return TPoint{(fullSize.X + scale - 1) / scale, (fullSize.Y + scale - 1) / scale};
}

TPoint FullSizeOf(const TBitmap& picture) {
  return TPoint{picture.FullWidth(), picture.FullHeight()};
}

TPoint DevicePixels(TPoint size, double ratio) {
  const auto times = [ratio](int length) {
    // A side that exists keeps at least one pixel: 1 at ratio 0.25 rounds to 0 and becomes 1,
    // while 3 at 1.5 is 4.5 and becomes 5. Zero and negative lengths pass through unchanged.
    return length > 0 ? std::max(1, static_cast<int>(std::lround(length * ratio))) : length;
  };
  return TPoint{times(size.X), times(size.Y)};
}

void TBitmap::SetPalette(std::vector<TColor> entries) {
  palette_ = std::move(entries);
  // Each new palette gets a fresh handle, so comparing handles is enough to notice a change.
  paletteHandle_ = palette_.empty() ? 0 : NewPaletteHandle();
}

// Keeps the top left part of the old pixels and makes the rest white. An unchanged size returns
// early without notifying, and when memory runs out it throws before any member has changed.
void TBitmap::ResizeKeepingPixels(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) {
    return;
  }
  TPixelImage resized;
  if (width > 0 && height > 0) {
    resized = TPixelImage(width, height);
    if (resized.IsNull()) {
      throw EInvalidGraphic("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
    }
    resized.Fill(PixelOf(clWhite));
    if (!image_.IsNull()) {
      const int w = std::min(width, image_.Width());
      const int h = std::min(height, image_.Height());
      DrawPixels(resized, Rect(0, 0, w, h), Rect(0, 0, w, h), image_, Rect(0, 0, w, h),
                 TCopyMode::cmSrcCopy);
    }
  }
  // An empty bitmap still remembers its other side, which a null image cannot.
  image_ = resized;
  width_ = width;
  height_ = height;
  fullSize_ = TPoint{};
  Changed();
}

// Setting the sides one after the other works on an empty bitmap: SetWidth(100) gives 100 x 0 with
// no image, then SetHeight(50) makes the 100 x 50 pixels.
void TBitmap::SetWidth(int width) {
  ResizeKeepingPixels(width, Height());
}
void TBitmap::SetHeight(int height) {
  ResizeKeepingPixels(Width(), height);
}
void TBitmap::SetSize(int width, int height) {
  ResizeKeepingPixels(width, height);
}

// Writes through this pointer do not pass Changed, so OnChange does not fire for them.
std::uint32_t* TBitmap::ScanLine(int row) {
  return image_.MutableRow(row);
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    // Made on first use and kept. It holds the address of image_, not of the pixels, so it still
    // works after the image is replaced.
    canvas_ = std::make_unique<TCanvas>(&image_, [this] { Changed(); });
  }
  return canvas_.get();
}

// Turning this on rewrites the pixels for good; turning it off only clears the flag and brings no
// colours back.
void TBitmap::SetMonochrome(bool monochrome) {
  if (monochrome == monochrome_) {
    return;
  }
  monochrome_ = monochrome;
  if (monochrome_ && !image_.IsNull()) {
    // Light pixels become white, dark ones black.
    for (int y = 0; y < image_.Height(); ++y) {
      std::uint32_t* row = image_.MutableRow(y);
      for (int x = 0; x < image_.Width(); ++x) {
        const std::uint32_t p = row[x];
        // The weights add up to 32, so white stays 255. A pixel with only its middle byte full
        // gives 255 * 16 / 32 = 127, just below the limit, and turns black.
        const std::uint32_t grey =
            (((p >> 16) & 0xFF) * 11 + ((p >> 8) & 0xFF) * 16 + (p & 0xFF) * 5) / 32;
        row[x] = grey >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  }
  Changed();
}

// The bottom left pixel names the transparent colour, except in a monochrome bitmap, where it is
// white.
TColor TBitmap::TransparentColor() const {
  if (monochrome_) {
    return clWhite;
  }
  if (image_.IsNull()) {
    return clBlack;
  }
  return image_.ColorAt(0, image_.Height() - 1);
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Decodes into a local first: if that throws, the bitmap is still as it was.
  DecodedBmp decoded = DecodeBmp(stream, [this](TPoint full) { return LoadedSize(full); });
  image_ = std::move(decoded.Image);
  width_ = image_.Width();
  height_ = image_.Height();
  // The members are set directly because SetPixels would clear this size and notify before the
  // format and palette are in place.
  fullSize_ = decoded.FullSize;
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
      pixelFormat_ = TPixelFormat::pf24bit;
  }
  SetPalette(std::move(decoded.Palette));
  Changed();
}

// Writes the pixels as held now, in 24 bits whatever pixelFormat_ says; a picture reduced on
// loading is saved reduced.
void TBitmap::SaveToStream(TStream& stream) const {
  EncodeBmp24(image_, stream);
}

// ---- TPicture ----

namespace {

struct FileFormat {
  std::string Description;
  TGraphicFactory Factory;
};

std::map<std::string, FileFormat>& FileFormats() {
  // Built on first call, so a registration made during another file's static initialisation finds
  // it ready. Keys are lower case and have no dot.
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
  // A second registration of the same extension replaces the first, including the built-in one for
  // bmp.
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

// Takes ownership and destroys the previous graphic, so pointers Bitmap() gave out earlier are no
// longer valid. The listener captures this picture, which must stay where it is. Listeners hear of
// a null graphic too.
void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) {
    graphic_->OnChange = [this] { Changed(); };
  }
  Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  // The clone is made before the old graphic goes, so even this picture's own graphic may be
  // passed in.
  Adopt(graphic != nullptr ? graphic->Clone() : nullptr);
}

// A graphic of another kind is discarded for an empty bitmap, so calling this only to look can
// lose the picture. The picture keeps ownership.
TBitmap* TPicture::Bitmap() {
  auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
  if (bitmap == nullptr) {
    Adopt(std::make_unique<TBitmap>());
    bitmap = static_cast<TBitmap*>(graphic_.get());
  }
  return bitmap;
}

TPictureKind PictureKindOf(std::span<const std::uint8_t> head) {
  if (head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
    return TPictureKind::pkJpeg;
  }
  if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') {
    return TPictureKind::pkBitmap;
  }
  return TPictureKind::pkUnknown;
}

TPictureKind PictureKindOf(TStream& stream) {
  const std::int64_t start = stream.Position();
  std::array<std::uint8_t, 2> head{};
  const std::int64_t read = stream.Read(head.data(), static_cast<std::int64_t>(head.size()));
  // Goes back to where it began, so the loader that follows sees the file from its first byte.
  stream.SetPosition(start);
  return PictureKindOf(
      std::span(head.data(), static_cast<std::size_t>(std::max<std::int64_t>(read, 0))));
}

void TPicture::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  std::string extension = ExtractFileExt(fileName);
  if (!extension.empty()) {
    extension.erase(0, 1);
  }
  // The first bytes outrank the name: a JPEG called photo.bmp goes to the factory for jpg, which
  // must have been registered. The extension decides only when the bytes are not recognised.
  switch (PictureKindOf(stream)) {
    case TPictureKind::pkJpeg:
      extension = "jpg";
      break;
    case TPictureKind::pkBitmap:
      extension = "bmp";
      break;
    case TPictureKind::pkUnknown:
      break;
  }
  const auto format = FileFormats().find(LowerCase(extension));
  if (format == FileFormats().end()) {
    throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  }
  std::unique_ptr<TGraphic> graphic = format->second.Factory();
  graphic->LoadFromStream(stream);
  // Reached only after a successful load; until then the old graphic stays in place.
  Adopt(std::move(graphic));
}

// The graphic writes its own format whatever the extension says, and without a graphic no file is
// made.
void TPicture::SaveToFile(const std::string& fileName) const {
  if (graphic_) {
    graphic_->SaveToFile(fileName);
  }
}
