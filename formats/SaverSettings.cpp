/*
 * Converts the settings record between its struct and its fixed 235-byte form, and supplies the
 * defaults, range limits and message texts that go with it. EncodeSettings and DecodeSettings must
 * use the same byte positions, since each spells them out itself. Neither checks values: Name
 * limits a slot's length when it is read, and WithinDialogRanges limits the display settings when
 * it is called.
 */
#include "formats/SaverSettings.h"

#include <algorithm>

namespace formats {
namespace {

void PutInt32(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first: 0x800000 is stored as 00 00 80 00.
    at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

std::int32_t GetInt32(const std::uint8_t* at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    // Widened to unsigned before the shift, so a top byte of 0x80 or more does not run into an
    // int's sign bit.
    bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  }
  return static_cast<std::int32_t>(bits);
}

void EncodeSlot(const PictureSlot& slot, std::uint8_t* at) {
  // The length byte is stored as it stands, even above 12, so a decoded slot encodes to the same
  // bytes again.
  at[0] = slot.NameLength;
  std::copy(slot.NameChars.begin(), slot.NameChars.end(), at + 1);
  PutInt32(at + 13, slot.Offset);
  PutInt32(at + 17, slot.Size);
}

PictureSlot DecodeSlot(const std::uint8_t* at) {
  PictureSlot slot;
  slot.NameLength = at[0];
  std::copy(at + 1, at + 13, slot.NameChars.begin());
  slot.Offset = GetInt32(at + 13);
  slot.Size = GetInt32(at + 17);
  return slot;
}

// Six 4-byte numbers and the FloatMode byte come first, 25 bytes in all; ten slots of 21 bytes
// then end at 235.
constexpr std::size_t SlotsStart = 25;

}  // namespace

std::string PictureSlot::Name() const {
  const std::size_t length = std::min<std::size_t>(NameLength, PictureNameMax);
  return std::string(NameChars.data(), length);
}

void PictureSlot::SetName(std::string_view name) {
  const std::size_t length = std::min(name.size(), PictureNameMax);
  NameLength = static_cast<std::uint8_t>(length);
  // Characters past the new length keep their old values. Name ignores them, but EncodeSlot writes
  // them and operator== compares them.
  std::copy_n(name.begin(), length, NameChars.begin());
}

SaverSettingsBytes EncodeSettings(const SaverSettings& settings) {
  SaverSettingsBytes bytes{};
  PutInt32(&bytes[0], settings.BackColor);
  bytes[4] = settings.FloatMode;
  PutInt32(&bytes[5], settings.FloatSpeed);
  PutInt32(&bytes[9], settings.FloatSeconds);
  PutInt32(&bytes[13], settings.RandomSeconds);
  PutInt32(&bytes[17], settings.RandomTimes);
  PutInt32(&bytes[21], settings.PictureCount);
  for (std::size_t i = 0; i < PictureSlotCount; ++i) {
    EncodeSlot(settings.Pictures[i], &bytes[SlotsStart + i * PictureSlotSize]);
  }
  return bytes;
}

SaverSettings DecodeSettings(std::span<const std::uint8_t> bytes) {
  SaverSettingsBytes full{};
  // Short input is padded with zeros and bytes beyond the record are ignored, so the fixed
  // positions below stay within the array.
  std::copy_n(bytes.begin(), std::min(bytes.size(), full.size()), full.begin());

  SaverSettings settings;
  settings.BackColor = GetInt32(&full[0]);
  settings.FloatMode = full[4];
  settings.FloatSpeed = GetInt32(&full[5]);
  settings.FloatSeconds = GetInt32(&full[9]);
  settings.RandomSeconds = GetInt32(&full[13]);
  settings.RandomTimes = GetInt32(&full[17]);
  settings.PictureCount = GetInt32(&full[21]);
  for (std::size_t i = 0; i < PictureSlotCount; ++i) {
    settings.Pictures[i] = DecodeSlot(&full[SlotsStart + i * PictureSlotSize]);
  }
  return settings;
}

SaverSettings NewProjectSettings() {
  SaverSettings settings;
  settings.BackColor = 0x800000;  // navy
  settings.FloatMode = 0;
  settings.FloatSpeed = 990;  // a float step every 10 ms
  settings.FloatSeconds = 5;
  settings.RandomSeconds = 3;
  settings.RandomTimes = 2;
  settings.PictureCount = 0;
  return settings;
}

namespace {

std::int32_t Within(std::int32_t value, SettingRange range) {
  return std::clamp(value, range.Min, range.Max);
}

}  // namespace

// Works on its own copy and returns it. FloatSpeed 1200 becomes 999, which keeps the step time of
// 1000 - FloatSpeed at 1 ms instead of below zero.
SaverSettings WithinDialogRanges(SaverSettings settings) {
  settings.FloatSpeed = Within(settings.FloatSpeed, FloatSpeedRange);
  settings.FloatSeconds = Within(settings.FloatSeconds, FloatSecondsRange);
  settings.RandomSeconds = Within(settings.RandomSeconds, RandomSecondsRange);
  settings.RandomTimes = Within(settings.RandomTimes, RandomTimesRange);
  return settings;
}

std::string PrintableName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
    // as unsigned they are left unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      c = '?';
    }
  }
  return shown;
}

std::string PictureTitle(std::int32_t index, std::string_view name) {
  return "Picture " + std::to_string(index) + " (" + PrintableName(name) + ")";
}

}  // namespace formats
