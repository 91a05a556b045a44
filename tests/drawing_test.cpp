// The drawing path both programs share: fills, frames, copies under the raster
// modes, resampling, and the view control's scale styles, pixel for pixel,
// without a screen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/Graphics.h"
#include "imaging/EnhImage.h"

namespace {

const std::map<char, TColor> Colours = {{'K', clBlack}, {'W', clWhite}, {'R', clRed},
                                        {'G', clLime},  {'B', clBlue},  {'Y', clYellow}};

// A bitmap drawn as rows of letters, one colour each.
TBitmap Art(const std::vector<std::string>& rows) {
  TBitmap bitmap;
  bitmap.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      bitmap.Canvas()->SetPixel(x, y, Colours.at(rows[static_cast<std::size_t>(y)][x]));
    }
  }
  return bitmap;
}

// The pixels as rows of letters; a colour without a letter shows as '?'.
std::vector<std::string> Letters(const TPixelImage& pixels) {
  std::vector<std::string> rows;
  for (int y = 0; y < pixels.Height(); ++y) {
    std::string row;
    for (int x = 0; x < pixels.Width(); ++x) {
      char letter = '?';
      for (const auto& [l, colour] : Colours) {
        if (pixels.ColorAt(x, y) == colour) {
          letter = l;
        }
      }
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

}  // namespace

TEST(DrawingTest, FillAndFrameStayInsideTheSurface) {
  TBitmap bitmap = Art({"WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW"});
  TCanvas& canvas = *bitmap.Canvas();
  canvas.Brush.Color = clRed;
  canvas.FillRect(Rect(4, 3, 9, 9));  // reaches past the right and bottom edges
  canvas.Brush.Color = clBlue;
  canvas.FrameRect(Rect(0, 0, 4, 3));
  canvas.Brush.Color = clLime;
  canvas.FillRect(Rect(-3, 4, 1, 8));
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.FillRect(Rect(0, 0, 6, 5));  // a clear brush fills nothing
  EXPECT_EQ(Letters(bitmap.Pixels()), (Rows{"BBBBWW", "BWWBWW", "BBBBWW", "WWWWRR", "GWWWRR"}));
}

TEST(DrawingTest, CopyModesCombineWithWhatIsThere) {
  const TBitmap source = Art({"KW", "RW"});
  const struct {
    TCopyMode mode;
    Rows result;
  } cases[] = {
      {TCopyMode::cmSrcCopy, {"KW", "RW"}},
      {TCopyMode::cmSrcAnd, {"KY", "RY"}},    // white keeps what is there, black clears it
      {TCopyMode::cmSrcPaint, {"YW", "YW"}},  // black keeps it, white paints over it
      {TCopyMode::cmSrcInvert, {"YB", "GB"}},
      {TCopyMode::cmBlackness, {"KK", "KK"}},
      {TCopyMode::cmWhiteness, {"WW", "WW"}},
  };
  for (const auto& c : cases) {
    TBitmap target = Art({"YY", "YY"});
    target.Canvas()->CopyMode = c.mode;
    target.Canvas()->Draw(0, 0, source);
    EXPECT_EQ(Letters(target.Pixels()), c.result) << static_cast<int>(c.mode);
  }
}

TEST(DrawingTest, DrawPlacesAndClipsAtEveryEdge) {
  const TBitmap source = Art({"RG", "BK"});
  TBitmap target = Art({"WWW", "WWW", "WWW"});
  target.Canvas()->Draw(-1, -1, source);
  target.Canvas()->Draw(2, 2, source);
  EXPECT_EQ(Letters(target.Pixels()), (Rows{"KWW", "WWW", "WWR"}));
}

TEST(DrawingTest, StretchingAveragesTheAreaEachPixelCovers) {
  const auto grey = [](const TPixelImage& p, int x) { return GetRValue(p.ColorAt(x, 0)); };
  const TBitmap ramp = Art({"KKWW"});
  const struct {
    int width;
    std::vector<int> greys;
  } cases[] = {
      {2, {0, 255}},                          // halved: each pixel averages two
      {3, {0, 128, 255}},                     // the middle pixel covers black and white alike
      {8, {0, 0, 0, 0, 255, 255, 255, 255}},  // doubled: each pixel repeated
      {1, {128}},
  };
  for (const auto& c : cases) {
    TBitmap target;
    target.SetSize(c.width, 1);
    target.Canvas()->StretchDraw(Rect(0, 0, c.width, 1), ramp);
    std::vector<int> greys;
    for (int x = 0; x < c.width; ++x) {
      greys.push_back(grey(target.Pixels(), x));
    }
    EXPECT_EQ(greys, c.greys) << c.width;
  }
  // Both directions at once: a 2 x 2 chequer shrunk to one pixel is mid grey.
  TBitmap one;
  one.SetSize(1, 1);
  one.Canvas()->StretchDraw(Rect(0, 0, 1, 1), Art({"KW", "WK"}));
  EXPECT_EQ(one.Pixels().ColorAt(0, 0), RGB(128, 128, 128));
}

TEST(DrawingTest, BrushCopyReplacesOneColourByTheBrush) {
  TBitmap target = Art({"KKK", "KKK"});
  target.Canvas()->Brush.Color = clBlue;
  target.Canvas()->BrushCopy(Rect(0, 0, 3, 2), Art({"RWR", "WRW"}), Rect(0, 0, 3, 2), clWhite);
  EXPECT_EQ(Letters(target.Pixels()), (Rows{"RBR", "BRB"}));
}

TEST(DrawingTest, ACanvasOverPartOfASurfaceDrawsInItsOwnCoordinates) {
  // A control at (10, 20) painting the part (12, 21)-(15, 23) of itself.
  TPixelImage pixels(3, 2);
  pixels.Fill(PixelOf(clWhite));
  TCanvas canvas(&pixels, Rect(12, 21, 15, 23));
  canvas.Brush.Color = clRed;
  canvas.FillRect(Rect(0, 0, 13, 22));
  canvas.Draw(14, 22, Art({"GB", "BB"}));
  EXPECT_EQ(Letters(pixels), (Rows{"RWW", "WWG"}));
  EXPECT_EQ(canvas.Pixel(12, 21), clRed);
  EXPECT_EQ(canvas.Pixel(0, 0), clNone);

  // Clipped to its middle column, the same canvas draws there only.
  pixels.Fill(PixelOf(clWhite));
  TCanvas clipped(&pixels, Rect(12, 21, 15, 23), Rect(13, 0, 14, 99));
  clipped.Brush.Color = clRed;
  clipped.FillRect(Rect(0, 0, 99, 99));
  clipped.Draw(12, 22, Art({"GBK"}));
  clipped.SetPixel(14, 21, clBlue);
  EXPECT_EQ(Letters(pixels), (Rows{"WRW", "WBW"}));
}

TEST(DrawingTest, TheViewControlsScaleStylesPaintTheirPixels) {
  // A 4 x 2 picture, left half red and right half blue, in an 8 x 8 control.
  const TBitmap picture = Art({"RRBB", "RRBB"});
  const struct {
    TScaleStyle style;
    bool center;
    Rows result;
  } cases[] = {
      {TScaleStyle::ssNormal,
       false,
       {"RRBBWWWW", "RRBBWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW",
        "WWWWWWWW"}},
      {TScaleStyle::ssNormal,
       true,
       {"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWRRBBWW", "WWRRBBWW", "WWWWWWWW", "WWWWWWWW",
        "WWWWWWWW"}},
      {TScaleStyle::ssStretchXY,
       false,
       {"RRRRBBBB", "RRRRBBBB", "RRRRBBBB", "RRRRBBBB", "RRRRBBBB", "RRRRBBBB", "RRRRBBBB",
        "RRRRBBBB"}},
      {TScaleStyle::ssStretchX,
       false,
       {"RRRRBBBB", "RRRRBBBB", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW",
        "WWWWWWWW"}},
      {TScaleStyle::ssStretchY,
       false,
       {"RRBBWWWW", "RRBBWWWW", "RRBBWWWW", "RRBBWWWW", "RRBBWWWW", "RRBBWWWW", "RRBBWWWW",
        "RRBBWWWW"}},
  };
  for (const auto& c : cases) {
    TEnhImage image(nullptr);
    image.SetBounds(0, 0, 8, 8);
    image.Picture()->Assign(&picture);
    image.SetScaleStyle(c.style);
    image.SetCenter(c.center);
    TPixelImage pixels(8, 8);
    pixels.Fill(PixelOf(clWhite));
    image.PaintOn(pixels, Rect(0, 0, 8, 8));
    EXPECT_EQ(Letters(pixels), c.result) << static_cast<int>(c.style) << " " << c.center;
  }
  // Shrunk to fit with its proportions kept: 8 x 4 into 4 x 4 is 4 x 2.
  TEnhImage image(nullptr);
  image.SetBounds(0, 0, 4, 4);
  const TBitmap wide = Art({"RRRRBBBB", "RRRRBBBB", "RRRRBBBB", "RRRRBBBB"});
  image.Picture()->Assign(&wide);
  image.SetScaleStyle(TScaleStyle::ssScale);
  TPixelImage pixels(4, 4);
  pixels.Fill(PixelOf(clWhite));
  image.PaintOn(pixels, Rect(0, 0, 4, 4));
  EXPECT_EQ(Letters(pixels), (Rows{"RRBB", "RRBB", "WWWW", "WWWW"}));
}
