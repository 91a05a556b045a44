// Whether the show has the keyboard, and what it does when it has not.
// Keys typed while the keyboard is elsewhere reach a window beneath the show,
// so the show asks for it again where it can.
#pragma once

// An overlay that asked for every key may still lose the keyboard: KWin gives
// it to a window mapped later. The show asks for it again, once each time it
// lost it, so that two such clients cannot pass it back and forth for ever.
class TKeyboardHold {
 public:
  // The seat as it is now (its keyboard on one of the show's surfaces or
  // not), and whether the show is on screen; true when it is to ask again.
  bool AskAgain(bool onShow, bool showing);

 private:
  bool held_ = false;
};
