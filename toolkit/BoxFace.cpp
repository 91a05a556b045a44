// The message box as pixels: the font's glyphs are drawn here as art and read
// into bit rows at compile time, so only the bits reach the program.
#include "toolkit/BoxFace.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "base/SysUtils.h"

namespace {

// The font: printable ASCII in 7 x 13 cells, 11 above the baseline and 2 below;
// each glyph is 5 pixels wide with a pixel clear on either side.
constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 13;
// The extra 2 are the clear pixels, one on either side of the 5 drawn ones. They are not in the
// art; TPainter::Text makes them by starting a glyph one unit into its cell.
constexpr int CellWidth = GlyphColumns + 2;
constexpr char FirstGlyph = 0x20;
constexpr char LastGlyph = 0x7E;
// Both ends count, so this is 0x7E - 0x20 + 1 = 95. The sheet meets it with eleven blocks of eight
// glyphs and a last block of seven.
constexpr int GlyphCount = LastGlyph - FirstGlyph + 1;

// The glyphs in code order, eight side by side in each block; one string is
// one pixel row of the block.
using SheetBlock = std::array<std::string_view, GlyphRows>;
// clang-format off
constexpr SheetBlock Sheet[] = {
    // sp    !     "     #     $     %     &     '
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..#.. ..... ..... .....",
      "..... ..#.. .#.#. ..... .###. ##..# .##.. ..#..",
      "..... ..#.. .#.#. .#.#. #.#.# ##..# #..#. ..#..",
      "..... ..#.. .#.#. .#.#. #.#.. ...#. #..#. ..#..",
      "..... ..#.. ..... ##### #.#.. ...#. .##.. .....",
      "..... ..#.. ..... .#.#. .###. ..#.. .#... .....",
      "..... ..#.. ..... .#.#. ..#.# .#... #.#.# .....",
      "..... ..#.. ..... ##### ..#.# .#... #..#. .....",
      "..... ..... ..... .#.#. #.#.# #..## #..#. .....",
      "..... ..#.. ..... .#.#. .###. #..## .##.# .....",
      "..... ..... ..... ..... ..#.. ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
    },
    // (     )     *     +     ,     -     .     /
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "...#. .#... ..... ..... ..... ..... ..... ....#",
      "..#.. ..#.. ..... ..... ..... ..... ..... ....#",
      "..#.. ..#.. ..... ..... ..... ..... ..... ...#.",
      ".#... ...#. ..#.. ..... ..... ..... ..... ...#.",
      ".#... ...#. #.#.# ..#.. ..... ..... ..... ..#..",
      ".#... ...#. .###. ..#.. ..... ..... ..... ..#..",
      ".#... ...#. #.#.# ##### ..... ##### ..... .#...",
      ".#... ...#. ..#.. ..#.. ..... ..... ..... .#...",
      "..#.. ..#.. ..... ..#.. ..##. ..... ..##. #....",
      "..#.. ..#.. ..... ..... ..##. ..... ..##. #....",
      "...#. .#... ..... ..... ...#. ..... ..... .....",
      "..... ..... ..... ..... ..#.. ..... ..... .....",
    },
    // 0     1     2     3     4     5     6     7
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      ".###. ..#.. .###. .###. ...#. ##### .###. #####",
      "#...# .##.. #...# #...# ..##. #.... #.... ....#",
      "#...# #.#.. ....# ....# .#.#. #.... #.... ....#",
      "#..## ..#.. ....# ....# #..#. ####. ####. ...#.",
      "#.#.# ..#.. ...#. ..##. #..#. ....# #...# ...#.",
      "##..# ..#.. ..#.. ....# ##### ....# #...# ..#..",
      "#...# ..#.. .#... ....# ...#. ....# #...# ..#..",
      "#...# ..#.. #.... #...# ...#. #...# #...# .#...",
      ".###. ##### ##### .###. ...#. .###. .###. .#...",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
    },
    // 8     9     :     ;     <     =     >     ?
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      ".###. .###. ..... ..... ..... ..... ..... .###.",
      "#...# #...# ..... ..... ..... ..... ..... #...#",
      "#...# #...# ..... ..... ....# ..... .#... ....#",
      "#...# #...# ..##. ..##. ...#. ..... ..#.. ....#",
      ".###. #...# ..##. ..##. ..#.. ##### ...#. ...#.",
      "#...# .#### ..... ..... .#... ..... ....# ..#..",
      "#...# ....# ..... ..... ..#.. ##### ...#. ..#..",
      "#...# ....# ..##. ..##. ...#. ..... ..#.. .....",
      ".###. .###. ..##. ..##. ....# ..... .#... ..#..",
      "..... ..... ..... ...#. ..... ..... ..... .....",
      "..... ..... ..... ..#.. ..... ..... ..... .....",
    },
    // @     A     B     C     D     E     F     G
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      ".###. ..#.. ####. .###. ####. ##### ##### .###.",
      "#...# .#.#. #...# #...# #...# #.... #.... #...#",
      "#...# #...# #...# #.... #...# #.... #.... #....",
      "#.### #...# #...# #.... #...# #.... #.... #....",
      "#.#.# #...# ####. #.... #...# ####. ####. #..##",
      "#.#.# ##### #...# #.... #...# #.... #.... #...#",
      "#.##. #...# #...# #.... #...# #.... #.... #...#",
      "#.... #...# #...# #...# #...# #.... #.... #...#",
      ".#### #...# ####. .###. ####. ##### #.... .####",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
    },
    // H     I     J     K     L     M     N     O
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "#...# .###. ..### #...# #.... #...# #...# .###.",
      "#...# ..#.. ...#. #...# #.... ##.## ##..# #...#",
      "#...# ..#.. ...#. #..#. #.... #.#.# ##..# #...#",
      "#...# ..#.. ...#. #.#.. #.... #.#.# #.#.# #...#",
      "##### ..#.. ...#. ##... #.... #...# #.#.# #...#",
      "#...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
      "#...# ..#.. ...#. #..#. #.... #...# #..## #...#",
      "#...# ..#.. #..#. #...# #.... #...# #...# #...#",
      "#...# .###. .##.. #...# ##### #...# #...# .###.",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
    },
    // P     Q     R     S     T     U     V     W
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "####. .###. ####. .###. ##### #...# #...# #...#",
      "#...# #...# #...# #...# ..#.. #...# #...# #...#",
      "#...# #...# #...# #.... ..#.. #...# #...# #...#",
      "#...# #...# #...# #.... ..#.. #...# #...# #...#",
      "####. #...# ####. .###. ..#.. #...# .#.#. #...#",
      "#.... #...# #.#.. ....# ..#.. #...# .#.#. #.#.#",
      "#.... #.#.# #..#. ....# ..#.. #...# .#.#. #.#.#",
      "#.... #..#. #...# #...# ..#.. #...# ..#.. ##.##",
      "#.... .##.# #...# .###. ..#.. .###. ..#.. #...#",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
    },
    // X     Y     Z     [     \     ]     ^     _
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... .###. #.... .###. ..... .....",
      "#...# #...# ##### .#... #.... ...#. ..#.. .....",
      "#...# #...# ....# .#... .#... ...#. .#.#. .....",
      ".#.#. .#.#. ...#. .#... .#... ...#. #...# .....",
      ".#.#. .#.#. ...#. .#... ..#.. ...#. ..... .....",
      "..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....",
      ".#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
      ".#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
      "#...# ..#.. #.... .#... ....# ...#. ..... .....",
      "#...# ..#.. ##### .#... ....# ...#. ..... .....",
      "..... ..... ..... .###. ..... .###. ..... #####",
      "..... ..... ..... ..... ..... ..... ..... .....",
    },
    // `     a     b     c     d     e     f     g
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      ".#... ..... #.... ..... ....# ..... ..##. .....",
      "..#.. ..... #.... ..... ....# ..... .#..# .....",
      "..... ..... #.... ..... ....# ..... .#... .....",
      "..... .###. ####. .###. .#### .###. ####. .####",
      "..... ....# #...# #...# #...# #...# .#... #...#",
      "..... .#### #...# #.... #...# ##### .#... #...#",
      "..... #...# #...# #.... #...# #.... .#... #...#",
      "..... #...# #...# #...# #...# #...# .#... #...#",
      "..... .#### ####. .###. .#### .###. .#... .####",
      "..... ..... ..... ..... ..... ..... ..... ....#",
      "..... ..... ..... ..... ..... ..... ..... .###.",
    },
    // h     i     j     k     l     m     n     o
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "#.... ..... ..... #.... .##.. ..... ..... .....",
      "#.... ..#.. ...#. #.... ..#.. ..... ..... .....",
      "#.... ..... ..... #.... ..#.. ..... ..... .....",
      "#.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
      "##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
      "#...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
      "#...# ..#.. ...#. #.#.. ..#.. #.#.# #...# #...#",
      "#...# ..#.. ...#. #..#. ..#.. #.#.# #...# #...#",
      "#...# .###. ...#. #...# .###. #.#.# #...# .###.",
      "..... ..... #..#. ..... ..... ..... ..... .....",
      "..... ..... .##.. ..... ..... ..... ..... .....",
    },
    // p     q     r     s     t     u     v     w
    {
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ..... .#... ..... ..... .....",
      "..... ..... ..... ..... .#... ..... ..... .....",
      "####. .#### #.##. .#### ####. #...# #...# #...#",
      "#...# #...# ##..# #.... .#... #...# #...# #...#",
      "#...# #...# #.... .###. .#... #...# .#.#. #.#.#",
      "#...# #...# #.... ....# .#... #...# .#.#. #.#.#",
      "#...# #...# #.... ....# .#..# #..## ..#.. #.#.#",
      "####. .#### #.... ####. ..##. .##.# ..#.. .#.#.",
      "#.... ....# ..... ..... ..... ..... ..... .....",
      "#.... ....# ..... ..... ..... ..... ..... .....",
    },
    // x     y     z     {     |     }     ~
    {
      "..... ..... ..... ..... ..... ..... .....",
      "..... ..... ..... ...## ..#.. ##... .....",
      "..... ..... ..... ..#.. ..#.. ..#.. .....",
      "..... ..... ..... ..#.. ..#.. ..#.. .....",
      "..... ..... ..... ..#.. ..#.. ..#.. .....",
      "#...# #...# ##### ..#.. ..#.. ..#.. .#...",
      ".#.#. #...# ...#. ##... ..#.. ...## #.#.#",
      "..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#.",
      "..#.. #...# .#... ..#.. ..#.. ..#.. .....",
      ".#.#. #...# #.... ..#.. ..#.. ..#.. .....",
      "#...# .#### ##### ..#.. ..#.. ..#.. .....",
      "..... ....# ..... ...## ..#.. ##... .....",
      "..... .###. ..... ..... ..... ..... .....",
    },
};
// clang-format on

