/*
 * Keeps one display count and one cursor shape for the whole program and, after each change, has
 * the application object apply them; it is looked up on each call, so both work without one.
 */
#include "toolkit/Windows.h"

#include "toolkit/Dialogs.h"

namespace {

int& DisplayCount() {
  static int count = 0;
  return count;
}

void ApplyCursor() {
  if (TCustomApplication* application = CurrentApplication()) {
    application->ApplyCursor();
  }
}

TPoint ScreenSize() {
  const TCustomApplication* application = CurrentApplication();
  return application != nullptr ? application->ScreenSize() : TPoint{640, 480};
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
  return ScreenSize().X;
}

int TScreen::Height() const {
  return ScreenSize().Y;
}

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

TBusyCursor::TBusyCursor() : saved_(Screen()->Cursor()) {
  Screen()->SetCursor(TCursor::crHourGlass);
}

TBusyCursor::~TBusyCursor() {
  Screen()->SetCursor(saved_);
}

// The first call raises the count to learn it: from -2 it stops at -1, still hidden, while from 0
// it reaches 1 and the loop lowers it to -1.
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
