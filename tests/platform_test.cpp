/*
 * Checks the platform layer by its visible results: cursor counts, exact error messages, bytes on
 * disk, decoded pixels, modal results and window geometry. Small helpers build the input (bitmap
 * bytes, scratch files, a help page, a dialog with known buttons), the code under test runs on it,
 * and the outcome is read back through public calls. Dialog tests pass a script that acts while
 * ShowModal is still running and that ends the dialog with a key or a modal result. The cursor
 * count, the Application handlers, the help file and the current folder belong to the whole
 * process, so what one test leaves there reaches the tests that run after it.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "base/Classes.h"
#include "base/Graphics.h"
#include "base/SysUtils.h"
#include "tests/ProjectFolder.h"
#include "tests/Waiting.h"
#include "toolkit/Windows.h"

namespace {

// Brings the display count to value, whatever it is now.
void SetDisplayCount(int value) {
  // At most one of the two loops does any work, because ShowCursor moves the count by one per call
  // and the first loop stops exactly at value. Going from 5 to -3 takes eight calls with false.
  while (CursorDisplayCount() < value)
    ShowCursor(true);
  while (CursorDisplayCount() > value)
    ShowCursor(false);
}

bool PointerLooksHidden() {
  // A null override cursor means that no override is in force, so the ordinary pointer shows and
  // the answer is false. The null test has to come before the shape is read.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::BlankCursor;
}

}  // namespace

TEST(MouseCursor, HideAndShowFromAnyCount) {
  // Hiding does not force the count to one fixed number. From 5 it has to come all the way down to
  // -1, -1 stays as it is, and -3 ends at -2. A negative count is what hides the pointer, so all
  // four ends are valid, and one ShowMouseCursor must then bring each of them to 0.
  const struct {
    int before;
    int afterHide;
  } cases[] = {{0, -1}, {-1, -1}, {5, -1}, {-3, -2}};
  for (const auto& c : cases) {
    SetDisplayCount(c.before);
    HideMouseCursor();
    EXPECT_EQ(CursorDisplayCount(), c.afterHide) << "from " << c.before;
    EXPECT_TRUE(PointerLooksHidden());
    ShowMouseCursor();
    EXPECT_EQ(CursorDisplayCount(), 0) << "from " << c.before;
    EXPECT_FALSE(PointerLooksHidden());
  }
  SetDisplayCount(3);
  ShowMouseCursor();
  EXPECT_EQ(CursorDisplayCount(), 4);  // already shown: one call up, no more
  // The count outlives the test, so it goes back to 0, the value at which the pointer shows.
  SetDisplayCount(0);
}

// Hides do not nest: after two of them the count is -1 and not -2, so a single show is enough to
// bring the pointer back.
TEST(MouseCursor, TwoHidesStayAtMinusOne) {
  SetDisplayCount(0);
  HideMouseCursor();
  HideMouseCursor();
  EXPECT_EQ(CursorDisplayCount(), -1);
  ShowMouseCursor();
  EXPECT_EQ(CursorDisplayCount(), 0);
}

TEST(MouseCursor, HourglassNeverUnhidesThePointer) {
  SetDisplayCount(0);
  HideMouseCursor();
  // Here two things compete for the override cursor: the hidden state wants a blank one, the
  // screen cursor an hourglass. The blank one must win, and setting crDefault must not lift it
  // either. The hourglass can appear only after ShowMouseCursor.
  Screen()->SetCursor(TCursor::crHourGlass);
  EXPECT_TRUE(PointerLooksHidden());
  Screen()->SetCursor(TCursor::crDefault);
  EXPECT_TRUE(PointerLooksHidden());
  ShowMouseCursor();
  Screen()->SetCursor(TCursor::crHourGlass);
  // This has to be an ASSERT because the next line dereferences the pointer.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen()->SetCursor(TCursor::crDefault);
  // The default cursor is expressed by having no override at all, not by an override with an arrow
  // shape, so null is the right answer here.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Gives each test an empty folder of its own. The process id keeps test programs that run side by
// side apart. Tests within one process use the same path in turn, so it is the removal in TearDown
// that makes the folder empty for the next one.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("lumora-platform-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  // An ordinary user cannot delete entries from a folder without write permission, so a test that
  // takes that permission away has to restore it before it ends, or this removal fails.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file. The bytes are therefore on disk when Write returns. Binary mode keeps them
    // unchanged.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path dir_;
};

TEST_F(FilesTest, NamesResolveIgnoringCaseOnlyWithoutAnExactMatch) {
  Write("dog1.jpg", {1});
  std::filesystem::create_directories(dir_ / "Pics");
  Write("Pics/Cat.bmp", {2});
  // These two names can exist side by side only on a file system that tells case apart. Byte order
  // puts 'A' (0x41) before 'a' (0x61), so CAT.BMP comes before Cat.bmp although it was written
  // second.
  Write("Pics/CAT.BMP", {3});
  EXPECT_TRUE(FileExists(Path("DOG1.JPG")));
  EXPECT_EQ(ResolveFileName(Path("DOG1.JPG")), Path("dog1.jpg"));
  // Of two that differ from it only in case, always the first in byte order.
  EXPECT_EQ(ResolveFileName(Path("PICS/cat.bmp")), Path("Pics/CAT.BMP"));
  EXPECT_EQ(ResolveFileName(Path("Pics/CAT.BMP")), Path("Pics/CAT.BMP"));  // exact wins
  EXPECT_TRUE(DirectoryExists(Path("pics")));
  // A name that resolves to a folder satisfies DirectoryExists but not FileExists, even though the
  // same case-blind match finds it.
  EXPECT_FALSE(FileExists(Path("pics")));
  EXPECT_FALSE(FileExists(Path("nothing.jpg")));

  // Opening resolves names too. "Dog1.JPG" does not exist in this spelling, and reading back the
  // byte 1 shows that dog1.jpg was the file opened.
  TFileStream stream(Path("Dog1.JPG"), fmOpenRead | fmShareDenyNone);
  std::uint8_t byte = 0;
  EXPECT_EQ(stream.Read(&byte, 1), 1);
  EXPECT_EQ(byte, 1);
}

TEST_F(FilesTest, StreamErrorsNameTheFile) {
  try {
    TFileStream stream(Path("missing.bin"), fmOpenRead);
    // FAIL returns from the test at once, so a stream that opens without an error cannot pass
    // unnoticed.
    FAIL();
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Message(), "Cannot open file " + Path("missing.bin"));
  }
  // Failing to create and failing to open raise different classes, which lets callers tell them
  // apart. The folder case needs a check of its own in the stream, since POSIX systems let a
  // directory be opened for reading.
  EXPECT_THROW(TFileStream(Path("no/such/folder/x"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(dir_.string(), fmOpenRead), EFOpenError);
}

TEST_F(FilesTest, UntypedFileErrorsStartWithTheRunTimeLibrarysTextAndSayWhichFileAndWhy) {
  namespace fs = std::filesystem;
  // The execute bits stay set so that the folder can still be entered and paths inside it looked
  // up. Only the missing write bits stop new entries, which is the one failure these cases are
  // after.
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::create_directories(dir_ / "RO");
  fs::permissions(dir_ / "RO", readOnly);
  Write("secret.ssj", {1});
  // Group and others get nothing, so the refusal expected below comes about only when the open
  // runs as a user who does not own the file. The AsOrdinaryUser guard in the loop has to provide
  // that.
  fs::permissions(Path("secret.ssj"), fs::perms::owner_read | fs::perms::owner_write);
  Write("kept.ssj", {1});
  // Nobody has write permission here, while others may read, so the case fails on writing alone.
  fs::permissions(Path("kept.ssj"), fs::perms::owner_read | fs::perms::others_read);
  // The code picks the fixed text at the start of the message: 2 gives "File not found" and 5
  // gives "File access denied". The rest names the path and the reason, so several cases share
  // code 5 and differ only in their endings.
  const struct {
    const char* what;
    std::function<void(TUntypedFile&)> open;
    int code;
    std::string message;
  } cases[] = {
      {"a missing file", [&](TUntypedFile& f) { f.Reset(Path("missing.ssj")); }, 2,
       "File not found: the file " + Path("missing.ssj") + " cannot be opened"},
      {"a folder", [&](TUntypedFile& f) { f.Reset(dir_.string()); }, 5,
       "File access denied: the file " + dir_.string() + " cannot be opened (it is a folder)"},
      {"a file the user may not read",
       [&](TUntypedFile& f) { f.ResetReadOnly(Path("secret.ssj")); }, 5,
       "File access denied: the file " + Path("secret.ssj") +
           " cannot be opened (you may not read it)"},
      {"a file the user may not write", [&](TUntypedFile& f) { f.Rewrite(Path("kept.ssj")); }, 5,
       "File access denied: the file " + Path("kept.ssj") +
           " cannot be written (you may not write to it)"},
      {"a new file in a read-only folder", [&](TUntypedFile& f) { f.Rewrite(Path("RO/x.ssj")); }, 5,
       "File access denied: the file " + Path("RO/x.ssj") +
           " cannot be written (you may not write in the folder " + Path("RO") + ")"},
      {"a file made to replace another in a read-only folder",
       [&](TUntypedFile& f) { f.RewriteTemporary(Path("RO/y.ssj")); }, 5,
       "File access denied: the file " + Path("RO/y.ssj") +
           " cannot be written (you may not write in the folder " + Path("RO") + ")"},
  };
  for (const auto& c : cases) {
    TUntypedFile file;
    try {
      // The guard is declared inside the try block, so it is destroyed before the handler runs.
      // The expectations in the handler therefore run with the test's own rights again.
      const testing_files::AsOrdinaryUser user;
      c.open(file);
      // ADD_FAILURE does not return, unlike FAIL, so one case that opens by mistake does not hide
      // the results of the cases after it.
      ADD_FAILURE() << c.what << " was opened";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), c.code) << c.what;
      EXPECT_EQ(error.Message(), c.message) << c.what;
    }
  }
  try {
    SetCurrentDir(Path("kept.ssj"));
    ADD_FAILURE() << "a file was entered as a folder";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Message(), "File not found: the folder " + Path("kept.ssj") +
                                   " cannot be opened (it is a file, not a folder)");
  }
  // Restores the write permission so that TearDown can delete the folder.
  fs::permissions(dir_ / "RO", fs::perms::owner_all);

  TUntypedFile file;
  file.Rewrite(Path("x.ssj"));
  // Rewrite leaves the file open for both directions: the three bytes written here are read back
  // through the same object, without a Close and Reset between.
  EXPECT_EQ(file.BlockWrite("abc", 3), 3);
  file.Seek(1);
  char buffer[8] = {};
  // After Seek(1) two of the three bytes are left, so a request for 8 returns 2 and raises
  // nothing. The buffer starts as zeros, which ends the string after "bc".
  EXPECT_EQ(file.BlockRead(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer), "bc");
  EXPECT_EQ(file.FileSize(), 3);
  file.Close();
  EXPECT_EQ(InOutErrorText(100), "Read beyond end of file");
  EXPECT_EQ(InOutErrorText(101), "Disk full");
  EXPECT_EQ(InOutErrorText(4), "Too many open files");
  EXPECT_EQ(InOutErrorText(3), "Invalid filename");
  // A code without a text of its own falls back to "I/O error" and the number, so the text is not
  // empty for codes outside the table.
  EXPECT_EQ(InOutErrorText(32), "I/O error 32");
}

// The message of the EInOutError that call raises; a failure when it raises none.
std::string InOutErrorOf(const std::function<void()>& call) {
  try {
    call();
    // ADD_FAILURE lets the function run on to the empty string below, which the caller then
    // compares with the message it expects.
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& error) {
    return error.Message();
  }
  return "";
}

TEST_F(FilesTest, WholeFilesAreReadByTheirExactNamesAndAMissingOneIsNoError) {
  std::vector<std::uint8_t> bytes(20000);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // 251 does not divide the usual block sizes, so a block that is lost, repeated or out of place
    // shifts the pattern and shows. For example, 4096 leaves a remainder of 80, so the second
    // block of that size starts at byte value 80 and not at 0.
    bytes[i] = static_cast<std::uint8_t>(i % 251);  // NULs too, and more than one read's worth
  }
  Write("big.txt", bytes);
  EXPECT_EQ(ReadFileText(Path("big.txt")), std::string(bytes.begin(), bytes.end()));
  // Other programs read the file by that name: another case does not stand in.
  EXPECT_EQ(ReadFileText(Path("BIG.TXT")), std::nullopt);
  EXPECT_EQ(ReadFileText(Path("missing.txt")), std::nullopt);
  // A path that runs through a plain file counts as missing and gives no value. An error is kept
  // for things that exist but cannot be read, as the folder and the protected file below show.
  EXPECT_EQ(ReadFileText(Path("big.txt/under")), std::nullopt);

  Write("secret.txt", {1});
  std::filesystem::permissions(Path("secret.txt"), std::filesystem::perms::owner_read);
  // The guard lasts until the end of the test body. TearDown runs after the body has returned, so
  // the clean-up has the normal rights again.
  const testing_files::AsOrdinaryUser user;
  EXPECT_EQ(InOutErrorOf([&] { ReadFileText(dir_.string()); }),
            "File access denied: the file " + dir_.string() + " cannot be read (it is a folder)");
  EXPECT_EQ(
      InOutErrorOf([&] { ReadFileText(Path("secret.txt")); }),
      "File access denied: the file " + Path("secret.txt") + " cannot be read (permission denied)");
}

TEST_F(FilesTest, AReplacedFileIsTheOldOneOrTheNewOneAndKeepsItsMode) {
  namespace fs = std::filesystem;
  // The name does not exist yet, so replacing has to work as creating too.
  ReplaceFileText(Path("new.txt"), "new");
  EXPECT_EQ(ReadFileText(Path("new.txt")), "new");

  Write("kept.txt", {'o', 'l', 'd'});
  // This is mode 0640. Under the common umask 022 a new file would get 0644, so finding 0640 after
  // the replacement shows that the mode was carried over from the old file.
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(Path("kept.txt"), mode);
  // An empty text must leave an empty file, not remove it: ReadFileText has to return an empty
  // string here, which differs from the no-value result for a missing file.
  ReplaceFileText(Path("kept.txt"), "");
  EXPECT_EQ(ReadFileText(Path("kept.txt")), "");
  EXPECT_EQ(fs::status(Path("kept.txt")).permissions(), mode);

  // A link of that name is replaced; the file it led to stays as it was.
  Write("target.txt", {'t'});
  fs::create_symlink(Path("target.txt"), Path("link.txt"));
  ReplaceFileText(Path("link.txt"), "mine");
  EXPECT_FALSE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(ReadFileText(Path("link.txt")), "mine");
  EXPECT_EQ(ReadFileText(Path("target.txt")), "t");

  // Where it cannot be put in place, the old one stays whole and nothing is left beside it.
  fs::create_directories(dir_ / "RO");
  Write("RO/old.txt", {'o'});
  // Without write permission on the folder nothing can be created or renamed in it, although
  // old.txt itself can still be read.
  fs::permissions(dir_ / "RO", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  {
    // The inner block ends the guard before the old content is read and the permissions are
    // restored below, since an ordinary user might not be allowed to change them.
    const testing_files::AsOrdinaryUser user;
    EXPECT_EQ(InOutErrorOf([&] { ReplaceFileText(Path("RO/old.txt"), "new"); }),
              "File access denied: the file " + Path("RO/old.txt") +
                  " cannot be written (permission denied)");
  }
  EXPECT_EQ(ReadFileText(Path("RO/old.txt")), "o");
  fs::permissions(dir_ / "RO", fs::perms::owner_all);
  // The folder has a child, so if the failed replacement removed or emptied the folder, the
  // listing at the end would show it.
  fs::create_directories(dir_ / "folder" / "in");
  EXPECT_EQ(
      InOutErrorOf([&] { ReplaceFileText(Path("folder"), "new"); }),
      "File access denied: the file " + Path("folder") + " cannot be written (it is a folder)");
  std::vector<std::string> names;
  // The walk covers the subfolders too, so a temporary file left behind by any of the replacements
  // would appear as an extra name, whether in the test folder or in RO.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    names.push_back(entry.path().lexically_relative(dir_).string());
  }
  // The order in which a directory is walked is not specified, so the names are sorted before the
  // comparison. Capitals come first in byte order, which puts RO ahead of folder.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"RO", "RO/old.txt", "folder", "folder/in", "kept.txt",
                                             "link.txt", "new.txt", "target.txt"}));
}

TEST_F(FilesTest, FoldersAreMadeWithTheirParents) {
  namespace fs = std::filesystem;
  CreateDirWithParents(Path("a/b/c"));
  // Both an existing folder and a trailing slash are accepted without an error, so callers need
  // not check first.
  CreateDirWithParents(Path("a/b/c/"));  // there already
  EXPECT_TRUE(fs::is_directory(Path("a/b/c")));

  // The first folder that cannot be made is named.
  Write("file", {1});
  // The call asks for file/sub, but the message names "file", the first part of the path that
  // stops it. Reporting the full path would send the user to the wrong place.
  EXPECT_EQ(InOutErrorOf([&] { CreateDirWithParents(Path("file/sub")); }),
            "File not found: the folder " + Path("file") +
                " cannot be made (it is a file, not a folder)");
  // The folder a can be entered but not written to, so a/new is the first step that fails. The
  // message must stop there and not mention a/new/deeper.
  fs::permissions(Path("a"), fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  {
    const testing_files::AsOrdinaryUser user;
    EXPECT_EQ(
        InOutErrorOf([&] { CreateDirWithParents(Path("a/new/deeper")); }),
        "File access denied: the folder " + Path("a/new") + " cannot be made (permission denied)");
  }
  fs::permissions(Path("a"), fs::perms::owner_all);
}

TEST(MemoryStream, ReadsWritesAndSeeks) {
  TMemoryStream stream;
  stream.WriteBuffer("hello", 5);
  EXPECT_EQ(stream.Size(), 5);
  // Writing leaves the position at the end, so it has to be moved before anything can be read.
  // From position 1 a request for 8 bytes gives the 4 that are left, and at the end a read gives 0
  // without an error.
  stream.SetPosition(1);
  char out[8] = {};
  EXPECT_EQ(stream.Read(out, 8), 4);
  EXPECT_EQ(std::string(out), "ello");
  EXPECT_EQ(stream.Read(out, 1), 0);
  stream.SetPosition(0);
  // ReadBuffer demands the full count: asking for 6 of the 5 bytes raises, where Read would return
  // 5.
  EXPECT_THROW(stream.ReadBuffer(out, 6), EReadError);
}

TEST(RandomNumbers, StayInRangeAndRepeatWithASeed) {
  // The same seed must give the same 50 numbers. The first run is kept and compared item by item
  // after the seed is set again, with no other use of the generator in between.
  SetRandSeed(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) {
    const int value = Random(7);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 7);
    first.push_back(value);
  }
  SetRandSeed(42);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(Random(7), first[i]);
  // A range of zero or less gives 0 and does not raise, so a caller may pass the size of an empty
  // list, but must not then use the 0 as an index.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1), 0);
}

// ---- Windows bitmaps ----

namespace {

// Appends the low byte first, as bitmap files store numbers: 0x1234 becomes 0x34, 0x12. The casts
// drop whatever does not fit in the 16 bits.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low byte first as well. Negative numbers arrive here already cast to unsigned, so a height of -1
// is stored as four 0xFF bytes, which a reader takes as -1 again.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A bitmap file with a 40-byte header; rows as stored (bottom row first unless topDown).
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits,
                                  const std::vector<std::uint32_t>& palette,
                                  const std::vector<std::vector<std::uint8_t>>& rows,
                                  bool topDown = false) {
  // Rows are padded to a multiple of four bytes. Three pixels of 8 bits are 24 bits, (24 + 31) /
  // 32 is 1, so the row takes 4 bytes; two pixels of 24 bits are 48 bits, which gives 2 units and
  // 8 bytes.
  const std::uint32_t rowBytes = ((width * bits + 31) / 32) * 4;
  const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, offset + rowBytes * height);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(topDown ? -height : height));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  // These are the last six fields of the header, starting with the compression, where 0 means
  // plain pixels. The fifth, index 4, is the number of palette colours, and the others stay zero.
  for (int i = 0; i < 6; ++i)
    Put32(out, i == 4 ? static_cast<std::uint32_t>(palette.size()) : 0);
  for (std::uint32_t entry : palette)
    Put32(out, entry);  // 0x00RRGGBB as stored: B, G, R, 0
  for (auto row : rows) {
    // The row is a copy, so padding it does not touch the caller's data. Rows given too short are
    // filled with zero pixels as well, which lets a test write {1, 2, 3} for a row of two 24-bit
    // pixels.
    row.resize(rowBytes, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Any bitmap file: the header size (12, 40, 108, 124), compression, masks and raw pixel data.
struct BmpLayout {
  int width = 0;
  int height = 0;  // negative: top-down
  int bits = 24;
  int headerSize = 40;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;  // behind a 40-byte header, or inside a larger one
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> data;
};

// Header and palette are built first in buffers of their own, because the file header in front of
// them has to state where the pixel data starts. Nothing here checks that the fields agree with
// each other, so the same function also builds the damaged files.
std::vector<std::uint8_t> MakeBmpFile(const BmpLayout& layout) {
  std::vector<std::uint8_t> header;
  // The 12-byte header stores width and height in 16 bits and has no field for compression or the
  // number of colours. A layout that uses it can therefore not express either of them.
  if (layout.headerSize == 12) {
    Put32(header, 12);
    Put16(header, static_cast<unsigned>(layout.width));
    Put16(header, static_cast<unsigned>(layout.height));
    Put16(header, 1);
    Put16(header, static_cast<unsigned>(layout.bits));
  } else {
    Put32(header, static_cast<std::uint32_t>(layout.headerSize));
    Put32(header, static_cast<std::uint32_t>(layout.width));
    Put32(header, static_cast<std::uint32_t>(layout.height));
    Put16(header, 1);
    Put16(header, static_cast<unsigned>(layout.bits));
    Put32(header, layout.compression);
    // The compression has been written already, so here the number of colours is at index 3 of the
    // five remaining fields.
    for (int i = 0; i < 5; ++i)
      Put32(header, i == 3 ? static_cast<std::uint32_t>(layout.palette.size()) : 0);
    // With a 40-byte header the masks follow it as extra bytes. They are put in the same buffer,
    // so the data offset moves with them: three masks and no palette give 14 + 40 + 12 = 66.
    if (layout.headerSize == 40) {
      for (auto m : layout.masks)
        Put32(header, m);
    } else {
      // Larger headers have fixed places for four masks, red, green, blue and alpha, so absent
      // ones are written as zeros. The resize then fills the header with zeros up to its stated
      // 108 or 124 bytes.
      for (std::size_t i = 0; i < 4; ++i)
        Put32(header, i < layout.masks.size() ? layout.masks[i] : 0);
      header.resize(static_cast<std::size_t>(layout.headerSize) +
                        4 * (layout.headerSize == 40 ? layout.masks.size() : 0),
                    0);
    }
  }
  std::vector<std::uint8_t> table;
  // An entry 0x00RRGGBB is stored as blue, green, red. The 12-byte header uses three bytes per
  // colour, the others add a fourth zero byte; a wrong size here would shift all the colours after
  // the first.
  for (std::uint32_t entry : layout.palette) {
    table.push_back(static_cast<std::uint8_t>(entry));
    table.push_back(static_cast<std::uint8_t>(entry >> 8));
    table.push_back(static_cast<std::uint8_t>(entry >> 16));
    if (layout.headerSize != 12)
      table.push_back(0);
  }
  // For the 8-bit file with the 12-byte header and four grays this is 14 + 12 + 4 * 3 = 38.
  const auto offset = static_cast<std::uint32_t>(14 + header.size() + table.size());
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, offset + static_cast<std::uint32_t>(layout.data.size()));
  Put32(out, 0);
  Put32(out, offset);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), layout.data.begin(), layout.data.end());
  return out;
}

TBitmap LoadBmp(const std::vector<std::uint8_t>& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // Writing has left the position at the end, and the bitmap loads from the current position, so
  // without this step it would find no data. Load errors pass through to the caller, which the
  // tests of damaged files rely on.
  stream.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  return bitmap;
}

}  // namespace

TEST(BitmapLoad, TwentyFourBitRowsAreBottomUp) {
  // 2 x 2: bottom row red, green; top row blue, white.
  const TBitmap bitmap =
      LoadBmp(MakeBmp(2, 2, 24, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}));
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 2);
  // Here y counts from the top, while the file starts with the bottom row, so the first stored row
  // is read back at y = 1. Its first three bytes 0, 0, 255 are blue, green and red, which makes
  // that pixel red.
  const auto pixel = [&](int x, int y) { return bitmap.Pixels().ColorAt(x, y); };
  EXPECT_EQ(pixel(0, 1), clRed);
  EXPECT_EQ(pixel(1, 1), clLime);
  EXPECT_EQ(pixel(0, 0), clBlue);
  EXPECT_EQ(pixel(1, 0), clWhite);
  EXPECT_EQ(bitmap.TransparentColor(), clRed);  // bottom-left
  EXPECT_EQ(bitmap.Palette(), 0u);
}

// The negative height in the file makes the first stored row the top one, so pixel (0, 0) has
// index 1 and takes the colour 0x123456. Three one-byte pixels also need one byte of padding, so a
// reader that ignores it would take the second row from the wrong place.
TEST(BitmapLoad, EightBitUsesItsPaletteAndTopDownRows) {
  const TBitmap bitmap =
      LoadBmp(MakeBmp(3, 2, 8, {0x000000, 0x123456, 0xFFFF00}, {{1, 2, 0}, {2, 2, 1}}, true));
  const auto pixel = [&](int x, int y) { return bitmap.Pixels().ColorAt(x, y); };
  EXPECT_EQ(pixel(0, 0), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(pixel(1, 0), clYellow);
  EXPECT_EQ(pixel(2, 0), clBlack);
  EXPECT_EQ(pixel(2, 1), RGB(0x12, 0x34, 0x56));
  EXPECT_NE(bitmap.Palette(), 0u);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
}

// Each kind of file, with the pixels it must give (as rows of 0x00RRGGBB, top row first).
TEST(BitmapLoad, EveryKindUsersHave) {
  const std::vector<std::uint32_t> grays = {0x000000, 0x404040, 0x808080, 0xFFFFFF};
  std::vector<std::uint32_t> sixteen;
  // Entry i repeats the digit i in all six places, so each index in the 4-bit data can be read off
  // its expected colour: index 8 gives 0x888888.
  for (std::uint32_t i = 0; i < 16; ++i)
    sixteen.push_back(i * 0x111111);
  // In the 1-bit case the highest bit is the leftmost pixel: 0b10100000, 0b01000000 sets pixels 0,
  // 2 and 9 of the bottom row. In 5-5-5 the bytes 0x00, 0x7C are 0x7C00, red at 31 of 31, which
  // must widen to 255. The delta in the RLE8 case skips pixels that no code ever sets, and they
  // must come out as colour 0. The RLE4 row holds a run of three and a literal of three, so the
  // sixth pixel falls beyond the width of 5 and must be dropped.
  const struct {
    const char* what;
    BmpLayout layout;
    std::vector<std::vector<std::uint32_t>> rows;
  } cases[] = {
      {"1-bit",
       {.width = 10,
        .height = 2,
        .bits = 1,
        .palette = {0x0000FF, 0xFFFF00},
        .data = {0b10100000, 0b01000000, 0, 0, 0b11000000, 0, 0, 0}},
       {{0xFFFF00, 0xFFFF00, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
         0x0000FF},
        {0xFFFF00, 0x0000FF, 0xFFFF00, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
         0xFFFF00}}},
      {"4-bit",
       {.width = 3, .height = 1, .bits = 4, .palette = sixteen, .data = {0x1F, 0x80, 0, 0}},
       {{0x111111, 0xFFFFFF, 0x888888}}},
      {"16-bit 5-5-5",
       {.width = 2, .height = 1, .bits = 16, .data = {0x00, 0x7C, 0x1F, 0x00}},
       {{0xFF0000, 0x0000FF}}},
      {"16-bit 5-6-5 masks",
       {.width = 2,
        .height = 1,
        .bits = 16,
        .compression = 3,
        .masks = {0xF800, 0x07E0, 0x001F},
        .data = {0xE0, 0x07, 0x00, 0xF8}},
       {{0x00FF00, 0xFF0000}}},
      {"32-bit",
       {.width = 1, .height = 2, .bits = 32, .data = {3, 2, 1, 0, 0x30, 0x20, 0x10, 0}},
       {{0x102030}, {0x010203}}},
      {"32-bit masks in a V5 header, top-down",
       {.width = 2,
        .height = -1,
        .bits = 32,
        .headerSize = 124,
        .compression = 3,
        .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
        .data = {1, 2, 3, 9, 4, 5, 6, 9}},
       {{0x010203, 0x040506}}},
      {"24-bit V4 header",
       {.width = 1, .height = 1, .bits = 24, .headerSize = 108, .data = {1, 2, 3, 0}},
       {{0x030201}}},
      {"core header 8-bit",
       {.width = 2,
        .height = 1,
        .bits = 8,
        .headerSize = 12,
        .palette = grays,
        .data = {3, 1, 0, 0}},
       {{0xFFFFFF, 0x404040}}},
      {"RLE8: runs, literal, end of line, delta, end of bitmap",
       {.width = 4,
        .height = 3,
        .bits = 8,
        .compression = 1,
        .palette = grays,
        .data = {3, 2, 0, 0,        // bottom row: three of colour 2, end of line
                 0, 3, 1, 3, 1, 0,  // literal 1 3 1 (padded), row 1
                 0, 0,              // end of line
                 0, 2, 2, 0,        // move right 2 on the top row
                 1, 3, 0, 1}},      // one of colour 3, end of bitmap
       {{0x000000, 0x000000, 0xFFFFFF, 0x000000},
        {0x404040, 0xFFFFFF, 0x404040, 0x000000},
        {0x808080, 0x808080, 0x808080, 0x000000}}},
      {"RLE4: alternating runs and an odd literal",
       {.width = 5,
        .height = 1,
        .bits = 4,
        .compression = 2,
        .palette = sixteen,
        .data = {3, 0x1F, 0, 3, 0x23, 0x40, 0, 1}},
       {{0x111111, 0xFFFFFF, 0x111111, 0x222222, 0x333333}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TBitmap bitmap = LoadBmp(MakeBmpFile(c.layout));
    // The sizes are asserted before the pixels because the loops below take their limits from the
    // expected rows, and a smaller bitmap would be read outside its area.
    ASSERT_EQ(bitmap.Height(), static_cast<int>(c.rows.size()));
    ASSERT_EQ(bitmap.Width(), static_cast<int>(c.rows[0].size()));
    for (std::size_t y = 0; y < c.rows.size(); ++y)
      for (std::size_t x = 0; x < c.rows[y].size(); ++x)
        EXPECT_EQ(bitmap.Pixels().Pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF,
                  c.rows[y][x])
            << x << "," << y;
  }
}

TEST(BitmapLoad, DamagedRunLengthFiles) {
  const std::vector<std::uint32_t> two = {0, 0xFFFFFF};
  // The first three end too soon: a run without its colour, a literal of four with two bytes
  // present, and a row without an end of bitmap. The next two combine run-length data with a
  // negative height or the wrong bit count. The 60000 x 60000 case asks for 3.6 billion pixels on
  // the strength of two bytes of data, so it must be refused.
  const struct {
    const char* what;
    BmpLayout layout;
  } cases[] = {
      {"ends inside a run",
       {.width = 4, .height = 2, .bits = 8, .compression = 1, .palette = two, .data = {2}}},
      {"ends inside a literal",
       {.width = 4,
        .height = 2,
        .bits = 8,
        .compression = 1,
        .palette = two,
        .data = {0, 4, 1, 1}}},
      {"ends inside a row",
       {.width = 4, .height = 2, .bits = 8, .compression = 1, .palette = two, .data = {2, 1}}},
      {"top-down",
       {.width = 4, .height = -2, .bits = 8, .compression = 1, .palette = two, .data = {0, 1}}},
      {"RLE8 on 4 bits",
       {.width = 4, .height = 2, .bits = 4, .compression = 1, .palette = two, .data = {0, 1}}},
      {"too many pixels for its bytes",
       {.width = 60000,
        .height = 60000,
        .bits = 8,
        .compression = 1,
        .palette = two,
        .data = {0, 1}}},
      {"embedded PNG", {.width = 4, .height = 2, .bits = 0, .compression = 5, .data = {0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(LoadBmp(MakeBmpFile(c.layout)), EInvalidGraphic);
  }
}

TEST(BitmapLoad, SaveThenLoadKeepsThePixels) {
  TBitmap original;
  original.SetSize(5, 3);
  original.Canvas()->Brush.Color = RGB(10, 20, 30);
  original.Canvas()->FillRect(Rect(0, 0, 5, 3));
  original.Canvas()->SetPixel(4, 0, RGB(200, 100, 50));
  TMemoryStream stream;
  original.SaveToStream(stream);
  // The file is written with 24 bits per pixel: five pixels are 15 bytes, padded to 16, times
  // three rows, after the 14 and 40 bytes of the headers. That makes 102.
  EXPECT_EQ(stream.Size(), 14 + 40 + 16 * 3);
  stream.SetPosition(0);
  TBitmap copy;
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.Pixels(), original.Pixels());
}

TEST(BitmapLoad, DamagedFilesRaiseAndKeepThePreviousPicture) {
  // The short rows are padded by MakeBmp, so this is a complete file of 14 + 40 + 2 * 8 = 70
  // bytes. The damaged versions start from it and differ in one byte or in length, so a refusal
  // can be put down to that one change.
  const std::vector<std::uint8_t> good = MakeBmp(2, 2, 24, {}, {{1, 2, 3}, {4, 5, 6}});
  auto patched = [&](std::size_t at, std::uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  auto cut = [&](std::size_t size) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + size);
  };
  // The offsets count from the start of the file: the data offset is at 10 to 13, the header size
  // at 14, the width at 18 to 21, the bit count at 28 and the compression at 30, low byte first.
  // Setting byte 21 to 0x7F turns the width 2 into 0x7F000002, and setting byte 18 to 0 makes it
  // zero.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not BM", patched(0, 'X')},
      {"cut in the header", cut(30)},
      {"cut in the pixels", cut(good.size() - 1)},
      {"zero width", patched(18, 0)},
      {"unknown header size", patched(14, 41)},
      {"bit count 7", patched(28, 7)},
      {"huge width", patched(21, 0x7F)},
      {"data offset past the end", patched(13, 0x7F)},
      {"unknown compression", patched(30, 9)},
  };
  // One bitmap goes through all the cases, so its width of 2 after each failure shows that a load
  // changes the picture only once the data has proved valid.
  TBitmap bitmap = LoadBmp(good);
  for (const auto& c : cases) {
    TMemoryStream stream;
    stream.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
    stream.SetPosition(0);
    try {
      bitmap.LoadFromStream(stream);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const EInvalidGraphic& error) {
      EXPECT_NE(std::string(error.what()).find("Bitmap image is not valid"), std::string::npos)
          << c.what;
    }
    EXPECT_EQ(bitmap.Width(), 2) << c.what;
  }
}

TEST(PictureRegistry, LoadsByExtensionInAnyCase) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string name = (dir / ("lumora-reg-" + std::to_string(::getpid()) + ".BmP")).string();
  TBitmap bitmap;
  bitmap.SetSize(4, 2);
  bitmap.SaveToFile(name);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  picture.LoadFromFile(name);
  EXPECT_EQ(picture.Width(), 4);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
  // A successful load must report exactly one change, however many steps it takes inside, since
  // the owner repaints or recalculates on this event.
  EXPECT_EQ(changes, 1);
  std::ofstream(name + ".txt") << "not a picture";
  EXPECT_THROW(picture.LoadFromFile(name + ".txt"), EInvalidGraphic);
  // A missing file and a file that is not a picture raise different classes, and neither may
  // disturb the picture loaded before.
  EXPECT_THROW(picture.LoadFromFile(name + ".none"), EFOpenError);
  EXPECT_EQ(picture.Width(), 4);
  // The first bytes decide over the name: a bitmap named .txt is a bitmap.
  std::filesystem::rename(name, name + ".txt");
  picture.LoadFromFile(name + ".txt");
  EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
  std::filesystem::remove(name + ".txt");
}

// ---- errors reach the error box, and the program goes on ----

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/Backend.h"

namespace {
struct BoxRecorder {
  BoxRecorder() {
    saved_ = Application->MessageBoxHandler;
    // The handler captures this, so the recorder must stay where it is and not be copied while it
    // is installed. The destructor puts the former handler back before the list of boxes goes
    // away. Recorders that overlap have to end in reverse order, which scopes ensure.
    Application->MessageBoxHandler = [this](const TMessageBoxRequest& box) {
      boxes.push_back(box);
      // The answer is mrOk whichever buttons were offered, which is why the Yes/No question in a
      // later test also returns mrOk.
      return mrOk;
    };
  }
  ~BoxRecorder() { Application->MessageBoxHandler = saved_; }
  std::vector<TMessageBoxRequest> boxes;

 private:
  std::function<TModalResult(const TMessageBoxRequest&)> saved_;
};
}  // namespace

TEST(ErrorGuard, HandlerExceptionsAreShownAndTheRestIsSkipped) {
  BoxRecorder recorder;
  TForm* form = nullptr;
  Application->CreateForm(form);
  bool after = false;
  // Qt does not support exceptions passing through its event delivery, so the form has to catch
  // this one before it returns to Qt and turn it into an error box. Code 5 without a file name
  // gives just the fixed text.
  form->OnMouseDown = [&](TMouseButton, TShiftState, int, int) {
    throw EInOutError(5);
    after = true;
  };
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers the press directly and returns when it has been handled, so the box is
  // already recorded on the next line and no waiting is needed.
  QCoreApplication::sendEvent(form, &press);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].Text, "File access denied");
  EXPECT_EQ(recorder.boxes[0].Type, TMsgDlgType::mtError);
  EXPECT_FALSE(after);
  form->Release();
}

TEST(ErrorGuard, TimerKeepsTickingAfterAFailedTick) {
  BoxRecorder recorder;
  TTimer timer(nullptr);
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&] {
    if (++ticks == 1)
      throw Exception("first tick failed");
  };
  // Only the first tick throws, so reaching three ticks shows that the failure did not stop the
  // timer, and the single box shows that the later ticks ran normally.
  EXPECT_TRUE(keys::WaitFor([&] { return ticks >= 3; }));
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].Text, "first tick failed");
  timer.SetEnabled(false);
  // The count is taken after the timer is switched off, and events are then handled for a while
  // longer. At an interval of 1, a timer still running would have raised it.
  const int stopped = ticks;
  keys::HandleEventsFor(30);
  EXPECT_EQ(ticks, stopped);
}

TEST(ErrorGuard, ATimerKeepsTickingWhileItsErrorBoxIsOpen) {
  const auto saved = Application->MessageBoxHandler;
  int ticks = 0;
  int boxes = 0;
  // -1 stands for a box that has not closed yet. The wait at the end of the test watches for a
  // value of 0 or more.
  int ticksWhileOpen = -1;
  Application->MessageBoxHandler = [&](const TMessageBoxRequest&) {
    ++boxes;
    // The first tick raises the first error, so ticks is 1 when the box opens and the wait runs
    // until it is 4. The second tick fails in that time: if it opened another box, this handler
    // would be entered again and boxes would reach 2.
    const int atOpen = ticks;
    keys::WaitFor([&] { return ticks >= atOpen + 3; });  // the box's own loop, as on screen
    ticksWhileOpen = ticks - atOpen;
    return mrOk;
  };
  TTimer timer(nullptr);
  timer.SetInterval(1);
  timer.OnTimer = [&] {
    ++ticks;
    if (ticks <= 2) {
      throw Exception("tick " + std::to_string(ticks) + " failed");
    }
  };
  EXPECT_TRUE(keys::WaitFor([&] { return ticksWhileOpen >= 0; }));
  timer.SetEnabled(false);
  EXPECT_GE(ticksWhileOpen, 3);
  EXPECT_EQ(boxes, 1);  // the second failure, while the box was open, went to standard error
  // The handler refers to local variables of this test, so it must be replaced before they go out
  // of scope.
  Application->MessageBoxHandler = saved;
}

TEST(MessageBoxes, CaptionFollowsTheKind) {
  BoxRecorder recorder;
  // The mrOk comes from the recorder, not from the two buttons offered. What matters is that
  // MessageDlg hands back the handler's answer and passes the caption, buttons and help number on
  // in the request.
  EXPECT_EQ(MessageDlg("Sure?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0), mrOk);
  MessageDlg("Bad", TMsgDlgType::mtError, mbOK, 0);
  MessageDlg("Done", TMsgDlgType::mtInformation, mbOK | mbHelp, 310);
  ASSERT_EQ(recorder.boxes.size(), 3u);
  EXPECT_EQ(recorder.boxes[0].Caption, "Confirm");
  EXPECT_EQ(recorder.boxes[0].Buttons, mbYes | mbNo);
  EXPECT_EQ(recorder.boxes[1].Caption, "Error");
  EXPECT_EQ(recorder.boxes[2].Caption, "Information");
  EXPECT_EQ(recorder.boxes[2].HelpContext, 310);
}

TEST(ModalForms, TheHandlerAnswersAndTheResultComesBack) {
  auto saved = Application->ModalFormHandler;
  TForm* dialog = nullptr;
  Application->CreateForm(dialog);
  bool shown = false;
  dialog->OnShow = [&] { shown = true; };
  // The handler takes the place of the dialog's own event loop: ShowModal still runs OnShow, calls
  // it, and returns the modal result found on the form afterwards.
  Application->ModalFormHandler = [&](TForm& form) {
    EXPECT_EQ(&form, dialog);
    form.SetModalResult(mrOk);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(shown);
  // This handler leaves the result alone. ShowModal must then return mrCancel, so the mrOk of the
  // first run may not survive into the second.
  Application->ModalFormHandler = [](TForm&) {};
  EXPECT_EQ(dialog->ShowModal(), mrCancel);  // closed without an answer
  Application->ModalFormHandler = saved;
  dialog->Release();
}

TEST(Alignment, ClientFillsWhatTopAndBottomLeave) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 300, 200);
  auto* bottom = new TPanel(form);
  bottom->SetHeight(20);
  bottom->SetAlign(TAlign::alBottom);
  auto* client = new TPanel(form);
  client->SetAlign(TAlign::alClient);
  // The bottom panel takes 20 of the 200 pixels and the client panel gets the remaining 180,
  // although it was created later. At a form height of 100 the same rule leaves 80, without any
  // call to the panels.
  EXPECT_EQ(client->ClientRect(), Rect(0, 0, 300, 180));
  EXPECT_EQ(bottom->Top(), 180);
  client->SetLeft(50);  // an aligned control does not move
  EXPECT_EQ(client->Left(), 0);
  form->SetBounds(0, 0, 400, 100);
  EXPECT_EQ(client->Width(), 400);
  EXPECT_EQ(client->Height(), 80);
  form->Release();
}

// ---- keys in dialogs, driven by real key events ----

#include "qt/FileCtrl.h"
#include "qt/StdCtrls.h"
#include "tests/KeyDriver.h"

#include <QDir>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBrowser>

#include "qt/Help.h"

namespace {

// A dialog as the builder lays them out: a name box, a button of its own, OK and Cancel.
struct KeyDialog {
  explicit KeyDialog(bool withCancel = true) {
    Application->CreateForm(form);
    form->SetBounds(0, 0, 300, 160);
    // The tab order is the order of creation: edit, other, ok, cancel. The tests count on it, for
    // example three Tabs from the name box reach the cancel button, so a control put in between
    // would change what their keys press.
    edit = new TEdit(form);
    edit->SetBounds(10, 10, 150, 22);
    other = new TButton(form);
    other->SetBounds(10, 40, 80, 25);
    other->SetCaption("&Other");
    // mrRetry belongs to this button alone, so the dialog's result tells which of the three
    // buttons was pressed.
    other->ModalResult = mrRetry;
    ok = new TBitBtn(form);
    ok->SetBounds(10, 120, 80, 25);
    ok->SetKind(TBitBtnKind::bkOK);
    if (withCancel) {
      cancel = new TBitBtn(form);
      cancel->SetBounds(100, 120, 80, 25);
      cancel->SetKind(TBitBtnKind::bkCancel);
    }
  }
  ~KeyDialog() { form->Release(); }
  TModalResult Run(const std::function<void(TForm&)>& script) {
    TModalResult result = mrNone;
    // ShowModal blocks until the dialog closes, so the script has to run from within its event
    // loop, and WithModalOnScreen takes care of that. The result is stored through a reference and
    // is complete when the call returns.
    keys::WithModalOnScreen([&] { result = form->ShowModal(); }, script);
    return result;
  }
  TForm* form = nullptr;
  TEdit* edit = nullptr;
  TButton* other = nullptr;
  TBitBtn* ok = nullptr;
  TBitBtn* cancel = nullptr;
};

}  // namespace

TEST(DialogKeys, TableOfKeysAndTheButtonsTheyPress) {
  const struct {
    const char* what;
    bool withCancel;
    std::vector<Qt::Key> keys;
    TModalResult result;
  } cases[] = {
      {"Enter in the name box presses the default button", true, {Qt::Key_Return}, mrOk},
      {"keypad Enter too", true, {Qt::Key_Enter}, mrOk},
      {"Esc presses the cancel button", true, {Qt::Key_Escape}, mrCancel},
      {"Enter on a focused button presses that button",
       true,
       {Qt::Key_Tab, Qt::Key_Return},
       mrRetry},
      {"Space on a focused button presses it", true, {Qt::Key_Tab, Qt::Key_Space}, mrRetry},
      {"Enter on the focused cancel button cancels",
       true,
       {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return},
       mrCancel},
      {"Esc without a cancel button acts as the close box", false, {Qt::Key_Escape}, mrCancel},
  };
  for (const auto& c : cases) {
    // A new dialog for each case, so that text, focus and result of the one before cannot have an
    // effect.
    KeyDialog dialog(c.withCancel);
    bool typedIntoName = false;
    const TModalResult result = dialog.Run([&](TForm& form) {
      keys::Type(&form, "ab");  // the first control in tab order has the focus
      // Read while the dialog is open and checked after it has closed. Typing without setting the
      // focus first shows that the name box has it from the start, which the Tab counts in the
      // table take for granted.
      typedIntoName = dialog.edit->Text() == "ab";
      for (const Qt::Key key : c.keys) {
        keys::Press(&form, key);
      }
    });
    EXPECT_TRUE(typedIntoName) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
  }
}

TEST(DialogKeys, NamedFirstControlAndDisabledDefault) {
  KeyDialog dialog;
  dialog.other->SetFocus();  // the form names its first focus before it shows
  // With the default button disabled, Enter in the name box has nothing to press. The result must
  // still be mrNone afterwards, and it takes the Esc that follows to close the dialog.
  dialog.ok->SetEnabled(false);
  bool firstWasNamed = false;
  const TModalResult result = dialog.Run([&](TForm& form) {
    firstWasNamed = dialog.other->Focused();
    keys::Press(&form, Qt::Key_Tab, Qt::ShiftModifier);  // back to the name box
    keys::Press(&form, Qt::Key_Return);                  // a disabled default does nothing
    EXPECT_EQ(form.ModalResult(), mrNone);
    keys::Press(&form, Qt::Key_Escape);
  });
  EXPECT_TRUE(firstWasNamed);
  EXPECT_EQ(result, mrCancel);
}

TEST(DialogKeys, FileListFollowsTheArrowsAndFolderListOpensOnEnter) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lumora-keys-" + std::to_string(::getpid()));
  fs::create_directories(dir / "SUB");
  for (const char* name : {"A.SSJ", "B.SSJ", "C.TXT"}) {
    std::ofstream(dir / name) << "x";
  }
  // The current folder belongs to the whole process, and the folder controls work with it. It is
  // set back to this one at the end, before the test folder is deleted.
  const std::string start = GetCurrentDir();
  KeyDialog dialog;
  auto* folders = new TDirectoryListBox(dialog.form);
  folders->SetBounds(170, 10, 120, 60);
  auto* files = new TFileListBox(dialog.form);
  files->SetBounds(170, 80, 120, 35);
  // The controls form a chain: opening a folder in the folder list refills the file list, and
  // choosing a file there writes its name into the edit box. The mask leaves C.TXT out, so two
  // files remain to step through.
  folders->FileList = files;
  files->FileEdit = dialog.edit;
  files->SetMask("*.SSJ");
  folders->SetDirectory(dir.string());
  int clicks = 0;
  files->OnClick = [&] { ++clicks; };

  const TModalResult result = dialog.Run([&](TForm& form) {
    files->SetFocus();
    // Nothing is chosen at first, so the first Down goes to the first file and not to the second.
    // Moving by arrow key raises OnClick just as the mouse does, which gives the count of 2.
    keys::Press(&form, Qt::Key_Down);
    EXPECT_EQ(dialog.edit->Text(), "A.SSJ");
    keys::Press(&form, Qt::Key_Down);
    EXPECT_EQ(dialog.edit->Text(), "B.SSJ");
    EXPECT_EQ(files->FileName(), (dir / "B.SSJ").string());
    EXPECT_EQ(clicks, 2);

    folders->SetFocus();
    ASSERT_EQ(folders->Items().back(), "SUB");
    keys::Press(&form, Qt::Key_Down);    // from the open folder to its one subfolder
    keys::Press(&form, Qt::Key_Return);  // opens SUB; the dialog stays
    EXPECT_EQ(folders->Directory(), (dir / "SUB").string());
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_TRUE(files->Items().empty());

    files->SetFocus();
    // The file list has no use for Enter, so the key passes to the default button. The folder list
    // keeps it for opening a folder, which is why the dialog stayed open above.
    keys::Press(&form, Qt::Key_Return);  // from the file list Enter goes on to OK
  });
  EXPECT_EQ(result, mrOk);
  SetCurrentDir(start);
  fs::remove_all(dir);
}

TEST(FolderControls, ListsSortAsPeopleReadAndTheDriveFollowsTheFolder) {
  namespace fs = std::filesystem;
  const testing_files::ScratchFolder scratch("sorting");
  const fs::path& dir = scratch.Path();
  for (const char* name : {"pic10.bmp", "pic2.bmp", "Pic3.bmp", "pic1.bmp", "b.bmp", "a.bmp",
                           "A.bmp", "\xc3\x84pfel.bmp", "zebra.bmp"}) {
    std::ofstream(dir / name) << "x";
  }
  for (const char* name : {"Folder 10", "folder 9",
                           "\xc3\x9c"
                           "ber",
                           "Zoo", "album"}) {
    fs::create_directories(dir / name);
  }
  fs::create_directories(dir / "private");
  // Only the owner has rights here, so opening this folder as an ordinary user is refused further
  // down.
  fs::permissions(dir / "private", fs::perms::owner_all);
  KeyDialog dialog;
  auto* drives = new TDriveComboBox(dialog.form);
  auto* folders = new TDirectoryListBox(dialog.form);
  auto* files = new TFileListBox(dialog.form);
  // The link between drive box and folder list runs both ways: choosing a drive moves the folder,
  // and opening a folder updates the drive. Each side has to cope with the other's update without
  // starting it over.
  drives->DirList = folders;
  folders->DriveCombo = drives;
  folders->FileList = files;
  folders->SetDirectory(dir.string());
  // Numbers inside names compare by value, so pic2 comes before pic10. Case matters only between
  // names that are otherwise equal, as with A.bmp and a.bmp, and the letter with two dots sorts
  // with its base letter and not after z.
  EXPECT_EQ(files->Items(),
            (std::vector<std::string>{"A.bmp", "a.bmp", "\xc3\x84pfel.bmp", "b.bmp", "pic1.bmp",
                                      "pic2.bmp", "Pic3.bmp", "pic10.bmp", "zebra.bmp"}));
  const std::vector<std::string> items = folders->Items();
  // The list shows the open folder's path first and its subfolders after it. The depth of the
  // temporary folder varies between systems, so the six subfolders are counted from the end.
  const std::vector<std::string> subfolders(items.end() - 6, items.end());
  EXPECT_EQ(subfolders, (std::vector<std::string>{"album", "folder 9", "Folder 10", "private",
                                                  "\xc3\x9c"
                                                  "ber",
                                                  "Zoo"}));
  EXPECT_EQ(drives->Drive(), DriveOf(dir.string()));

  // A folder the user may not open is named, with the reason; the lists stay.
  try {
    const testing_files::AsOrdinaryUser user;
    folders->SetDirectory((dir / "private").string());
    ADD_FAILURE() << "a private folder was opened";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Message(), "File access denied: the folder " + (dir / "private").string() +
                                   " cannot be opened (you may not open it)");
  }
  EXPECT_EQ(folders->Directory(), dir.string());

  const std::string home = QDir::homePath().toStdString();
  // The check needs a home folder that is a drive entry of its own and does not contain the
  // scratch folder. Otherwise both folders would give the same drive and the switch would prove
  // nothing, so it is left out.
  if (home != "/" && DriveOf(dir.string()) != home) {
    folders->SetDirectory(home);
    EXPECT_EQ(drives->Drive(), home);
    folders->SetDirectory(dir.string());
    EXPECT_EQ(drives->Drive(), DriveOf(dir.string()));
  }
}

TEST(FolderControls, RowsHoldTheMarksAboveCapitalsAndFileListsShowWholeRows) {
  namespace fs = std::filesystem;
  const testing_files::ScratchFolder scratch("rows");
  for (const char* name : {"\xc3\x9c\xc3\x9c\xc3\x9c.bmp", "\xc3\x84\xc3\x85.bmp", "x.bmp"}) {
    std::ofstream(scratch.Path() / name) << "x";
  }
  KeyDialog dialog;
  for (const bool bold : {false, true}) {
    auto* files = new TFileListBox(dialog.form);
    files->Font.Bold = bold;
    files->ApplyFont();
    files->SetBounds(10, 10, 145, 43);
    files->SetDirectory(scratch.Path().string());
    // The control wraps a Qt list, and the measurements need that inner widget, since the space
    // the control does not use for whole rows lies outside it.
    auto* list = files->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const int row = list->visualItemRect(list->item(0)).height();
    // The frame is taken off on both sides, and what is left must divide evenly by the row height.
    // The inner list may thus be lower than the control, but never higher.
    EXPECT_EQ((list->height() - 2 * list->frameWidth()) % row, 0) << "bold " << bold;
    EXPECT_LE(list->height(), files->Height());
    // Each row of capitals with marks has a line of white above its ink.
    const QImage image = list->viewport()->grab().toImage();
    // The two names in capitals with marks sort before x.bmp, so they are rows 0 and 1.
    for (int i = 0; i < 2; ++i) {
      const QRect rect = list->visualItemRect(list->item(i));
      int inkTop = -1;
      for (int y = rect.top(); y <= rect.bottom() && inkTop < 0; ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
          // Anything darker than 160 on the gray scale counts as ink; paler smoothing at the edges
          // of a letter does not. The scan stops at the first such line. If a row had no ink at
          // all, inkTop would stay -1 and the check below would fail as well.
          if (qGray(image.pixel(x, y)) < 160) {
            inkTop = y;
            break;
          }
        }
      }
      EXPECT_GT(inkTop, rect.top()) << list->item(i)->text().toStdString() << " bold " << bold;
    }
  }
}

namespace {

// A help page long enough to scroll, with topics 1 (at the top) and 7 (far down).
std::filesystem::path WriteHelpPage() {
  const auto page =
      std::filesystem::temp_directory_path() / ("lumora-help-" + std::to_string(::getpid()));
  std::ofstream out(page);
  // The ids tie a help number to its heading: context 7 is found at "context-7". The headings also
  // supply the entries of the contents list. The caller has to remove the file.
  out << "<html><body><h1 id=\"context-1\">Top</h1>";
  for (int i = 0; i < 300; ++i) {
    out << "<p>line " << i << "</p>";
  }
  out << "<h1 id=\"context-7\">Seven</h1><p>end</p></body></html>";
  return page;
}

THelpWindow* HelpWindow() {
  // Hidden windows are in this list too, so a help window that was closed earlier can be found
  // again. The tests therefore check isVisible in addition to the pointer.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowTitle() == "Lumora Help") {
      return dynamic_cast<THelpWindow*>(widget);
    }
  }
  return nullptr;
}

}  // namespace

TEST(DialogKeys, HelpStaysUsableBesideAModalDialogAndClosesWithEsc) {
  namespace fs = std::filesystem;
  const fs::path page = WriteHelpPage();
  const std::string savedFile = Application->HelpFile;
  Application->HelpFile = page.string();
  // Without a handler the real help window opens, which this test needs.
  Application->HelpHandler = nullptr;
  KeyDialog dialog;
  dialog.form->HelpContext = 7;
  dialog.form->Position = TPosition::poScreenCenter;

  const TModalResult result = dialog.Run([&](TForm& form) {
    keys::Press(&form, Qt::Key_F1);
    THelpWindow* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_FALSE(help->frameGeometry().intersects(form.frameGeometry()));
    QTextBrowser* browser = help->Text();
    const int at = browser->verticalScrollBar()->value();
    EXPECT_GT(at, 0);  // the topic of context 7, far down the page
    // The keys go to the window handle and not to the widget, so they take the path on which Qt
    // holds back input to windows blocked by a modal dialog. Sent straight to the widget, they
    // would not test that.
    QTest::keyClick(help->windowHandle(), Qt::Key_PageUp);
    EXPECT_LT(browser->verticalScrollBar()->value(), at);  // not blocked by the dialog
    QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), mrNone);
    keys::Press(&form, Qt::Key_Escape);
  });
  EXPECT_EQ(result, mrCancel);
  Application->HelpFile = savedFile;
  fs::remove(page);
}

TEST(DialogKeys, HelpOpenedFromAMessageBoxOutlivesTheBox) {
  const auto page = WriteHelpPage();
  const std::string savedFile = Application->HelpFile;
  const auto savedBoxes = Application->MessageBoxHandler;
  Application->HelpFile = page.string();
  Application->HelpHandler = nullptr;
  Application->MessageBoxHandler = nullptr;  // a real box: F1 in it, then Enter
  bool helped = false;
  QTimer driver;
  // MessageDlg does not return while the box is open, so the keys have to come from a timer that
  // runs inside the box's own event loop. The first ticks may find no box yet and do nothing.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) {
      return;
    }
    // F1 is sent once, but Enter again on each later tick, so a box that misses the first Enter is
    // still closed and the test does not hang.
    if (!helped) {
      helped = true;
      QTest::keyClick(box->windowHandle(), Qt::Key_F1);
    }
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  });
  driver.start(5);
  MessageDlg("Look it up", TMsgDlgType::mtInformation, mbOK, 0);
  driver.stop();
  keys::HandleEventsFor(20);  // a window destroyed with the box would go now
  EXPECT_TRUE(helped);
  QWidget* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  help->close();
  Application->MessageBoxHandler = savedBoxes;
  Application->HelpFile = savedFile;
  std::filesystem::remove(page);
}

// ---- the focus mark and the default button's border, in pixels ----

namespace {

// The pixels that the focus turned black, by the side of the control they lie on.
struct MarkPixels {
  int total = 0;
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
};

// Counts pixels that are pure black now and were not before, so text that was black all along is
// left out. The sides are the outer thirds: at a height of 17, rows 0 to 4 are top and 12 to 16
// bottom. A corner pixel counts for two sides and one in the middle only for the total. Both
// images must have the same size.
MarkPixels NewlyBlack(const QImage& before, const QImage& after) {
  MarkPixels mark;
  const int w = after.width();
  const int h = after.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (after.pixel(x, y) != qRgb(0, 0, 0) || before.pixel(x, y) == after.pixel(x, y)) {
        continue;
      }
      ++mark.total;
      mark.top += y < h / 3 ? 1 : 0;
      mark.bottom += y >= h - h / 3 ? 1 : 0;
      mark.left += x < w / 3 ? 1 : 0;
      mark.right += x >= w - w / 3 ? 1 : 0;
    }
  }
  return mark;
}

QImage Look(QWidget* control) {
  // This format has an opaque alpha for all pixels, so they can be compared directly with qRgb
  // values.
  return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool BlackEdges(QWidget* button) {
  const QImage look = Look(button);
  const int w = look.width();
  const int h = look.height();
  // Looks at the middle of each edge only, away from corners that may be rounded or left open.
  for (const QPoint at :
       {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)}) {
    if (look.pixel(at) != qRgb(0, 0, 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEST(FocusMarks, EveryFocusableControlShowsAFrameAndEnterSButtonABorder) {
  // A mark that shows on one background can vanish on another, so the whole set is tried on a dark
  // and on a light form.
  for (const TColor background : {clTeal, clBtnFace}) {
    KeyDialog dialog;
    dialog.form->SetBounds(0, 0, 420, 300);
    dialog.form->SetColor(background);
    auto* random = new TRadioButton(dialog.form);
    random->SetBounds(200, 10, 60, 17);
    random->SetCaption("&Random");
    random->SetChecked(true);
    auto* slot = new TRadioButton(dialog.form);
    slot->SetBounds(280, 10, 18, 17);  // a slot's button, without a caption
    auto* spin = new TSpinEdit(dialog.form);
    spin->SetBounds(200, 40, 37, 22);
    auto* bar = new TScrollBar(dialog.form);
    bar->SetBounds(250, 40, 161, 16);
    auto* drives = new TDriveComboBox(dialog.form);
    drives->SetBounds(200, 70, 209, 22);
    auto* files = new TFileListBox(dialog.form);
    files->SetBounds(200, 100, 145, 65);
    const std::vector<std::pair<const char*, TWinControl*>> controls = {
        {"edit box", dialog.edit},     {"button", dialog.other},
        {"default button", dialog.ok}, {"cancel button", dialog.cancel},
        {"radio button", random},      {"slot's radio button", slot},
        {"number box", spin},          {"scroll bar", bar},
        {"drive box", drives},         {"file list", files}};
    const auto focus = [](TWinControl* control) {
      control->SetFocus();
      // Focus may arrive only after some events have been handled, so this waits for it. The
      // widget that has it can be a part inside the control, hence the comparison through
      // ControlOf.
      return keys::WaitFor([&] { return ControlOf(QApplication::focusWidget()) == control; });
    };
    dialog.Run([&](TForm& form) {
      for (const auto& [name, control] : controls) {
        const std::string what = name + std::string(" on ") + std::to_string(background);
        // The picture without the mark needs the focus somewhere else. The edit box serves for
        // that, except when it is the control being tested.
        TWinControl* elsewhere =
            control == dialog.edit ? static_cast<TWinControl*>(spin) : dialog.edit;
        ASSERT_TRUE(focus(elsewhere)) << what;
        const QImage plain = Look(control);
        ASSERT_TRUE(focus(control)) << what;
        const MarkPixels mark = NewlyBlack(plain, Look(control));
        // A frame round the control: black on every side, half a line's length at least.
        EXPECT_GE(mark.total, control->Width() + control->Height()) << what;
        // The total alone could come from one thick line, so each side has to have its own share.
        for (const int side : {mark.top, mark.bottom, mark.left, mark.right}) {
          EXPECT_GT(side, 3) << what;
        }
      }
      // Enter presses the default button unless another button has the focus,
      // and the button that Enter presses has a black border.
      ASSERT_TRUE(focus(dialog.edit));
      EXPECT_TRUE(BlackEdges(dialog.ok));
      EXPECT_FALSE(BlackEdges(dialog.other));
      ASSERT_TRUE(focus(dialog.other));
      EXPECT_FALSE(BlackEdges(dialog.ok));
      EXPECT_TRUE(BlackEdges(dialog.other));
      keys::Press(&form, Qt::Key_Escape);
    });
  }
}

TEST(DialogKeys, HelpListsItsTopicsAndOpensOneByEnterOrClick) {
  const auto page = WriteHelpPage();
  const std::string savedFile = Application->HelpFile;
  Application->HelpFile = page.string();
  Application->HelpHandler = nullptr;
  Application->HelpContext(1);
  THelpWindow* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->isVisible());
  QListWidget* contents = help->Contents();
  QScrollBar* scroll = help->Text()->verticalScrollBar();
  ASSERT_EQ(contents->count(), 2);
  EXPECT_EQ(contents->item(0)->text(), "Top");
  EXPECT_EQ(contents->item(1)->text(), "Seven");
  EXPECT_EQ(contents->currentRow(), 0);  // the topic F1 chose
  const int top = scroll->value();

  help->activateWindow();
  // Activating a window takes effect through events, and the Tab that follows starts from whatever
  // has the focus, so the text must have it first.
  keys::WaitFor([&] { return help->Text()->hasFocus(); });
  QTest::keyClick(help->windowHandle(), Qt::Key_Tab);
  EXPECT_TRUE(contents->hasFocus());
  QTest::keyClick(help->windowHandle(), Qt::Key_Tab);
  EXPECT_TRUE(help->Text()->hasFocus());
  QTest::keyClick(help->windowHandle(), Qt::Key_C, Qt::AltModifier);  // "&Contents"
  EXPECT_TRUE(contents->hasFocus());
  QTest::keyClick(help->windowHandle(), Qt::Key_Down);
  EXPECT_EQ(contents->currentRow(), 1);
  // Moving the selection scrolls the text at once, before Enter is pressed. The 300 paragraphs
  // between the headings make the distance far more than 1000.
  EXPECT_GT(scroll->value(), top + 1000);  // "Seven", far down, shown as the list moves
  QTest::keyClick(help->windowHandle(), Qt::Key_Up);
  EXPECT_EQ(scroll->value(), top);
  QTest::keyClick(help->windowHandle(), Qt::Key_Down);
  QTest::keyClick(help->windowHandle(), Qt::Key_Return);
  EXPECT_GT(scroll->value(), top + 1000);
  EXPECT_TRUE(help->isVisible());

  const QRect first = contents->visualItemRect(contents->item(0));
  // The click goes to the viewport because that is the widget that receives the mouse in a Qt
  // list, and the item rectangles are given in its coordinates.
  QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(scroll->value(), top);

  QTest::keyClick(help->windowHandle(), Qt::Key_Escape);  // from the list as from the text
  EXPECT_FALSE(help->isVisible());
  Application->HelpFile = savedFile;
  std::filesystem::remove(page);
}

TEST(HelpPlace, AlwaysWholeOnTheScreenAndReadableBesideTheDialogWherePossible) {
  const QSize wanted(560, 680);
  const QSize least(520, 420);
  // Beside means no common area with the dialog, Overlaps some of it, Covers the whole dialog. Two
  // checks below tell them apart: intersects is true for the last two, contains only for Covers.
  enum Over { Beside, Overlaps, Covers };
  // On the wide screen the dialog ends at 782 + 356 = 1138, which leaves 782 pixels to its right,
  // enough for the wanted 560. On the 1024 screen both sides have 334, less than the least width
  // of 520, so an overlap cannot be avoided. In the full-screen case the dialog fills the area,
  // and since it must not be covered whole, the window has to stay smaller than the screen.
  const struct {
    const char* what;
    QRect area;
    QRect dialog;
    Over over;
  } cases[] = {
      {"a wide screen: to the right", QRect(0, 0, 1920, 1080), QRect(782, 394, 356, 292), Beside},
      {"dialog at the right edge: to the left", QRect(0, 0, 1920, 1080), QRect(1500, 100, 356, 292),
       Beside},
      {"a small screen: at an edge, over part of it", QRect(0, 0, 1024, 768),
       QRect(334, 238, 356, 292), Overlaps},
      {"a panel at the top", QRect(0, 30, 1024, 738), QRect(334, 250, 356, 292), Overlaps},
      {"a full-screen view: on the screen all the same", QRect(0, 0, 1024, 768),
       QRect(0, 0, 1024, 768), Overlaps},
      {"a screen smaller than the window", QRect(0, 0, 500, 400), QRect(100, 100, 300, 200),
       Covers},
  };
  for (const auto& c : cases) {
    const QRect place = HelpPlaceBeside(c.area, c.dialog, wanted, least);
    EXPECT_TRUE(c.area.contains(place)) << c.what;
    // The least size holds only as far as the screen allows. An area of 500 x 400 is smaller than
    // 520 x 420 both ways, so there the window must fill it, and so covers the dialog.
    EXPECT_GE(place.width(), std::min(least.width(), c.area.width())) << c.what;
    EXPECT_GE(place.height(), std::min(least.height(), c.area.height())) << c.what;
    EXPECT_EQ(place.intersects(c.dialog), c.over != Beside) << c.what;
    EXPECT_EQ(place.contains(c.dialog), c.over == Covers) << c.what;
  }
}

// The builder's windows as the window system sees them: each dialog over the
// middle of the window that opened it, owned by it, and a full-screen view
// that F1 ends like any key.
TEST(DialogPlace, ADialogIsCentredOnItsOpenerAndStaysAboveIt) {
  TForm* opener = nullptr;
  Application->CreateForm(opener);
  opener->BorderStyle = TBorderStyle::bsSingle;
  opener->SetBounds(40, 30, 500, 400);
  opener->Show();
  // The dialog takes its place and owner from the window that opens it, so the opener has to be
  // active before ShowModal is called.
  keys::WaitFor([&] { return Application->ActiveForm() == opener; });
  const auto dialog = MakeForm<TForm>();
  dialog->BorderStyle = TBorderStyle::bsDialog;
  dialog->Position = TPosition::poScreenCenter;
  // The position 0, 0 is far from the expected one, so the centring below cannot come about by
  // chance.
  dialog->SetBounds(0, 0, 200, 100);
  const auto nested = MakeForm<TForm>();
  // This one has no dialog border, but shown modally it must still become a dialog window for the
  // window system, as checked inside.
  nested->BorderStyle = TBorderStyle::bsSingle;
  nested->Position = TPosition::poScreenCenter;
  nested->SetBounds(0, 0, 120, 60);
  keys::WithModalOnScreen(
      [&] { dialog->ShowModal(); },
      [&](TForm& form) {
        EXPECT_EQ(form.frameGeometry().center(), opener->frameGeometry().center());
        // The transient parent is what makes the window system keep the dialog above its opener.
        EXPECT_EQ(form.windowHandle()->transientParent(), opener->windowHandle());
        EXPECT_EQ(form.windowType(), Qt::Dialog);
        // A dialog that hides itself for the next one hands it its owner.
        form.WhileHidden([&] {
          // While the outer dialog is hidden it cannot serve as an owner, as the inner one would
          // have no visible window to stay above. The inner dialog must therefore be centred on
          // the opener and owned by it. Its result ends the inner loop first, and only then does
          // the outer dialog get its own.
          keys::WithModalOnScreen(
              [&] { nested->ShowModal(); },
              [&](TForm& inner) {
                EXPECT_EQ(inner.windowType(), Qt::Dialog);
                EXPECT_EQ(inner.frameGeometry().center(), opener->frameGeometry().center());
                EXPECT_EQ(inner.windowHandle()->transientParent(), opener->windowHandle());
                inner.SetModalResult(mrOk);
              });
        });
        form.SetModalResult(mrOk);
      });
  opener->Release();
}
