#include "platform/Windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/Controls.h"

namespace {

int& DisplayCount() {
  static int count = 0;
  return count;
}

// Keeps exactly one override cursor of ours on the application, or none.
void ApplyCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return;
  }
  bool wanted = true;
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (DisplayCount() < 0) {
    shape = Qt::BlankCursor;
  } else if (Screen()->Cursor() == TCursor::crHourGlass) {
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

}  // namespace

int ShowCursor(bool show) {
  DisplayCount() += show ? 1 : -1;
  ApplyCursor();
  return DisplayCount();
}

int CursorDisplayCount() {
  return DisplayCount();
}

void TScreen::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  ApplyCursor();
}

int TScreen::Width() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().height() : 0;
}

TScreen* Screen() {
  static TScreen screen;
  return &screen;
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

void HideMouseCursor() {
  if (ShowCursor(true) < 0) {
    return;
  }
  while (ShowCursor(false) >= 0) {
  }
}

void ShowMouseCursor() {
  while (ShowCursor(true) < 0) {
  }
}
