// The pointer's display count, the screen cursor and mouse capture.
#pragma once

#include "core/Types.h"

// Raises (show) or lowers the display count and returns the new count; the
// pointer is hidden over the program's windows while the count is below zero.
int ShowCursor(bool show);
int CursorDisplayCount();

enum class TCursor { crDefault, crHourGlass };

// What only the window system knows, asked by the layer's own code: the
// desktop's colours, the screen's size, and how to show the pointer. Each
// window backend registers one; without one (tools, plain tests) the classic
// colours and a 640 x 480 screen serve.
class TDesktop {
 public:
  // The plain colour of a system colour (the low byte of clBtnFace and the like).
  virtual TColor SystemColor(int index) const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Shows the pointer as the display count and the program's cursor shape say.
  virtual void ApplyCursor(int displayCount, TCursor cursor) = 0;

 protected:
  ~TDesktop() = default;
};
void SetDesktop(TDesktop* desktop);
TDesktop* Desktop();
// The classic desktop's colour of a system colour.
TColor ClassicSystemColor(int index);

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

// Drive the display count below zero, and back to zero or above.
void HideMouseCursor();
void ShowMouseCursor();
