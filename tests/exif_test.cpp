// Photos upright: the Exif Orientation read in both byte orders, the eight
// turns on a small picture that looks different each way, damaged blocks shown
// as stored; and big photos loaded shrunk to their box, upright too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/Classes.h"
#include "base/ExifOrientation.h"
#include "base/JPEGBitmap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An APP1 Exif block whose first directory holds the orientation, in either byte order.
Bytes ExifBlock(int orientation, bool littleEndian, std::uint16_t entries = 2) {
  const auto u16 = [&](Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(littleEndian ? v & 0xFF : v >> 8));
    b.push_back(static_cast<std::uint8_t>(littleEndian ? v >> 8 : v & 0xFF));
  };
  const auto u32 = [&](Bytes& b, std::uint32_t v) {
    u16(b, static_cast<std::uint16_t>(littleEndian ? v & 0xFFFF : v >> 16));
    u16(b, static_cast<std::uint16_t>(littleEndian ? v >> 16 : v & 0xFFFF));
  };
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  b.push_back(littleEndian ? 'I' : 'M');
  b.push_back(littleEndian ? 'I' : 'M');
  u16(b, 42);
  u32(b, 8);        // the first directory right behind the header
  u16(b, entries);  // a damaged count may claim more than there are
  u16(b, 0x010F);   // Make, first, to be skipped
  u16(b, 2);
  u32(b, 4);
  u32(b, 0);
  u16(b, 0x0112);  // Orientation
  u16(b, 3);
  u32(b, 1);
  u16(b, static_cast<std::uint16_t>(orientation));
  u16(b, 0);
  u32(b, 0);
  return b;
}

const std::map<char, TColor> Colours = {{'R', clRed},    {'G', clLime},  {'B', clBlue},
                                        {'Y', clYellow}, {'K', clBlack}, {'W', clWhite}};

