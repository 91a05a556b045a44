// The Wayland window system's parts that need no compositor: the key table,
// where the outputs lie in the desktop, loading the library, when the system
// does not open (the saver then runs on X11), and what the show does about the
// keyboard the compositor takes.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <stdlib.h>

#include <string>

#include "tests/Environment.h"
#include "toolkit/Keys.h"
#include "wayland/KeyboardFocus.h"
#include "wayland/Keymap.h"
#include "wayland/Library.h"
#include "wayland/Outputs.h"
#include "wayland/WaylandSystem.h"

namespace {

struct TKeyCase {
  std::uint32_t Code;
  std::uint32_t Modifiers;
  Word Key;
  std::optional<char> Typed;
};

TEST(WaylandKeys, EvdevCodesGiveTheProgramsKeysAndUsLayoutCharacters) {
  const std::uint32_t shift = WaylandShiftBit, lock = WaylandLockBit;
  const TKeyCase cases[] = {
      {KEY_ESC, 0, VK_ESCAPE, std::nullopt},
      {KEY_ENTER, 0, VK_RETURN, std::nullopt},
      {KEY_KPENTER, 0, VK_RETURN, std::nullopt},
      {KEY_SPACE, 0, VK_SPACE, ' '},
      {KEY_TAB, 0, VK_TAB, std::nullopt},
      {KEY_BACKSPACE, 0, VK_BACK, std::nullopt},
      {KEY_DELETE, 0, VK_DELETE, std::nullopt},
      {KEY_LEFT, 0, VK_LEFT, std::nullopt},
      {KEY_DOWN, 0, VK_DOWN, std::nullopt},
      {KEY_F1, 0, VK_F1, std::nullopt},
      {KEY_F10, 0, VK_F1 + 9, std::nullopt},
      {KEY_F12, 0, VK_F1 + 11, std::nullopt},
      {KEY_LEFTSHIFT, 0, VK_SHIFT, std::nullopt},
      {KEY_RIGHTCTRL, 0, VK_CONTROL, std::nullopt},
      {KEY_LEFTALT, 0, VK_MENU, std::nullopt},
      {KEY_Q, 0, 'Q', 'q'},
      {KEY_A, shift, 'A', 'A'},
      {KEY_M, lock, 'M', 'M'},
      {KEY_Z, shift | lock, 'Z', 'z'},
      {KEY_1, 0, '1', '1'},
      {KEY_0, 0, '0', '0'},
      {KEY_2, shift, '2', std::nullopt},  // a symbol, which the table does not know
      {KEY_COMMA, 0, VK_OTHER, std::nullopt},
      {KEY_KP7, 0, VK_OTHER, std::nullopt},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE("evdev code " + std::to_string(c.Code));
    EXPECT_EQ(VirtualKeyOfEvdev(c.Code), c.Key);
    EXPECT_EQ(TypedOfEvdev(c.Code, c.Modifiers), c.Typed);
  }
}

TEST(WaylandKeys, ModifierBitsGiveTheShiftState) {
  EXPECT_EQ(ShiftStateOfModifiers(WaylandShiftBit | WaylandControlBit | WaylandAltBit),
            ssShift | ssCtrl | ssAlt);
  EXPECT_EQ(ShiftStateOfModifiers(WaylandLockBit | (1u << 6)), 0u);  // Caps Lock, the logo key
}

TEST(WaylandOutputs, LogicalPlacesAreUsedAndTheUnionStartsAtZero) {
  const TOutputInfo outputs[] = {
      {{1600, 1200}, 2, false, Bounds(-800, 0, 800, 600)},
      {{1024, 768}, 1, false, Bounds(0, -100, 1024, 768)},
  };
  const std::vector<TRect> places = DesktopPlaces(outputs);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], Bounds(0, 100, 800, 600));
  EXPECT_EQ(places[1], Bounds(800, 0, 1024, 768));
  EXPECT_EQ(DesktopSizeOf(places), (TPoint{1824, 768}));
}

TEST(WaylandOutputs, WithoutEveryLogicalPlaceOutputsStandSideBySideAtModeOverScale) {
  const TOutputInfo outputs[] = {
      {{2560, 1440}, 2, false, Bounds(500, 500, 1280, 720)},
      {{1080, 1920}, 1, true, std::nullopt},  // turned a quarter
      {{800, 600}, 1, false, std::nullopt},
  };
  const std::vector<TRect> places = DesktopPlaces(outputs);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], Bounds(0, 0, 1280, 720));
  EXPECT_EQ(places[1], Bounds(1280, 0, 1920, 1080));
  EXPECT_EQ(places[2], Bounds(3200, 0, 800, 600));
  EXPECT_EQ(DesktopSizeOf(places), (TPoint{4000, 1080}));
  EXPECT_EQ(DesktopSizeOf({}), (TPoint{0, 0}));
}

