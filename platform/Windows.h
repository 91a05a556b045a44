// The pointer's display count, the screen cursor and mouse capture.
#pragma once

class TControl;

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
  int Width() const;
  int Height() const;

 private:
  TCursor cursor_ = TCursor::crDefault;
};

TScreen* Screen();

// Sends every mouse event of the screen to the control's window.
void SetCapture(TControl* control);
void ReleaseCapture();

// Drive the display count below zero, and back to zero or above.
void HideMouseCursor();
void ShowMouseCursor();
