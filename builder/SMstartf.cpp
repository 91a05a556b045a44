#include "builder/SMstartf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/SysUtils.h"
#include "builder/SMUtils.h"

TMakeDirForm::TMakeDirForm() {
  SetDialogLook(*this, 70, 350, 268);

  Panel1 = new TPanel(this);
  Panel1->SetBounds(4, 4, 342, 228);
  Panel1->BevelOuter = TBevelCut::bvLowered;
  Panel1->SetColor(clTeal);

  DriveLbl = MakeDialogLabel(Panel1, 16, 18, "Select  Drive :");

  DriveComboBox1 = new TDriveComboBox(Panel1);
  DriveComboBox1->SetBounds(112, 16, 209, 22);

  DirectoryLbl = MakeDialogLabel(Panel1, 16, 48, "Create or Select a Folder ");

  Edit1 = new TEdit(Panel1);
  Edit1->SetBounds(16, 64, 161, 22);

  DirectoryListBox1 = new TDirectoryListBox(Panel1);
  DirectoryListBox1->SetBounds(176, 64, 145, 65);

  FileLbl = MakeDialogLabel(Panel1, 16, 142, "");
  FileLbl->Font.Bold = true;
  FileLbl->Font.PixelHeight = 13;
  FileLbl->ApplyFont();

  Edit2 = new TEdit(Panel1);
  Edit2->SetBounds(16, 164, 161, 22);
  Edit2->SetCharCase(TEditCharCase::ecUpperCase);

  FileListBox1 = new TFileListBox(Panel1);
  FileListBox1->SetBounds(176, 164, 145, 55);  // three whole rows of the desktop font

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(67, 240, 89, 25);
  BitBtn1->SetKind(TBitBtnKind::bkOK);
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetBounds(195, 240, 89, 25);
  BitBtn2->SetKind(TBitBtnKind::bkCancel);

  // The drive box moves the folder list, which moves the file list and its name box.
  DriveComboBox1->DirList = DirectoryListBox1;
  DirectoryListBox1->FileList = FileListBox1;
  DirectoryListBox1->DriveCombo = DriveComboBox1;
  FileListBox1->FileEdit = Edit2;
  DriveComboBox1->SetDrive(DriveOf(DirectoryListBox1->Directory()));

  DirectoryListBox1->OnClick = [this] { DirectoryListBox1Click(); };
  DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
  FileListBox1->OnClick = [this] { FileListBox1Click(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnShow = [this] { DriveComboBox1->SetFocus(); };
}

void TMakeDirForm::DirectoryListBox1Click() {
  Edit1->SetText(DirectoryListBox1->Directory());
}

void TMakeDirForm::DirectoryListBox1Change() {
  Edit1->SetText(DirectoryListBox1->Directory());
}

void TMakeDirForm::FileListBox1Click() {
  Edit2->SetText(ExtractFileName(FileListBox1->FileName()));
}

void TMakeDirForm::FormCloseQuery(bool& canClose) {
  if (ModalResult() != mrOk) {
    return;  // Cancel closes without a check
  }
  const std::string problem = FileNameProblem(Edit2->Text());
  if (!problem.empty()) {
    ShowErrorBox("A correct filename must be entered. " + problem);
    canClose = false;
    Edit2->SetFocus();
  }
  if (Edit2->Text().empty()) {
    ShowErrorBox("A filename must be entered.");
    canClose = false;
    Edit2->SetFocus();
  }
  if (!canClose) {
    return;
  }
  // A folder that cannot be made is said here, where what was typed can be put right.
  if (const auto folderProblem = MakeProjectFolder(Edit1->Text())) {
    ShowErrorBox(*folderProblem);
    canClose = false;
    Edit1->SetFocus();
  }
}

namespace {

std::string UnableToCreate(const std::string& folder, const std::string& reason) {
  return "Unable to create the directory " + folder + ": " + reason + ".";
}

// Why mkdir refused to make a folder in parent.
std::string MakeFolderReason(int error, const std::string& parent) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "you may not write in the folder " + parent;
    case EROFS:
      return "the folder " + parent + " lies on a read-only file system";
    case ENOSPC:
      return "the disk is full";
    case ENOENT:
      // The parent is there, yet the system has nowhere to put a folder (/proc, /sys).
      return "the folder " + parent + " takes no new folders";
    default: {
      const std::string reason = ReasonFromErrno(error);
      return reason.empty() ? std::string(std::strerror(error)) : reason;
    }
  }
}

}  // namespace

std::optional<std::string> MakeProjectFolder(const std::string& folder) {
  const std::string path = TypedFolderPath(folder);
  struct stat info {};
  const std::string existing = ResolveFileName(path);
  if (stat(existing.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      return UnableToCreate(path, "a file of that name is there");
    }
    if (faccessat(AT_FDCWD, existing.c_str(), X_OK, AT_EACCESS) != 0) {
      return UnableToCreate(path, "it is there, but you may not open it");
    }
    return std::nullopt;
  }
  const std::string parent = TypedFolderPath(ExtractFilePath(path));
  const std::string parentOnDisk = ResolveFileName(parent);
  if (stat(parentOnDisk.c_str(), &info) != 0) {
    return UnableToCreate(path, "the folder " + parent +
                                    " does not exist, and only the last folder of a path is made");
  }
  if (!S_ISDIR(info.st_mode)) {
    return UnableToCreate(path, parent + " is a file, not a folder");
  }
  const std::string made = IncludeTrailingPathDelimiter(parentOnDisk) + ExtractFileName(path);
  if (mkdir(made.c_str(), 0755) != 0) {
    return UnableToCreate(path, MakeFolderReason(errno, parent));
  }
  return std::nullopt;
}

bool AskProjectLocation(const std::string& mask, std::string& folder, std::string& name,
                        int helpContext, const std::string& prompt) {
  const auto form = MakeForm<TMakeDirForm>();
  form->HelpContext = helpContext;
  form->FileLbl->SetCaption(prompt);
  form->Edit1->SetText(form->DirectoryListBox1->Directory());
  form->FileListBox1->SetMask(mask);
  form->Edit2->SetText(ExtractFileName(form->FileListBox1->FileName()));
  if (form->ShowModal() != mrOk) {
    return false;
  }
  folder = IncludeTrailingPathDelimiter(TypedFolderPath(form->Edit1->Text()));
  name = form->Edit2->Text();
  return true;
}