// A JPEG of 16 x 16 blocks, one colour each, with the Exif block behind its start.
Bytes Photo(const std::vector<std::string>& blocks, const Bytes& exif) {
  TJPEGBitmap picture;
  picture.SetSize(16 * static_cast<int>(blocks[0].size()), 16 * static_cast<int>(blocks.size()));
  for (std::size_t by = 0; by < blocks.size(); ++by) {
    for (std::size_t bx = 0; bx < blocks[by].size(); ++bx) {
      picture.Canvas()->Brush.Color = Colours.at(blocks[by][bx]);
      picture.Canvas()->FillRect(
          Bounds(16 * static_cast<int>(bx), 16 * static_cast<int>(by), 16, 16));
    }
  }
  TMemoryStream stream;
  picture.SaveToStream(stream);
  Bytes jpeg(stream.Memory(), stream.Memory() + stream.Size());
  Bytes segment = {0xFF, 0xE1, static_cast<std::uint8_t>((exif.size() + 2) >> 8),
                   static_cast<std::uint8_t>((exif.size() + 2) & 0xFF)};
  segment.insert(segment.end(), exif.begin(), exif.end());
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// The picture's blocks as letters: the nearest colour at each block's middle.
std::vector<std::string> Blocks(const TBitmap& picture) {
  std::vector<std::string> rows;
  for (int y = 8; y < picture.Height(); y += 16) {
    std::string row;
    for (int x = 8; x < picture.Width(); x += 16) {
      const TColor c = picture.Pixels().ColorAt(x, y);
      char best = '?';
      int bestDistance = 1 << 30;
      for (const auto& [letter, colour] : Colours) {
        const int dr = GetRValue(c) - GetRValue(colour);
        const int dg = GetGValue(c) - GetGValue(colour);
        const int db = GetBValue(c) - GetBValue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
          bestDistance = distance;
          best = letter;
        }
      }
      row += best;
    }
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

// box, shrink: as TJPEGBitmap::SetDrawBox and SetShrinkToFit.
TJPEGBitmap Load(const Bytes& jpeg, TPoint box = {}, bool shrink = false) {
  TMemoryStream stream;
  stream.Write(jpeg.data(), static_cast<std::int64_t>(jpeg.size()));
  stream.SetPosition(0);
  TJPEGBitmap picture;
  picture.SetDrawBox(box.X, box.Y);
  picture.SetShrinkToFit(shrink);
  picture.LoadFromStream(stream);
  return picture;
}

}  // namespace

TEST(ExifTest, EachOrientationStandsThePhotoUpright) {
  const Rows stored = {"RGB", "YKW"};
  const struct {
    int orientation;
    Rows upright;
  } cases[] = {
      {1, {"RGB", "YKW"}},     {2, {"BGR", "WKY"}},     {3, {"WKY", "BGR"}},
      {4, {"YKW", "RGB"}},     {5, {"RY", "GK", "BW"}}, {6, {"YR", "KG", "WB"}},
      {7, {"WB", "KG", "YR"}}, {8, {"BW", "GK", "RY"}},
  };
  for (const bool littleEndian : {true, false}) {
    for (const auto& c : cases) {
      const TBitmap picture = Load(Photo(stored, ExifBlock(c.orientation, littleEndian)));
      EXPECT_EQ(Blocks(picture), c.upright)
          << "orientation " << c.orientation << (littleEndian ? " II" : " MM");
    }
  }
}

TEST(ExifTest, DamagedOrStrangeBlocksMeanAsStored) {
  Bytes longCount = ExifBlock(6, true, 50);  // a directory that runs past the block
  Bytes farDirectory = ExifBlock(6, true);
  farDirectory[10] = 0xF0;  // the directory's offset points past the end
  Bytes cut = ExifBlock(6, false);
  cut.resize(20);
  Bytes badOrder = ExifBlock(6, true);
  badOrder[6] = 'X';
  Bytes notExif = ExifBlock(6, true);
  notExif[0] = 'F';
  Bytes outOfRange = ExifBlock(9, true);
  const struct {
    const char* what;
    Bytes block;
    int orientation;
  } cases[] = {
      {"a count past the end, the tag inside", longCount, 6},
      {"the directory past the end", farDirectory, 1},
      {"cut short", cut, 1},
      {"unknown byte order", badOrder, 1},
      {"not Exif", notExif, 1},
      {"orientation 9", outOfRange, 1},
      {"empty", {}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExifOrientation(c.block), c.orientation) << c.what;
  }
  // Such a photo loads as stored, never refused.
  EXPECT_EQ(Blocks(Load(Photo({"RGB", "YKW"}, cut))), (Rows{"RGB", "YKW"}));
}

// Shrunk row by row while decoding, a photo is the same, pixel for pixel, as
// its reduced decode drawn shrunk afterwards: as sharp as before, only smaller
// in memory. Turned photos too: the box is upright.
TEST(ExifTest, APhotoShrunkWhileDecodingEqualsItsDecodeDrawnSmaller) {
  const Rows stored = {"RGBYKWRGBY", "KWRGBYKWRG", "BYKWRGBYKW",
                       "WRGBYKWRGB", "GBYKWRGBYK", "YKWRGBYKWR"};  // 160 x 96
  const struct {
    int orientation;
    TPoint box, shrunk;
  } cases[] = {
      {1, {50, 40}, {50, 30}},     // decoded at half size (80 x 48), then averaged down
      {6, {50, 40}, {24, 40}},     // upright 96 x 160
      {3, {60, 200}, {60, 36}},    // the width decides
      {1, {200, 200}, {160, 96}},  // fits: as stored
  };
  for (const auto& c : cases) {
    const Bytes jpeg = Photo(stored, ExifBlock(c.orientation, true));
    const TJPEGBitmap shrunk = Load(jpeg, c.box, true);
    ASSERT_EQ((TPoint{shrunk.Width(), shrunk.Height()}), c.shrunk) << c.orientation;
    EXPECT_EQ(FullSizeOf(shrunk), (c.orientation >= 5 ? TPoint{96, 160} : TPoint{160, 96}));

    const TJPEGBitmap reduced = Load(jpeg, c.box, false);
    TPixelImage drawn(c.shrunk.X, c.shrunk.Y);
    DrawPixels(drawn, Rect(0, 0, c.shrunk.X, c.shrunk.Y), Rect(0, 0, c.shrunk.X, c.shrunk.Y),
               reduced.Pixels(), Rect(0, 0, reduced.Width(), reduced.Height()),
               TCopyMode::cmSrcCopy);
    int differing = 0;
    for (int y = 0; y < c.shrunk.Y; ++y) {
      for (int x = 0; x < c.shrunk.X; ++x) {
        differing += shrunk.Pixels().Row(y)[x] != drawn.Row(y)[x] ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0) << "orientation " << c.orientation;
  }
  // A sliver that would shrink to no pixels at all keeps its reduced decode.
  const TJPEGBitmap sliver = Load(Photo({"RGBYKWRGBY"}, ExifBlock(1, true)), {5, 5}, true);
  EXPECT_EQ((TPoint{sliver.Width(), sliver.Height()}), (TPoint{20, 2}));
}
