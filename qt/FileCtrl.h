// The linked folder controls of a location dialog: a box of drives, the folder
// list, and the list of files matching a mask, which writes the chosen name
// into its name box.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qt/StdCtrls.h"

class QComboBox;
class KeyedList;
class TDirectoryListBox;
class TFileListBox;

// The places a user starts from: the root, the home folder and mounted volumes.
std::vector<std::string> DriveRoots();
// The root among DriveRoots that holds path (the longest that is a prefix of it).
std::string DriveOf(const std::string& path);
// A folder as a user types it, as a full path: "~" is the home folder, a
// relative name lies in the current directory; no trailing "/" but the root's.
std::string TypedFolderPath(const std::string& typed);

class TDriveComboBox : public TWinControl {
 public:
  explicit TDriveComboBox(QWidget* parent);
  std::string Drive() const;  // the chosen root
  void SetDrive(const std::string& root);
  TDirectoryListBox* DirList = nullptr;  // follows the chosen drive

 private:
  QComboBox* combo_;
};

class TDirectoryListBox : public TWinControl {
 public:
  explicit TDirectoryListBox(QWidget* parent);
  // The folder shown, a full path without a trailing "/" (except the root).
  std::string Directory() const { return directory_; }
  // Shows the folder and makes it the process's current directory. A folder
  // that cannot be entered raises an error naming it and why; the list stays.
  void SetDirectory(const std::string& directory);
  TFileListBox* FileList = nullptr;      // follows the folder
  TDriveComboBox* DriveCombo = nullptr;  // shows the drive of the folder
  // The box where a folder may be typed: Enter there opens that folder
  // (relative to the one shown) instead of pressing the window's default button.
  void SetFolderEdit(TEdit* edit);
  std::function<void()> OnChange;
  // The entries as shown: the path's folders from the root down, then the subfolders.
  std::vector<std::string> Items() const;
  // Opens the folder of one entry, as a double click does.
  void OpenItem(int index);

 private:
  void Fill();

  KeyedList* list_;
  std::string directory_;
  std::vector<std::string> paths_;  // the full path behind each entry
};

// Both lists show names as people read them: digits by their value (pic2
// before pic10), letters as the user's language sorts them, case ignored;
// names equal in that way (a.bmp, A.bmp) keep one order by their exact text.
class TFileListBox : public TWinControl {
 public:
  explicit TFileListBox(QWidget* parent);
  std::string Directory() const { return directory_; }
  void SetDirectory(const std::string& directory);
  std::string Mask() const { return mask_; }
  // Semicolon-separated patterns such as "*.SSJ" or "*.BMP;*.JPG", matched ignoring case.
  void SetMask(const std::string& mask);
  // The full path of the selected file; empty when none is selected.
  std::string FileName() const;
  std::vector<std::string> Items() const;
  // Selects an entry as a click does: the name box gets its name, then OnClick runs.
  void SelectItem(int index);
  // The index of the entry named exactly name; -1 when there is none.
  int IndexOf(const std::string& name) const;
  // Reads the folder anew; the chosen file stays chosen while it is there.
  void Update();
  TEdit* FileEdit = nullptr;  // the name box
  // Whether the name box shows the mask whenever the list is read anew with
  // nothing selected (as the picture dialogs' name boxes do).
  bool MaskInFileEdit = false;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Fill();
  // Shows whole rows only: the list ends below the last row that fits.
  void FitWholeRows();

  KeyedList* list_;
  std::string directory_;
  std::string mask_ = "*.*";
};
