// The saver compiler: NAME.SCR from LUMORA.BIN and the project's pack.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "base/Classes.h"
#include "base/JPEGBitmap.h"
#include "base/ScopeExit.h"
#include "builder/Compiler.h"
#include "builder/ProjectFile.h"
#include "builder/SMUseF.h"
#include "builder/SMWaitF.h"
#include "builder/SSMenuF.h"
#include "tests/Environment.h"
#include "tests/ProjectFolder.h"
#include "tests/SaverFile.h"

namespace fs = std::filesystem;
using testing_files::Bytes;
using testing_files::FileSizeLimit;
using testing_files::Listing;

namespace {

// A file of size bytes that takes no room on disk: a bitmap signature, then a hole.
void SparseBitmap(const fs::path& path, std::uintmax_t size) {
  // The temporary stream closes at the end of this statement, so the two signature bytes are in
  // the file before resize_file extends it. The part that grows reads as zeros.
  std::ofstream(path, std::ios::binary) << "BM";
  fs::resize_file(path, size);
}

// Reads the file to its end as raw bytes. A file that cannot be opened gives an empty result and
// no error, so the tests first assert that a compile succeeded before they keep its output as the
// earlier saver.
Bytes Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a scratch folder, a project named SHOW.SSJ and a recorder for message boxes. The
// tests drive the compiler through the globals ProgramDir, ProjectDir, ProjectFile and ProjectRec,
// so they change those to arrange a case and then look at the folder and at boxes_.
class CompilerTest : public ::testing::Test {
 protected:
  // Every global that the tests alter for a compile is set again here, so what one test leaves in
  // them does not reach the next.
  void SetUp() override {
    // A stand-in for LUMORA.BIN beside the builder (a sanitizer build makes no real one).
    programDir_ = (dir_ / "program").string() + "/";
    fs::create_directories(programDir_);
    // The stub is exactly PackOffset bytes long because the pack is expected to start right behind
    // it; the first test adds the two sizes to get the size of the saver.
    Bytes stub(formats::PackOffset);
    for (std::size_t i = 0; i < stub.size(); ++i) {
      // The pattern repeats every 251 bytes, which is no divisor of usual block sizes: byte 251 is
      // 0 again but byte 256 is 5. A block that is lost, doubled or shifted therefore changes the
      // content.
      stub[i] = static_cast<std::uint8_t>(i % 251);
    }
    std::ofstream(programDir_ + "LUMORA.BIN", std::ios::binary)
        .write(reinterpret_cast<const char*>(stub.data()),
               static_cast<std::streamsize>(stub.size()));
    ProgramDir = programDir_;
    ProjectDir = dir_.string() + "/";
    ProjectFile = "SHOW.SSJ";
    ProjectRec = formats::NewProjectSettings();
    saved_ = Application->MessageBoxHandler;
    // Boxes are answered with OK at once, so a compile that reports an error does not wait for a
    // user. The lambda holds this fixture's address and must not outlive it.
    Application->MessageBoxHandler = [this](const TMessageBoxRequest& box) {
      boxes_.push_back(box);
      return mrOk;
    };
  }
  // Handlers installed during a test refer to the fixture or to locals of the test body, so the
  // earlier one goes back before the fixture is destroyed.
  void TearDown() override { Application->MessageBoxHandler = saved_; }
  // A picture file of size bytes, each file's bytes its own behind the
  // signature of its kind (JPEG or bitmap, by the name).
  Bytes MakeFile(const std::string& name, std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<std::uint8_t>(i * 7 + name.size());
    }
    // The signature follows the name, so a file made here passes as the kind its name claims.
    // Tests that need a mismatch write the file themselves, as NOTES.JPG does.
    const Bytes signature = IsJpegName(name) ? Bytes{0xFF, 0xD8} : Bytes{'B', 'M'};
    // The smaller of the two lengths keeps the copy inside short files: C.BMP with 2 bytes is
    // nothing but "BM", and a size of 0 copies nothing.
    std::copy_n(signature.begin(), std::min(size, signature.size()), bytes.begin());
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
  }
  // Puts the names into the first slots in order and makes the count agree. The names must fit the
  // ten slots, as nothing here checks their number.
  void Slots(const std::vector<std::string>& names) {
    for (auto& slot : ProjectRec.Pictures) {
      slot.SetName("");  // the compile looks at all ten slots
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      ProjectRec.Pictures[i].SetName(names[i]);
    }
    // The count is the length of the list and not the number of filled slots, so an empty string
    // in the middle still counts. The case of a picture without a name depends on that.
    ProjectRec.PictureCount = static_cast<std::int32_t>(names.size());
  }
  // Comparing the whole list with a vector of one text checks the wording and also that exactly
  // one box appeared.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_) {
      texts.push_back(box.Text);
    }
    return texts;
  }

  // Must stay declared before dir_, which is a reference obtained from it: members are initialised
  // in the order of their declaration.
  testing_files::ScratchFolder folder_{"compile"};
  const fs::path& dir_ = folder_.Path();
  std::string programDir_;
  std::vector<TMessageBoxRequest> boxes_;
  std::function<TModalResult(const TMessageBoxRequest&)> saved_;
};

}  // namespace

