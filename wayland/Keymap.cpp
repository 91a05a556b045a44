/*
 * Three lookups turn an evdev code into a virtual key: the letter and digit rows, the function
 * keys, then the named keys, with VK_OTHER when none has it. Typed characters come from the same
 * rows, and the modifiers decide on the case, or on nothing for a shifted digit.
 */
#include "wayland/Keymap.h"

#include <linux/input-event-codes.h>

#include <string_view>

#include "toolkit/Keys.h"

namespace {

constexpr TNativeKey NamedKeys[] = {{KEY_ESC, VK_ESCAPE},        {KEY_ENTER, VK_RETURN},
                                    {KEY_KPENTER, VK_RETURN},    {KEY_SPACE, VK_SPACE},
                                    {KEY_TAB, VK_TAB},           {KEY_BACKSPACE, VK_BACK},
                                    {KEY_LEFT, VK_LEFT},         {KEY_UP, VK_UP},
                                    {KEY_RIGHT, VK_RIGHT},       {KEY_DOWN, VK_DOWN},
                                    {KEY_DELETE, VK_DELETE},     {KEY_LEFTSHIFT, VK_SHIFT},
                                    {KEY_RIGHTSHIFT, VK_SHIFT},  {KEY_LEFTCTRL, VK_CONTROL},
                                    {KEY_RIGHTCTRL, VK_CONTROL}, {KEY_LEFTALT, VK_MENU},
                                    {KEY_RIGHTALT, VK_MENU}};

// The letter and digit keys row by row, as a US keyboard labels them.
struct TKeyRow {
  std::uint32_t First;
  std::string_view Labels;
};
// A row works because the kernel numbers its keys without gaps, with 0 after 9: KEY_W is KEY_Q + 1
// and gets Labels[1], 'W'.
constexpr TKeyRow Rows[] = {
    {KEY_1, "1234567890"}, {KEY_Q, "QWERTYUIOP"}, {KEY_A, "ASDFGHJKL"}, {KEY_Z, "ZXCVBNM"}};

std::optional<char> LabelOf(std::uint32_t code) {
  for (const TKeyRow& row : Rows) {
    if (code >= row.First && code < row.First + row.Labels.size()) {
      return row.Labels[code - row.First];
    }
  }
  return std::nullopt;
}

// F1 to F10 lie in a row; F11 and F12 come after other keys.
std::optional<Word> FunctionKeyOf(std::uint32_t code) {
  if (code >= KEY_F1 && code <= KEY_F10) {
    return static_cast<Word>(VK_F1 + (code - KEY_F1));
  }
  if (code == KEY_F11 || code == KEY_F12) {
    // KEY_F12 is KEY_F11 + 1, so it gives VK_F1 + 11, which is F12.
    return static_cast<Word>(VK_F1 + 10 + (code - KEY_F11));
  }
  return std::nullopt;
}

}  // namespace

Word VirtualKeyOfEvdev(std::uint32_t code) {
  if (const auto label = LabelOf(code)) {
    // The virtual keys of letters and digits are the ASCII codes of their labels, capitals for the
    // letters.
    return static_cast<Word>(*label);
  }
  if (const auto function = FunctionKeyOf(code)) {
    return *function;
  }
  // Not VirtualKeyOf: evdev codes are no ASCII codes (the space bar is '9').
  for (const TNativeKey& key : NamedKeys) {
    if (static_cast<std::uint32_t>(key.Native) == code) {
      return key.Key;
    }
  }
  return VK_OTHER;
}

std::optional<char> TypedOfEvdev(std::uint32_t code, std::uint32_t modifiers) {
  if (code == KEY_SPACE) {
    return ' ';
  }
  const auto label = LabelOf(code);
  if (!label) {
    return std::nullopt;
  }
  const bool shift = (modifiers & WaylandShiftBit) != 0;
  if (*label >= '0' && *label <= '9') {
    return shift ? std::nullopt : label;  // a shifted digit types a symbol, not in this table
  }
  // Shift and Caps Lock cancel out: both or neither give 'q', one alone gives 'Q'.
  const bool upper = shift != ((modifiers & WaylandLockBit) != 0);
  return upper ? *label : static_cast<char>(*label - 'A' + 'a');
}

TShiftState ShiftStateOfModifiers(std::uint32_t modifiers) {
  constexpr TNativeShift bits{WaylandShiftBit, WaylandControlBit, WaylandAltBit, 0, 0, 0};
  return ShiftStateOf(modifiers, bits);
}
