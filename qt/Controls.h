// The control classes: every visible part of a window derives from TControl.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "base/Graphics.h"
#include "base/Types.h"
#include "qt/QtGraphics.h"
#include "toolkit/CanvasPainter.h"
#include "toolkit/ControlEvents.h"
#include "toolkit/Dialogs.h"

// Control style flags.
constexpr unsigned csOpaque = 1;        // paints all of its area: nothing behind it is drawn
constexpr unsigned csReplicatable = 2;  // may be painted into another surface

class TControl : public QWidget, public TControlEvents {
 public:
  // The parent owns the control (Qt parent ownership); nullptr makes a window.
  explicit TControl(QWidget* parent, Qt::WindowFlags flags = {});

  int Left() const { return x(); }
  int Top() const { return y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  // Device pixels to one of the control's pixels: above 1 on a scaled desktop.
  double PixelRatio() const { return devicePixelRatioF(); }

  bool Visible() const { return !isHidden(); }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);

  unsigned ControlStyle() const { return controlStyle_; }
  void SetControlStyle(unsigned style);

  TControl* Parent() const { return dynamic_cast<TControl*>(parentWidget()); }

  // The control's name in the program (the form description's name).
  std::string Name() const { return objectName().toStdString(); }
  void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }

  // Gives the control its Font (and the controls inside it that have no font of their own).
  void ApplyFont();
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }

  void Invalidate() { update(); }
  // Paints at once, without waiting for the message loop.
  void Repaint();

  // Renders the control and its children into a new bitmap.
  TBitmap Snapshot();

  // Lays out the aligned children, in the order top, bottom, left, right, client.
  void AlignControls();

  // Enter or Esc that the focused control left to its window: true when this
  // control acted on it (a default or cancel button, or the focused button).
  virtual bool DialogKey(Word key, bool focused) {
    (void)key;
    (void)focused;
    return false;
  }

 protected:
  // A window lets the next paint through at once while this is set.
  virtual void SetPaintNow(bool now) { (void)now; }
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void RequestAlign();

 private:
  TAlign align_ = TAlign::alNone;
  TColor color_ = clBtnFace;
  unsigned controlStyle_ = 0;
  bool aligning_ = false;
  bool pressed_ = false;
};

// A control without a window of its own that paints on its parent's surface.
class TGraphicControl : public TControl, public TCanvasPainter {
 public:
  explicit TGraphicControl(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPixelImage paintBuffer_;  // kept between paints of the same size
};

// The control that holds a Qt widget (the widget itself or its nearest TControl parent).
TControl* ControlOf(QWidget* widget);

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// Sends every mouse event of the screen to the control's window, until released.
void SetCapture(TControl* control);
void ReleaseCapture();
