#include "builder/SMUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "base/SysUtils.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"
#include "toolkit/Dialogs.h"

TUntypedFile PackFile;

void SetDialogLook(TForm& form, int helpContext, int clientWidth, int clientHeight) {
  form.SetCaption("Press F1 for Help");
  form.Hint = " Press F1 for Help";
  form.HelpContext = helpContext;
  form.BorderStyle = TBorderStyle::bsDialog;
  form.Position = TPosition::poScreenCenter;
  form.SetBounds(0, 0, clientWidth, clientHeight);
  form.SetColor(clTeal);
  form.Font.Bold = true;
  form.ApplyFont();
}

TLabel* MakeDialogLabel(QWidget* parent, int left, int top, const std::string& caption) {
  auto* label = new TLabel(parent);  // owned by its parent
  label->SetBounds(left, top, 150, 16);
  label->SetFontColor(clWhite);
  label->SetCaption(caption);
  return label;
}

void ShowErrorBox(const std::string& message) {
  MessageDlg(message, TMsgDlgType::mtError, mbOK, 0);
}

bool AskYesNo(const std::string& question) {
  return MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

namespace {

// Both folder separators are refused: a name is one file in the chosen folder.
constexpr std::string_view ForbiddenInNames = " \"*+,/:;<=>?[]|\\";

std::string CharacterName(char c) {
  if (c == ' ') {
    return "a blank";
  }
  if (c == '"') {
    return "a double quote (\")";
  }
  return std::string("\"") + c + "\"";
}

}  // namespace

bool IsValidFileName(const std::string& name) {
  return !FileNameProblem(name);
}

std::optional<std::string> FileNameProblem(const std::string& name) {
  std::string found;  // each forbidden character once, as they come
  for (const char c : name) {
    if (ForbiddenInNames.find(c) != std::string_view::npos && found.find(c) == std::string::npos) {
      found += c;
    }
  }
  if (!found.empty()) {
    std::string list;
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (i > 0) {
        list += i + 1 == found.size() ? " or " : ", ";
      }
      list += CharacterName(found[i]);
    }
    return "The name may not contain " + list + ".";
  }
  // "." and ".." name folders, and a leading dot makes a hidden file that the
  // file lists never show.
  if (name == "." || name == "..") {
    return "The names \".\" and \"..\" stand for folders.";
  }
  if (!name.empty() && name.front() == '.') {
    return "The name may not begin with \".\": such a file is hidden in the file lists.";
  }
  return std::nullopt;
}

std::string BareFileName(const std::string& path) {
  // Both kinds of folder separator count, and the drive colon of a typed name.
  const auto cut = path.find_last_of("/\\:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) {
    name.erase(dot);
  }
  return name;
}

namespace {

// Large enough that a 100 MB pack is not 100,000 system calls; small enough that
// no picture is ever held whole.
constexpr std::int64_t PackBlockSize = 64 * 1024;

// Writes the block; a short write is tried once more for the rest, which on a
// full disk raises the system's reason rather than a bare count.
std::int64_t WriteBlock(TUntypedFile& target, const std::uint8_t* block, std::int64_t count) {
  std::int64_t written = target.BlockWrite(block, count);
  if (written > 0 && written < count) {
    written += target.BlockWrite(block + written, count - written);
  }
  return written;
}

// Copies source into target until the source ends or a write falls short;
// true when the last read and write moved the same number of bytes.
bool CopyBlocks(TUntypedFile& source, TUntypedFile& target) {
  std::vector<std::uint8_t> block(PackBlockSize);
  std::int64_t read = 0;
  std::int64_t written = 0;
  do {
    read = source.BlockRead(block.data(), PackBlockSize);
    written = WriteBlock(target, block.data(), read);
  } while (read != 0 && written == read);
  return read == written;
}

// Copies source, from where it stands, to target; a write the disk takes only
// in part names the target.
void AppendRest(TUntypedFile& source, TUntypedFile& target, const std::string& targetName) {
  if (!CopyBlocks(source, target)) {
    throw EBlockCopyError("The file " + targetName +
                          " could not be written whole: the disk took fewer bytes than were "
                          "written.");
  }
}

bool TryOpen(TUntypedFile& file, const std::string& name, bool create) {
  try {
    if (create) {
      file.Rewrite(name);
    } else {
      file.ResetReadOnly(name);
    }
    return true;
  } catch (const EInOutError&) {
    return false;
  }
}

}  // namespace

int CopyFileBlocks(const std::string& source, const std::string& target) {
  if (source == target) {
    return 1;
  }
  TUntypedFile from;
  if (!TryOpen(from, source, false)) {
    return 2;
  }
  TUntypedFile to;
  if (!TryOpen(to, target, true)) {
    return 3;  // from closes with its owner
  }
  const bool whole = CopyBlocks(from, to);
  from.Close();
  to.Close();
  return whole ? 0 : 4;
}

int AppendToPackFile(const std::string& source) {
  TUntypedFile from;
  if (!TryOpen(from, source, false)) {
    return 2;
  }
  const bool whole = CopyBlocks(from, PackFile);
  from.Close();
  return whole ? 0 : 4;
}

void AppendFileBlocks(const std::string& sourcePath, const std::string& sourceName,
                      TUntypedFile& target, const std::string& targetName) {
  TUntypedFile source;
  if (!TryOpen(source, sourcePath, false)) {
    throw EBlockCopyError("The file " + sourceName + " cannot be read.");
  }
  AppendRest(source, target, targetName);
  source.Close();
}

void AppendFileBlocks(TUntypedFile& source, TUntypedFile& target, const std::string& targetName) {
  source.Seek(0);
  AppendRest(source, target, targetName);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(ResolveFileName(a).c_str(), &first) == 0 &&
         stat(ResolveFileName(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

void CopyFileTo(const std::string& source, const std::string& target) {
  std::string destination = ExpandFileName(target);
  if (HasAttributes(destination, faDirectory)) {
    if (destination.back() != '/') {
      destination += '/';
    }
    destination += ExtractFileName(source);
  }
  // Creating the target would empty the source before a byte was read.
  if (SameFile(source, destination)) {
    throw EFCreateError("Cannot copy the file " + source + " onto itself.");
  }
  std::vector<std::uint8_t> buffer(8192);
  TUntypedFile from;
  if (!TryOpen(from, source, false)) {
    throw EFOpenError(Format("Cannot open file %s", source));
  }
  TUntypedFile to;
  if (!TryOpen(to, destination, true)) {
    throw EFCreateError(Format("Cannot create file %s", destination));
  }
  std::int64_t read = 0;
  do {
    read = from.BlockRead(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    if (read > 0) {
      to.BlockWrite(buffer.data(), read);
    }
  } while (read == static_cast<std::int64_t>(buffer.size()));
  to.Close();
  from.Close();
}

bool HasAttributes(const std::string& name, std::uint16_t bits) {
  const std::string path = ResolveFileName(name);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return false;
  }
  std::uint16_t attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= faDirectory;
  } else {
    attributes |= faArchive;
  }
  if (access(path.c_str(), W_OK) != 0) {
    attributes |= faReadOnly;
  }
  const std::string base =
      ExtractFileName(path.back() == '/' ? path.substr(0, path.size() - 1) : path);
  if (!base.empty() && base.front() == '.' && base != "." && base != "..") {
    attributes |= faHidden;
  }
  return (attributes & bits) == bits;
}
