#include "qt/Controls.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <vector>

#include "toolkit/Keys.h"

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  // Qt's modifier and button bits do not overlap.
  constexpr TNativeShift QtShift{Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                 Qt::LeftButton,    Qt::MiddleButton,    Qt::RightButton};
  return ShiftStateOf(modifiers.toInt() | buttons.toInt(), QtShift);
}

namespace {

TMouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      return TMouseButton::mbLeft;
  }
}

}  // namespace

TControl* ControlOf(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* control = dynamic_cast<TControl*>(w)) {
      return control;
    }
  }
  return nullptr;
}

// ---- TControl ----

TControl::TControl(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setMouseTracking(true);
  if (parent != nullptr && !isWindow()) {
    // Controls are visible unless told otherwise; they appear with their parent.
    setVisible(true);
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  // A hidden widget gets no resize event, so lay out the children here.
  AlignControls();
  if (align_ != TAlign::alNone) {
    RequestAlign();
  }
}

void TControl::SetVisible(bool visible) {
  if (visible == Visible()) {
    return;
  }
  setVisible(visible);
  if (align_ != TAlign::alNone) {
    RequestAlign();
  }
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) {
    return;
  }
  align_ = align;
  RequestAlign();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  setPalette(palette);
  update();
}

void TControl::ApplyFont() {
  setFont(ToQFont(Font));
  // Only the enabled look: disabled controls keep the desktop's greyed text.
  QPalette palette = this->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, ToQColor(Font.Color));
    palette.setColor(group, QPalette::ButtonText, ToQColor(Font.Color));
  }
  setPalette(palette);
}

void TControl::SetControlStyle(unsigned style) {
  controlStyle_ = style;
  setAttribute(Qt::WA_OpaquePaintEvent, (style & csOpaque) != 0);
}

void TControl::Repaint() {
  // The window lets this paint through at once, however recent the last one was.
  auto* window = dynamic_cast<TControl*>(this->window());
  if (window != nullptr) {
    window->SetPaintNow(true);
  }
  repaint();
  if (window != nullptr) {
    window->SetPaintNow(false);
  }
}

TBitmap TControl::Snapshot() {
  TBitmap bitmap;
  bitmap.SetPixels(FromQImage(grab().toImage()));
  return bitmap;
}

void TControl::RequestAlign() {
  if (auto* parent = dynamic_cast<TControl*>(parentWidget())) {
    parent->AlignControls();
  }
}

void TControl::AlignControls() {
  if (aligning_) {
    return;
  }
  aligning_ = true;
  std::vector<TControl*> controls;
  for (QObject* object : children()) {
    auto* child = dynamic_cast<TControl*>(object);
    if (child != nullptr && !child->isWindow()) {
      controls.push_back(child);
    }
  }
  AlignChildren(ClientRect(), controls, [](TControl* child, const TRect& place) {
    child->setGeometry(place.Left, place.Top, place.Width(), place.Height());
    child->AlignControls();
  });
  aligning_ = false;
}

void TControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignControls();
}

void TControl::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  if (!OnMouseDown) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  Guarded([&] {
    OnMouseDown(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                at.x(), at.y());
  });
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (!OnMouseUp && !(clicked && OnClick)) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  Guarded([&] {
    if (OnMouseUp) {
      OnMouseUp(ButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                at.x(), at.y());
    }
    if (clicked && OnClick && event->button() == Qt::LeftButton) {
      OnClick();
    }
  });
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
  if (!OnMouseMove) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  Guarded([&] { OnMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), at.x(), at.y()); });
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(QWidget* parent) : TControl(parent) {}

void TGraphicControl::paintEvent(QPaintEvent* event) {
  // The control draws into pixels of our own, which start as what lies behind
  // it (its parent's background), and Qt only puts the result on screen.
  const QRect area = event->rect();
  if (paintBuffer_.Width() != area.width() || paintBuffer_.Height() != area.height()) {
    paintBuffer_ = TPixelImage(area.width(), area.height());
  }
  if (paintBuffer_.IsNull()) {
    return;
  }
  const QWidget* behind = parentWidget() != nullptr ? parentWidget() : this;
  paintBuffer_.Fill(0xFF000000u | behind->palette().color(behind->backgroundRole()).rgb());
  // On a scaled desktop a picture may be drawn apart, with every device pixel it has.
  const double ratio = PixelRatio();
  TRect place;
  const TBitmap* apart = ratio != 1.0 ? DevicePicture(ratio, place) : nullptr;
  SetPictureApart(apart != nullptr);
  PaintOn(paintBuffer_, Bounds(area.x(), area.y(), area.width(), area.height()));
  SetPictureApart(false);
  QPainter painter(this);
  painter.drawImage(area.topLeft(), AsQImage(paintBuffer_));
  if (apart != nullptr) {
    QImage image = AsQImage(apart->Pixels());
    image.setDevicePixelRatio(ratio);
    painter.setClipRegion(event->region());
    painter.drawImage(QPointF(place.Left, place.Top), image);
  }
}