// Builds the expected pack with the test's own MakePack and compares byte for byte, so the layout,
// the order of the pictures and the sharing of a repeated picture are checked together.
TEST_F(CompilerTest, TheSaverIsTheStubAndThePackThatFormatsWrites) {
  std::vector<testing_files::Picture> pictures;
  for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{
           {"A.BMP", 3000}, {"B.JPG", 2048}, {"C.BMP", 2}, {"D.JPG", 5000}}) {
    pictures.push_back({name, MakeFile(name, size)});
  }
  // Four distinct pictures, the second also in slot 5: stored once.
  pictures.insert(pictures.begin() + 4, pictures[1]);
  std::vector<std::string> names;
  for (const auto& picture : pictures) {
    names.push_back(picture.Name);
  }
  Slots(names);
  // Copied after Slots, so the names and the count are in it. MakePack then completes this copy,
  // and the compile has to bring ProjectRec to the same state by itself.
  formats::SaverSettings expected = ProjectRec;
  const Bytes pack = testing_files::MakePack(expected, pictures);

  for (int time = 1; time <= 2; ++time) {  // compiling twice replaces the saver
    ASSERT_TRUE(CompileSaver()) << time;
    // The expected file is the stub as it lies on disk with the pack appended, which also shows
    // that the compile passes the stub's bytes on unchanged.
    Bytes saver = Content(ProgramDir + "LUMORA.BIN");
    saver.insert(saver.end(), pack.begin(), pack.end());
    EXPECT_EQ(Content(dir_ / "SHOW.SCR"), saver) << time;
    // Behind the stub come 235 bytes of the pack and then each distinct picture once: 235 + 3000 +
    // 2048 + 2 + 5000 = 10285. Storing B.JPG for both of its slots would give 12333.
    EXPECT_EQ(fs::file_size(dir_ / "SHOW.SCR"),
              static_cast<std::uintmax_t>(formats::PackOffset) + 235 + 3000 + 2048 + 2 + 5000);
    EXPECT_FALSE(fs::exists(dir_ / "SHOW.SSC"));
    EXPECT_FALSE(fs::exists(dir_ / "SHOW.SCR.part"));
    // The stub was written through an ordinary stream and so has no execute permission to copy;
    // the compile has to set it on the saver.
    EXPECT_NE(fs::status(dir_ / "SHOW.SCR").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(ProjectRec, expected);  // the slots keep their Offset and Size
    // Slots 2 and 5 name the same file, so they must agree in every field and point at the one
    // stored copy.
    EXPECT_EQ(ProjectRec.Pictures[1], ProjectRec.Pictures[4]);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(CompilerTest, FailuresNameTheFileAndLeaveTheEarlierSaver) {
  MakeFile("A.BMP", 100);
  Slots({"A.BMP"});
  ASSERT_TRUE(CompileSaver());
  const Bytes earlier = Content(dir_ / "SHOW.SCR");
  // The folder exists but holds no stub, so the case is about the missing file and not about a
  // missing folder.
  const std::string stubDir = (dir_ / "nostub").string() + "/";
  fs::create_directories(stubDir);
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::string box;
  } cases[] = {
      {"a picture deleted after it was chosen",
       [&] {
         Slots({"A.BMP", "GONE.JPG"});
       },
       "The graphic GONE.JPG was not found."},
      {"a name with a folder, from a project file made elsewhere", [&] { Slots({"../A.BMP"}); },
       "The graphic ../A.BMP was not found: a picture of the project is named without a "
       "folder."},
      {"the stub missing beside the builder", [&] { ProgramDir = stubDir; },
       "The file " + stubDir + "LUMORA.BIN was not found."},
  };
  // Each round starts from a project that would compile, and arrange then breaks one thing.
  // ProgramDir is reset too, so the cases can be reordered without one spoiling the next.
  for (const auto& c : cases) {
    boxes_.clear();
    Slots({"A.BMP"});
    ProgramDir = programDir_;
    ProjectRec.BackColor = 0x123456;  // would change the saver, were one written
    c.arrange();
    EXPECT_FALSE(CompileSaver()) << c.what;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box}) << c.what;
    EXPECT_EQ(Content(dir_ / "SHOW.SCR"), earlier) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "SHOW.SSC")) << c.what;
  }
}

