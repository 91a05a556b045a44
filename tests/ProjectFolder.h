// What the builder's GUI tests stand on: a fresh folder as the current
// directory, message boxes answered by the test, picture files made to order.
// Each puts back what it changed when the test ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Forms.h"
#include "platform/Graphics.h"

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
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_; }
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

}  // namespace testing_files