using Glyph = std::array<std::uint8_t, GlyphRows>;  // bit 4 is the leftmost column

// Any slip in the art (a ragged row, a stray character, a glyph too many or
// too few) stops the build here.
constexpr std::array<Glyph, GlyphCount> ReadSheet() {
  // Starts with every bit clear, since the loop below sets pixels with |= and skips the dots.
  std::array<Glyph, GlyphCount> glyphs{};
  // The index in the font of the current block's first glyph. Blocks carry no character codes, so
  // their order in the sheet alone decides which character a drawing belongs to.
  int next = 0;
  for (const SheetBlock& block : Sheet) {
    // The first row sets the width that the block's other rows must match. A block given fewer
    // than 13 strings ends in empty views, which fail that match.
    const std::size_t width = block[0].size();
    // n glyphs take 5n pixels and n - 1 spaces, so width + 1 must be a multiple of 6: eight glyphs
    // make 47 and 48 / 6 = 8, the last block's seven make 41 and 42 / 6 = 7. An empty first row
    // gives 1 and is refused too.
    if ((width + 1) % (GlyphColumns + 1) != 0) {
      // A throw cannot be part of a constant expression, so reaching one while Glyphs is
      // initialized is a compile error, not an exception at run time.
      throw "a sheet row holds a partial glyph";
    }
    const int count = static_cast<int>((width + 1) / (GlyphColumns + 1));
    // Checked before the block's pixels are stored, so that the writes below stay inside glyphs.
    if (next + count > GlyphCount) {
      throw "the sheet has more glyphs than the font";
    }
    for (int row = 0; row < GlyphRows; ++row) {
      const std::string_view art = block[static_cast<std::size_t>(row)];
      if (art.size() != width) {
        throw "a ragged sheet row";
      }
      for (std::size_t i = 0; i < art.size(); ++i) {
        // The place within a glyph and its separator: 0 to 4 are pixels, 5 is the space after the
        // glyph. At i = 8 the column is 2 of the block's second glyph, for 8 / 6 = 1.
        const std::size_t column = i % (GlyphColumns + 1);
        const char c = art[i];
        if (column == GlyphColumns) {
          if (c != ' ') {
            throw "glyphs are set apart by one space";
          }
        } else if (c == '#') {
          // Column 0 goes to bit 4 and column 4 to bit 0, so the row "#..#." becomes binary 10010.
          // DrawGlyph takes the bits out with the same shift, and the two must change together.
          glyphs[static_cast<std::size_t>(next) + i / (GlyphColumns + 1)]
                [static_cast<std::size_t>(row)] |=
              static_cast<std::uint8_t>(1u << (GlyphColumns - 1 - column));
        } else if (c != '.') {
          throw "a sheet pixel is '#' or '.'";
        }
      }
    }
    next += count;
  }
  // The check inside the loop catches a surplus only; a block left out or cut short shows up here,
  // once the whole sheet is counted.
  if (next != GlyphCount) {
    throw "the sheet has fewer glyphs than the font";
  }
  return glyphs;
}

