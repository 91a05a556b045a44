// The finder: BMP and JPG files in any folder, to view them and copy them into
// the project folder.
#pragma once

#include <string>

#include "builder/FolderPicker.h"

class TSMFindForm : public TFolderPickerForm {
 public:
  TSMFindForm();

  TBitBtn* BitBtn3;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;

  void BitBtn1Click();
  void BitBtn3Click();
  void FormClose(TCloseAction& action);

 private:
  // Copies a picture whose name fits a slot into the project folder, asking
  // first; a file of that name there already is replaced only when the user says so.
  void CopyUnderItsName(const std::string& source, const std::string& name);
};

// Runs the finder; what it leaves behind are the pictures it copied.
void FindGraphic();

// A name of at most 12 characters made from a longer one, that no file of the
// folder has yet: IMG_2024.JPG, then IMG_20~1.JPG, IMG_20~2.JPG and so on.
std::string ShortPictureName(const std::string& longName, const std::string& folder);
