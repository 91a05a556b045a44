// The message box drawn into pixels: its layout, its font's stand-in for what
// it cannot show, and drawing that stays inside the clip and the buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/BoxFace.h"

namespace {

// Checks the message box both as a layout and as pixels. Tests build a TBoxFace through Face and
// either ask it for its lines, caption, size and button, or draw it into a TGuardedBuffer. Such a
// buffer starts out filled with Untouched, so a pixel that was drawn can be told from one that was
// not. Whole gives the reference drawing at (0, 0), against which scaled and shifted drawings are
// compared pixel by pixel.
constexpr std::uint32_t Untouched = 0x12345678;  // no colour the box draws (its top byte is 0xFF)
constexpr int LineGlyphs = 80;                   // 560 pixels of 7-pixel cells

TBoxFace Face(const std::string& text, int scale = 1, const std::string& caption = "Lumora") {
  TMessageBoxRequest request;
  request.Caption = caption;
  request.Text = text;
  return TBoxFace(request, scale);
}

// A buffer of width x height pixels inside a ring of guard pixels, so a stray
// write past any edge of it shows.
class TGuardedBuffer {
 public:
  // The ring adds Guard pixels on both sides of each dimension: a 10 x 4 buffer takes 26 x 20 =
  // 520 values.
  TGuardedBuffer(int width, int height)
      : width_(width),
        height_(height),
        memory_(static_cast<std::size_t>((width + 2 * Guard) * (height + 2 * Guard)), Untouched) {}

  // Skips the guard rows above and the guard pixels at the left: with width 10 the stride is 26,
  // so pixel (0, 0) lies at index 8 * 26 + 8 = 216.
  std::uint32_t* Pixels() { return &memory_[static_cast<std::size_t>(Guard * Stride() + Guard)]; }
  // Counted in pixels and wider than the buffer, because a step to the next row must also pass the
  // guard pixels at both ends.
  int Stride() const { return width_ + 2 * Guard; }
  TRect Extent() const { return Rect(0, 0, width_, height_); }
  // Any pixel, the guard ring's included (-Guard <= x < width + Guard).
  std::uint32_t At(int x, int y) const {
    // The guard is added before the cast to size_t, so negative coordinates within the ring still
    // give a valid index: (-8, -8) is index 0. There is no range check.
    return memory_[static_cast<std::size_t>((y + Guard) * Stride() + x + Guard)];
  }
  // Sees stray writes up to Guard pixels past an edge; one that lands further out can fall outside
  // memory_ altogether.
  bool GuardUntouched() const {
    for (int y = -Guard; y < height_ + Guard; ++y) {
      for (int x = -Guard; x < width_ + Guard; ++x) {
        const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
        if (!inside && At(x, y) != Untouched) {
          return false;
        }
      }
    }
    return true;
  }
  // The pixels of the buffer itself, guard ring left out.
  std::vector<std::uint32_t> Inside() const {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        pixels.push_back(At(x, y));
      }
    }
    return pixels;
  }

  // The buffer's bounds and the clip go in as separate arguments, so a test can pass a clip that
  // reaches beyond the buffer.
  void Draw(const TBoxFace& face, TPoint origin, const TRect& clip) {
    face.Draw(Pixels(), Stride(), Extent(), origin, clip);
  }

 private:
  static constexpr int Guard = 8;
  int width_;
  int height_;
  std::vector<std::uint32_t> memory_;
};

// The box drawn whole on its own, at (0, 0).
TGuardedBuffer Whole(const TBoxFace& face) {
  TGuardedBuffer buffer(face.Size().X, face.Size().Y);
  buffer.Draw(face, TPoint{}, buffer.Extent());
  return buffer;
}

std::string Repeated(const std::string& piece, int times, const std::string& between = "") {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += (i > 0 ? between : "") + piece;
  }
  return text;
}

// The text has a short paragraph, an empty line and a paragraph of 18 + 159 = 177 glyphs, which
// needs more than two lines of 80, so drawing it covers wrapped and blank lines alike.
const std::string Sample =
    "The picture beach.jpg could not be shown: not a JPEG file\n\nSecond paragraph, " +
    Repeated("wrapped", 20, " ");

}  // namespace