TEST_F(CompilerTest, TheCompileButtonWaitsASecondThenTellsWhereTheSaverIs) {
  MakeFile("A.BMP", 10);
  Slots({"A.BMP"});
  TSSMenuForm* form = nullptr;
  Application->CreateForm(form);
  Application->CreateForm(SMWaitF::WaitForm);
  // Runs on every way out of the test, including a failed ASSERT. The global is cleared as well,
  // so no later code finds a pointer to a released form.
  const ScopeExit noWait([] {
    SMWaitF::WaitForm->Release();
    SMWaitF::WaitForm = nullptr;
  });
  // The wait window stays on top: it must be gone before any box shows, or it covers it.
  std::vector<bool> waitShownUnderBox;
  // Takes the place of the fixture's handler, so it has to fill boxes_ itself. Visibility is
  // sampled inside the handler, since afterwards the wait window would be hidden in either case.
  Application->MessageBoxHandler = [&](const TMessageBoxRequest& box) {
    boxes_.push_back(box);
    waitShownUnderBox.push_back(SMWaitF::WaitForm->Visible());
    return mrOk;
  };
  ProgramDir = programDir_;  // the window's creation points it at the builder's own folder
  QElapsedTimer clock;
  clock.start();
  form->CompileBtn->SetEnabled(true);
  form->CompileBtn->Click();
  EXPECT_GE(clock.elapsed(), 1000);  // the wait window stays up a second at least
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(boxes_[0].Buttons, mbOK | mbHelp | mbAction);
  EXPECT_EQ(boxes_[0].HelpContext, 310);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the sentence.
  EXPECT_EQ(boxes_[0].Text.rfind("The ScreenSaver SHOW.SCR has been created.\n\n", 0), 0u);
  EXPECT_NE(boxes_[0].Text.find("SHOW.SCR /S"), std::string::npos);
  EXPECT_NE(boxes_[0].Text.find("Use as Screen Saver"), std::string::npos);

  boxes_.clear();
  Slots({"GONE.BMP"});
  form->CompileBtn->Click();  // a failed compile: its box only, no success message
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The graphic GONE.BMP was not found."});
  // One entry for each click: the first from the success box, the second from the error box. The
  // wait window must be gone on both paths.
  EXPECT_EQ(waitShownUnderBox, (std::vector<bool>{false, false}));
  EXPECT_FALSE(SMWaitF::WaitForm->Visible());
  form->Release();
  Application->ProcessMessages();
}

