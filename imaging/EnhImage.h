// TEnhImage, the control that shows one picture in both programs.
#pragma once

#include <cstdint>

#include "base/Graphics.h"
#include "base/SysUtils.h"
#include "platform/Backend.h"

enum class TScaleStyle : std::uint8_t { ssNormal, ssScale, ssStretchXY, ssStretchX, ssStretchY };
using Interval100 = std::uint8_t;  // 0..100

class TEnhImage : public TGraphicControl {
 public:
  explicit TEnhImage(TControl* owner);
  ~TEnhImage() override;

  TPicture* Picture() { return &picture_; }
  void SetPicture(const TPicture& picture) { picture_.Assign(picture); }

  bool ForceOpaque() const { return forceOpaque_; }
  void SetForceOpaque(bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool Border() const { return border_; }
  void SetBorder(bool value);
  TScaleStyle ScaleStyle() const { return scaleStyle_; }
  void SetScaleStyle(TScaleStyle value);
  bool OverSize() const { return overSize_; }
  void SetOverSize(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  // Kept with the control's stored form; nothing reads them.
  bool BlockSmoothing = false;
  bool ForceGray = false;
  bool Optimize = true;
  Interval100 Quality = 80;
  Interval100 Smoothing = 0;
  bool ShowProgress = false;
  Interval100 ScaleRatio = 100;

  HPALETTE GetPalette() const override;

  // Where Paint draws the picture in the control; empty when there is none.
  TRect DrawnRect() const;

 protected:
  void Paint() override;
  // On a scaled desktop the picture is drawn with every device pixel it has.
  const TBitmap* DevicePicture(double ratio, TRect& place) override;

 private:
  void PictureChanged();
  const TBitmap& ScaledPicture(int width, int height);
  template <class Value>
  void Change(Value& field, Value value);

  TPicture picture_;
  bool forceOpaque_ = false;
  bool autoSize_ = false;
  bool border_ = false;
  TScaleStyle scaleStyle_ = TScaleStyle::ssNormal;
  bool overSize_ = false;
  bool center_ = false;
  bool transparent_ = false;
  TBitmap scaled_;  // the picture at the last drawn size
};