TEST(WaylandLibrary, LoadsOnlyALibraryWithEveryFunction) {
  EXPECT_EQ(LoadWaylandClient("libwayland-client-lumora-none.so.0"), nullptr);
  EXPECT_EQ(LoadWaylandClient("libc.so.6"), nullptr);  // there, but without them
  EXPECT_EQ(WaylandClient.proxy_marshal_flags, nullptr);
  {
    const auto library = LoadWaylandClient();
    ASSERT_NE(library, nullptr);
    EXPECT_NE(WaylandClient.display_connect, nullptr);
    EXPECT_NE(WaylandClient.proxy_marshal_flags, nullptr);
  }
  EXPECT_EQ(WaylandClient.display_connect, nullptr);  // gone with the library
}

TEST(WaylandSystem, DoesNotOpenWithoutASession) {
  const TEnvironment runtime("XDG_RUNTIME_DIR", ::testing::TempDir().c_str());
  for (const char* display : {static_cast<const char*>(nullptr), "", "lumora-no-compositor"}) {
    SCOPED_TRACE(display != nullptr ? display : "(unset)");
    const TEnvironment wayland("WAYLAND_DISPLAY", display);
    EXPECT_EQ(OpenWaylandSystem(), nullptr);
    EXPECT_EQ(WaylandClient.display_connect, nullptr);  // nothing stays loaded
  }
}

TEST(WaylandKeyboard, AnOverlayAsksAgainOnceEachTimeItLostTheKeyboard) {
  TKeyboardHold hold;
  EXPECT_FALSE(hold.AskAgain(false, true));  // never had it: the compositor's to give
  EXPECT_FALSE(hold.AskAgain(true, true));
  EXPECT_TRUE(hold.AskAgain(false, true));   // lost to a window mapped later
  EXPECT_FALSE(hold.AskAgain(false, true));  // asked: not again until it came back
  EXPECT_FALSE(hold.AskAgain(true, true));
  EXPECT_TRUE(hold.AskAgain(false, true));
  EXPECT_FALSE(hold.AskAgain(true, true));
  EXPECT_FALSE(hold.AskAgain(false, false));  // the show went: nothing to ask for
}

}  // namespace

// A picture moved within an output's buffer: what is copied there, and what
// of its new place has no source on that output (it came from the other one)
// and must be painted. Two outputs of 160 x 120 side by side.
TEST(WaylandOutputs, CopyPlansCopyWhatLiesOnTheOutputAndMissTheRest) {
  const TRect left = Bounds(0, 0, 160, 120);
  const TRect right = Bounds(160, 0, 160, 120);
  struct Case {
    const char* name;
    TRect from;
    TPoint to;
    TRect place;
    TRect source;
    TRect copied;
    std::vector<TRect> missed;
  };
  const Case cases[] = {
      {"inside one output",
       Bounds(10, 10, 100, 80),
       {15, 10},
       left,
       Rect(10, 10, 110, 90),
       Rect(15, 10, 115, 90),
       {}},
      {"crossing right, the left output",
       Bounds(100, 10, 100, 80),
       {105, 10},
       left,
       Rect(100, 10, 155, 90),
       Rect(105, 10, 160, 90),
       {}},
      {"crossing right, the right output",
       Bounds(100, 10, 100, 80),
       {105, 10},
       right,
       Rect(0, 10, 40, 90),
       Rect(5, 10, 45, 90),
       {Rect(160, 10, 165, 90)}},
      {"crossing left, the left output",
       Bounds(150, 10, 100, 80),
       {145, 10},
       left,
       Rect(150, 10, 160, 90),
       Rect(145, 10, 155, 90),
       {Rect(155, 10, 160, 90)}},
      {"entering the right output",
       Bounds(58, 10, 100, 80),
       {63, 10},
       right,
       TRect{},
       TRect{},
       {Rect(160, 10, 163, 90)}},
      {"nowhere on this output", Bounds(10, 10, 100, 80), {15, 10}, right, TRect{}, TRect{}, {}},
      {"down past the bottom edge",
       Bounds(10, 38, 100, 80),
       {10, 43},
       left,
       Rect(10, 38, 110, 115),
       Rect(10, 43, 110, 120),
       {}},
  };
  for (const Case& c : cases) {
    const TCopyPlan plan = PlanCopy(c.from, c.to, c.place, {160, 120});
    EXPECT_EQ(plan.Source, c.source) << c.name;
    EXPECT_EQ(plan.Copied, c.copied) << c.name;
    EXPECT_EQ(plan.Missed, c.missed) << c.name;
  }
}
