// A picture moving over a window whose system copies on screen: after each
// frame the screen holds exactly what a whole repaint would show, and only the
// strips the picture leaves bare were painted, also where it passes the edge
// of its parent or of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/WindowSystem.h"

namespace {

constexpr int WindowWidth = 200;
constexpr int WindowHeight = 150;
constexpr int PictureWidth = 60;
constexpr int PictureHeight = 40;

// A form's background, a parent panel (clip), and a picture on it; every
// pixel differs from its neighbours, so a pixel copied from the wrong place
// shows.
struct TScene : TWindowEvents {
  TRect Clip = Rect(0, 0, WindowWidth, WindowHeight);
  TPoint At{50, 50};

  TRect Picture() const { return Bounds(At.X, At.Y, PictureWidth, PictureHeight); }
  std::uint32_t PixelAt(int x, int y) const {
    const TRect picture = Picture();
    if (Inside(Clip, {x, y}) && Inside(picture, {x, y})) {
      const int px = x - picture.Left;
      const int py = y - picture.Top;
      return 0xFF000000u | static_cast<std::uint32_t>(px * 4 + 1) << 8 |
             static_cast<std::uint32_t>(py * 6 + 1);
    }
    const std::uint32_t shade = Inside(Clip, {x, y}) ? 0xFF400000u : 0xFF800000u;
    return shade | static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
  }
  static bool Inside(const TRect& r, TPoint p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  }

  void WindowPaint(TPixelImage& pixels, const TRect& area) override {
    for (int y = area.Top; y < area.Bottom; ++y) {
      for (int x = area.Left; x < area.Right; ++x) {
        pixels.MutableRow(y)[x] = PixelAt(x, y);
      }
    }
  }
  void WindowMapped() override {}
  void WindowResized(int, int) override {}
  void WindowKey(Word, TShiftState, std::optional<char>) override {}
  void WindowMouse(TMouseAction, TMouseButton, TShiftState, TPoint) override {}
  void WindowCloseAsked() override {}
};

// A window whose screen is a buffer of its own: presenting copies painted
// pixels to it, and copying on screen moves pixels within it.
class TScreenWindow : public TNativeWindow {
 public:
  explicit TScreenWindow(TScene& scene)
      : TNativeWindow(scene), screen_(WindowWidth, WindowHeight) {}

  const TPixelImage& Screen() const { return screen_; }
  long PaintedPixels() const { return painted_; }
  int Copies() const { return copies_; }
  void Reset() { painted_ = copies_ = 0; }
  // Something else drew over the screen there (a box).
  void Overdraw(const TRect& area) {
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::fill_n(screen_.MutableRow(y) + area.Left, area.Width(), 0xFFFFFFFFu);
    }
  }

 protected:
  bool CanPresent() const override { return true; }
  bool CanCopyOnScreen() const override { return true; }
  void Present(const TPixelImage& pixels, const TRect& area) override {
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::memcpy(screen_.MutableRow(y) + area.Left, pixels.Row(y) + area.Left,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(area.Width()));
    }
    painted_ += static_cast<long>(area.Width()) * area.Height();
  }
  std::vector<TRect> CopyOnScreen(const TRect& from, TPoint to) override {
    const TPixelImage before = screen_;
    for (int y = 0; y < from.Height(); ++y) {
      std::memcpy(screen_.MutableRow(to.Y + y) + to.X, before.Row(from.Top + y) + from.Left,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(from.Width()));
    }
    ++copies_;
    return {};
  }

 private:
  TPixelImage screen_;
  long painted_ = 0;
  int copies_ = 0;
};

// The first wrong pixel of the screen against the scene, or none.
std::optional<TPoint> FirstWrongPixel(const TScreenWindow& window, const TScene& scene) {
  for (int y = 0; y < WindowHeight; ++y) {
    for (int x = 0; x < WindowWidth; ++x) {
      if (window.Screen().Row(y)[x] != scene.PixelAt(x, y)) {
        return TPoint{x, y};
      }
    }
  }
  return std::nullopt;
}

struct TMoveCase {
  const char* name;
  TRect clip;
  TPoint start;
  std::vector<TPoint> steps;  // all within one frame
  long mostPainted;           // the bare strips, at most
};

TEST(WindowMove, CopiesThePictureAndPaintsOnlyTheBareStrips) {
  const std::vector<TMoveCase> cases = {
      {"inside", Rect(0, 0, 200, 150), {50, 50}, {{55, 53}}, 5 * 40 + 60 * 3},
      {"past the parent's edge", Rect(10, 10, 190, 140), {133, 50}, {{138, 52}}, 5 * 40 + 57 * 2},
      {"back from the parent's edge",
       Rect(10, 10, 190, 140),
       {140, 95},
       {{135, 92}},
       5 * 40 + 60 * 3},
      {"past the window's edge", Rect(0, 0, 200, 150), {143, 108}, {{148, 113}}, 5 * 40 + 57 * 5},
      {"two steps in one frame",
       Rect(0, 0, 200, 150),
       {50, 50},
       {{53, 50}, {56, 52}},
       6 * 40 + 60 * 2},
  };
  for (const TMoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScene scene;
    scene.Clip = c.clip;
    scene.At = c.start;
    TScreenWindow window(scene);
    window.Invalidate(Rect(0, 0, WindowWidth, WindowHeight));
    window.PaintNow(WindowWidth, WindowHeight, true);
    window.Reset();
    for (const TPoint step : c.steps) {
      const TRect from = scene.Picture();
      scene.At = step;
      window.MoveArea(from, scene.Picture(), c.clip);
    }
    window.PaintNow(WindowWidth, WindowHeight, true);
    EXPECT_EQ(FirstWrongPixel(window, scene), std::nullopt);
    EXPECT_EQ(window.Copies(), 1);
    EXPECT_LE(window.PaintedPixels(), c.mostPainted);
  }
}

TEST(WindowMove, PaintsAMoveWhoseSourceChangedSinceItWasAsked) {
  TScene scene;
  TScreenWindow window(scene);
  window.Invalidate(Rect(0, 0, WindowWidth, WindowHeight));
  window.PaintNow(WindowWidth, WindowHeight, true);
  const TRect from = scene.Picture();
  scene.At = TPoint{54, 52};
  window.MoveArea(from, scene.Picture(), Rect(0, 0, WindowWidth, WindowHeight));
  // The old place was lost on screen meanwhile (a box lay over it): its
  // pixels there are no longer the picture's.
  window.Overdraw(Bounds(60, 60, 10, 10));
  window.Invalidate(Bounds(60, 60, 10, 10));
  window.PaintNow(WindowWidth, WindowHeight, true);
  EXPECT_EQ(FirstWrongPixel(window, scene), std::nullopt);
  EXPECT_EQ(window.Copies(), 0);
}

}  // namespace
