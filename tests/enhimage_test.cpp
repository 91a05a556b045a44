/*
 * Checks how TEnhImage sizes, places and paints a picture, and which control style flags it
 * reports. The fixture puts one control over a panel of a known colour, and a test sets
 * properties, assigns a picture made in memory, then compares DrawnRect and single pixels with
 * expected values. At counts from the control's own top-left corner, so a position at or past its
 * width or height shows the panel behind. The order of the setters matters where a test asks which
 * of them refits the control.
 */
#include <gtest/gtest.h>

#include "imaging/EnhImage.h"
#include "platform/Backend.h"
#include "tests/ControlOnPanel.h"

namespace {

// Neither colour equals clBlack, so one pixel is enough to tell panel, picture and border apart.
constexpr TColor Background = RGB(1, 2, 3);
constexpr TColor PictureColor = RGB(200, 40, 90);

TBitmap SolidBitmap(int width, int height, TColor color) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  bitmap.Canvas()->Brush.Color = color;
  bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

class EnhImageTest : public ControlOnPanel<TEnhImage> {
 protected:
  EnhImageTest() : ControlOnPanel(Background) {}
  // image_ stays null until this has run, so nothing may use it earlier, the constructor included.
  void SetUp() override {
    ControlOnPanel::SetUp();
    image_ = control_;
  }
  // The bitmap is often a temporary that dies with the calling statement, so later pixel checks
  // hold only if the picture keeps its own copy.
  void Assign(const TBitmap& bitmap) { image_->Picture()->Assign(&bitmap); }

  TEnhImage* image_ = nullptr;
};

}  // namespace

TEST_F(EnhImageTest, StartsAt105WithDefaults) {
  EXPECT_EQ(image_->Width(), 105);
  EXPECT_EQ(image_->Height(), 105);
  EXPECT_EQ(image_->ScaleStyle(), TScaleStyle::ssNormal);
  EXPECT_TRUE(image_->Optimize);
  EXPECT_EQ(image_->Quality, 80);
  EXPECT_EQ(image_->ScaleRatio, 100);
  EXPECT_TRUE(image_->ControlStyle() & csReplicatable);
  image_->SetAutoSize(true);  // an empty picture leaves the size alone
  EXPECT_EQ(image_->Width(), 105);
}

TEST_F(EnhImageTest, AutoSizeWithBorderFramesThePicture) {
  image_->SetBounds(10, 20, 30, 30);
  image_->SetAutoSize(true);
  image_->SetBorder(true);
  // Size and border are switched on first, so the assignment alone must trigger the fit. The
  // border adds one pixel on each side: 100 + 2 = 102 wide and 50 + 2 = 52 high, with the top-left
  // corner staying put.
  Assign(SolidBitmap(100, 50, PictureColor));
  EXPECT_EQ(image_->Left(), 10);
  EXPECT_EQ(image_->Top(), 20);
  EXPECT_EQ(image_->Width(), 102);
  EXPECT_EQ(image_->Height(), 52);
  EXPECT_EQ(image_->DrawnRect(), Rect(1, 1, 101, 51));
  EXPECT_EQ(At(0, 0), clBlack);
  EXPECT_EQ(At(101, 51), clBlack);
  EXPECT_EQ(At(50, 0), clBlack);
  EXPECT_EQ(At(1, 1), PictureColor);
  EXPECT_EQ(At(100, 50), PictureColor);
  EXPECT_EQ(At(102, 52), Background);
}

TEST_F(EnhImageTest, AutoSizeWriteAlwaysRefitsButEqualBorderDoesNothing) {
  image_->SetAutoSize(true);
  Assign(SolidBitmap(40, 30, PictureColor));
  // Moves the size away from 40 x 30, so that a refit by either setter below would show.
  image_->SetBounds(0, 0, 7, 7);
  image_->SetBorder(false);  // unchanged value: nothing happens
  EXPECT_EQ(image_->Width(), 7);
  image_->SetAutoSize(true);  // same value, still refits
  EXPECT_EQ(image_->Width(), 40);
  EXPECT_EQ(image_->Height(), 30);
}

TEST_F(EnhImageTest, OpaqueOnlyForAutoSizedBitmapsOrWhenForced) {
  Assign(SolidBitmap(4, 4, PictureColor));
  EXPECT_FALSE(image_->ControlStyle() & csOpaque);
  image_->SetAutoSize(true);
  EXPECT_TRUE(image_->ControlStyle() & csOpaque);
  image_->SetAutoSize(false);
  EXPECT_FALSE(image_->ControlStyle() & csOpaque);
  image_->SetForceOpaque(true);
  EXPECT_TRUE(image_->ControlStyle() & csOpaque);
}