TEST_F(CompilerTest, TheCompileBoxMakesTheSaverTheScreenSaverAndStopsUsingIt) {
  // A scratch home whose XScreenSaver settings get the saver, with no desktop
  // to start a watcher on.
  const fs::path home = dir_ / "home";
  fs::create_directories(home / "tools");
  // In the file, a backslash and the letter n end each program's entry, and a backslash at the end
  // of a line continues it. Both appear doubled here, because C++ would otherwise take them as
  // escapes.
  const std::string settings =
      "mode:\t\trandom\nprograms:\t\\\n  maze --root \\n\\\n  qix --root \\n\n";
  std::ofstream(home / ".xscreensaver") << settings;
  const TEnvironment homeIs("HOME", home.c_str());
  // With no XDG_CONFIG_HOME the configuration folder is .config under HOME, which is where the
  // later steps look for the autostart entry.
  const TEnvironment config("XDG_CONFIG_HOME", nullptr);
  // The search path is one empty folder, so no XScreenSaver program installed on the machine can
  // be found by name and influence the result.
  const TEnvironment path("PATH", (home / "tools").c_str());
  const TEnvironment display("DISPLAY", nullptr);
  const TEnvironment wayland("WAYLAND_DISPLAY", nullptr);
  MakeFile("A.BMP", 10);
  Slots({"A.BMP"});
  TSSMenuForm* form = nullptr;
  Application->CreateForm(form);
  Application->CreateForm(SMWaitF::WaitForm);
  const ScopeExit noWait([form] {
    SMWaitF::WaitForm->Release();
    SMWaitF::WaitForm = nullptr;
    form->Release();
    Application->ProcessMessages();
  });
  ProgramDir = programDir_;
  // The success box's own button, then Yes to "the only one".
  Application->MessageBoxHandler = [&](const TMessageBoxRequest& box) {
    boxes_.push_back(box);
    // The action button is tested first, since the success box offers OK beside it. The first
    // compile thus runs through three answers: mrAction, then mrYes to the question, then mrOk to
    // the closing information.
    return (box.Buttons & mbAction) != 0 ? mrAction : (box.Buttons & mbYes) != 0 ? mrYes : mrOk;
  };
  form->CompileBtn->SetEnabled(true);
  form->CompileBtn->Click();
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0].ActionCaption, "&Use as Screen Saver");
  EXPECT_NE(boxes_[1].Text.find("the only screen saver XScreenSaver shows"), std::string::npos);
  EXPECT_EQ(boxes_[2].Type, TMsgDlgType::mtInformation) << boxes_[2].Text;
  const std::string saver = dir_.string() + "/SHOW.SCR";
  std::ifstream in(home / ".xscreensaver");
  const std::string used{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(used.find("\"SHOW\"  " + saver + " /S"), std::string::npos) << used;
  EXPECT_NE(used.find("mode:\t\tone\n"), std::string::npos) << used;

  // Compiled again, the box offers to stop using it; that gives the settings back.
  boxes_.clear();
  // The same handler presses the action button again, but as the saver is now in use the button
  // means stopping. No question comes in between, so there are two boxes and not three.
  form->CompileBtn->Click();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].ActionCaption, "Stop &using");
  EXPECT_NE(boxes_[1].Text.find("no longer"), std::string::npos) << boxes_[1].Text;
  std::ifstream again(home / ".xscreensaver");
  // The whole file is compared, so the mode, the order of the programs and the white space must
  // all come back, not just the added entry go away.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
            settings);

  // Without XScreenSaver the saver waits for idle time itself, where it can
  // tell it (a stand-in saver says so): the dialog asks for the minutes.
  fs::remove(home / ".xscreensaver");
  { std::ofstream(saver) << "#!/bin/sh\n[ \"$1\" = --check-idle ]\n"; }
  // The script has to be executable to be asked. It succeeds only when its first argument is
  // --check-idle, and so reports that idle time can be told.
  fs::permissions(saver, fs::perms::owner_all);
  boxes_.clear();
  std::string named;
  // Fills in the dialog in the user's place. The cast to a reference throws if any other form is
  // shown, so a wrong dialog cannot pass unnoticed.
  Application->ModalFormHandler = [&](TForm& shown) {
    auto& dialog = dynamic_cast<TSMUseForm&>(shown);
    named = dialog.Label3->Caption();
    dialog.SpinEdit1->SetValue(5);
    dialog.BitBtn1->Click();
  };
  ChangeSaverUse(saver);
  EXPECT_EQ(named, "without use.");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Text.find("after 5 minutes"), std::string::npos) << boxes_[0].Text;
  std::ifstream entry(home / ".config/autostart/lumora-saver.desktop");
  const std::string exec{std::istreambuf_iterator<char>(entry), std::istreambuf_iterator<char>()};
  // The line break after the 5 belongs to the match: it shows that the dialog's value arrived
  // whole, where 50 would not match.
  EXPECT_NE(exec.find("-SHOW.SCR --when-idle 5\n"), std::string::npos) << exec;
  Application->ModalFormHandler = [](TForm& shown) {
    dynamic_cast<TSMUseForm&>(shown).BitBtn2->Click();  // Cancel changes nothing
  };
  EXPECT_EQ(SaverUseCaption(SaverInUse(saver)), "Stop &using");
  // The saver is in use, so this call has to stop it without a dialog. Had the dialog opened, the
  // handler would have cancelled it and the entry would still be there.
  ChangeSaverUse(saver);
  EXPECT_FALSE(fs::exists(home / ".config/autostart/lumora-saver.desktop"));
  EXPECT_EQ(SaverUseCaption(SaverInUse(saver)), "&Use as Screen Saver");
  boxes_.clear();
  ChangeSaverUse(saver);  // not in use: asks, and is cancelled
  EXPECT_TRUE(boxes_.empty());
  // The folder is checked and not just the entry: stopping leaves no empty autostart folder
  // behind, and the cancelled dialog creates none.
  EXPECT_FALSE(fs::exists(home / ".config/autostart"));
  // The fixture restores only the message box handler, so this one is taken back here.
  Application->ModalFormHandler = nullptr;

  // A record that cannot be read (a folder in its place) names no saver: the
  // compile box still shows, offering Use.
  fs::create_directories(home / ".config/lumora/screen-saver-use");
  EXPECT_EQ(SaverUseCaption(SaverInUse(saver)), "&Use as Screen Saver");
}

