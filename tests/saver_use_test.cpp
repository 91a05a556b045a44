// Making a saver the desktop's screen saver and undoing it, in a scratch home:
// XScreenSaver's settings change by the saver's line only (and the selection
// where asked) and come back byte for byte; the login entry for the idle
// tools; what is refused, with the files left as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "integration/IdleTools.h"
#include "integration/SaverUse.h"
#include "integration/XScreenSaverFile.h"

namespace {

namespace fs = std::filesystem;

// Settings as XScreenSaver writes them: comments, tabs, disabled and GL
// entries, continuation lines; the list's last line ends it.
const std::string Settings =
    "# XScreenSaver Preferences File\n"
    "# Written by xscreensaver-settings 6.06 for user on Thu Dec 17 2026.\n"
    "\n"
    "timeout:\t0:10:00\n"
    "mode:\t\trandom\n"
    "selected:\t-1\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "  \"Qix (solid)\" \tqix --root --solid --segments 100\t    \\n\\\n"
    "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\n"
    "\n"
    "pointerHysteresis:\t10\n";

std::string Edited(const std::string& text, const std::string& line, bool select,
                   TProgramsEdit& edit) {
  return AddProgram(text, line, select, edit);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The lines of after that before does not have.
std::vector<std::string> Added(const std::string& before, const std::string& after) {
  std::vector<std::string> added;
  const std::vector<std::string> old = LinesOf(before);
  for (const std::string& line : LinesOf(after)) {
    if (std::find(old.begin(), old.end(), line) == old.end()) {
      added.push_back(line);
    }
  }
  return added;
}

// Why change did nothing; a failure when it did something.
std::string Refusal(const std::function<std::string()>& change) {
  try {
    ADD_FAILURE() << "done: " << change();
  } catch (const ESaverUse& refusal) {
    return refusal.what();
  }
  return "";
}

struct TListCase {
  const char* name;
  std::string text;
  int index;  // the new entry's place in the list
};

TEST(XScreenSaverFile, AddsOneLineAndTakesItOutAgainExactly) {
  const std::vector<TListCase> cases = {
      {"ended by its last entry", Settings, 5},
      {"ended by a line of its own",
       "mode:\trandom\nprograms:\t\\\n  maze --root \\n\\\n  qix --root \\n\\\n\n", 2},
      {"last entry without \\n", "programs: \\\n  maze --root \\n\\\n  qix --root\nlock: False\n",
       2},
      {"on one line, no final newline", "programs:\tmaze --root", 1},
      {"empty list", "programs:\n", 0},
  };
  const std::string line = ProgramEntryLine("My Show", "'/home/me/my savers/My Show.SCR' /S");
  for (const TListCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool select : {false, true}) {
      TProgramsEdit edit;
      const std::string added = Edited(c.text, line, select, edit);
      std::vector<std::string> expected = {edit.Line};
      if (edit.PreviousNow != edit.PreviousWas) {
        expected.push_back(edit.PreviousNow);
      }
      if (select) {
        expected.push_back("mode:\t\tone");
        expected.push_back("selected:\t" + std::to_string(c.index));
      }
      std::vector<std::string> got = Added(c.text, added);
      std::sort(got.begin(), got.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(got, expected);
      EXPECT_EQ(LinesOf(added).size(),
                LinesOf(c.text).size() + 1 + (select && c.text.find("mode:") == std::string::npos) +
                    (select && c.text.find("selected:") == std::string::npos));
      EXPECT_EQ(RemoveProgram(added, edit, ""), c.text);
    }
  }
}

TEST(XScreenSaverFile, FindsItsLineByCommandOnceTheFileWasRewritten) {
  TProgramsEdit edit;
  const std::string command = "/home/me/S.SCR /S";
  const std::string added = AddProgram(Settings, ProgramEntryLine("S", command), false, edit);
  // The settings program writes the entry in its own layout.
  std::string rewritten = added;
  rewritten.replace(rewritten.find(edit.Line), edit.Line.size(), "\t\t\t\t" + command + "\t\\n");
  EXPECT_EQ(RemoveProgram(rewritten, edit, command), Settings);
}

TEST(XScreenSaverFile, RefusesSettingsWithoutAReadableList) {
  TProgramsEdit edit;
  for (const std::string& text : {std::string("timeout: 0:10:00\nmode: random\n"),
                                  std::string("programs: \\\n  maze \\n\\")}) {
    EXPECT_THROW(AddProgram(text, "x", true, edit), EXScreenSaverFile);
  }
}

TEST(SaverUse, QuotesForTheShellAndForDesktopEntries) {
  EXPECT_EQ(ShellQuoted("/home/me/S.SCR"), "/home/me/S.SCR");
  EXPECT_EQ(ShellQuoted("/home/me/my savers/Säve.SCR"), "'/home/me/my savers/Säve.SCR'");
  EXPECT_EQ(ShellQuoted("/it's/$HOME"), "'/it'\\''s/$HOME'");
  // The watcher's time: whole minutes as minutes, else seconds.
  EXPECT_EQ(WatcherCommand("/a/S.SCR", 600),
            (std::vector<std::string>{"/a/S.SCR", "--when-idle", "10"}));
  EXPECT_EQ(WatcherCommand("/a/S.SCR", 90)[2], "90s");
  EXPECT_EQ(DesktopExec({"swayidle", "timeout", "600", "/a/S.SCR /S"}),
            "swayidle timeout 600 \"/a/S.SCR /S\"");
  // Inside quotes ", `, $ and \ are escaped; every \ is then doubled for the
  // entry file, and % is written twice.
  EXPECT_EQ(DesktopExec({"sh", "-c", "x '$a' \"b\" \\ 100%"}),
            "sh -c \"x '\\\\$a' \\\\\"b\\\\\" \\\\\\\\ 100%%\"");
}

// A scratch home; the session's facts point into it.
class SaverUseHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/lumora-use-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home_ = folder;
    session_.Home = home_;
    session_.ConfigHome = home_ + "/.config";
    session_.SaverWatchesIdle = [this](const std::string&) { return watches_; };
  }
  void TearDown() override { fs::remove_all(home_); }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Saver(const std::string& name) const { return home_ + "/my savers/" + name; }

