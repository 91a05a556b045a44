// The file and message utilities the builder's windows share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Classes.h"
#include "toolkit/Windows.h"  // HideMouseCursor, ShowMouseCursor

// The file AppendToPackFile appends to, opened and closed by its caller. The
// compiler writes files of its own (AppendFileBlocks).
extern TUntypedFile PackFile;

// Attribute bits, as HasAttributes takes them.
constexpr std::uint16_t faReadOnly = 0x01;
constexpr std::uint16_t faHidden = 0x02;
constexpr std::uint16_t faSysFile = 0x04;
constexpr std::uint16_t faDirectory = 0x10;
constexpr std::uint16_t faArchive = 0x20;

class TForm;
class TLabel;
class QWidget;

// The look every builder dialog shares: caption and hint about F1, teal, bold,
// centred on the screen, with its help context and client size.
void SetDialogLook(TForm& form, int helpContext, int clientWidth, int clientHeight);

// A white label on a dialog's teal, sized to its caption.
TLabel* MakeDialogLabel(QWidget* parent, int left, int top, const std::string& caption);

// "Error" box with the error icon and OK.
void ShowErrorBox(const std::string& message);
// "Confirm" box with Yes and No; true only for Yes.
bool AskYesNo(const std::string& question);

// False when the name holds a blank or one of " * + , / : ; < = > ? [ ] | \,
// or begins with a dot (".", "..", a hidden file).
bool IsValidFileName(const std::string& name);
// Why IsValidFileName refuses the name, for the user ("The name may not
// contain "/"."); nothing when it does not.
std::optional<std::string> FileNameProblem(const std::string& name);
// The name without folder and without its last extension.
std::string BareFileName(const std::string& path);

// Copies in blocks of 64 KiB. 0 done, 1 same name, 2 source not opened,
// 3 target not created, 4 short write; read and write failures raise EInOutError
// (a write that falls short is tried once more, so that a full disk says so).
int CopyFileBlocks(const std::string& source, const std::string& target);
// Appends source to PackFile in blocks of 64 KiB: 0, 2 or 4 as above.
int AppendToPackFile(const std::string& source);

// A block copy stopped before its end: its source could not be opened, or the
// disk took fewer bytes than were written. The message names the file.
class EBlockCopyError : public Exception {
  using Exception::Exception;
};
// Appends the whole file at sourcePath to target, at target's position, in
// blocks of 64 KiB; target stays open behind the new bytes. The messages name
// the files as the caller shows them: EBlockCopyError "The file SOURCE cannot
// be read." or "The file TARGET could not be written whole: ...", and a read or
// a write that fails raises EInOutError.
void AppendFileBlocks(const std::string& sourcePath, const std::string& sourceName,
                      TUntypedFile& target, const std::string& targetName);
// The same for the whole of an open file, from its start.
void AppendFileBlocks(TUntypedFile& source, TUntypedFile& target, const std::string& targetName);
// Copies in 8192-byte blocks; a folder as target keeps the source's name inside it.
// Raises EFOpenError "Cannot open file %s" or EFCreateError "Cannot create file %s".
void CopyFileTo(const std::string& source, const std::string& target);
// True when both names reach one existing file (a link, another case, the same path).
bool SameFile(const std::string& a, const std::string& b);
// True when name exists and has every one of bits.
bool HasAttributes(const std::string& name, std::uint16_t bits);