TEST_F(CompilerTest, OnlyTheProjectFoldersOwnRegularFilesGoIntoASaver) {
  MakeFile("A.BMP", 100);
  // The target is relative and is resolved from the link's own folder, so the link stays inside
  // the project.
  fs::create_symlink("A.BMP", dir_ / "SAME.BMP");  // a link to a picture of the folder is fine
  Slots({"SAME.BMP", "A.BMP"});
  ASSERT_TRUE(CompileSaver());
  EXPECT_TRUE(boxes_.empty());
  const fs::path outside = folder_.Beside();
  const auto hostile = testing_files::MakeHostileSlots(outside);
  const Bytes earlier = Content(dir_ / "SHOW.SCR");
  // Taken after the hostile slots are set up, so that whatever they put into the folder does not
  // count as a change made by the compile.
  const auto before = Listing(dir_);
  for (const auto& slot : hostile) {
    boxes_.clear();
    // The good picture comes first, so the refusal must come from the second slot, and a compile
    // that stopped looking after the first would be noticed.
    Slots({"A.BMP", slot.Name});
    EXPECT_FALSE(CompileSaver()) << slot.What;  // and comes back: a pipe or a device never hangs it
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{slot.Box}) << slot.What;
    EXPECT_EQ(Listing(dir_), before) << slot.What;
    EXPECT_EQ(Content(dir_ / "SHOW.SCR"), earlier) << slot.What;
  }
  // Reading as many bytes as the file has shows that it is still there and readable, so its
  // refusal was not for want of permission.
  EXPECT_EQ(Content(outside / "SECRET.JPG").size(), fs::file_size(outside / "SECRET.JPG"));
}

