// The pointer, the screen and the desktop's colours as Qt knows them, and mouse
// capture: the builder's backend of toolkit/Windows.h.
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "qt/Controls.h"
#include "qt/QtGraphics.h"

namespace {

bool GuiRuns() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

TColor QtSystemColor(int index) {
  if (!GuiRuns()) {
    return ClassicSystemColor(index);
  }
  const QPalette palette = QGuiApplication::palette();
  QColor c;
  switch (index) {
    case 5:
      c = palette.color(QPalette::Base);
      break;
    case 8:
      c = palette.color(QPalette::Text);
      break;
    case 18:
      c = palette.color(QPalette::ButtonText);
      break;
    default:
      c = palette.color(QPalette::Button);
  }
  return RGB(c.red(), c.green(), c.blue());
}

TPoint QtScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? TPoint{screen->geometry().width(), screen->geometry().height()}
                           : TPoint{0, 0};
}

// Keeps exactly one override cursor of ours on the application, or none.
void ApplyQtCursor(int displayCount, TCursor cursor) {
  if (!GuiRuns()) {
    return;
  }
  bool wanted = true;
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (displayCount < 0) {
    shape = Qt::BlankCursor;
  } else if (cursor == TCursor::crHourGlass) {
    shape = Qt::WaitCursor;
  } else {
    wanted = false;
  }
  const bool present = QGuiApplication::overrideCursor() != nullptr;
  if (wanted && present) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else if (wanted) {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  } else if (present) {
    QGuiApplication::restoreOverrideCursor();
  }
}

void SetCapture(TControl* control) {
  if (control == nullptr) {
    return;
  }
  QWidget* window = control->window();
  window->setMouseTracking(true);
  // Taken again each time the window becomes active: one not yet on screen cannot hold it.
  window->setProperty("lumoraCapture", true);
  if (window->isVisible()) {
    window->grabMouse();
  }
}

void ReleaseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) {
    grabber->setProperty("lumoraCapture", false);
    grabber->releaseMouse();
  }
}
