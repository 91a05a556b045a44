// The pointer's display count and the program's cursor shape, and the screen's
// size, as the application object shows and knows them.
#pragma once

#include "base/Types.h"

// Raises (show) or lowers the display count and returns the new count; the
// pointer is hidden over the program's windows while the count is below zero.
int ShowCursor(bool show);
int CursorDisplayCount();

enum class TCursor { crDefault, crHourGlass };

// The program-wide cursor shape; a hidden pointer stays hidden whatever it is.
class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  // The desktop's size; 640 x 480 without an application object (tools, plain tests).
  int Width() const;
  int Height() const;

 private:
  TCursor cursor_ = TCursor::crDefault;
};

TScreen* Screen();

// The hourglass while something slow runs in the user's sight (a big picture
// loading); the cursor before it comes back on every way out.
class TBusyCursor {
 public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  TCursor saved_;
};

// Drive the display count below zero, and back to zero or above.
void HideMouseCursor();
void ShowMouseCursor();
