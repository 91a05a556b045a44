#include <gtest/gtest.h>

#include <vector>

#include "formats/SaverSettings.h"

using namespace formats;

TEST(SaverSettings, NewProjectBytesAreTheMysaverRecord) {
  const SaverSettingsBytes bytes = EncodeSettings(NewProjectSettings());
  std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0x80, 0x00,  // BackColor navy
      0x00,                    // FloatMode
      0xDE, 0x03, 0x00, 0x00,  // FloatSpeed 990
      0x05, 0x00, 0x00, 0x00,  // FloatSeconds
      0x03, 0x00, 0x00, 0x00,  // RandomSeconds
      0x02, 0x00, 0x00, 0x00,  // RandomTimes
      0x00, 0x00, 0x00, 0x00,  // PictureCount
  };
  expected.resize(SaverSettingsSize, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
}

TEST(SaverSettings, RoundTripKeepsEveryFieldAndSlot) {
  SaverSettings settings = NewProjectSettings();
  settings.BackColor = 0x0012AB34;
  settings.FloatMode = 7;
  settings.FloatSpeed = -5;
  settings.PictureCount = 10;
  for (std::size_t i = 0; i < PictureSlotCount; ++i) {
    settings.Pictures[i].SetName(i % 2 == 0 ? "ABCDEFGH.JPG" : "a.bmp");
    settings.Pictures[i].Offset = 235 + static_cast<std::int32_t>(i) * 1000;
    settings.Pictures[i].Size = -static_cast<std::int32_t>(i);
  }
  const SaverSettingsBytes bytes = EncodeSettings(settings);
  EXPECT_EQ(DecodeSettings(bytes), settings);

  // Slot 2 lies at 25 + 21: length byte, 12 name bytes, offset, size.
  const std::uint8_t* slot2 = &bytes[25 + 21];
  EXPECT_EQ(slot2[0], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot2 + 1), 5), "a.bmp");
  EXPECT_EQ(slot2[13] | (slot2[14] << 8), 1235);
  EXPECT_EQ(bytes[25 + 21 * 9 + 17], 0xF7);  // -9 little-endian
}

TEST(SaverSettings, ShortReadLeavesMissingFieldsZero) {
  const SaverSettingsBytes full = EncodeSettings(NewProjectSettings());
  const SaverSettings partial = DecodeSettings(std::span(full.data(), 7));
  EXPECT_EQ(partial.BackColor, 0x800000);
  EXPECT_EQ(partial.FloatSpeed & 0xFFFF, 0x03DE);  // two of its four bytes arrived
  EXPECT_EQ(partial.FloatSeconds, 0);
  EXPECT_EQ(DecodeSettings({}), SaverSettings{});
}

TEST(PictureSlot, NameLengthRules) {
  PictureSlot slot;
  slot.SetName("ABCDEFGHIJKLMNOP");
  EXPECT_EQ(slot.NameLength, 12);
  EXPECT_EQ(slot.Name(), "ABCDEFGHIJKL");
  slot.NameLength = 200;  // a damaged length byte never reads past the field
  EXPECT_EQ(slot.Name(), "ABCDEFGHIJKL");
  slot.SetName("DOG.JPG");
  EXPECT_EQ(slot.Name(), "DOG.JPG");  // the stale bytes behind the name do not count
}

TEST(PictureKind, ExtensionDecides) {
  const struct {
    const char* name;
    bool jpeg;
  } cases[] = {
      {"DOG.JPG", true},  {"dog.jpg", true},   {"Dog.JpG", true}, {"A.B.JPG", true},
      {"DOG.BMP", false}, {"DOG.JPEG", false}, {"JPG", false},    {"DOG.JPG.BMP", false},
      {".JPG", true},     {"", false},         {"DOG.JP", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsJpegName(c.name), c.jpeg) << c.name;
  }
}
