/*
 * Checks, byte by byte, a fixed-size settings record and the pack file that stores pictures
 * directly behind it. The first tests encode and decode the record alone, then cover clamping of
 * its values, the limits on names, and telling JPEG names by their extension. The pack tests build
 * a whole pack in memory: the slots are named, the writer stores each distinct picture once and
 * fills in offsets and sizes, and the reader must find every block again through its slot. Offsets
 * count from the start of the pack, not of the file, which matters once a stub precedes it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "base/JPEGBitmap.h"
#include "formats/SaverSettings.h"

using namespace formats;

TEST(SaverSettings, NewProjectBytesAreTheMysaverRecord) {
  const SaverSettingsBytes bytes = EncodeSettings(NewProjectSettings());
  // The fixed fields take 4 + 1 + 5 * 4 = 25 bytes, with no padding after the single mode byte.
  // Numbers are little-endian: 990 is 0x03DE, stored as DE 03 00 00.
  std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0x80, 0x00,  // BackColor navy
      0x00,                    // FloatMode
      0xDE, 0x03, 0x00, 0x00,  // FloatSpeed 990
      0x05, 0x00, 0x00, 0x00,  // FloatSeconds
      0x03, 0x00, 0x00, 0x00,  // RandomSeconds
      0x02, 0x00, 0x00, 0x00,  // RandomTimes
      0x00, 0x00, 0x00, 0x00,  // PictureCount
  };
  // What remains is ten unused slots of 21 bytes, all zero, which brings the record to 25 + 210 =
  // 235 bytes.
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
    // Alternates a name that fills all 12 bytes with a five-character one, so both a full and a
    // partly used name field make the round trip.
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
  // The offset follows 1 + 12 bytes into the slot. This slot has index 1, so it holds 235 + 1000 =
  // 1235, which fits in the two low bytes read here.
  EXPECT_EQ(slot2[13] | (slot2[14] << 8), 1235);
  // The last slot has index 9, and its size starts after length, name and offset: 1 + 12 + 4 = 17.
  EXPECT_EQ(bytes[25 + 21 * 9 + 17], 0xF7);  // -9 little-endian
}

TEST(SaverSettings, ShortReadLeavesMissingFieldsZero) {
  const SaverSettingsBytes full = EncodeSettings(NewProjectSettings());
  // Seven bytes cover the colour (4), the mode (1) and the low half of the speed.
  const SaverSettings partial = DecodeSettings(std::span(full.data(), 7));
  EXPECT_EQ(partial.BackColor, 0x800000);
  EXPECT_EQ(partial.FloatSpeed & 0xFFFF, 0x03DE);  // two of its four bytes arrived
  EXPECT_EQ(partial.FloatSeconds, 0);
  // No input at all gives the zeroed record, not the defaults of a new project.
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

TEST(SaverSettings, DisplayValuesArePulledIntoTheSettingsDialogsRanges) {
  const struct {
    // One given value goes into all four fields, each with its own range: speed 899 to 999, float
    // seconds 2 to 60, random seconds 1 to 60, random times 1 to 15. So 1000 becomes 999, 60, 60
    // and 15.
    std::int32_t given, speed, floatSeconds, randomSeconds, randomTimes;
  } cases[] = {
      {0, 899, 2, 1, 1},  // a float of 0 seconds would change pictures at every step
      {-7, 899, 2, 1, 1},      {5, 899, 5, 5, 5},  // in range where the range allows
      {1000, 999, 60, 60, 15}, {INT32_MIN, 899, 2, 1, 1}, {INT32_MAX, 999, 60, 60, 15},
  };
  for (const auto& c : cases) {
    formats::SaverSettings settings = formats::NewProjectSettings();
    settings.FloatSpeed = settings.FloatSeconds = c.given;
    settings.RandomSeconds = settings.RandomTimes = c.given;
    settings.PictureCount = 3;
    settings.BackColor = 0x123456;
    settings.Pictures[0].SetName("A.JPG");
    const formats::SaverSettings pulled = formats::WithinDialogRanges(settings);
    EXPECT_EQ(pulled.FloatSpeed, c.speed) << c.given;
    EXPECT_EQ(pulled.FloatSeconds, c.floatSeconds) << c.given;
    EXPECT_EQ(pulled.RandomSeconds, c.randomSeconds) << c.given;
    EXPECT_EQ(pulled.RandomTimes, c.randomTimes) << c.given;
    // Nothing else changes.
    formats::SaverSettings rest = pulled;
    // Putting the four clamped fields back lets a single comparison of whole records cover
    // everything else, including the count, colour and name set above.
    rest.FloatSpeed = settings.FloatSpeed;
    rest.FloatSeconds = settings.FloatSeconds;
    rest.RandomSeconds = settings.RandomSeconds;
    rest.RandomTimes = settings.RandomTimes;
    EXPECT_EQ(rest, settings) << c.given;
  }
  EXPECT_EQ(formats::WithinDialogRanges(formats::NewProjectSettings()),
            formats::NewProjectSettings());
}

TEST(PictureSlot, PrintableNameShowsControlCharactersAndKeepsTheRest) {
  // The explicit length of 7 keeps the two zero bytes, which a string built from the bare literal
  // would drop.
  EXPECT_EQ(formats::PrintableName(std::string("A.JPG\0\0", 7)), "A.JPG??");
  EXPECT_EQ(formats::PrintableName("tab\there\x7F"), "tab?here?");
  EXPECT_EQ(formats::PrintableName("Ü-bild.jpg"), "Ü-bild.jpg");  // UTF-8 stays whole
}

TEST(PictureKind, ExtensionDecides) {
  // Only a final ".jpg" in any case counts: "JPG" lacks the dot, ".JPG" needs no stem, and
  // "DOG.JPG.BMP" goes by its last extension.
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

// ---- the pack ----

#include "formats/Pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes a pack of slots named as given; each picture's bytes are its name.
Bytes PackOf(SaverSettings& settings, const std::vector<std::string>& names) {
  settings.PictureCount = static_cast<std::int32_t>(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    settings.Pictures[i].SetName(names[i]);
  }
  BytesPackSink sink;
  // The callback supplies a picture by appending its bytes to the same sink. The caller's settings
  // come back with offsets and sizes filled in, hence the reference parameter.
  WritePack(settings, DistinctNames(settings), sink, [&](const std::string& name) {
    sink.Write(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
  });
  return sink.Bytes();
}

std::string PictureAt(const Bytes& pack, const PictureSlot& slot) {
  // The pack starts at byte 0 here, so the extent's start is directly an index into it.
  const auto extent = LocatePicture(slot, static_cast<std::int64_t>(pack.size()), 0);
  if (!extent) {
    return "<outside>";
  }
  return std::string(pack.begin() + extent->Start, pack.begin() + extent->Start + extent->Size);
}

}  // namespace

TEST(Pack, EachDistinctPictureOnceAndEverySlotPointingAtItsBlock) {
  SaverSettings settings = NewProjectSettings();
  // A repeated name, and two names that differ only in case (stored twice).
  const std::vector<std::string> names = {"A.JPG", "B.BMP", "A.JPG", "a.jpg", "ABCDEFGH.JPG"};
  const Bytes pack = PackOf(settings, names);

  // Three names of 5 bytes and one of 12 make 27, so the pack is 235 + 27 = 262 bytes long.
  const std::size_t distinct = std::string("A.JPGB.BMPa.jpgABCDEFGH.JPG").size();
  EXPECT_EQ(pack.size(), SaverSettingsSize + distinct);  // nothing follows the last picture
  EXPECT_EQ(DecodeSettings(pack), settings);             // the record rewritten with the directory
  EXPECT_EQ(settings.Pictures[0].Offset, 235);
  EXPECT_EQ(settings.Pictures[0], settings.Pictures[2]);
  EXPECT_NE(settings.Pictures[0].Offset, settings.Pictures[3].Offset);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(PictureAt(pack, settings.Pictures[i]), names[i]) << i;
  }
  EXPECT_TRUE(settings.Pictures[5].Empty());
  EXPECT_EQ(settings.Pictures[5].Offset, 0);
}

TEST(Pack, NameListKeepsFirstOccurrenceOrderAndCase) {
  NameList list;
  for (const char* name : {"B.BMP", "A.JPG", "B.BMP", "b.bmp"}) {
    list.AddUniqueName(name);
  }
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"B.BMP", "A.JPG", "b.bmp"}));
  // Positions count from 1, and -1 means the name is absent.
  EXPECT_EQ(list.IndexOfName("A.JPG"), 2);
  EXPECT_EQ(list.IndexOfName("a.jpg"), -1);
}

TEST(Pack, ReaderKeepsZerosAndRefusesPicturesOutsideTheFile) {
  SaverSettings settings = NewProjectSettings();
  const Bytes pack = PackOf(settings, {"ONE.BMP"});
  Bytes file(100, 0xEE);  // a stub of 100 bytes, then the pack
  file.insert(file.end(), pack.begin(), pack.end());
  BytesPackSource source(file);
  const PackHead head = ReadPackHead(source, 100);
  // Only the record is read, although the file goes on for the 7 bytes of the picture.
  EXPECT_EQ(head.BytesRead, 235);
  EXPECT_EQ(head.Settings, settings);

  // Of the 150 bytes, 50 belong to the pack: the 25 fixed ones, the first slot and 4 bytes of the
  // second. The last slot must therefore stay empty.
  BytesPackSource shortFile(std::span(file.data(), 150));
  const PackHead cut = ReadPackHead(shortFile, 100);
  EXPECT_EQ(cut.BytesRead, 50);
  EXPECT_EQ(cut.Settings.Pictures[9], PictureSlot{});

  // The file has 100 + 235 + 7 = 342 bytes. Offset -1 would land on byte 99, inside the file but
  // in the stub, and 0x7FFFFFFF + 100 no longer fits in 32 bits.
  const struct {
    std::int32_t offset;
    std::int32_t size;
    bool inside;
  } slots[] = {
      {235, 7, true},          // exactly to the end
      {235, 8, false},         // one byte past it
      {-1, 1, false},          // before the pack
      {235, -1, false},        // a negative size
      {0x7FFFFFFF, 1, false},  // far away
  };
  for (const auto& c : slots) {
    PictureSlot slot;
    slot.Offset = c.offset;
    slot.Size = c.size;
    EXPECT_EQ(LocatePicture(slot, static_cast<std::int64_t>(file.size()), 100).has_value(),
              c.inside)
        << c.offset << "+" << c.size;
  }
}
