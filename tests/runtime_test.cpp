#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Windows.h"
#include "runtime/ssheadF.h"
#include "tests/SaverFile.h"

using namespace ssheadF;

namespace {

// A saver file: zero bytes up to the pack, then the given pack bytes.
std::string MakeSaverFile(const std::vector<std::uint8_t>& pack) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("lumora-runtime-" + std::to_string(::getpid()) + ".SCR");
  testing_files::WriteSaverFile(path.string(), testing_files::BlankStub(), pack);
  return path.string();
}

std::vector<std::uint8_t> PackWithCount(std::int32_t count) {
  formats::SaverSettings settings = formats::NewProjectSettings();
  settings.PictureCount = count;
  settings.Pictures[0].SetName("A.BMP");
  const auto bytes = formats::EncodeSettings(settings);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(PackReading, ReadsTheRecordBehindTheStub) {
  const std::string path = MakeSaverFile(PackWithCount(3));
  const formats::PackHead pack = ReadPackSettings(path);
  EXPECT_EQ(pack.BytesRead, 235);
  EXPECT_EQ(pack.Settings.PictureCount, 3);
  EXPECT_EQ(pack.Settings.FloatSpeed, 990);
  EXPECT_EQ(pack.Settings.Pictures[0].Name(), "A.BMP");
  EXPECT_FALSE(PackProblem(pack, path).has_value());
  std::filesystem::remove(path);
}

TEST(PackReading, UnusablePacksAreNamedNotShown) {
  std::vector<std::uint8_t> cutShort = PackWithCount(2);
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
  };
  for (const auto& c : cases) {
    const std::string path = MakeSaverFile(c.pack);
    const auto problem = PackProblem(ReadPackSettings(path), path);
    ASSERT_TRUE(problem.has_value()) << c.what;
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    EXPECT_NE(problem->find(std::filesystem::path(path).filename().string()), std::string::npos);
    std::filesystem::remove(path);
  }
  for (const int count : {1, 10}) {
    const std::string path = MakeSaverFile(PackWithCount(count));
    EXPECT_FALSE(PackProblem(ReadPackSettings(path), path).has_value()) << count;
    std::filesystem::remove(path);
  }
}

TEST(SaverWindow, DesignAndSettingsApplied) {
  const struct {
    std::uint8_t floatMode;
    std::int32_t floatSpeed;
    int interval;
  } cases[] = {{0, 990, 1000}, {1, 990, 10}, {1, 899, 101}, {2, 999, 1}};
  for (const auto& c : cases) {
    TSSForm* form = nullptr;
    Application->CreateForm(form);  // reads this test program's own bytes: no pack there
    EXPECT_EQ(form->Caption(), "SSForm");
    EXPECT_EQ(form->BorderStyle, TBorderStyle::bsNone);
    EXPECT_EQ(form->FormStyle, TFormStyle::fsStayOnTop);
    EXPECT_EQ(form->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(form->Panel1->Align(), TAlign::alClient);
    EXPECT_TRUE(form->EnhImage1->AutoSize());
    EXPECT_EQ(form->EnhImage1->Parent(), form->Panel1);
    EXPECT_FALSE(form->Timer1->Enabled() || form->Timer2->Enabled());  // until activation
    EXPECT_EQ(form->Timer2->Interval(), 1000);

    SaverSettings = formats::NewProjectSettings();
    SaverSettings.BackColor = 0x00336699;
    SaverSettings.FloatMode = c.floatMode;
    SaverSettings.FloatSpeed = c.floatSpeed;
    form->ApplySettings();
    EXPECT_EQ(form->Timer1->Interval(), c.interval);
    EXPECT_EQ(form->Panel1->Color(), 0x00336699);
    EXPECT_LT(CursorDisplayCount(), 0);
    form->Close();
    EXPECT_GE(CursorDisplayCount(), 0);
    Application->ProcessMessages();
  }
}
