// What the builder's GUI tests stand on: a fresh folder as the current
// directory, message boxes answered by the test, picture files made to order.
// Each puts back what it changed when the test ends.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "base/Graphics.h"
#include "platform/Backend.h"

namespace testing_files {

// A fresh folder made the current directory; the previous one comes back and
// the folder goes at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& tag)
      : start_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() /
             ("lumora-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(start_, ignored);
    std::filesystem::remove_all(dir_, ignored);
    std::filesystem::remove_all(Beside(), ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_; }
  // A folder beside this one, outside it (made on first use), that goes with it.
  std::filesystem::path Beside() const {
    const std::filesystem::path beside = dir_.string() + "-beside";
    std::filesystem::create_directories(beside);
    return beside;
  }
  // The current directory before the test.
  const std::filesystem::path& Start() const { return start_; }

 private:
  std::filesystem::path start_;
  std::filesystem::path dir_;
};

// Every message box answered with OK and its text kept; modal forms go to the
// handler the test sets. Both handlers are the previous ones again at the end.
class AnsweredBoxes {
 public:
  AnsweredBoxes()
      : savedBoxes_(Application->MessageBoxHandler), savedForms_(Application->ModalFormHandler) {
    Application->MessageBoxHandler = [this](const TMessageBoxRequest& box) {
      Texts.push_back(box.Text);
      return mrOk;
    };
  }
  ~AnsweredBoxes() {
    Application->MessageBoxHandler = savedBoxes_;
    Application->ModalFormHandler = savedForms_;
  }
  AnsweredBoxes(const AnsweredBoxes&) = delete;
  AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

  std::vector<std::string> Texts;

 private:
  std::function<TModalResult(const TMessageBoxRequest&)> savedBoxes_;
  std::function<void(TForm&)> savedForms_;
};

// A picture file of one colour, a bitmap or (with TJPEGBitmap) a JPEG.
template <class Bitmap = TBitmap>
void MakePictureFile(const std::filesystem::path& path, int width, int height,
                     TColor color = clRed) {
  Bitmap bitmap;
  bitmap.SetSize(width, height);
  bitmap.Canvas()->Brush.Color = color;
  bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
  bitmap.SaveToFile(path.string());
}

// The names in a folder, sorted; links and pipes are listed as they are.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The files this process writes may not grow past bytes, as on a full disk.
// With SIGXFSZ ignored a write past it fails (EFBIG); with the signal's
// default the process is killed there, in the middle of its work.
class FileSizeLimit {
 public:
  FileSizeLimit(rlim_t bytes, bool killed)
      : signal_(std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*signal_)(int);
};

// A slot name that names no picture of the project, and the box that says so.
struct HostileSlot {
  std::string What;
  std::string Name;
  std::string Box;
};

// Makes, in the current directory (a project folder whose project is
// SHOW.SSJ), the things a project folder made by someone else may hold under
// a picture's name; outside is a folder beside it with a picture SECRET.JPG.
inline std::vector<HostileSlot> MakeHostileSlots(const std::filesystem::path& outside) {
  namespace fs = std::filesystem;
  fs::create_directories(outside);
  MakePictureFile(outside / "SECRET.JPG", 4, 4);
  const std::string secret = fs::canonical(outside / "SECRET.JPG").string();
  std::ofstream("SHOW.SSJ") << std::string(235, '\0');
  MakePictureFile("SHOW.SSC", 4, 4);  // a pack a killed compile left, bitmap bytes and all
  fs::create_symlink(secret, "LINKOUT.JPG");
  fs::create_symlink("/dev/zero", "ZERO.JPG");
  fs::create_symlink("SHOW.SSJ", "PROJ.BMP");
  fs::create_symlink("GONE.JPG", "DANGLE.JPG");
  mkfifo("PIPE.JPG", 0644);
  fs::create_directory("DIR.JPG");
  return {
      {"a link to a file outside the folder", "LINKOUT.JPG",
       "The graphic LINKOUT.JPG was not found: it leads to " + secret +
           ", outside the project folder."},
      {"a name with a folder", "../OUT.JPG",
       "The graphic ../OUT.JPG was not found: a picture of the project is named without a "
       "folder."},
      {"a link to a device", "ZERO.JPG",
       "The graphic ZERO.JPG was not found: it is a device, not a picture file."},
      {"a pipe", "PIPE.JPG",
       "The graphic PIPE.JPG was not found: it is a pipe, not a picture file."},
      {"a folder", "DIR.JPG",
       "The graphic DIR.JPG was not found: it is a folder, not a picture file."},
      {"the project's own pack", "SHOW.SSC",
       "The graphic SHOW.SSC was not found: it is SHOW.SSC, a file of the project itself."},
      {"a link to the project file", "PROJ.BMP",
       "The graphic PROJ.BMP was not found: it is SHOW.SSJ, a file of the project itself."},
      {"a link to nothing", "DANGLE.JPG", "The graphic DANGLE.JPG was not found."},
  };
}

// Runs as a user who owns nothing here, so that a folder's or a file's
// permissions refuse as they refuse a user (root passes them all). Only the
// effective user changes, and it is root again at the end.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_ && ::seteuid(65534) != 0) {  // nobody
      wasRoot_ = false;
    }
  }
  ~AsOrdinaryUser() {
    if (wasRoot_ && ::seteuid(0) != 0) {
      std::abort();  // the tests after this one would run as the wrong user
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool wasRoot_;
};

}  // namespace testing_files