TEST(BoxFaceTest, TextWrapsBetweenWordsAndBreaksWordsLongerThanALine) {
  const std::string sixteen = Repeated("abcd", 16, " ");  // 79 glyphs: the most that fit
  const std::string x80(80, 'x');
  // Newlines are kept, even one at the end, which gives an empty last line, while runs of spaces
  // shrink to one. A word over 80 glyphs starts on a line of its own, and its remainder shares a
  // line with the next word: 100 x's leave 20, then " on".
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Short text", {"Short text"}},
      {"one\ntwo", {"one", "two"}},
      {"a\n\nb\n", {"a", "", "b", ""}},
      {"  spaced   out  ", {"spaced out"}},
      {sixteen + " abcd abcd", {sixteen, "abcd abcd"}},
      {x80, {x80}},
      {std::string(200, 'x'), {x80, x80, std::string(40, 'x')}},
      {"go " + std::string(100, 'x') + " on", {"go", x80, std::string(20, 'x') + " on"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Face(c.text).Lines(), c.lines) << c.text;
  }
}

TEST(BoxFaceTest, TextStaysWithinTheMargins) {
  for (const std::string& text : {std::string(300, 'W'), Sample, std::string("OK")}) {
    const TBoxFace face = Face(text);
    const TGuardedBuffer buffer = Whole(face);
    int left = face.Size().X;
    int right = 0;
    for (int y = 0; y < face.Size().Y; ++y) {
      for (int x = 0; x < face.Size().X; ++x) {
        // Opaque black marks the ink; the button frame's 0xFF303030 does not count. right is one
        // past the last black column, so it can be compared directly with the margin's edge.
        if (buffer.At(x, y) == 0xFF000000) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
      }
    }
    EXPECT_GE(left, 16) << text;
    EXPECT_LE(right, face.Size().X - 16) << text;
  }
}

TEST(BoxFaceTest, CharactersTheFontLacksShowAsOneQuestionMarkEach) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"caf\xC3\xA9", "caf?"},      // two-byte sequence
      {"\xE2\x82\xAC-5", "?-5"},    // three bytes
      {"\xF0\x9F\x98\x80!", "?!"},  // four bytes
      {"\xE2\x82x", "?x"},          // cut short
      {"\x80\xBF", "??"},           // continuations without a lead
      {"\xFF\xC0\xC1", "???"},      // never in UTF-8
      {"a\tb\rc\x7F.", "a?b?c?."},  // control characters
      {"\x1F!~", "?!~"},            // the ends of the font's range
  };
  // Each expected value is a list of one line, so the carriage return must turn into a question
  // mark and not break the line.
  for (const auto& c : cases) {
    EXPECT_EQ(Face(c.text).Lines(), std::vector<std::string>{c.shown}) << c.shown;
  }
  // A caption has a single line, so its newline becomes a space instead of a break.
  EXPECT_EQ(Face("", 1, "R\xC3\xA9sum\xC3\xA9\nnext").Caption(), "R?sum? next");
  // Comparing pixels as well shows that drawing makes the same substitution as Lines().
  EXPECT_EQ(Whole(Face("caf\xC3\xA9 \xE2\x82\xAC")).Inside(), Whole(Face("caf? ?")).Inside());
}

TEST(BoxFaceTest, ScaleTwoDoublesEveryPixel) {
  const TBoxFace one = Face(Sample, 1, "Lumora screen saver");
  const TBoxFace two = Face(Sample, 2, "Lumora screen saver");
  EXPECT_EQ(two.Size(), (TPoint{one.Size().X * 2, one.Size().Y * 2}));
  const TRect ok = one.OkButton();
  EXPECT_EQ(two.OkButton(), Rect(ok.Left * 2, ok.Top * 2, ok.Right * 2, ok.Bottom * 2));
  const TGuardedBuffer small = Whole(one);
  const TGuardedBuffer large = Whole(two);
  // Pixels 2x and 2x + 1 of the large box must both equal pixel x of the small one, and likewise
  // for rows. This also requires the text to wrap at the same places at both scales.
  for (int y = 0; y < two.Size().Y; ++y) {
    for (int x = 0; x < two.Size().X; ++x) {
      ASSERT_EQ(large.At(x, y), small.At(x / 2, y / 2)) << x << "," << y;
    }
  }
}

