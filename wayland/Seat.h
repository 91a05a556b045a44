// The seat's keyboard and pointer, their events told in the saver's terms:
// virtual keys with the typed character, and buttons and positions on a surface.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "toolkit/WindowSystem.h"
#include "wayland/Client.h"

// Where the seat's input goes. surface is the one that has the keyboard or
// the pointer (nullptr when none has).
class TInputSink {
 public:
  virtual void Key(wl_surface* surface, Word key, TShiftState shift, std::optional<char> typed) = 0;
  virtual void Mouse(wl_surface* surface, TMouseAction action, TMouseButton button,
                     TShiftState shift, TPoint at) = 0;
  // The pointer came over surface; its cursor may be set with this serial.
  virtual void PointerEntered(wl_surface* surface, std::uint32_t serial) = 0;

 protected:
  ~TInputSink() = default;
};

class TSeat {
 public:
  TSeat(wl_seat* seat, TInputSink& sink);
  TSeat(const TSeat&) = delete;
  TSeat& operator=(const TSeat&) = delete;

  // The cursor over the surface the pointer entered with serial: image (its
  // hot spot at 0,0), or none with nullptr.
  void SetCursor(std::uint32_t serial, wl_surface* image);
  // The surface the pointer is over now, and the serial it came with.
  wl_surface* PointerSurface() const { return pointerSurface_; }
  std::uint32_t PointerSerial() const { return pointerSerial_; }
  // The surface the keyboard is on now (nullptr when none of ours).
  wl_surface* KeyboardSurface() const { return keyboardSurface_; }
  // Someone is typing: a key is down, or one went up or down a moment ago.
  bool Typing(std::chrono::steady_clock::time_point now) const;

 private:
  static const wl_seat_listener SeatListener;
  static const wl_keyboard_listener KeyboardListener;
  static const wl_pointer_listener PointerListener;

  void Capabilities(std::uint32_t capabilities);
  void KeyPressed(std::uint32_t code);
  void KeyChanged(bool pressed);
  void Button(std::uint32_t code, bool pressed);
  TShiftState Shift() const;

  TProxy<wl_seat> seat_;
  TProxy<wl_keyboard> keyboard_;
  TProxy<wl_pointer> pointer_;
  TInputSink& sink_;
  std::uint32_t modifiers_ = 0;
  int keysDown_ = 0;
  std::chrono::steady_clock::time_point lastKey_;
  TShiftState buttons_ = 0;
  wl_surface* keyboardSurface_ = nullptr;
  wl_surface* pointerSurface_ = nullptr;
  std::uint32_t pointerSerial_ = 0;
  TPoint pointerAt_;
};
