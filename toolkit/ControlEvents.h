// What every control has alike in each window backend besides its place on
// screen: the texts and numbers the program gives it, its font, and the mouse
// events it answers.
#pragma once

#include <functional>
#include <string>

#include "base/Graphics.h"
#include "base/Types.h"

class TControlEvents {
 public:
  std::string Hint;
  int HelpContext = 0;
  int Tag = 0;  // a number of the program's own, such as the slot a control stands for
  // The control's font; the controls inside it share it unless they set their own.
  TFont Font;

  std::function<void()> OnClick;
  std::function<void(TMouseButton, TShiftState, int, int)> OnMouseDown;
  std::function<void(TMouseButton, TShiftState, int, int)> OnMouseUp;
  std::function<void(TShiftState, int, int)> OnMouseMove;

 protected:
  ~TControlEvents() = default;
};
