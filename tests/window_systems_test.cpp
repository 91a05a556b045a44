// Which window system the saver shows on: the table is walked in its order,
// a system that cannot serve the place or is not there is passed over, and
// LUMORA_WINDOW_SYSTEM narrows the choice to one. Two stand-in systems make
// the table here, so no display or compositor is needed.
#include <gtest/gtest.h>

#include <string>

#include "native/WindowSystems.h"
#include "tests/Environment.h"

namespace {

class TStandIn final : public TWindowSystem {
 public:
  explicit TStandIn(std::string name) : Name(std::move(name)) {}
  std::unique_ptr<TNativeWindow> MakeWindow(TWindowEvents& events) override {
    return std::make_unique<TNativeWindow>(events);
  }
  TPoint DesktopSize() const override { return {640, 480}; }
  int EventDescriptor() const override { return -1; }
  bool EventsQueued() override { return false; }
  void DispatchEvents() override {}
  void Flush() override {}
  void Sync() override {}
  bool Gone() const override { return false; }
  TModalResult ShowMessageBox(const TMessageBoxRequest&, const std::function<bool()>&) override {
    return mrOk;
  }
  std::string Name;
};

// Whether each stand-in is there, as a test sets it.
bool ownThere = true;
bool hostingThere = true;

// Serves its own windows only, like a compositor.
const TWindowSystemEntry OwnOnly = {"own", "Own",
                                    [](const TShowPlace& place) { return !place.Hosted(); },
                                    [](const TShowPlace&) -> std::unique_ptr<TWindowSystem> {
                                      return ownThere ? std::make_unique<TStandIn>("own") : nullptr;
                                    },
                                    [] { return std::string("no own system"); }};
// Serves every place, like an X server.
const TWindowSystemEntry Hosting = {"hosting", "Hosting", [](const TShowPlace&) { return true; },
                                    [](const TShowPlace&) -> std::unique_ptr<TWindowSystem> {
                                      return hostingThere ? std::make_unique<TStandIn>("hosting")
                                                          : nullptr;
                                    },
                                    [] { return std::string("no hosting system"); }};
const TWindowSystemEntry* const Table[] = {&OwnOnly, &Hosting};

std::string Opened(const TShowPlace& place) {
  const auto system = OpenWindowSystem(place, Table);
  return system != nullptr ? static_cast<const TStandIn&>(*system).Name : "none";
}

}  // namespace

TEST(WindowSystems, TheFirstThatServesAndIsThereOpens) {
  using enum TShowPlace::TKind;
  const TShowPlace own{OwnWindows, 0};
  const TShowPlace hosted{HostWindow, 0x2a};
  const TShowPlace root{RootWindow, 0};
  const struct {
    const char* asked;  // LUMORA_WINDOW_SYSTEM; nullptr: not set
    bool ownThere, hostingThere;
    TShowPlace place;
    const char* opened;
    const char* tried;  // when none opened
  } cases[] = {
      {nullptr, true, true, own, "own", ""},
      {nullptr, false, true, own, "hosting", ""},
      {nullptr, true, true, hosted, "hosting", ""},
      {nullptr, true, true, root, "hosting", ""},
      {"HOSTING", true, true, own, "hosting", ""},  // any case
      {"junk", true, true, own, "own", ""},         // an unknown name asks for nothing
      {nullptr, false, false, own, "none", "no own system, no hosting system"},
      {"own", false, true, own, "none", "no own system (LUMORA_WINDOW_SYSTEM=own)"},
      {nullptr, true, false, hosted, "none",
       "no hosting system (a host's window is an Hosting window)"},
      {"own", true, true, hosted, "none", " (a host's window is an Hosting window)"},
  };
  for (const auto& c : cases) {
    const TEnvironment asked("LUMORA_WINDOW_SYSTEM", c.asked);
    ownThere = c.ownThere;
    hostingThere = c.hostingThere;
    SCOPED_TRACE(std::string(c.asked != nullptr ? c.asked : "-") + " " +
                 std::to_string(static_cast<int>(c.place.Kind)));
    EXPECT_EQ(Opened(c.place), c.opened);
    if (std::string(c.opened) == "none") {
      EXPECT_EQ(WindowSystemsTried(c.place, Table), c.tried);
    }
  }
}

// The saver's own table: a host's window is never tried on Wayland, and
// the words name what was looked for.
TEST(WindowSystems, TheSaversTableSaysWhatItLookedFor) {
  const TEnvironment display("DISPLAY", ":99");
  const TEnvironment wayland("WAYLAND_DISPLAY", "wayland-9");
  const TEnvironment asked("LUMORA_WINDOW_SYSTEM", nullptr);
  EXPECT_EQ(WindowSystemsTried(TShowPlace{}),
            "no Wayland compositor at WAYLAND_DISPLAY=wayland-9, no X server at DISPLAY=:99");
  EXPECT_EQ(WindowSystemsTried(TShowPlace{TShowPlace::TKind::RootWindow, 0}),
            "no X server at DISPLAY=:99 (a host's window is an X11 window)");
  const TEnvironment x11("LUMORA_WINDOW_SYSTEM", "x11");
  EXPECT_EQ(WindowSystemsTried(TShowPlace{}),
            "no X server at DISPLAY=:99 (LUMORA_WINDOW_SYSTEM=x11)");
}
