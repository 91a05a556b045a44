// The virtual key codes the programs look at, and how a window system's own key
// codes and modifier flags map to them. Each backend gives its codes as data;
// the mapping is written once.
#pragma once

#include <span>

#include "base/Types.h"

constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;  // Alt
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_DELETE = 0x2E;
// Some other key: handlers that take any key still see it.
constexpr Word VK_OTHER = 0xFF;

struct TNativeKey {
  int Native;
  Word Key;
};

// A window system's key codes: letters and digits as their ASCII codes (as
// both X11 and Qt give them), its function keys F1 to F24 in a row from F1,
// and the other keys one by one.
struct TNativeKeys {
  int F1;
  std::span<const TNativeKey> Named;
};

Word VirtualKeyOf(int native, const TNativeKeys& keys);

// A window system's bits for the modifier keys and mouse buttons held.
struct TNativeShift {
  unsigned Shift, Ctrl, Alt, Left, Middle, Right;
};

TShiftState ShiftStateOf(unsigned flags, const TNativeShift& bits);