// Being constexpr is what forces ReadSheet to run during compilation and turns its throws into
// build errors.
constexpr std::array<Glyph, GlyphCount> Glyphs = ReadSheet();

// Any char may be passed. Where char is signed, bytes from 0x80 up are negative and fall below
// FirstGlyph; where it is unsigned they lie above LastGlyph. Either way they show as '?', and the
// index stays within 0 to 94. A line break would show as '?' as well, so callers take those out
// first.
const Glyph& GlyphOf(char c) {
  const char shown = c >= FirstGlyph && c <= LastGlyph ? c : '?';
  return Glyphs[static_cast<std::size_t>(shown - FirstGlyph)];
}

// The layout at scale 1, as the X11 box has it with the 7 x 13 fixed font.
constexpr int Margin = 16;
// Limits the text lines, not the box: with a margin on either side the widest box is 560 + 32 =
// 592 units.
constexpr int MaxTextWidth = 560;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 26;
constexpr int Ascent = 11;
constexpr int Descent = 2;
// Two clear rows between the 13-pixel cells of neighbouring lines, 15 in all.
constexpr int LineHeight = GlyphRows + 2;
// Leaves 4 rows above and 4 below the caption's cell; Draw places the caption at 4 to match.
constexpr int TitleHeight = GlyphRows + 8;
// 560 / 7 = 80 characters. It is compared with string sizes, which works because InFont leaves one
// byte for each cell.
constexpr int LineGlyphs = MaxTextWidth / CellWidth;
// The caption starts half a margin in and may run to half a margin from the
// right edge of the widest box.
constexpr int CaptionGlyphs = (MaxTextWidth + Margin) / CellWidth;
// The constructor clamps to this, so a larger scale asked for is quietly reduced.
constexpr int MaxScale = 4;
// All of the box but its text lines.
constexpr int FixedHeight = TitleHeight + 3 * Margin + ButtonHeight;