  std::string home_;
  bool watches_ = true;
  TSessionFacts session_;
};

TEST_F(SaverUseHome, XScreenSaverGetsTheLineOnceAndLosesItExactly) {
  const std::string settings = home_ + "/.xscreensaver";
  Write(settings, Settings);
  session_.XScreenSaverRunning = true;
  const std::string saver = Saver("Blüten.SCR");
  UseAsScreenSaver(saver, {}, session_);
  const std::string first = Read(settings);
  const std::string again = UseAsScreenSaver(saver, TUseOptions{true, 600}, session_);
  EXPECT_NE(again.find("the only one"), std::string::npos) << again;
  const std::string now = Read(settings);
  // XScreenSaver's settings program breaks its lines at blanks, quoted or
  // not: the list names the saver by a link of a plain name.
  std::vector<fs::path> links;
  for (const auto& entry : fs::directory_iterator(home_ + "/.config/lumora/savers")) {
    links.push_back(entry.path());
  }
  ASSERT_EQ(links.size(), 1u);
  const std::string link = links[0].string();
  EXPECT_EQ(ShellQuoted(link), link);
  EXPECT_EQ(fs::read_symlink(link).string(), saver);
  EXPECT_EQ(Added(Settings, now),
            (std::vector<std::string>{"mode:\t\tone", "selected:\t5",
                                      "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\",
                                      "  \"Blüten\"  " + link + " /S\t\\n"}));
  EXPECT_EQ(Read(settings + ".lumora-backup"), first);  // the file as it was before
  EXPECT_TRUE(InUse(saver, session_));

  StopUsing(saver, session_);
  EXPECT_EQ(Read(settings), Settings);
  EXPECT_FALSE(InUse(saver, session_));
  EXPECT_FALSE(fs::exists(home_ + "/.config/lumora"));
  EXPECT_NE(Refusal([&] { return StopUsing(saver, session_); }).find("nothing to undo"),
            std::string::npos);

  // A line the user took out meanwhile is not reported as taken out.
  UseAsScreenSaver(Saver("Bob's.SCR"), {}, session_);
  Write(settings, Settings);
  const std::string gone = StopUsing(Saver("Bob's.SCR"), session_);
  EXPECT_NE(gone.find("no longer in"), std::string::npos) << gone;
  EXPECT_FALSE(fs::exists(home_ + "/.config/lumora"));
}

