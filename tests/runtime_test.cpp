/*
 * Tests how a saver reads the settings record and pictures packed behind its stub, builds its
 * window from them, and reads its command line. The pack tests write a temporary saver file, open
 * it through TSaverFile, and pass the record that ReadPackSettings returns to PackProblem. The
 * window tests share the global SaverSettings and the Application object, so each round assigns
 * the settings before building its form and runs the message loop before the next round. The
 * command line test is a plain table without files or windows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/ssheadF.h"
#include "tests/SaverFile.h"
#include "toolkit/Windows.h"

using namespace ssheadF;

namespace {

// A saver file: zero bytes up to the pack, then the given pack bytes.
std::string MakeSaverFile(const std::vector<std::uint8_t>& pack) {
  // The process id keeps test programs running at once apart. Within one process the path is the
  // same each time, so a second call replaces the first file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("lumora-runtime-" + std::to_string(::getpid()) + ".SCR");
  testing_files::WriteSaverFile(path.string(), testing_files::BlankStub(), pack);
  return path.string();
}

// The count is stored as given, even when out of range, and only the first slot gets a name. The
// result is the bare record, with no picture bytes behind it.
std::vector<std::uint8_t> PackWithCount(std::int32_t count) {
  formats::SaverSettings settings = formats::NewProjectSettings();
  settings.PictureCount = count;
  settings.Pictures[0].SetName("A.BMP");
  const auto bytes = formats::EncodeSettings(settings);
  return {bytes.begin(), bytes.end()};
}

// A pack of two pictures whose file ends inside the second.
std::vector<std::uint8_t> CutPicture() {
  formats::SaverSettings settings = formats::NewProjectSettings();
  auto pack = testing_files::MakePack(
      settings, {{"A.BMP", testing_files::Bytes(40, 1)}, {"B.BMP", testing_files::Bytes(40, 2)}});
  // One byte less leaves 39 of the 40 bytes of B.BMP while the record still states 40, so the
  // second picture crosses the end and the first does not.
  pack.resize(pack.size() - 1);
  return pack;
}

// The settings record of the saver file at path.
formats::PackHead ReadPackOf(const std::string& path) {
  TSaverFile file;
  file.Open(path, path);
  return ReadPackSettings(file);
}

}  // namespace

TEST(PackReading, ReadsTheRecordBehindTheStub) {
  const std::string path = MakeSaverFile(PackWithCount(3));
  const formats::PackHead pack = ReadPackOf(path);
  // This pack is the record alone, so 235 is the full record size. The speed of 990 below comes
  // from NewProjectSettings, as PackWithCount does not set it.
  EXPECT_EQ(pack.BytesRead, 235);
  EXPECT_EQ(pack.Settings.PictureCount, 3);
  EXPECT_EQ(pack.Settings.FloatSpeed, 990);
  EXPECT_EQ(pack.Settings.Pictures[0].Name(), "A.BMP");
  EXPECT_FALSE(PackProblem(pack, path).has_value());
  std::filesystem::remove(path);
}

TEST(PackReading, UnusablePacksAreNamedNotShown) {
  std::vector<std::uint8_t> cutShort = PackWithCount(2);
  // 100 of 235 bytes: a partly read record must be reported like a missing one, not by its count
  // of 2.
  cutShort.resize(100);
  const struct {
    const char* what;
    std::vector<std::uint8_t> pack;
    const char* says;
  } cases[] = {
      {"bare stub", {}, "holds no pictures"},
      {"cut short", cutShort, "holds no pictures"},
      {"no pictures", PackWithCount(0), "lists 0 pictures"},
      {"eleven pictures", PackWithCount(11), "lists 11 pictures"},
      {"negative count", PackWithCount(-1), "lists -1 pictures"},
      {"a picture behind the end of the file", CutPicture(),
       "picture 2 (B.BMP) lies outside the file, which was cut short or changed"},
  };
  for (const auto& c : cases) {
    const std::string path = MakeSaverFile(c.pack);
    const auto problem = PackProblem(ReadPackOf(path), path);
    ASSERT_TRUE(problem.has_value()) << c.what;
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    EXPECT_NE(problem->find(std::filesystem::path(path).filename().string()), std::string::npos);
    std::filesystem::remove(path);
  }
  // The ends of the accepted range; 0 and 11 are refused above.
  for (const int count : {1, 10}) {
    const std::string path = MakeSaverFile(PackWithCount(count));
    EXPECT_FALSE(PackProblem(ReadPackOf(path), path).has_value()) << count;
    std::filesystem::remove(path);
  }
}

TEST(SaverWindow, DesignAndSettingsApplied) {
  // In modes 1 and 2 the expected Timer1 interval is 1000 minus the speed: 990 gives 10, 899 gives
  // 101, 999 gives 1. Mode 0 ignores the speed and stays at 1000.
  const struct {
    std::uint8_t floatMode;
    std::int32_t floatSpeed;
    int interval;
  } cases[] = {{0, 990, 1000}, {1, 990, 10}, {1, 899, 101}, {2, 999, 1}};
  TSaverFile saverFile;  // no picture is read here
  for (const auto& c : cases) {
    SaverSettings = formats::NewProjectSettings();
    SaverSettings.BackColor = 0x00336699;
    SaverSettings.FloatMode = c.floatMode;
    SaverSettings.FloatSpeed = c.floatSpeed;
    TSSForm* form = nullptr;
    Application->CreateForm(form, SaverSettings, saverFile);  // on the pack read before it
    EXPECT_EQ(form->Caption(), "SSForm");
    EXPECT_EQ(form->BorderStyle, TBorderStyle::bsNone);
    EXPECT_EQ(form->FormStyle, TFormStyle::fsStayOnTop);
    EXPECT_EQ(form->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(form->Panel1->Align(), TAlign::alClient);
    EXPECT_TRUE(form->EnhImage1->AutoSize());
    EXPECT_EQ(form->EnhImage1->Parent(), form->Panel1);
    EXPECT_FALSE(form->Timer1->Enabled() || form->Timer2->Enabled());  // until activation
    EXPECT_EQ(form->Timer2->Interval(), 1000);

    EXPECT_EQ(form->Timer1->Interval(), c.interval);
    EXPECT_EQ(form->Panel1->Color(), 0x00336699);
    // A count below zero means the cursor is hidden. Closing the form has to bring it back up, or
    // the cursor would stay hidden after the show.
    EXPECT_LT(CursorDisplayCount(), 0);
    form->Close();
    EXPECT_GE(CursorDisplayCount(), 0);
    Application->ProcessMessages();
  }
}

TEST(SaverFile, KeepsReadingWhatItOpenedWhenTheFileIsReplacedThenDeleted) {
  const std::string path = MakeSaverFile(PackWithCount(3));
  TSaverFile file;
  file.Open(path, path);
  // Compiled again: the new saver takes the name in one step, as the compiler puts it in place.
  const std::string next = path + ".next";
  testing_files::WriteSaverFile(next, testing_files::BlankStub(), PackWithCount(7));
  // The rename gives the name to another file, while the open one keeps its own data. A read that
  // went by path again would find 7 pictures instead of 3.
  std::filesystem::rename(next, path);
  EXPECT_EQ(ReadPackSettings(file).Settings.PictureCount, 3);
  std::filesystem::remove(path);
  const formats::PackHead pack = ReadPackSettings(file);
  EXPECT_EQ(pack.BytesRead, 235);
  EXPECT_EQ(pack.Settings.PictureCount, 3);
  // By now no file has this name, so the size can only come from the one held open.
  EXPECT_EQ(file.Size(), formats::PackOffset + 235);
}

TEST(SaverWindow, PictureMessagesShowTheWholeNameWithItsNulBytes) {
  // A slot's name may hold NUL bytes; a message must neither end at one nor hide it.
  const std::string name("A\0B.BMP", 7);
  formats::SaverSettings settings = formats::NewProjectSettings();
  // The six bytes spell "not BM", so reading them succeeds and decoding fails. MakePack also fills
  // in the slot in settings, which is why outside is copied only afterwards.
  const std::vector<std::uint8_t> pack =
      testing_files::MakePack(settings, {{name, {'n', 'o', 't', ' ', 'B', 'M'}}});
  const std::string path = MakeSaverFile(pack);
  formats::SaverSettings outside = settings;
  // 1 << 20 is 1048576 bytes claimed for a picture of six, which runs past the end of the file.
  outside.Pictures[0].Size = 1 << 20;
  const struct {
    const char* what;
    formats::SaverSettings settings;
    const char* says;
  } cases[] = {
      {"not a picture", settings, "Picture 1 (A?B.BMP) cannot be shown: "},
      {"beyond the file", outside,
       "Picture 1 (A?B.BMP) cannot be read: it lies outside the screen saver file."},
  };
  TSaverFile saverFile;
  saverFile.Open(path, path);
  for (const auto& c : cases) {
    SaverSettings = c.settings;
    auto* form = new TSSForm(SaverSettings, saverFile);  // owned by the application
    // Counted from 1: this is slot Pictures[0], and the messages say "Picture 1".
    form->SlideShow.PictureIndex = 1;
    try {
      form->LoadPicture();
      // Records the failure without throwing, so the form is still released below.
      ADD_FAILURE() << c.what << ": the picture loaded";
    } catch (const std::exception& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
          << c.what << ": " << error.what();
    }
    // Release leaves the freeing to the message loop, so the messages are processed before the
    // next form is made and before the file is closed.
    form->Release();
    Application->ProcessMessages();
  }
  saverFile.Close();
  std::filesystem::remove(path);
}

TEST(RunRequest, LockerCommandLines) {
  using enum TShowPlace::TKind;
  // Not a request to run: the program ends at once.
  constexpr std::optional<TShowPlace::TKind> Nowhere;
  // A window named on the line wins over the variable, and a bad one ends the program even if the
  // variable is good. The variable only redirects /S and -root: alone it starts nothing, and when
  // empty or unreadable it is ignored.
  const struct {
    std::vector<std::string> arguments;
    const char* hostWindow;  // XSCREENSAVER_WINDOW; nullptr: not set
    std::optional<TShowPlace::TKind> place;
    unsigned long window;
  } cases[] = {
      {{"/S"}, nullptr, OwnWindows, 0},
      {{"/s", "more", "words"}, nullptr, OwnWindows, 0},
      {{"/S"}, "0x400001", HostWindow, 0x400001},
      {{"/S"}, "junk", OwnWindows, 0},
      {{"-root"}, nullptr, RootWindow, 0},
      {{"--root"}, nullptr, RootWindow, 0},
      {{"-root"}, "", RootWindow, 0},
      // A locker that hands over its window and says -root means its window.
      {{"-root"}, "4194305", HostWindow, 4194305},
      {{"--root"}, "0x2a", HostWindow, 0x2a},
      {{"-window-id", "0x1a"}, nullptr, HostWindow, 0x1a},
      {{"--window-id", "26"}, nullptr, HostWindow, 26},
      {{"--window-id=0x1a"}, nullptr, HostWindow, 0x1a},
      {{"-window-id", "0x1a"}, "0x99", HostWindow, 0x1a},  // the window named on the line
      // Configuration, preview and anything else: no show.
      {{}, nullptr, Nowhere, 0},
      {{}, "0x400001", Nowhere, 0},
      {{"/C"}, "0x400001", Nowhere, 0},
      {{"/P", "123"}, nullptr, Nowhere, 0},
      {{"/S:123"}, nullptr, Nowhere, 0},
      {{"-S"}, nullptr, Nowhere, 0},
      {{"---root"}, nullptr, Nowhere, 0},
      {{"-rooted"}, nullptr, Nowhere, 0},
      {{"root"}, nullptr, Nowhere, 0},
      {{"-window-id"}, nullptr, Nowhere, 0},
      {{"-window-id", "junk"}, "0x400001", Nowhere, 0},
      {{"-window-id", "0"}, nullptr, Nowhere, 0},
      {{"-window-id", "12x"}, nullptr, Nowhere, 0},
      {{"--window-id="}, nullptr, Nowhere, 0},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) {
      line += " " + argument;
    }
    const std::optional<TShowPlace> request = ReadRunRequest(c.arguments, c.hostWindow);
    // No request becomes Nowhere, so both outcomes compare as one type.
    const auto kind = request ? std::optional(request->Kind) : Nowhere;
    EXPECT_EQ(kind, c.place) << line << " with " << (c.hostWindow ? c.hostWindow : "-");
    // Numbers may be decimal or 0x hexadecimal: 26 and 0x1a name the same window, as do 4194305
    // and 0x400001. For other places the table's 0 is not compared.
    if (c.place == HostWindow) {
      EXPECT_EQ(request->HostWindow, c.window) << line;
    }
  }
}
