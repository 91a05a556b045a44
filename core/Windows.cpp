/*
 * Keeps the pointer's display count and the registered desktop, and passes each change of count or
 * cursor shape on to that desktop. Without a desktop the count and shape are still kept, and the
 * screen measures have fixed fallbacks.
 */
#include "core/Windows.h"

namespace {

int& DisplayCount() {
  static int count = 0;
  return count;
}

TDesktop*& TheDesktop() {
  static TDesktop* desktop = nullptr;
  return desktop;
}

void ApplyCursor() {
  if (Desktop() != nullptr) {
    Desktop()->ApplyCursor(DisplayCount(), Screen()->Cursor());
  }
}

}  // namespace

void SetDesktop(TDesktop* desktop) {
  TheDesktop() = desktop;
}

TDesktop* Desktop() {
  return TheDesktop();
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
  return Desktop() != nullptr ? Desktop()->ScreenWidth() : 640;
}

int TScreen::Height() const {
  return Desktop() != nullptr ? Desktop()->ScreenHeight() : 480;
}

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

void HideMouseCursor() {
  // The count is raised once to learn its value: from -3 it becomes -2 and stays there, while from
  // -1 it reaches 0 and the loop lowers it to -1 again.
  if (ShowCursor(true) < 0) {
    return;
  }
  while (ShowCursor(false) >= 0) {
  }
}

void ShowMouseCursor() {
  // Raises at least once, so -3 ends at 0 but 0 ends at 1.
  while (ShowCursor(true) < 0) {
  }
}