// Pixels are stored as they stand, without blending, so whatever Draw paints later replaces what
// is under it.
constexpr std::uint32_t BackgroundPixel = 0xFFE0E0E0;
constexpr std::uint32_t BorderPixel = 0xFF303030;
constexpr std::uint32_t TitlePixel = 0xFF203050;
constexpr std::uint32_t CaptionPixel = 0xFFFFFFFF;
constexpr std::uint32_t TextPixel = 0xFF000000;
constexpr std::uint32_t ButtonPixel = 0xFFF8F8F8;
constexpr std::uint32_t ButtonFramePixel = 0xFF303030;

// The bytes of a UTF-8 sequence that starts with lead, or 1 for a byte that starts none.
int SequenceLength(unsigned char lead) {
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms, which UTF-8 forbids.
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  // Covers ASCII, stray continuation bytes, and 0xC0, 0xC1 and 0xF5 to 0xFF. InFont then moves on
  // by a single byte, so bad input cannot swallow the character after it.
  return 1;
}

bool IsContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// The text in the font's characters: every character it lacks becomes one '?',
// a whole UTF-8 sequence included. Line breaks stay.
std::string InFont(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  // There is no step in the loop header: each pass moves i by at least one byte, or by up to four
  // for a whole sequence.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || (byte >= FirstGlyph && byte <= LastGlyph)) {
      shown += static_cast<char>(byte);
      ++i;
      continue;
    }
    shown += '?';
    // Kept within the text, because a sequence may be cut off at its end: a text that ends in E2
    // 82 gives one '?' and reads no further.
    const std::size_t end =
        std::min(text.size(), i + static_cast<std::size_t>(SequenceLength(byte)));
    ++i;
    // Takes only bytes that really continue the sequence. C3 A9 becomes a single '?', while E2
    // followed by 'A' becomes "?A", so a broken sequence does not hide the readable character
    // behind it.
    while (i < end && IsContinuation(static_cast<unsigned char>(text[i]))) {
      ++i;
    }
  }
  return shown;
}

