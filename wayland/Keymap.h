// The keyboard without a keymap library: the compositor's key codes are the
// kernel's (evdev), which name keys by their place, so our own table gives the
// keys the programs look at, and the characters of a US layout's letters,
// digits and space. Other layouts type nothing, and the keys still work.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Types.h"

// The modifier bits of the compositor's keymap (wl_keyboard.modifiers).
constexpr std::uint32_t WaylandShiftBit = 1u << 0;
constexpr std::uint32_t WaylandLockBit = 1u << 1;
constexpr std::uint32_t WaylandControlBit = 1u << 2;
constexpr std::uint32_t WaylandAltBit = 1u << 3;

// VK_OTHER for a key the programs do not name.
Word VirtualKeyOfEvdev(std::uint32_t code);
// The character a US layout types with those modifiers, or none.
std::optional<char> TypedOfEvdev(std::uint32_t code, std::uint32_t modifiers);
TShiftState ShiftStateOfModifiers(std::uint32_t modifiers);