TEST_F(EnhImageTest, ScaleStylesDrawWhereTheyShould) {
  // Scaled sizes are cut down to whole pixels. Enlarging 300 x 200 into 640 x 480 takes the
  // smaller ratio, 640 / 300, and 200 * 2.133 = 426.67 gives 426. The single precision value of
  // 0.64 lies just below it, so 1600 and 1200 become 1023 and 767. Centring halves the spare room
  // towards zero: (640 - 643) / 2 gives -1.
  const struct {
    const char* what;
    TScaleStyle style;
    bool overSize;
    bool center;
    int pictureW, pictureH, controlW, controlH;
    TRect drawn;
  } cases[] = {
      {"small picture not enlarged", TScaleStyle::ssScale, false, false, 300, 200, 640, 480,
       Rect(0, 0, 300, 200)},
      {"oversize enlarges in single precision", TScaleStyle::ssScale, true, false, 300, 200, 640,
       480, Rect(0, 0, 640, 426)},
      {"0.64 in single precision", TScaleStyle::ssScale, false, false, 1600, 1200, 1024, 768,
       Rect(0, 0, 1023, 767)},
      {"shrunk to fit", TScaleStyle::ssScale, false, false, 800, 600, 640, 480,
       Rect(0, 0, 640, 480)},
      {"centred with negative offsets", TScaleStyle::ssNormal, false, true, 643, 483, 640, 480,
       Rect(-1, -1, 642, 482)},
      {"stretched across", TScaleStyle::ssStretchX, false, false, 200, 100, 400, 300,
       Rect(0, 0, 400, 100)},
      {"stretched down", TScaleStyle::ssStretchY, false, false, 200, 100, 400, 300,
       Rect(0, 0, 200, 300)},
      {"half-size view", TScaleStyle::ssStretchXY, false, false, 1000, 800, 500, 400,
       Rect(0, 0, 500, 400)},
      {"centred small picture", TScaleStyle::ssScale, false, true, 300, 200, 640, 480,
       Rect(170, 140, 470, 340)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One control serves all rows, so each row sets every property it depends on and nothing
    // carries over from the row before.
    image_->SetBounds(0, 0, c.controlW, c.controlH);
    image_->SetScaleStyle(c.style);
    image_->SetOverSize(c.overSize);
    image_->SetCenter(c.center);
    Assign(SolidBitmap(c.pictureW, c.pictureH, PictureColor));
    EXPECT_EQ(image_->DrawnRect(), c.drawn);

    Repainted();
    // Limits the samples to the control: the drawn area (-1, -1, 642, 482) is probed at (0, 0) and
    // (639, 479).
    const TRect inside =
        Rect(std::max(c.drawn.Left, 0), std::max(c.drawn.Top, 0),
             std::min(c.drawn.Right, c.controlW), std::min(c.drawn.Bottom, c.controlH));
    EXPECT_EQ(At(inside.Left, inside.Top), PictureColor);
    EXPECT_EQ(At(inside.Right - 1, inside.Bottom - 1), PictureColor);
    // Background can be seen beside the picture only where the drawn area ends short of the
    // control.
    if (c.drawn.Right < c.controlW) {
      EXPECT_EQ(At(c.drawn.Right, inside.Top), Background);
    }
    if (c.drawn.Bottom < c.controlH) {
      EXPECT_EQ(At(inside.Left, c.drawn.Bottom), Background);
    }
  }
}

TEST_F(EnhImageTest, TransparentPaintsTheBackgroundColourAsButtonFace) {
  // Left half the background colour (it holds the bottom-left pixel), right half red.
  TBitmap bitmap = SolidBitmap(20, 10, RGB(0, 128, 0));
  bitmap.Canvas()->Brush.Color = clRed;
  bitmap.Canvas()->FillRect(Rect(10, 0, 20, 10));
  // A lone pixel of the background colour, enclosed by red.
  bitmap.Canvas()->SetPixel(15, 5, RGB(0, 128, 0));
  image_->SetBounds(0, 0, 20, 10);
  Assign(bitmap);
  image_->SetTransparent(true);
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(At(0, 9), face);
  EXPECT_EQ(At(5, 2), face);
  EXPECT_EQ(At(15, 5), face);  // every pixel of that colour, not only the edge
  EXPECT_EQ(At(12, 2), clRed);

  // Scaled up, the colour is read from the scaled picture.
  image_->SetBounds(0, 0, 40, 20);
  image_->SetScaleStyle(TScaleStyle::ssScale);
  // ssScale by itself does not enlarge a small picture; oversize lets 20 x 10 grow to 40 x 20.
  image_->SetOverSize(true);
  Repainted();
  EXPECT_EQ(image_->DrawnRect(), Rect(0, 0, 40, 20));
  EXPECT_EQ(At(4, 4), face);
  EXPECT_EQ(At(36, 2), clRed);
}

namespace {
// A graphic that is not a bitmap, as a metafile or icon would be.
class TTestIcon : public TGraphic {
 public:
  int Width() const override { return 8; }
  int Height() const override { return 8; }
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) const override {}
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TTestIcon>(); }
  std::string ClassName() const override { return "TTestIcon"; }
  // Not zero, so a zero from the control's GetPalette shows that it passed over this graphic's
  // palette.
  HPALETTE Palette() const override { return 99; }
  const TPixelImage& Pixels() const override { return pixels_; }

 private:
  TPixelImage pixels_{8, 8};
};
}  // namespace

TEST_F(EnhImageTest, PaletteOnlyFromBitmaps) {
  EXPECT_EQ(image_->GetPalette(), 0u);
  const TTestIcon icon;
  image_->Picture()->Assign(&icon);
  EXPECT_EQ(image_->GetPalette(), 0u);
  // Auto size makes a bitmap opaque, so the graphic's type is what keeps the flag off here.
  image_->SetAutoSize(true);
  EXPECT_FALSE(image_->ControlStyle() & csOpaque);  // not a bitmap
}

TEST_F(EnhImageTest, BorderIsDrawnWithoutAPicture) {
  image_->SetBounds(5, 5, 30, 20);
  image_->SetBorder(true);
  EXPECT_EQ(At(0, 0), clBlack);
  EXPECT_EQ(At(29, 19), clBlack);
  // An inner pixel still shows the panel: the border is a frame, not a filled box.
  EXPECT_EQ(At(10, 10), Background);
}