// The text in lines that fit the width, broken between words; a word longer
// than a line is broken where the line ends.
std::vector<std::string> WrapLines(const std::string& text) {
  // Expects text that has been through InFont, where the byte count is the number of cells.
  const auto fits = [](const std::string& s) { return static_cast<int>(s.size()) <= LineGlyphs; };
  std::vector<std::string> lines;
  for (const std::string& paragraph : SplitString(text, '\n')) {
    std::string line;
    for (std::string word : SplitString(paragraph, ' ')) {
      // Empty pieces come from repeated, leading or trailing spaces; skipping them leaves a single
      // space between words.
      if (word.empty()) {
        continue;
      }
      // The joining space counts too: a line of 40 takes a word of 39 and is then full at 80, but
      // a word of 40 would make 81 and starts a new line.
      if (line.empty() || !fits(line + " " + word)) {
        if (!line.empty()) {
          lines.push_back(line);
        }
        // Cuts full lines off the front while the word is still too long. A word of 170 gives two
        // lines of 80, and its last 10 characters start a line that later words may join. A word
        // of exactly 80 is not cut, so what is left over is never empty.
        for (; !fits(word); word.erase(0, LineGlyphs)) {
          lines.push_back(word.substr(0, LineGlyphs));
        }
        line = word;
      } else {
        line += " " + word;
      }
    }
    // Pushed even when it is empty, so a blank line in the text keeps its height in the box.
    lines.push_back(line);
  }
  return lines;
}

// No more lines than fit a box BoxFaceMaxHeight pixels high; the last one kept
// says that some are missing.
void CapLines(std::vector<std::string>& lines, int scale) {
  // The limit is in real pixels, so it is first brought to box units; rounding down at both
  // divisions keeps the scaled box within it. At least one line stays even where the fixed parts
  // leave no room, and the box may then be higher than the limit.
  const int most = std::max(1, (BoxFaceMaxHeight / scale - FixedHeight) / LineHeight);
  if (static_cast<int>(lines.size()) > most) {
    lines.resize(static_cast<std::size_t>(most));
    // Takes the place of a line of text, so one line fewer than the cap can still be read. If the
    // cap is one, only the dots remain.
    lines.back() = "...";
  }
}

// The caption on one line, cut short with "..." where it would not fit.
std::string CaptionLine(const std::string& caption) {
  std::string line = InFont(caption);
  // InFont lets line breaks through, and on this single line GlyphOf would draw them as '?'.
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (static_cast<int>(line.size()) > CaptionGlyphs) {
    // Makes room for the dots inside the limit: a caption of 83 is cut to 79 and ends up at 82
    // again.
    line.resize(CaptionGlyphs - 3);
    line += "...";
  }
  return line;
}

// In box units, for text that has been through InFont. The clear columns at both ends are
// included, so "OK" measures 14.
int TextWidth(const std::string& text) {
  return static_cast<int>(text.size()) * CellWidth;
}

