/*
 * Turns the seat's events into calls on a TInputSink. Capabilities makes or drops the keyboard and
 * the pointer as the seat gains or loses them. Their listeners keep the current surface,
 * modifiers, position and held buttons, and each key press, motion or known button is told
 * together with that state.
 */
#include "wayland/Seat.h"

#include <algorithm>

#include <linux/input-event-codes.h>
#include <unistd.h>

#include "wayland/Keymap.h"

namespace {

TSeat* SeatOf(void* data) {
  return static_cast<TSeat*>(data);
}

std::optional<TMouseButton> ButtonOf(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT:
      return TMouseButton::mbLeft;
    case BTN_RIGHT:
      return TMouseButton::mbRight;
    case BTN_MIDDLE:
      return TMouseButton::mbMiddle;
    default:
      return std::nullopt;  // side buttons and the like
  }
}

TShiftState HeldStateOf(TMouseButton button) {
  return button == TMouseButton::mbRight    ? ssRight
         : button == TMouseButton::mbMiddle ? ssMiddle
                                            : ssLeft;
}

}  // namespace

const wl_seat_listener TSeat::SeatListener{[](void* data, wl_seat*, std::uint32_t capabilities) {
                                             SeatOf(data)->Capabilities(capabilities);
                                           },
                                           [](void*, wl_seat*, const char*) {}};

// The compositor hands over an open descriptor with each keymap; unclosed, they would pile up.
const wl_keyboard_listener TSeat::KeyboardListener{
    // No keymap library reads the keymap: the key codes are mapped by our table.
    [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
      SeatOf(data)->keyboardSurface_ = surface;
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
      SeatOf(data)->keyboardSurface_ = nullptr;
      SeatOf(data)->keysDown_ = 0;  // what is held now is another client's to hear
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
       std::uint32_t state) {
      // Counted before the sink hears of the key, so that Typing is already true inside its Key
      // call.
      SeatOf(data)->KeyChanged(state == WL_KEYBOARD_KEY_STATE_PRESSED);
      if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        SeatOf(data)->KeyPressed(key);
      }
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
       std::uint32_t locked, std::uint32_t) {
      // Of the locked modifiers just Caps Lock is kept, so that Num Lock and the like do not pass
      // for held keys.
      SeatOf(data)->modifiers_ = depressed | latched | (locked & WaylandLockBit);
    },
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {}};  // no repeat: presses only

const wl_pointer_listener TSeat::PointerListener{
    [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
       wl_fixed_t y) {
      TSeat* const seat = SeatOf(data);
      seat->pointerSurface_ = surface;
      seat->pointerSerial_ = serial;
      seat->pointerAt_ = {wl_fixed_to_int(x), wl_fixed_to_int(y)};
      // Called last, so PointerSurface and PointerSerial are already those of this entry.
      seat->sink_.PointerEntered(surface, serial);
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
      SeatOf(data)->pointerSurface_ = nullptr;
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      TSeat* const seat = SeatOf(data);
      seat->pointerAt_ = {wl_fixed_to_int(x), wl_fixed_to_int(y)};
      // A move has no button; mbLeft just fills the parameter.
      seat->sink_.Mouse(seat->pointerSurface_, TMouseAction::Move, TMouseButton::mbLeft,
                        seat->Shift(), seat->pointerAt_);
    },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
       std::uint32_t state) {
      SeatOf(data)->Button(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};

// There is no keyboard or pointer until the seat's capabilities event comes. The sink is held by
// reference, so it has to outlive this object.
TSeat::TSeat(wl_seat* seat, TInputSink& sink) : seat_(seat), sink_(sink) {
  wl_seat_add_listener(seat, &SeatListener, this);
}

// Comes again when devices are added or removed, so it compares with what is there and makes
// nothing twice.
void TSeat::Capabilities(std::uint32_t capabilities) {
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && !keyboard_) {
    keyboard_.reset(wl_seat_get_keyboard(seat_.get()));
    wl_keyboard_add_listener(keyboard_.get(), &KeyboardListener, this);
  } else if (!keyboard && keyboard_) {
    keyboard_.reset();
    // A destroyed keyboard sends no leave event, so the surface is forgotten here.
    keyboardSurface_ = nullptr;
  }
  if (pointer && !pointer_) {
    pointer_.reset(wl_seat_get_pointer(seat_.get()));
    wl_pointer_add_listener(pointer_.get(), &PointerListener, this);
  } else if (!pointer && pointer_) {
    pointer_.reset();
    pointerSurface_ = nullptr;
    // The release of a button still held would never arrive.
    buttons_ = 0;
  }
}

void TSeat::SetCursor(std::uint32_t serial, wl_surface* image) {
  if (pointer_) {
    wl_pointer_set_cursor(pointer_.get(), serial, image, 0, 0);
  }
}

void TSeat::KeyChanged(bool pressed) {
  // A key held since before the keyboard came here is released without a counted press, so the
  // count stops at 0.
  keysDown_ = pressed ? keysDown_ + 1 : std::max(keysDown_ - 1, 0);
  lastKey_ = std::chrono::steady_clock::now();
}

bool TSeat::Typing(std::chrono::steady_clock::time_point now) const {
  // Keys typed in a burst come closer together than this.
  constexpr auto Pause = std::chrono::milliseconds(400);
  // A default lastKey_ means no key yet, which must not pass for a recent one while the clock
  // itself is near zero. After a last release at 1000 ms this is true at 1399 ms and false at
  // 1400.
  return keysDown_ > 0 ||
         (lastKey_ != std::chrono::steady_clock::time_point{} && now - lastKey_ < Pause);
}

void TSeat::KeyPressed(std::uint32_t code) {
  sink_.Key(keyboardSurface_, VirtualKeyOfEvdev(code), Shift(), TypedOfEvdev(code, modifiers_));
}

void TSeat::Button(std::uint32_t code, bool pressed) {
  const auto button = ButtonOf(code);
  if (!button) {
    return;
  }
  // As on X11: the state is the one before this press or release.
  const TShiftState before = Shift();
  if (pressed) {
    buttons_ |= HeldStateOf(*button);
  } else {
    buttons_ &= ~HeldStateOf(*button);
  }
  // A right press is told without ssRight, its release with it.
  sink_.Mouse(pointerSurface_, pressed ? TMouseAction::Down : TMouseAction::Up, *button, before,
              pointerAt_);
}

TShiftState TSeat::Shift() const {
  // The compositor's modifier mask has no buttons, so the held ones are added.
  return ShiftStateOfModifiers(modifiers_) | buttons_;
}
