/*
 * Translates a window system's key codes and modifier bits into the toolkit's own, using tables
 * the backend supplies.
 */
#include "toolkit/Keys.h"

Word VirtualKeyOf(int native, const TNativeKeys& keys) {
  if ((native >= 'A' && native <= 'Z') || (native >= '0' && native <= '9')) {
    return static_cast<Word>(native);
  }
  if (native >= 'a' && native <= 'z') {
    // 'c' is 'A' + 2, which gives 67, the same code as 'C'.
    return static_cast<Word>('A' + (native - 'a'));
  }
  if (native >= keys.F1 && native < keys.F1 + 24) {
    return static_cast<Word>(VK_F1 + (native - keys.F1));
  }
  for (const TNativeKey& key : keys.Named) {
    if (key.Native == native) {
      return key.Key;
    }
  }
  return VK_OTHER;
}

TShiftState ShiftStateOf(unsigned flags, const TNativeShift& bits) {
  TShiftState shift = 0;
  const std::pair<unsigned, TShiftState> map[] = {{bits.Shift, ssShift},   {bits.Ctrl, ssCtrl},
                                                  {bits.Alt, ssAlt},       {bits.Left, ssLeft},
                                                  {bits.Middle, ssMiddle}, {bits.Right, ssRight}};
  for (const auto& [bit, state] : map) {
    // A bit given as 0 never matches, so a backend can leave out a modifier it lacks.
    if ((flags & bit) != 0) {
      shift |= state;
    }
  }
  return shift;
}
