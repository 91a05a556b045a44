/*
 * Checks the file-name, copying and message-box helpers against real files and a replaced
 * message-box handler. The name tests and the box test need no folder. The file tests share a
 * fixture that gives each of them an empty scratch folder, fills files with a known byte pattern
 * and reads results back whole for comparison. Two objects outlive a single test, PackFile and
 * Application, so a test that opens the one or changes the other has to put it back itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/SysUtils.h"
#include "builder/SMUtils.h"
#include "platform/Backend.h"

namespace fs = std::filesystem;

namespace {

// The folder name holds the process id, so test processes running at once do not share files.
// Tests within one process reuse the name, which works because TearDown removes the folder before
// the next SetUp.
class UtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lumora-utils-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Bytes run 3, 10, 17 and so on, repeating after 256. The stream is closed when the function
  // returns, so the caller finds the whole file on disk.
  std::string Make(const std::string& name, std::size_t size) const {
    std::ofstream out(Path(name), std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
      out.put(static_cast<char>(i * 7 + 3));
    return Path(name);
  }
  std::string Content(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

}  // namespace

TEST(FileNames, IsValidFileNameTable) {
  for (const char* good : {"", "MYSAVER", "MY.SAVER.SSJ", "A..", "\xE9t\xE9", "-_~!@#$%^&()'"}) {
    EXPECT_TRUE(IsValidFileName(good)) << good;
  }
  // Both folder separators: the name is one file in the chosen folder.
  for (const char c : std::string(" \"*+,/:;<=>?[]|\\")) {
    EXPECT_FALSE(IsValidFileName(std::string("AB") + c + "CD")) << c;
    EXPECT_FALSE(IsValidFileName(std::string(1, c))) << c;
  }
  // Dots alone name a folder; a leading dot makes a hidden file the lists never show.
  for (const char* dots : {".", "..", "...", ".X", ".SSJ"}) {
    EXPECT_FALSE(IsValidFileName(dots)) << dots;
  }
}

TEST(FileNames, BareFileNameTable) {
  // The folder part ends at the last slash, backslash or colon, and only the last dot after it
  // cuts: "MY.SAVER.SSJ" keeps "MY.SAVER", and the dot in "dir.d/NAME" cuts nothing.
  const struct {
    const char* path;
    const char* bare;
  } cases[] = {
      {"C:\\SAVERS\\MYSAVER.SSJ", "MYSAVER"},
      {"MY.SAVER.SSJ", "MY.SAVER"},
      {"MYSAVER", "MYSAVER"},
      {".SSJ", ""},
      {"/home/ann/savers/DOGS.SSJ", "DOGS"},
      {"C:NAME.X", "NAME"},
      {"dir.d/NAME", "NAME"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BareFileName(c.path), c.bare) << c.path;
}

TEST_F(UtilsTest, CopyFileBlocksCodesAndBlockBoundaries) {
  const std::string same = Make("SAME.BIN", 10);
  EXPECT_EQ(CopyFileBlocks(same, same), 1);
  EXPECT_EQ(Content(same).size(), 10u);
  EXPECT_EQ(CopyFileBlocks(Path("MISSING.BIN"), Path("OUT.BIN")), 2);
  // A missing source must not leave an empty target behind.
  EXPECT_FALSE(fs::exists(Path("OUT.BIN")));
  EXPECT_EQ(CopyFileBlocks(same, Path("NO/SUCH/OUT.BIN")), 3);
  // Sizes lie around one 2048-byte block; 8192 is exactly four, and 10000 is four and a rest of
  // 1808.
  for (const std::size_t size : {0u, 1u, 2047u, 2048u, 2049u, 8192u, 10000u}) {
    const std::string source = Make("SRC" + std::to_string(size), size);
    const std::string target = Path("DST" + std::to_string(size));
    EXPECT_EQ(CopyFileBlocks(source, target), 0) << size;
    EXPECT_EQ(Content(target), Content(source)) << size;
  }
}

TEST_F(UtilsTest, AppendToPackFileAppendsWhereThePackStands) {
  PackFile.Rewrite(Path("PACK.SSC"));
  PackFile.BlockWrite("HEAD", 4);
  const std::string a = Make("A.BMP", 2048);
  const std::string b = Make("B.JPG", 3000);
  EXPECT_EQ(AppendToPackFile(a), 0);
  EXPECT_EQ(AppendToPackFile(b), 0);
  // A failed append adds nothing and leaves the pack open, as the comparison below shows.
  EXPECT_EQ(AppendToPackFile(Path("NONE.JPG")), 2);
  PackFile.Close();
  EXPECT_EQ(Content(Path("PACK.SSC")), "HEAD" + Content(a) + Content(b));
}

TEST_F(UtilsTest, CopyFileToFilesAndFolders) {
  const std::string source = Make("PIC.JPG", 8192);
  CopyFileTo(source, Path("COPY.JPG"));
  EXPECT_EQ(Content(Path("COPY.JPG")), Content(source));

  // For an existing folder as target, the copy takes the source's own file name inside it.
  fs::create_directories(dir_ / "PROJECT");
  Make("PROJECT/PIC.JPG", 5);  // overwritten
  CopyFileTo(source, Path("PROJECT"));
  EXPECT_EQ(Content(Path("PROJECT/PIC.JPG")), Content(source));

  try {
    CopyFileTo(Path("GONE.JPG"), Path("X.JPG"));
    FAIL();
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Message(), "Cannot open file " + Path("GONE.JPG"));
  }
  try {
    CopyFileTo(source, Path("NO/SUCH/X.JPG"));
    FAIL();
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file " + Path("NO/SUCH/X.JPG"));
  }
}

TEST_F(UtilsTest, CopyFileToRefusesToCopyAFileOntoItself) {
  const std::string source = Make("SELF.JPG", 3000);
  const std::string before = Content(source);
  fs::create_symlink(source, Path("LINK.JPG"));
  // The same name, its own folder, another case, a link to it: each would empty it.
  for (const std::string& target : {source, dir_.string(), Path("self.jpg"), Path("LINK.JPG")}) {
    EXPECT_THROW(CopyFileTo(source, target), EFCreateError) << target;
    EXPECT_EQ(Content(source), before) << target;
  }
}

TEST_F(UtilsTest, HasAttributes) {
  const std::string file = Make("F.TXT", 1);
  EXPECT_TRUE(HasAttributes(dir_.string(), faDirectory));
  EXPECT_FALSE(HasAttributes(file, faDirectory));
  // A mask of 0 asks only whether the file exists.
  EXPECT_TRUE(HasAttributes(file, 0));
  EXPECT_FALSE(HasAttributes(Path("NOTHERE"), 0));
  EXPECT_TRUE(HasAttributes(Make(".hidden", 1), faHidden));
}

TEST(MessageBoxes, ErrorAndQuestion) {
  std::vector<TMessageBoxRequest> boxes;
  auto saved = Application->MessageBoxHandler;
  // Captured by reference, so each later assignment changes what the next question gets.
  TModalResult answer = mrYes;
  Application->MessageBoxHandler = [&](const TMessageBoxRequest& box) {
    boxes.push_back(box);
    return answer;
  };
  ShowErrorBox("Unable to create the directory");
  EXPECT_TRUE(AskYesNo("Copy it?"));
  answer = mrNo;
  EXPECT_FALSE(AskYesNo("Copy it?"));
  answer = mrCancel;  // Escape or the close box
  EXPECT_FALSE(AskYesNo("Copy it?"));
  // Restored before the first ASSERT, which would leave the test early and keep a handler that
  // refers to dead locals.
  Application->MessageBoxHandler = saved;
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].Caption, "Error");
  EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtError);
  EXPECT_EQ(boxes[0].Buttons, mbOK);
  EXPECT_EQ(boxes[0].HelpContext, 0);
  EXPECT_EQ(boxes[1].Caption, "Confirm");
  EXPECT_EQ(boxes[1].Buttons, mbYes | mbNo);
}