TEST_F(CompilerTest, ProjectsWhoseSaverCouldNotShowItsPicturesAreRefused) {
  MakeFile("A.BMP", 100);
  std::ofstream(dir_ / "EMPTY.JPG");
  // The name says JPEG but the content is text: the kind is decided by the first bytes, not by the
  // extension.
  std::ofstream(dir_ / "NOTES.JPG") << "Dear diary";
  // The cast comes before the shift so that the arithmetic is done in the wide type; twice this
  // value would overflow a 32-bit int.
  constexpr std::uintmax_t GiB = std::uintmax_t{1} << 30;
  // 2147483648 bytes are one more than a signed 32-bit number holds. The bound quoted in the box
  // is lower still: 2147483647 less the 235 bytes that the pack needs beside its pictures is
  // 2147483412.
  SparseBitmap(dir_ / "HUGE.BMP", 2 * GiB);
  SparseBitmap(dir_ / "BIG1.BMP", GiB + GiB / 4);
  SparseBitmap(dir_ / "BIG2.BMP", GiB + GiB / 4);
  const std::string again = " Choose them again with ScreenSaver Images.";
  // In the case with NUL characters the string is built with an explicit length of 12, five
  // letters and seven NULs, because it would otherwise end at the first NUL. The box shows each of
  // them as a question mark.
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::string box;
  } cases[] = {
      {"no pictures", [&] { Slots({}); },
       "The project SHOW.SSJ lists no pictures: choose them with ScreenSaver Images."},
      {"a count of 11", [&] { ProjectRec.PictureCount = 11; },
       "The project SHOW.SSJ is damaged: it lists 11 pictures, where a screen saver holds 1 to "
       "10." +
           again},
      {"a count of 255", [&] { ProjectRec.PictureCount = 255; },
       "The project SHOW.SSJ is damaged: it lists 255 pictures, where a screen saver holds 1 "
       "to 10." +
           again},
      {"a count of -1", [&] { ProjectRec.PictureCount = -1; },
       "The project SHOW.SSJ is damaged: it lists -1 pictures, where a screen saver holds 1 to "
       "10." +
           again},
      {"an empty name within the count",
       [&] {
         // Slots sets the count to 3 here, so the empty second slot lies within it. Empty slots
         // behind the count are normal and no error.
         Slots({"A.BMP", "", "A.BMP"});
       },
       "Picture 2 of the project SHOW.SSJ has no name. Choose it again with ScreenSaver "
       "Images."},
      {"a name padded with NUL characters",
       [&] { ProjectRec.Pictures[0].SetName(std::string("A.BMP\0\0\0\0\0\0\0", 12)); },
       "Picture 1 of the project SHOW.SSJ has a damaged name (A.BMP" + std::string(7, '?') +
           "): it holds NUL characters. Choose it again with ScreenSaver Images."},
      {"a picture of 0 bytes",
       [&] {
         Slots({"A.BMP", "EMPTY.JPG"});
       },
       "Picture 2 (EMPTY.JPG) is empty: the file has no bytes."},
      {"neither a JPEG nor a bitmap", [&] { Slots({"NOTES.JPG"}); },
       "Picture 1 (NOTES.JPG) is neither a JPEG nor a BMP picture."},
      {"a picture over 2 GiB", [&] { Slots({"HUGE.BMP"}); },
       "Picture 1 (HUGE.BMP) is too large for a screen saver: 2147483648 bytes, where all "
       "pictures together may have 2147483412."},
      {"pictures over 2 GiB together",
       [&] {
         // Either large file fits alone. The running sum is 1342177280, then 1342177380, and only
         // the third picture takes it to 2684354660, over the limit, so the box names that one.
         Slots({"BIG1.BMP", "A.BMP", "BIG2.BMP"});
       },
       "The pictures up to Picture 3 (BIG2.BMP) together are larger than a screen saver can "
       "hold (2147483647 bytes)."},
  };
  const auto before = Listing(dir_);
  for (const auto& c : cases) {
    boxes_.clear();
    // Gives a valid project with one picture, which some cases then alter directly, for example by
    // overwriting just the count.
    Slots({"A.BMP"});
    c.arrange();
    EXPECT_FALSE(CompileSaver()) << c.what;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box}) << c.what;
    EXPECT_EQ(Listing(dir_), before) << c.what;  // nothing written
  }
}

TEST_F(CompilerTest, AFullDiskIsNamedAndLeavesNothingBehind) {
  MakeFile("A.BMP", 300000);
  Slots({"A.BMP"});
  ASSERT_TRUE(CompileSaver());
  const Bytes earlier = Content(dir_ / "SHOW.SCR");
  const auto before = Listing(dir_);
  ProjectRec.BackColor = 0x123456;
  {
    // With false, writing past 100000 bytes fails with an error the compile can report. The
    // picture is three times that size, so the write is sure to break off, and the braces end the
    // limit before the results are checked.
    const FileSizeLimit full(100000, false);
    EXPECT_FALSE(CompileSaver());
  }
  // The limit stands in for a full disk; the system then says why as a limit does.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "The screen saver SHOW.SCR could not be written: Disk full: the file " +
                            (dir_ / "SHOW.SSC").string() +
                            " cannot be written (the file would grow too large)"});
  EXPECT_EQ(Listing(dir_), before);
  EXPECT_EQ(Content(dir_ / "SHOW.SCR"), earlier);
}

