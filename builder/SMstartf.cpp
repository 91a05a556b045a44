/*
 * Asks for a project's folder and name in one dialog and makes the folder while that dialog is
 * still open. AskProjectLocation fills the boxes and runs the form; an OK passes through
 * FormCloseQuery, which checks the name, then calls MakeProjectFolder and keeps the dialog up when
 * that raises EProjectFolderError. The typed values reach the caller only after a close with OK,
 * when the folder has been found or made.
 */
#include "builder/SMstartf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/SysUtils.h"
#include "builder/SMUtils.h"

TMakeDirForm::TMakeDirForm() : TFolderPickerForm(70, "Create or Select a Folder ", 22, 22) {
  Panel1->SetBounds(4, 4, 342, 228);
  Panel1->BevelOuter = TBevelCut::bvLowered;

  FileLbl->Font.Bold = true;
  FileLbl->Font.PixelHeight = 13;
  FileLbl->ApplyFont();
  Edit2->SetCharCase(TEditCharCase::ecUpperCase);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(67, 240, 89, 25);
  BitBtn1->SetKind(TBitBtnKind::bkOK);
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetBounds(195, 240, 89, 25);
  BitBtn2->SetKind(TBitBtnKind::bkCancel);

  FileListBox1->OnClick = [this] { FileListBox1Click(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnShow = [this] { DriveComboBox1->SetFocus(); };
}

void TMakeDirForm::FileListBox1Click() {
  Edit2->SetText(ExtractFileName(FileListBox1->FileName()));
}

// An OK is tested in order, name first and folder last, so that a refused name leaves no new
// folder on disk. Each refusal clears canClose and puts the focus in the box to correct.
void TMakeDirForm::FormCloseQuery(bool& canClose) {
  if (ModalResult() != mrOk) {
    return;  // Cancel closes without a check
  }
  if (const auto problem = FileNameProblem(Edit2->Text())) {
    ShowErrorBox("A correct filename must be entered. " + *problem);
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
  try {
    MakeProjectFolder(Edit1->Text());
  } catch (const EProjectFolderError& error) {
    ShowErrorBox(error.what());
    canClose = false;
    Edit1->SetFocus();
  }
}

namespace {

// The reason lands between a colon and the closing full stop, so callers pass a phrase without
// one, such as "the disk is full".
EProjectFolderError UnableToCreate(const std::string& folder, const std::string& reason) {
  return EProjectFolderError("Unable to create the directory " + folder + ": " + reason + ".");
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
      // ReasonFromErrno may come back empty; the system's own text then stands in, so the message
      // still gives a reason.
      const std::string reason = ReasonFromErrno(error);
      return reason.empty() ? std::string(std::strerror(error)) : reason;
    }
  }
}

}  // namespace

void MakeProjectFolder(const std::string& folder) {
  const std::string path = TypedFolderPath(folder);
  struct stat info {};
  const std::string existing = ResolveFileName(path);
  if (stat(existing.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      throw UnableToCreate(path, "a file of that name is there");
    }
    // X_OK on a folder is the right to enter it, and AT_EACCESS asks for the effective user, as
    // opening it later would.
    if (faccessat(AT_FDCWD, existing.c_str(), X_OK, AT_EACCESS) != 0) {
      throw UnableToCreate(path, "it is there, but you may not open it");
    }
    // A folder already there counts as success, so SelectBtnClick can call this again after the
    // dialog has.
    return;
  }
  const std::string parent = TypedFolderPath(ExtractFilePath(path));
  const std::string parentOnDisk = ResolveFileName(parent);
  if (stat(parentOnDisk.c_str(), &info) != 0) {
    throw UnableToCreate(path, "the folder " + parent +
                                   " does not exist, and only the last folder of a path is made");
  }
  if (!S_ISDIR(info.st_mode)) {
    throw UnableToCreate(path, parent + " is a file, not a folder");
  }
  // The parent is spelt as found on disk, the new folder as typed: /home/Pics/NEW is made as
  // /home/pics/NEW when only pics exists.
  const std::string made = IncludeTrailingPathDelimiter(parentOnDisk) + ExtractFileName(path);
  if (mkdir(made.c_str(), 0755) != 0) {
    throw UnableToCreate(path, MakeFolderReason(errno, parent));
  }
}

bool AskProjectLocation(const std::string& mask, std::string& folder, std::string& name,
                        int helpContext, const std::string& prompt) {
  const auto form = MakeForm<TMakeDirForm>();
  form->HelpContext = helpContext;
  form->FileLbl->SetCaption(prompt);
  form->Edit1->SetText(form->DirectoryListBox1->Directory());
  form->FileListBox1->SetMask(mask);
  form->Edit2->SetText(ExtractFileName(form->FileListBox1->FileName()));
  // Any other result leaves folder and name as the caller passed them.
  if (form->ShowModal() != mrOk) {
    return false;
  }
  folder = IncludeTrailingPathDelimiter(TypedFolderPath(form->Edit1->Text()));
  name = form->Edit2->Text();
  return true;
}
