/*
 * Gives one request for each loss of the keyboard, not one for each call without it.
 */
#include "wayland/KeyboardFocus.h"

bool TKeyboardHold::AskAgain(bool onShow, bool showing) {
  const bool lost = held_ && !onShow;
  held_ = onShow;
  return lost && showing;
}
