// The preview: the project's pictures shown as its screen saver will show them,
// from the files of the project folder and the settings in memory, without compiling.
#pragma once

#include <string>

#include "base/JPEGBitmap.h"
#include "base/Types.h"
#include "runtime/FullScreenForm.h"
#include "runtime/ShowWindow.h"

class TSMViewForm : public TShowWindow, public TFullScreenHandlers {
 public:
  // Shows the project of projectFile (in the current folder) on settings.
  TSMViewForm(const std::string& projectFile, const formats::SaverSettings& settings);

  // Made once with the window and used for every picture of this preview.
  TJPEGBitmap JpegPicture;
  TBitmap BmpPicture;
  bool IsJpeg = false;  // the kind of the picture being shown

  void FormCreate() override;
  void FormActivate() override;
  void FormClose(TCloseAction& action) override;

  // True when the file of every used slot is there; else says which is not.
  bool CheckGraphics();
  // Shows the show's slot PictureIndex where the last one stood; a missing file ends the preview.
  void LoadPicture() override;

 private:
  void EndShow() override { SetModalResult(mrOk); }
  // The name in slot index of the settings shown.
  std::string SlotName(std::int32_t index) const;
  // Says the file is gone and ends the preview.
  void MissingGraphic(const std::string& message);

  std::string projectFile_;
};

// The box an oversized picture of width x height is drawn into on a panel of
// panelWidth x panelHeight: half its size, and smaller yet (proportions kept)
// where half does not fit.
TPoint PreviewSize(int width, int height, int panelWidth, int panelHeight);

// Runs the preview of the open project until a key or a click ends it.
void PreviewSaver();