TEST(BoxFaceTest, TheBoxLooksLikeAMessageBox) {
  const TBoxFace face = Face("Text", 1, "Caption");
  const TGuardedBuffer box = Whole(face);
  const TRect ok = face.OkButton();
  EXPECT_EQ(ok.Width(), 80);
  EXPECT_EQ(ok.Height(), 26);
  // The gap left of the button equals the gap right of it.
  EXPECT_EQ(ok.Left, (face.Size().X - ok.Right));  // centred
  EXPECT_EQ(ok.Bottom, face.Size().Y - 16);
  EXPECT_EQ(box.At(face.Size().X - 4, 4), 0xFF203050u);  // title strip
  EXPECT_EQ(box.At(4, face.Size().Y - 4), 0xFFE0E0E0u);  // background
  EXPECT_EQ(box.At(ok.Left, ok.Top), 0xFF303030u);       // button frame
  EXPECT_EQ(box.At(ok.Left + 2, ok.Top + 2), 0xFFF8F8F8u);
  // Inside() returns a new vector on each call, so the result is kept: begin and end must come
  // from the same one.
  std::vector<std::uint32_t> pixels = box.Inside();
  // No pixel keeps the fill value, so the box paints its entire area and nothing behind it shows
  // through.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), Untouched), 0);
}

TEST(BoxFaceTest, DrawingAnyClipGivesThePixelsOfTheWholeBox) {
  for (const int scale : {1, 2}) {
    const TBoxFace face = Face(Sample, scale, "Lumora screen saver");
    // With the origin at (25, 10) this leaves 15 columns free at the right and 20 rows below, so
    // clips also cross the area around the box.
    const int width = face.Size().X + 40;
    const int height = face.Size().Y + 30;
    const TPoint origin{25, 10};
    TGuardedBuffer whole(width, height);
    whole.Draw(face, origin, whole.Extent());

    const int midX = origin.X + face.Size().X / 2 + 3;
    const int midY = origin.Y + face.Size().Y / 2 - 5;
    TGuardedBuffer quarters(width, height);
    // The four clips share edges without overlapping, as right and bottom are exclusive. A pixel
    // lost at a seam would stay Untouched and differ from the whole drawing.
    for (const TRect& quarter : {Rect(0, 0, midX, midY), Rect(midX, 0, width, midY),
                                 Rect(0, midY, midX, height), Rect(midX, midY, width, height)}) {
      quarters.Draw(face, origin, quarter);
    }
    EXPECT_EQ(quarters.Inside(), whole.Inside()) << "scale " << scale;

    // Damage strips of odd heights, as a compositor hands them back.
    TGuardedBuffer strips(width, height);
    // The odd step cuts doubled pixels apart at scale 2: row 21 is row 11 of the box, while row
    // 10, its twin, belongs to the strip before. The last strip may reach below the buffer.
    for (int top = 0; top < height; top += 7) {
      strips.Draw(face, origin, Rect(0, top, width, top + 7));
    }
    EXPECT_EQ(strips.Inside(), whole.Inside()) << "scale " << scale;

    // A clip touches only its own pixels.
    TGuardedBuffer part(width, height);
    const TRect clip = Rect(midX - 30, midY - 20, midX + 50, midY + 10);
    part.Draw(face, origin, clip);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inClip = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
        // Outside the clip even pixels that the box covers must stay as they were.
        ASSERT_EQ(part.At(x, y), inClip ? whole.At(x, y) : Untouched) << x << "," << y;
      }
    }
  }
}

