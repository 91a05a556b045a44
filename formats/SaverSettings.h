// The settings record shared by the project file (.SSJ), the pack behind a
// compiled saver (.SCR/.SSC) and the builder's in-memory project.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace formats {

// Position of the pack inside a compiled saver: the stub's size in bytes.
// The build reads this line to pad LUMORA.BIN, so keep it on one line.
constexpr std::int32_t PackOffset = 913408;

constexpr std::size_t PictureSlotSize = 21;
constexpr std::size_t SaverSettingsSize = 235;
constexpr std::size_t PictureSlotCount = 10;
constexpr std::size_t PictureNameMax = 12;

struct PictureSlot {
  std::uint8_t NameLength = 0;  // 0 = empty slot; only the first NameLength chars count
  std::array<char, PictureNameMax> NameChars{};
  std::int32_t Offset = 0;  // from the first byte of the pack
  std::int32_t Size = 0;

  // The name as far as it counts; a hostile length byte above 12 is cut to 12.
  std::string Name() const;
  // Stores at most 12 characters of the name.
  void SetName(std::string_view name);
  bool Empty() const { return NameLength == 0; }
  bool operator==(const PictureSlot&) const = default;
};

struct SaverSettings {
  std::int32_t BackColor = 0;   // 0x00BBGGRR
  std::uint8_t FloatMode = 0;   // 0 = random mode, anything else = float mode
  std::int32_t FloatSpeed = 0;  // a float step every 1000 - FloatSpeed ms
  std::int32_t FloatSeconds = 0;
  std::int32_t RandomSeconds = 0;
  std::int32_t RandomTimes = 0;
  std::int32_t PictureCount = 0;
  std::array<PictureSlot, PictureSlotCount> Pictures{};

  bool operator==(const SaverSettings&) const = default;
};

using SaverSettingsBytes = std::array<std::uint8_t, SaverSettingsSize>;

// Explicit little-endian layout, independent of the host's struct packing.
SaverSettingsBytes EncodeSettings(const SaverSettings& settings);
// Fewer than 235 bytes leave the missing fields zero.
SaverSettings DecodeSettings(std::span<const std::uint8_t> bytes);

// A new project's record: all zero but for the display defaults.
SaverSettings NewProjectSettings();

// The values the settings dialog offers; a saver runs with nothing else.
struct SettingRange {
  std::int32_t Min;
  std::int32_t Max;
};
constexpr SettingRange FloatSpeedRange{899, 999};  // a float step every 101 to 1 ms
constexpr SettingRange FloatSecondsRange{2, 60};
constexpr SettingRange RandomSecondsRange{1, 60};
constexpr SettingRange RandomTimesRange{1, 15};

// The display settings pulled into those ranges, as the dialog pulls a typed
// value: a project file or a pack made elsewhere may hold anything (a float of
// 0 seconds changes pictures at every step). Nothing else changes.
SaverSettings WithinDialogRanges(SaverSettings settings);

// A slot name as a message can show it: control characters (a NUL among
// them, which would end the text early) as "?".
std::string PrintableName(std::string_view name);
// "Picture 2 (DOG.JPG)": how both programs name a slot's picture in messages.
std::string PictureTitle(std::int32_t index, std::string_view name);

}  // namespace formats
