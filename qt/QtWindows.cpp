// The pointer, the screen and the desktop's colours as Qt knows them, and mouse
// capture: the builder's backend of platform/Windows.h.
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "core/Windows.h"
#include "qt/Controls.h"

namespace {

class TQtDesktop final : public TDesktop {
 public:
  TColor SystemColor(int index) const override {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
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

  int ScreenWidth() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() : 0;
  }

  int ScreenHeight() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
  }

  // Keeps exactly one override cursor of ours on the application, or none.
  void ApplyCursor(int displayCount, TCursor cursor) override {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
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
};

}  // namespace

TDesktop* QtDesktop() {
  static TQtDesktop desktop;
  return &desktop;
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