// Draws in box units (scale 1) into the pixels of area, which lies inside the
// buffer: one unit is scale x scale pixels.
class TPainter {
 public:
  // The stride counts pixels, not bytes, since rows are stepped on a 32-bit pointer. area and
  // origin are in buffer pixels; origin is where the box's top left corner falls, and it may lie
  // outside area when the box is partly clipped away.
  TPainter(std::uint32_t* pixels, int stride, const TRect& area, TPoint origin, int scale)
      : pixels_(pixels), stride_(stride), area_(area), origin_(origin), scale_(scale) {}

  void Fill(const TRect& units, std::uint32_t pixel) const {
    // All drawing ends up in this function, so this one intersection keeps every write inside
    // area_.
    const TRect part = Intersection(area_, InBuffer(units));
    for (int y = part.Top; y < part.Bottom; ++y) {
      // Multiplied as ptrdiff_t, not int, so that the offset into a large buffer does not overflow
      // where pointers are wider than int.
      std::uint32_t* const row = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
      std::fill(row + part.Left, row + part.Right, pixel);
    }
  }

  // A one-unit line just inside units.
  void Frame(const TRect& units, std::uint32_t pixel) const {
    // The four strips overlap at the corners, which is harmless because pixels are replaced and
    // not blended.
    Fill(Rect(units.Left, units.Top, units.Right, units.Top + 1), pixel);
    Fill(Rect(units.Left, units.Bottom - 1, units.Right, units.Bottom), pixel);
    Fill(Rect(units.Left, units.Top, units.Left + 1, units.Bottom), pixel);
    Fill(Rect(units.Right - 1, units.Top, units.Right, units.Bottom), pixel);
  }

  // The text's cells from (left, top): the top of the first cell, not the baseline.
  void Text(int left, int top, const std::string& text, std::uint32_t pixel) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int cellLeft = left + static_cast<int>(i) * CellWidth;
      // Fill clips anyway, so this changes no pixel. It spares a small repaint the 65 bit tests,
      // and their fills, of each glyph that lies outside it.
      if (Touches(Bounds(cellLeft, top, CellWidth, GlyphRows))) {
        DrawGlyph(cellLeft + 1, top, GlyphOf(text[i]), pixel);
      }
    }
  }

 private:
  bool Touches(const TRect& units) const {
    return Intersection(area_, InBuffer(units)).Width() > 0;
  }

  // Scales the edges, not a position and a size, so neighbouring units meet without gaps. With the
  // origin at (100, 50) and scale 2, the unit from (3, 4) to (4, 5) covers 106 to 108 across and
  // 58 to 60 down, right and bottom excluded.
  TRect InBuffer(const TRect& units) const {
    return Rect(origin_.X + units.Left * scale_, origin_.Y + units.Top * scale_,
                origin_.X + units.Right * scale_, origin_.Y + units.Bottom * scale_);
  }

  void DrawGlyph(int left, int top, const Glyph& glyph, std::uint32_t pixel) const {
    for (int row = 0; row < GlyphRows; ++row) {
      const unsigned bits = glyph[static_cast<std::size_t>(row)];
      for (int column = 0; column < GlyphColumns; ++column) {
        if ((bits >> (GlyphColumns - 1 - column)) & 1u) {
          // One fill for each set bit. Since every such square is clipped by itself, a glyph on
          // the edge of the area is cut at the exact pixel, even in the middle of a scaled unit.
          Fill(Bounds(left + column, top + row, 1, 1), pixel);
        }
      }
    }
  }

  // Borrowed from the caller of Draw; the painter lives no longer than that one call.
  std::uint32_t* pixels_;
  int stride_;
  TRect area_;
  TPoint origin_;
  int scale_;
};

}  // namespace

