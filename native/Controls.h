// The saver's controls on X11: a tree of rectangles that paint into their
// window's pixels with the layer's own drawing code. No toolkit beneath.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Graphics.h"
#include "base/Types.h"
#include "toolkit/CanvasPainter.h"
#include "toolkit/ControlEvents.h"
#include "toolkit/Dialogs.h"

// Control style flags.
constexpr unsigned csOpaque = 1;        // paints all of its area: nothing behind it is drawn
constexpr unsigned csReplicatable = 2;  // may be painted into another surface

// Anything a control owns besides its child controls (timers); it goes with its owner.
class TComponent {
 public:
  virtual ~TComponent() = default;
};

class TControl : public TComponent, public TControlEvents {
 public:
  // The parent owns the control; nullptr makes a window.
  explicit TControl(TControl* parent);
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);

  unsigned ControlStyle() const { return controlStyle_; }
  void SetControlStyle(unsigned style) { controlStyle_ = style; }

  // The control's name in the program (the form description's name).
  std::string Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  void ApplyFont() {}
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Marks the control's area to be painted again.
  void Invalidate();
  // Paints at once, without waiting for the message loop.
  void Repaint();

  // Lays out the aligned children, in the order top, bottom, left, right, client.
  void AlignControls();
  // Device pixels to one of the control's pixels: the X server's pixels are the saver's.
  double PixelRatio() const { return 1.0; }

  TControl* Parent() const { return parent_; }
  // The window the control lies in (itself for a window), as a control.
  TControl* Root();
  // Where the control's (0, 0) lies in its window.
  TPoint WindowOrigin() const;
  // Its area in its window's coordinates.
  TRect WindowRect() const;
  // Paints the control and its visible children into its window's pixels, within clip
  // (window coordinates).
  void PaintTree(TPixelImage& pixels, const TRect& clip);
  // The innermost visible control at a point of the window, in window coordinates.
  TControl* ControlAt(TPoint point);
  // Takes over a component that the control keeps until it goes.
  void Own(TComponent* component);

 protected:
  // Paints the control's own pixels in area (window coordinates, inside its rectangle).
  virtual void PaintSelf(TPixelImage& pixels, const TRect& area);
  void RequestAlign();
  // What a window does when a control in it wants repainting (window
  // coordinates), now or with the next frame; a control reaches them through
  // its root, and only a window does anything with them.
  virtual void WindowInvalidate(const TRect& rect) { (void)rect; }
  virtual void WindowPaintNow() {}
  // The pixels at from (all of them the moved control's) now belong at to;
  // only what lies inside clip shows.
  virtual void WindowMove(const TRect& from, const TRect& to, const TRect& clip) {
    (void)clip;
    WindowInvalidate(from);
    WindowInvalidate(to);
  }

 private:
  // Moved to there, the control's pixels are the same pixels elsewhere (it
  // paints all of its area and nothing above it takes any of them): the area
  // its parents let it show in; nothing when they are not the same pixels.
  std::optional<TRect> MovesWhole(const TRect& from, const TRect& to) const;

  std::string name_;
  TControl* parent_ = nullptr;
  std::vector<TControl*> controls_;  // children in painting order; owned through owned_
  std::vector<std::unique_ptr<TComponent>> owned_;
  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  TAlign align_ = TAlign::alNone;
  TColor color_ = clBtnFace;
  unsigned controlStyle_ = 0;
  bool aligning_ = false;
};

// A control that paints itself with a canvas on its window's pixels.
class TGraphicControl : public TControl, public TCanvasPainter {
 public:
  explicit TGraphicControl(TControl* parent);

 protected:
  void PaintSelf(TPixelImage& pixels, const TRect& area) override;
};

// Sends every mouse event of the screen to the control's window, until released.
void SetCapture(TControl* control);
void ReleaseCapture();
