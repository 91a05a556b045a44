// The saver's one window: full screen, in the pack's background colour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Classes.h"
#include "formats/Pack.h"
#include "formats/SaverSettings.h"
#include "runtime/FullScreenForm.h"
#include "runtime/ShowWindow.h"
#include "toolkit/WindowSystem.h"

class TSSForm : public TShowWindow, public TFullScreenHandlers {
 public:
  // Shows the pack of settings, whose pictures it reads from saverFile.
  TSSForm(const formats::SaverSettings& settings, formats::PackSource& saverFile);

  void FormCreate() override;
  void FormActivate() override;
  void FormClose(TCloseAction& action) override;
  void FormMouseMove(TShiftState shift, int x, int y);
  // Reads the show's slot PictureIndex from the running file and puts it at a random place.
  void LoadPicture() override;

  std::int32_t LastMouseX = -1;  // mouse reference point; -1, -1 = none yet
  std::int32_t LastMouseY = -1;

 private:
  // The show ends with its window, and the program with it.
  void EndShow() override { Close(); }
  void RestorePicture(std::int32_t index);

  formats::PackSource& saverFile_;
  std::int32_t shownIndex_ = 0;  // the slot whose picture EnhImage1 holds; 0 = none
};

namespace ssheadF {

// A saver file opened once and read at any position through that one
// descriptor: the file stays what it was while the show runs, even when the
// project is compiled again (the new file takes its name) or it is deleted.
class TSaverFile : public formats::PackSource {
 public:
  // Raises EFOpenError "Cannot open file NAME"; name is the file as the user knows it.
  void Open(const std::string& path, const std::string& name);
  // The running program's own image, whatever became of the name it was started by.
  void OpenRunningProgram();
  void Close();
  bool IsOpen() const { return fd_.Valid(); }
  const std::string& FileName() const { return name_; }

  // A file not open reads as empty.
  std::int64_t Size() override;
  // Raises EReadError when the system cannot read the file.
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) override;

 private:
  FileDescriptor fd_;
  std::string name_;
};

// Where the command line asks the show to be drawn ("/S": the saver's own
// windows); nothing when it is not a request to run, and the program ends at
// once. arguments are the program's parameters behind its name;
// hostWindowVariable is XSCREENSAVER_WINDOW's value, or nullptr when it is not set.
std::optional<TShowPlace> ReadRunRequest(const std::vector<std::string>& arguments,
                                         const char* hostWindowVariable);

// The settings of the running saver, read once at start-up before its window is built.
extern formats::SaverSettings SaverSettings;
extern TSSForm* SSForm;

// Reads the settings record at PackOffset; bytes the file lacks stay zero.
formats::PackHead ReadPackSettings(TSaverFile& saverFile);

// Opens the running program's own file as saverFile, to be kept open from
// start-up to the end, and reads its pack into SaverSettings; raises an
// Exception that says, in words for the user, what makes it unusable.
void OpenOwnPack(TSaverFile& saverFile);

// What makes a pack unusable, in words for the user; nothing when it can be shown.
std::optional<std::string> PackProblem(const formats::PackHead& pack, const std::string& saverPath);

}  // namespace ssheadF