// The clamp also keeps CapLines from dividing by zero: a scale of 0 becomes 1, and one of 9
// becomes 4. Both strings pass through InFont before anything is measured, which the width sums
// rely on.
TBoxFace::TBoxFace(const TMessageBoxRequest& request, int scale)
    : scale_(std::clamp(scale, 1, MaxScale)),
      caption_(CaptionLine(request.Caption)),
      lines_(WrapLines(InFont(request.Text))) {
  // Has to come before the measuring, so that lines which are dropped neither widen the box nor
  // add to its height.
  CapLines(lines_, scale_);
  int textWidth = 0;
  for (const std::string& line : lines_) {
    textWidth = std::max(textWidth, TextWidth(line));
  }
  // The caption needs only half a margin on either side, yet the next line adds two whole ones, so
  // one margin is taken off here. A full caption of 82 gives 574 - 16 + 32 = 590, just under the
  // 592 of the widest text.
  const int captionWidth = TextWidth(caption_) - Margin;
  // ButtonWidth is the least width, so an empty message still makes a box 80 + 32 = 112 wide.
  width_ = std::max({textWidth, ButtonWidth, captionWidth}) + 2 * Margin;
  height_ = FixedHeight + static_cast<int>(lines_.size()) * LineHeight;
  // Centred, one margin above the bottom edge. In a box of 112 by 110, the size for one short
  // line, it runs from (16, 68) to (96, 94), one margin below the text line that ends at 52.
  button_ = Bounds((width_ - ButtonWidth) / 2, height_ - Margin - ButtonHeight, ButtonWidth,
                   ButtonHeight);
}

// In real pixels, while width_, height_ and button_ stay in box units; the scale is applied on the
// way out.
TPoint TBoxFace::Size() const {
  return TPoint{width_ * scale_, height_ * scale_};
}

// Relative to the box's top left corner. A caller that draws the box at some origin has to add
// that origin itself.
TRect TBoxFace::OkButton() const {
  return Rect(button_.Left * scale_, button_.Top * scale_, button_.Right * scale_,
              button_.Bottom * scale_);
}

// Takes a point in real pixels from the box's corner, so the origin must be taken off first. The
// right and bottom edges do not count, as in Fill: a button from 16 to 96 is hit at 95 but not at
// 96.
bool TBoxFace::HitsOk(TPoint inBox) const {
  const TRect button = OkButton();
  return inBox.X >= button.Left && inBox.X < button.Right && inBox.Y >= button.Top &&
         inBox.Y < button.Bottom;
}

// target must lie inside the buffer, because nothing here knows the buffer's size. The face is not
// changed, so it can be drawn piece by piece with different clips and the pieces fit together.
void TBoxFace::Draw(std::uint32_t* pixels, int stride, const TRect& target, TPoint origin,
                    const TRect& clip) const {
  const TPoint size = Size();
  const TRect area =
      Intersection(Intersection(target, clip), Bounds(origin.X, origin.Y, size.X, size.Y));
  if (area.Width() <= 0) {
    return;
  }
  const TPainter painter(pixels, stride, area, origin, scale_);
  // From here on everything is in box units and painted from back to front; the order matters
  // because later fills cover earlier ones.
  const TRect box = Rect(0, 0, width_, height_);
  painter.Fill(box, BackgroundPixel);
  // Where no window manager frames the box: the title strip says whose it is,
  // and the border sets it off from a light picture behind.
  painter.Fill(Rect(0, 0, width_, TitleHeight), TitlePixel);
  // After the title strip, which reaches the box's top and side edges and would otherwise cover
  // the border there.
  painter.Frame(box, BorderPixel);
  painter.Text(Margin / 2, 4, caption_, CaptionPixel);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // The first line starts one margin below the title, at 21 + 16 = 37, and the others follow 15
    // apart: 52, 67 and so on.
    painter.Text(Margin, TitleHeight + Margin + static_cast<int>(i) * LineHeight, lines_[i],
                 TextPixel);
  }
  painter.Fill(button_, ButtonPixel);
  painter.Frame(button_, ButtonFramePixel);
  const std::string ok = "OK";
  // Centres the cell by its baseline: (26 + 11 - 2) / 2 = 17 below the button's top, so the cell
  // starts at 17 - 11 = 6 and leaves 7 rows beneath it.
  const int baseline = button_.Top + (ButtonHeight + Ascent - Descent) / 2;
  // Text wants the top of the cell, hence the ascent taken off the baseline. Across, (80 - 14) / 2
  // = 33 units are left on either side of the word.
  painter.Text(button_.Left + (ButtonWidth - TextWidth(ok)) / 2, baseline - Ascent, ok, TextPixel);
}
