/*
 * Places one picture in a control and paints it, resampled where its size differs, with an
 * optional frame and a see-through background. The setters and the picture's own change callback
 * lead to PictureChanged, which drops the scaled copy, refits the control and asks for a repaint.
 * Paint and DevicePicture both take the place from DrawnRect and share the one cached copy.
 */
#include "imaging/EnhImage.h"

#include <cmath>

TEnhImage::TEnhImage(TControl* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  picture_.OnChange = [this] { PictureChanged(); };
  SetBounds(Left(), Top(), 105, 105);
}

// scaled_ is destroyed before picture_, so a late change notice would reach a bitmap that is
// already gone.
TEnhImage::~TEnhImage() {
  picture_.OnChange = nullptr;
}

// Writing the value already held does nothing, which spares the scaled copy and a repaint.
template <class Value>
void TEnhImage::Change(Value& field, Value value) {
  if (field != value) {
    field = value;
    PictureChanged();
  }
}

void TEnhImage::SetForceOpaque(bool value) {
  Change(forceOpaque_, value);
}
void TEnhImage::SetBorder(bool value) {
  Change(border_, value);
}
void TEnhImage::SetScaleStyle(TScaleStyle value) {
  Change(scaleStyle_, value);
}
void TEnhImage::SetOverSize(bool value) {
  Change(overSize_, value);
}
void TEnhImage::SetCenter(bool value) {
  Change(center_, value);
}
void TEnhImage::SetTransparent(bool value) {
  Change(transparent_, value);
}

void TEnhImage::SetAutoSize(bool value) {
  // Writing the same value still fits the control to the picture again.
  autoSize_ = value;
  PictureChanged();
}

namespace {
bool HoldsBitmap(const TPicture& picture) {
  return dynamic_cast<const TBitmap*>(picture.Graphic()) != nullptr;
}
}  // namespace

HPALETTE TEnhImage::GetPalette() const {
  return HoldsBitmap(picture_) ? picture_.Graphic()->Palette() : 0;
}

void TEnhImage::PictureChanged() {
  // An empty bitmap matches no drawn size, so the next ScaledPicture call resamples.
  scaled_ = TBitmap();
  // One pixel of frame on each side: an autosized 100 by 50 picture gives a control of 102 by 52.
  const int b = border_ ? 2 : 0;
  if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0) {
    SetBounds(Left(), Top(), picture_.Width() + b, picture_.Height() + b);
  }
  const bool opaque = forceOpaque_ || (HoldsBitmap(picture_) && autoSize_);
  // The flag is cleared as well as set, since the reason for it may just have gone.
  SetControlStyle(opaque ? (ControlStyle() | csOpaque) : (ControlStyle() & ~csOpaque));
  Invalidate();
}

// For example, a 200 by 50 picture, centred unscaled in a bordered 105 by 105 control, has an area
// of 103 by 103. x is -97 / 2 = -48 and y is 53 / 2 = 26; the frame shifts them to -47 and 27,
// giving (-47, 27, 153, 77).
TRect TEnhImage::DrawnRect() const {
  const int pw = picture_.Width();
  const int ph = picture_.Height();
  if (pw == 0 || ph == 0) {
    return TRect{};
  }
  int areaW = Width();
  int areaH = Height();
  // A bordered control one pixel wide leaves -1, which the stretch styles pass on; callers must
  // test the size before drawing.
  if (border_) {
    areaW -= 2;
    areaH -= 2;
  }
  int w = pw;
  int h = ph;
  switch (scaleStyle_) {
    case TScaleStyle::ssNormal:
      break;
    case TScaleStyle::ssScale: {
      const TPoint fitted = ScaledToFit(pw, ph, areaW, areaH, overSize_);
      w = fitted.X;
      h = fitted.Y;
      break;
    }
    case TScaleStyle::ssStretchXY:
      w = areaW;
      h = areaH;
      break;
    case TScaleStyle::ssStretchX:
      w = areaW;
      break;
    case TScaleStyle::ssStretchY:
      h = areaH;
      break;
  }
  int x = 0;
  int y = 0;
  if (center_) {
    x = (areaW - w) / 2;  // truncates toward zero, so a larger picture starts left of 0
    y = (areaH - h) / 2;
  }
  if (border_) {
    x += 1;
    y += 1;
  }
  return Rect(x, y, x + w, y + h);
}

// The picture at the drawn size. Resampling a large photo costs far more than
// copying it, so the result is kept until the picture or the size changes.
const TBitmap& TEnhImage::ScaledPicture(int width, int height) {
  // Size is the only key, so a changed picture must come through PictureChanged. The picture must
  // not be empty, and the returned reference shows other pixels once another size is asked for.
  if (scaled_.Width() != width || scaled_.Height() != height) {
    scaled_.SetSize(width, height);
    scaled_.Canvas()->StretchDraw(Rect(0, 0, width, height), *picture_.Graphic());
  }
  return scaled_;
}

void TEnhImage::Paint() {
  const TRect dest = DrawnRect();
  if (dest.Width() > 0 && dest.Height() > 0 && !PictureApart()) {
    const TGraphic& graphic = *picture_.Graphic();
    const int w = dest.Width();
    const int h = dest.Height();
    const bool sameSize = w == graphic.Width() && h == graphic.Height();
    if (!transparent_) {
      if (sameSize) {
        Canvas()->StretchDraw(dest, graphic);
      } else {
        Canvas()->Draw(dest.Left, dest.Top, ScaledPicture(w, h));
      }
    } else {
      // Even at equal size this takes the bitmap copy, whose bottom-left pixel gives the
      // background colour: (0, 29) for a height of 30.
      const TBitmap& scaled = ScaledPicture(w, h);
      Canvas()->Brush.Color = clBtnFace;
      // The background colour is read after scaling.
      const TColor background = scaled.Pixels().ColorAt(0, h - 1);
      Canvas()->BrushCopy(dest, scaled, Rect(0, 0, w, h), background);
    }
  }
  // Drawn last, so the frame stays on top of a picture that reaches past it, and drawn without a
  // picture too.
  if (border_) {
    Canvas()->Pen.Style = TPenStyle::psSolid;
    Canvas()->Brush.Color = clBlack;
    Canvas()->FrameRect(ClientRect());
  }
}

const TBitmap* TEnhImage::DevicePicture(double ratio, TRect& place) {
  const TRect dest = DrawnRect();
  // A transparent picture or a border keeps the one drawing path.
  if (transparent_ || border_ || dest.Width() <= 0 || dest.Height() <= 0) {
    return nullptr;
  }
  // The place stays in control units while the bitmap is in device pixels: 100 by 50 at a ratio of
  // 1.5 gives a bitmap of 150 by 75.
  place = dest;
  return &ScaledPicture(static_cast<int>(std::lround(dest.Width() * ratio)),
                        static_cast<int>(std::lround(dest.Height() * ratio)));
}
