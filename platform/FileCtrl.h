// The linked folder controls of a location dialog: a box of drives, the folder
// list, and the list of files matching a mask, which writes the chosen name
// into its name box.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/StdCtrls.h"

class QComboBox;
class KeyedList;
class TDirectoryListBox;
class TFileListBox;

// The places a user starts from: the root, the home folder and mounted volumes.
std::vector<std::string> DriveRoots();
// The root among DriveRoots that holds path (the longest that is a prefix of it).
std::string DriveOf(const std::string& path);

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
  // Shows the folder and makes it the process's current directory.
  void SetDirectory(const std::string& directory);
  TFileListBox* FileList = nullptr;  // follows the folder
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
  // Reads the folder anew; nothing is selected afterwards.
  void Update();
  TEdit* FileEdit = nullptr;  // the name box
  // Whether the name box shows the mask whenever the list is read anew with
  // nothing selected (as the picture dialogs' name boxes do).
  bool MaskInFileEdit = false;

 private:
  void Fill();

  KeyedList* list_;
  std::string directory_;
  std::string mask_ = "*.*";
};
