// The saver's one window: full screen, in the pack's background colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/Pack.h"
#include "formats/SaverSettings.h"
#include "runtime/SlideShow.h"

class TSSForm : public TSlideShowForm {
 public:
  TSSForm();

  void FormCreate();
  void FormActivate();
  void FormClose(TCloseAction& action);
  void FormKeyDown(Word& key, TShiftState shift);
  void FormKeyPress(char& key);
  void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  // Reads slot PictureIndex from the running file and puts it at a random place.
  void LoadPicture() override;

  std::int32_t LastMouseX = -1;  // mouse reference point; -1, -1 = none yet
  std::int32_t LastMouseY = -1;

 private:
  void RestorePicture(std::int32_t index);

  std::int32_t shownIndex_ = 0;  // the slot whose picture EnhImage1 holds; 0 = none
};

namespace ssheadF {

// The settings of the running saver, read once at start-up.
extern formats::SaverSettings SaverSettings;
// The running saver file, read again for every picture.
extern std::string SaverPath;
extern TSSForm* SSForm;
// The float direction: towards the left edge, towards the top edge.
extern bool MovingLeft;
extern bool MovingUp;

// Reads the settings record at PackOffset; bytes the file lacks stay zero.
formats::PackHead ReadPackSettings(const std::string& saverPath);

// What makes a pack unusable, in words for the user; nothing when it can be shown.
std::optional<std::string> PackProblem(const formats::PackHead& pack, const std::string& saverPath);

}  // namespace ssheadF