TEST(BoxFaceTest, ABoxPartlyOutsideTheBufferTouchesNothingOutsideIt) {
  const TBoxFace face = Face(Sample, 2, "Lumora screen saver");
  const TGuardedBuffer reference = Whole(face);
  const int width = face.Size().X / 2;
  const int height = face.Size().Y / 2;
  // In order: the box cut at its left and top, only its upper left 50 x 40 pixels, its last three
  // columns, its last row, and two places just outside the buffer where nothing may be drawn.
  for (const TPoint origin :
       {TPoint{-40, -30}, TPoint{width - 50, height - 40}, TPoint{-face.Size().X + 3, 5},
        TPoint{10, -face.Size().Y + 1}, TPoint{width, 0}, TPoint{-face.Size().X, -face.Size().Y}}) {
    TGuardedBuffer buffer(width, height);
    // A clip larger than the buffer does not widen it.
    buffer.Draw(face, origin, Rect(-100, -100, width + 100, height + 100));
    EXPECT_TRUE(buffer.GuardUntouched()) << origin.X << "," << origin.Y;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Turns a buffer position into one within the box: with the origin at x = -40, buffer
        // column 0 must show box column 40.
        const int bx = x - origin.X;
        const int by = y - origin.Y;
        const bool inBox = bx >= 0 && bx < face.Size().X && by >= 0 && by < face.Size().Y;
        ASSERT_EQ(buffer.At(x, y), inBox ? reference.At(bx, by) : Untouched)
            << origin.X << "," << origin.Y << " at " << x << "," << y;
      }
    }
  }
}

TEST(BoxFaceTest, HitsOkOnlyOnTheButton) {
  for (const int scale : {1, 2}) {
    const TBoxFace face = Face(Sample, scale);
    const TRect ok = face.OkButton();
    const TPoint size = face.Size();
    EXPECT_TRUE(ok.Left > 0 && ok.Top > 0 && ok.Right < size.X && ok.Bottom < size.Y);
    // The first and last pixels of the button count as hits. The points below lie one step past
    // each edge, where Right and Bottom themselves are already misses.
    for (const TPoint on : {TPoint{(ok.Left + ok.Right) / 2, (ok.Top + ok.Bottom) / 2},
                            TPoint{ok.Left, ok.Top}, TPoint{ok.Right - 1, ok.Bottom - 1}}) {
      EXPECT_TRUE(face.HitsOk(on)) << on.X << "," << on.Y;
    }
    for (const TPoint off :
         {TPoint{ok.Left - 1, ok.Top}, TPoint{ok.Right, ok.Top}, TPoint{ok.Left, ok.Top - 1},
          TPoint{ok.Left, ok.Bottom}, TPoint{0, 0}, TPoint{size.X / 2, 10}, TPoint{-5, -5}}) {
      EXPECT_FALSE(face.HitsOk(off)) << off.X << "," << off.Y;
    }
  }
}

TEST(BoxFaceTest, ALongTextMakesATallerBoxThatStillFitsTheLimit) {
  EXPECT_GT(Face(Repeated("line", 40, "\n")).Size().Y, Face(Repeated("line", 4, "\n")).Size().Y);
  // The limit is the same number of pixels at both scales. The box must end less than 15 * scale
  // below it, so no more lines are dropped than needed, and "..." stands as the last line.
  for (const int scale : {1, 2}) {
    const TBoxFace face = Face(Repeated("line", 2000, "\n"), scale);
    EXPECT_LE(face.Size().Y, BoxFaceMaxHeight) << "scale " << scale;
    EXPECT_GT(face.Size().Y, BoxFaceMaxHeight - 15 * scale) << "scale " << scale;
    EXPECT_EQ(face.Lines().back(), "...");
  }
}

TEST(BoxFaceTest, ALongCaptionIsCutShortWithinTheWidestBox) {
  // A full line of 80 glyphs gives the widest box, the bound for the long caption.
  const TBoxFace wide = Face(std::string(LineGlyphs, 'x'));
  const TBoxFace face = Face("Text", 1, std::string(200, 'C'));
  EXPECT_LE(face.Size().X, wide.Size().X);
  // substr throws if the caption has fewer than three characters, since the start position then
  // wraps round to a huge number.
  EXPECT_EQ(face.Caption().substr(face.Caption().size() - 3), "...");
  // A caption that fits widens a narrow box to show it whole.
  const std::string caption(40, 'C');
  EXPECT_EQ(Face("Text", 1, caption).Caption(), caption);
  // The caption's 40 cells of 7 pixels take 280, so the box needs at least 296, far more than the
  // 28 pixels of "Text" call for.
  EXPECT_GE(Face("Text", 1, caption).Size().X, 40 * 7 + 16);
}
