// The test view: one picture full screen on the project's background colour,
// until a key or a mouse button is pressed.
#pragma once

#include <string>

#include "base/JPEGBitmap.h"
#include "imaging/EnhImage.h"
#include "qt/ExtCtrls.h"
#include "qt/Forms.h"
#include "runtime/FullScreenForm.h"

class TSMTestForm : public TForm, public TFullScreenHandlers {
 public:
  // Shows the file graphicName on backColor.
  TSMTestForm(const std::string& graphicName, TColor backColor);

  TPanel* Panel1;
  TEnhImage* EnhImage1;

  std::string GraphicName;
  TJPEGBitmap JpegPicture;
  TBitmap BmpPicture;
  bool IsJpeg = false;

  void FormCreate() override;
  void FormActivate() override;
  void FormClose(TCloseAction& action) override;

  // The loaded picture: JpegPicture or BmpPicture.
  const TBitmap& Picture() const;

 private:
  // Cancel: the view was only looked at.
  void EndShow() override { SetModalResult(mrCancel); }

  TColor backColor_;
};

// Half the picture's size, and smaller yet (proportions kept) where half still
// overflows the panel.
TPoint HalfSizeToFit(int width, int height, int panelWidth, int panelHeight);
// The size at which the view shows a picture of width x height on a panel of
// panelWidth x panelHeight.
TPoint TestViewSize(int width, int height, int panelWidth, int panelHeight);

// Loads the file name into jpeg or bmp, as its first bytes say, no larger than
// a box of box device pixels needs; true for a JPEG. Its errors name the file.
bool LoadViewedPicture(const std::string& name, TPoint box, TJPEGBitmap& jpeg, TBitmap& bmp);

// Shows the file name in the test view and returns once it has been closed.
void TestGraphic(const std::string& name);
// The same for a picture of the open project, which must be one by the
// project's rule (no link outside its folder, none of its own files).
void TestProjectGraphic(const std::string& name);
