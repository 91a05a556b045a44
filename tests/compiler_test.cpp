// The saver compiler: NAME.SCR from LUMORA.BIN and the project's pack.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>

#include "builder/Compiler.h"
#include "builder/ProjectFile.h"
#include "builder/SSMenuF.h"
#include "platform/Classes.h"
#include "tests/ProjectFolder.h"
#include "tests/SaverFile.h"

namespace fs = std::filesystem;
using testing_files::Bytes;

namespace {

Bytes Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stand-in for LUMORA.BIN beside the builder (a sanitizer build makes no real one).
    programDir_ = (dir_ / "program").string() + "/";
    fs::create_directories(programDir_);
    Bytes stub(formats::PackOffset);
    for (std::size_t i = 0; i < stub.size(); ++i) {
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
    Application->MessageBoxHandler = [this](const TMessageBoxRequest& box) {
      boxes_.push_back(box);
      return mrOk;
    };
  }
  void TearDown() override { Application->MessageBoxHandler = saved_; }
  // A picture file of size bytes, each file's bytes its own.
  Bytes MakeFile(const std::string& name, std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<std::uint8_t>(i * 7 + name.size());
    }
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
  }
  void Slots(const std::vector<std::string>& names) {
    for (auto& slot : ProjectRec.Pictures) {
      slot.SetName("");  // the compile looks at all ten slots
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      ProjectRec.Pictures[i].SetName(names[i]);
    }
    ProjectRec.PictureCount = static_cast<std::int32_t>(names.size());
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_) {
      texts.push_back(box.Text);
    }
    return texts;
  }

  testing_files::ScratchFolder folder_{"compile"};
  const fs::path& dir_ = folder_.Path();
  std::string programDir_;
  std::vector<TMessageBoxRequest> boxes_;
  std::function<TModalResult(const TMessageBoxRequest&)> saved_;
};

}  // namespace

TEST_F(CompilerTest, TheSaverIsTheStubAndThePackThatFormatsWrites) {
  std::vector<testing_files::Picture> pictures;
  for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{
           {"A.BMP", 3000}, {"B.JPG", 2048}, {"C.BMP", 1}, {"D.JPG", 5000}}) {
    pictures.push_back({name, MakeFile(name, size)});
  }
  // Four distinct pictures, the second also in slot 5: stored once.
  pictures.insert(pictures.begin() + 4, pictures[1]);
  std::vector<std::string> names;
  for (const auto& picture : pictures) {
    names.push_back(picture.Name);
  }
  Slots(names);
  formats::SaverSettings expected = ProjectRec;
  const Bytes pack = testing_files::MakePack(expected, pictures);

  for (int time = 1; time <= 2; ++time) {  // compiling twice replaces the saver
    ASSERT_TRUE(CompileSaver()) << time;
    Bytes saver = Content(ProgramDir + "LUMORA.BIN");
    saver.insert(saver.end(), pack.begin(), pack.end());
    EXPECT_EQ(Content(dir_ / "SHOW.SCR"), saver) << time;
    EXPECT_EQ(fs::file_size(dir_ / "SHOW.SCR"),
              static_cast<std::uintmax_t>(formats::PackOffset) + 235 + 3000 + 2048 + 1 + 5000);
    EXPECT_FALSE(fs::exists(dir_ / "SHOW.SSC"));
    EXPECT_FALSE(fs::exists(dir_ / "SHOW.SCR.part"));
    EXPECT_NE(fs::status(dir_ / "SHOW.SCR").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(ProjectRec, expected);  // the slots keep their Offset and Size
    EXPECT_EQ(ProjectRec.Pictures[1], ProjectRec.Pictures[4]);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(CompilerTest, FailuresNameTheFileAndLeaveTheEarlierSaver) {
  MakeFile("A.BMP", 100);
  Slots({"A.BMP"});
  ASSERT_TRUE(CompileSaver());
  const Bytes earlier = Content(dir_ / "SHOW.SCR");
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
       "The graphic ../A.BMP was not found."},
      {"the stub missing beside the builder", [&] { ProgramDir = stubDir; },
       "The file " + stubDir + "LUMORA.BIN' was not found."},
      {"the saver cannot be written", [&] { fs::create_directories(dir_ / "SHOW.SCR.part"); },
       "The screen saver SHOW.SCR cannot be created."},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    Slots({"A.BMP"});
    ProgramDir = programDir_;
    fs::remove_all(dir_ / "SHOW.SCR.part");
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
  ProgramDir = programDir_;  // the window's creation points it at the builder's own folder
  QElapsedTimer clock;
  clock.start();
  form->CompileBtn->SetEnabled(true);
  form->CompileBtn->Click();
  EXPECT_GE(clock.elapsed(), 1000);  // the wait window stays up a second at least
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(boxes_[0].Buttons, mbOK | mbHelp);
  EXPECT_EQ(boxes_[0].HelpContext, 310);
  EXPECT_EQ(boxes_[0].Text.rfind("The ScreenSaver SHOW.SCR has been created.\n\n", 0), 0u);
  EXPECT_NE(boxes_[0].Text.find("SHOW.SCR /S"), std::string::npos);
  EXPECT_NE(boxes_[0].Text.find("xss-lock"), std::string::npos);

  boxes_.clear();
  Slots({"GONE.BMP"});
  form->CompileBtn->Click();  // a failed compile: its box only, no success message
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The graphic GONE.BMP was not found."});
  form->Release();
  Application->ProcessMessages();
}