TEST_F(CompilerTest, ACompileKilledHalfwayLeavesNothingAndTheNextClearsWhatOldOnesLeft) {
  MakeFile("A.BMP", 300000);
  Slots({"A.BMP"});
  const auto before = Listing(dir_);
  // Killed by a signal in the middle of writing the pack, as SIGKILL would.
  const pid_t child = fork();
  // The child must not return from the test body: it would tear down the fixture and run on as a
  // second test program. If the compile survives, _exit ends the child without destructors, and
  // the parent sees a normal exit and fails.
  if (child == 0) {
    const FileSizeLimit full(100000, true);
    CompileSaver();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Confirms that the limit's own signal ended the child. Without this, a compile that finished or
  // crashed elsewhere could pass for one killed in mid-write.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  // A killed process runs no cleanup, so an unchanged folder means that the unfinished output had
  // no name in it at that moment.
  EXPECT_EQ(Listing(dir_), before);

  // Compiles of earlier versions left their pack and a half saver under a name.
  std::ofstream(dir_ / "SHOW.SSC") << "an old pack";
  std::ofstream(dir_ / "SHOW.SCR.part") << "half a saver";
  ASSERT_TRUE(CompileSaver());
  // The expected listing is the folder from before the leftovers plus the saver, so both old files
  // must be gone. It is sorted because Listing gives the names in order.
  auto after = before;
  after.push_back("SHOW.SCR");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(Listing(dir_), after);
}

TEST_F(CompilerTest, TheSuccessMessageNamesTheFolderAsItIsNow) {
  MakeFile("A.BMP", 10);
  Slots({"A.BMP"});
  // The project folder renamed while the project is open: the saver lies in the new one.
  const fs::path renamed = dir_.string() + "-renamed";
  fs::rename(dir_, renamed);
  // Set up right after the rename, so that a failed ASSERT also puts the folder back under the
  // name that dir_ and the scratch folder know.
  const ScopeExit back([&] { fs::rename(renamed, dir_); });
  ProgramDir = (renamed / "program").string() + "/";  // the stand-in stub moved along
  ASSERT_TRUE(CompileSaver()) << ::testing::PrintToString(BoxTexts());
  EXPECT_TRUE(fs::exists(renamed / "SHOW.SCR"));
  // ProjectDir still holds the old path, so a message built from that global alone would name a
  // folder that no longer exists.
  EXPECT_NE(CompiledMessage().find("It lies in " + renamed.string() + "/\n"), std::string::npos)
      << CompiledMessage();
}

TEST_F(CompilerTest, TheCompileWorksInTheFolderItIsGivenAndShowsNothing) {
  // The current directory holds A.BMP too: a compile that looked there would take it.
  MakeFile("A.BMP", 100);
  const fs::path other = folder_.Beside() / "Other";
  fs::create_directories(other);
  testing_files::Picture picture{"B.JPG", Bytes(3000, 0x5A)};
  picture.Data[0] = 0xFF;  // a JPEG's signature
  picture.Data[1] = 0xD8;
  std::ofstream(other / picture.Name, std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.Data.data()),
             static_cast<std::streamsize>(picture.Data.size()));
  // Two copies are needed: MakePack completes expected, while settings gets only a name and a
  // count, as a project has before its compile.
  formats::SaverSettings settings = formats::NewProjectSettings();
  formats::SaverSettings expected = settings;
  const Bytes pack = testing_files::MakePack(expected, {picture});
  settings.Pictures[0].SetName(picture.Name);
  settings.PictureCount = 1;
  const auto here = Listing(dir_);
  const CompileInput project{other.string() + "/", "OTHER.SSJ", settings,
                             programDir_ + "LUMORA.BIN"};

  // Everything the compile needs is in its argument, while the globals still describe the SHOW.SSJ
  // project. The result returns the path and the completed settings instead of changing
  // ProjectRec.
  const CompiledSaver saver = CompileProject(project);
  EXPECT_EQ(saver.Path, (other / "OTHER.SCR").string());
  Bytes written = Content(programDir_ + "LUMORA.BIN");
  written.insert(written.end(), pack.begin(), pack.end());
  EXPECT_EQ(Content(other / "OTHER.SCR"), written);
  EXPECT_EQ(saver.Settings, expected);
  EXPECT_EQ(Listing(other), (std::vector<std::string>{"B.JPG", "OTHER.SCR"}));
  // The compile may not change the current directory to do its work, nor leave anything there.
  EXPECT_TRUE(fs::equivalent(fs::current_path(), dir_));
  EXPECT_EQ(Listing(dir_), here);

  // The second picture exists only in the current directory, so the compile has to fail if it
  // looks where it was told.
  CompileInput elsewhere = project;
  elsewhere.Settings.Pictures[1].SetName("A.BMP");
  elsewhere.Settings.PictureCount = 2;
  // CompileProject reports failure by throwing, so reaching the line after the call is itself a
  // failure. An exception of another type is not caught here and fails the test too.
  try {
    CompileProject(elsewhere);
    ADD_FAILURE() << "a picture of the current directory went into the saver";
  } catch (const ECompileError& error) {
    EXPECT_STREQ(error.what(), "The graphic A.BMP was not found.");
  }
  EXPECT_EQ(Content(other / "OTHER.SCR"), written);
  EXPECT_TRUE(boxes_.empty());  // its callers show the errors
}
