#include <gtest/gtest.h>

#include "imaging/vekTile.h"
#include "platform/Backend.h"
#include "tests/ControlOnPanel.h"

namespace {

constexpr TColor Background = RGB(10, 200, 30);
constexpr TColor Corner = RGB(239, 239, 239);

// A 150 x 64 tile in which almost every pixel differs; the bottom-left pixel and
// a few others have the colour (239, 239, 239), and a few are black.
TBitmap MakeTile() {
  TBitmap tile;
  tile.SetSize(150, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 150; ++x)
      tile.Canvas()->SetPixel(x, y, RGB(x, y * 3, (x * 7 + y) & 0x7F));
  for (const auto& [x, y] : {std::pair{0, 63}, {5, 5}, {149, 0}})
    tile.Canvas()->SetPixel(x, y, Corner);
  for (const auto& [x, y] : {std::pair{20, 10}, {100, 40}})
    tile.Canvas()->SetPixel(x, y, clBlack);
  tile.Canvas()->SetPixel(0, 0, RGB(1, 0, 0));  // not black, though close
  return tile;
}

class TileTest : public ControlOnPanel<TvekTile> {
 protected:
  TileTest() : ControlOnPanel(Background) {}
  void SetUp() override {
    ControlOnPanel::SetUp();
    tile_ = control_;
  }
  TColor Shown(int x, int y) { return At(x, y); }

  TvekTile* tile_ = nullptr;
};

TColor TilePixel(const TBitmap& tile, int x, int y) {
  return tile.Pixels().ColorAt(x, y);
}

}  // namespace

TEST_F(TileTest, DefaultsAndTheTransparentColour) {
  EXPECT_EQ(tile_->Width(), 64);
  EXPECT_EQ(tile_->Height(), 64);
  EXPECT_FALSE(tile_->Transparent());
  EXPECT_EQ(tile_->TranColor(), 0);
  const TBitmap tile = MakeTile();
  tile_->SetImage(&tile);
  EXPECT_EQ(tile_->TranColor(), 0x02EFEFEF);  // the bottom-left pixel, palette-relative
}

TEST_F(TileTest, TilesRowByRowAndCutsTheLastRowAndColumn) {
  const TBitmap tile = MakeTile();
  tile_->SetImage(&tile);
  tile_->SetBounds(20, 10, 640, 399);
  int wrong = 0;
  for (int y = 0; y < 399; ++y)
    for (int x = 0; x < 640; ++x)
      if (Shown(x, y) != TilePixel(tile, x % 150, y % 64))
        ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Shown(640, 0), Background);  // nothing outside the control
  EXPECT_EQ(Shown(0, 399), Background);
}

TEST_F(TileTest, SmallControlShowsTheTopLeftOnly) {
  const TBitmap tile = MakeTile();
  tile_->SetImage(&tile);
  tile_->SetBounds(0, 0, 30, 20);
  EXPECT_EQ(Shown(29, 19), TilePixel(tile, 29, 19));
  EXPECT_EQ(Shown(30, 19), Background);
}

TEST_F(TileTest, NoBitmapEmptiesTheTileAndPaintsNothing) {
  const TBitmap tile = MakeTile();
  tile_->SetImage(&tile);
  tile_->SetImage(nullptr);
  EXPECT_EQ(tile_->Image()->Width(), 0);
  EXPECT_EQ(tile_->Image()->Height(), 0);
  EXPECT_EQ(Shown(10, 10), Background);
}

TEST_F(TileTest, TransparencySequence) {
  TBitmap tile = MakeTile();
  tile_->SetImage(&tile);
  tile_->SetBounds(0, 0, 300, 128);

  // A written colour does not last: switching on takes the bottom-left colour.
  tile_->SetTranColor(clBlack);
  tile_->SetTransparent(true);
  EXPECT_EQ(tile_->TranColor(), 0x02EFEFEF);
  for (const auto& [x, y] : {std::pair{0, 63}, {5, 5}, {149, 0}, {155, 69}}) {
    EXPECT_EQ(Shown(x, y), Background) << x << "," << y;
  }
  EXPECT_EQ(Shown(20, 10), clBlack);  // black pixels are still drawn
  EXPECT_EQ(Shown(7, 9), TilePixel(tile, 7, 9));
  EXPECT_EQ(TilePixel(*tile_->Image(), 5, 5), clBlack);  // the tile itself was blackened

  // Off again: the formerly transparent pixels stay black.
  tile_->SetTransparent(false);
  Repainted();
  EXPECT_EQ(Shown(5, 5), clBlack);
  EXPECT_EQ(Shown(0, 63), clBlack);
  EXPECT_EQ(Shown(20, 10), clBlack);

  // On once more: black is now the bottom-left colour, so every black pixel is left out.
  tile_->SetTransparent(true);
  Repainted();
  EXPECT_EQ(tile_->TranColor(), PaletteRelativeFlag);
  for (const auto& [x, y] : {std::pair{0, 63}, {5, 5}, {20, 10}, {100, 40}}) {
    EXPECT_EQ(Shown(x, y), Background) << x << "," << y;
  }
  EXPECT_EQ(Shown(0, 0), RGB(1, 0, 0));
  EXPECT_EQ(Shown(7, 9), TilePixel(tile, 7, 9));
}