TEST_F(SaverUseHome, LeavesWhatItCannotChangeSafelyAsItIs) {
  const std::string settings = home_ + "/.xscreensaver";
  session_.XScreenSaverRunning = true;
  struct TCase {
    const char* name;
    std::string text;  // the settings file; empty: none
    std::string saver;
    const char* says;
  } cases[] = {
      {"no list", "timeout: 0:10:00\n", Saver("S.SCR"), "no programs list"},
      {"unended list", "programs: \\\n  maze \\n\\", Saver("S.SCR"), "does not end"},
      {"no settings file", "", Saver("S.SCR"), "xscreensaver-settings"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(settings);
    if (!c.text.empty()) {
      Write(settings, c.text);
    }
    const std::string refusal = Refusal([&] { return UseAsScreenSaver(c.saver, {}, session_); });
    EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    EXPECT_EQ(c.text.empty() ? !fs::exists(settings) : Read(settings) == c.text, true);
    EXPECT_FALSE(fs::exists(home_ + "/.config"));
  }
  // A link may lead anywhere: the file it leads to is not changed.
  Write(home_ + "/elsewhere", Settings);
  fs::remove(settings);
  fs::create_symlink(home_ + "/elsewhere", settings);
  EXPECT_NE(Refusal([&] { return UseAsScreenSaver(Saver("S.SCR"), {}, session_); }).find("link"),
            std::string::npos);
  EXPECT_EQ(Read(home_ + "/elsewhere"), Settings);
}

TEST_F(SaverUseHome, SaysWhyWhenNothingCanStartIt) {
  watches_ = false;
  session_.Graphical = true;
  const auto use = [&] { return UseAsScreenSaver(Saver("S.SCR"), {}, session_); };
  EXPECT_NE(Refusal(use).find("Install xscreensaver"), std::string::npos);
  session_.Wayland = true;
  EXPECT_NE(Refusal(use).find("does not tell programs when it is idle"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(home_));
}

// The links in Lumora's folder of them, with where they lead.
std::vector<std::pair<std::string, std::string>> Links(const std::string& home) {
  std::vector<std::pair<std::string, std::string>> links;
  if (fs::exists(home + "/.config/lumora/savers")) {
    for (const auto& entry : fs::directory_iterator(home + "/.config/lumora/savers")) {
      links.emplace_back(entry.path().string(), fs::read_symlink(entry.path()).string());
    }
  }
  return links;
}

TEST_F(SaverUseHome, OneLoginEntryStartsTheLastSaverUsedByAPlainNamedLink) {
  const std::string entry = home_ + "/.config/autostart/lumora-saver.desktop";
  const std::string saver = Saver("it's $HOME \\ 100% \"Blüten\".SCR");
  session_.Graphical = true;  // the watcher is started, and ends at once: it has no saver
  // What each desktop is told of the login entry.
  const std::vector<std::pair<std::string, std::string>> desktops = {
      {"GNOME", "from now on, and at every login (" + entry + ")."},
      {"sway", "sway starts no login entries by itself"},
      {"i3", "add this command to its start-up commands:\n"},
  };
  for (const auto& [desktop, told] : desktops) {
    SCOPED_TRACE(desktop);
    session_.Desktop = desktop;
    UseAsScreenSaver(Saver("Other.SCR"), {}, session_);
    const std::string used = UseAsScreenSaver(saver, TUseOptions{false, 300}, session_);
    EXPECT_NE(used.find("after 5 minutes"), std::string::npos) << used;
    const auto links = Links(home_);
    ASSERT_EQ(links.size(), 1u);  // the other saver's went with its use
    const auto& [link, target] = links[0];
    EXPECT_EQ(target, saver);
    EXPECT_EQ(ShellQuoted(link), link);
    EXPECT_NE(Read(entry).find("\nExec=" + link + " --when-idle 5\n"), std::string::npos)
        << Read(entry);
    EXPECT_NE(used.find(told), std::string::npos) << used;
    // Where the desktop does not start it, the command to start it by.
    EXPECT_EQ(used.ends_with("\n" + std::string(desktop == "sway" ? "exec " : "") + link +
                             " --when-idle 5"),
              desktop != "GNOME")
        << used;
    EXPECT_FALSE(InUse(Saver("Other.SCR"), session_));
    EXPECT_TRUE(InUse(saver, session_));
    StopUsing(saver, session_);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(home_ + "/.config")) << "link, record and entry gone";
  }
}

TEST_F(SaverUseHome, TakesOutTheLoginEntriesEarlierVersionsWrote) {
  const std::string entry = home_ + "/.config/autostart/lumora-saver.desktop";
  const std::string old = Saver("A b.SCR");
  const std::string oldEntry =
      "[Desktop Entry]\nType=Application\nName=Lumora screen saver\n"
      "Exec=xautolock -time 5 -locker \"'" +
      old + "' /S\"\nNoDisplay=true\n";
  const auto writtenBefore = [&] {
    fs::create_directories(home_ + "/.config/autostart");
    fs::create_directories(home_ + "/.config/lumora");
    Write(entry, oldEntry);
    Write(home_ + "/.config/lumora/screen-saver-use", "saver=" + old + "\nhost=xautolock\n");
  };
  writtenBefore();
  EXPECT_TRUE(InUse(old, session_));
  const std::string undone = StopUsing(old, session_);
  EXPECT_NE(undone.find("xautolock no longer starts it"), std::string::npos) << undone;
  EXPECT_FALSE(fs::exists(home_ + "/.config/autostart"));
  EXPECT_FALSE(fs::exists(home_ + "/.config/lumora"));

  // Another saver used now replaces the old entry.
  writtenBefore();
  UseAsScreenSaver(Saver("New.SCR"), {}, session_);
  EXPECT_EQ(Read(entry).find("xautolock"), std::string::npos) << Read(entry);
  EXPECT_FALSE(InUse(old, session_));
}

}  // namespace
