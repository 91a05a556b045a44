// The file and message utilities the builder's windows share.
#pragma once

#include <cstdint>
#include <string>

#include "core/Classes.h"
#include "core/Windows.h"  // HideMouseCursor, ShowMouseCursor

// The compiler's output file while it builds a pack; AppendToPackFile writes to it.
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
// contain "/"."); empty when it does not.
std::string FileNameProblem(const std::string& name);
// The name without folder and without its last extension.
std::string BareFileName(const std::string& path);

// Copies in blocks of 64 KiB. 0 done, 1 same name, 2 source not opened,
// 3 target not created, 4 short write; read and write failures raise EInOutError
// (a write that falls short is tried once more, so that a full disk says so).
int CopyFileBlocks(const std::string& source, const std::string& target);
// Appends source to PackFile in blocks of 64 KiB: 0, 2 or 4 as above.
int AppendToPackFile(const std::string& source);
// Appends the whole of an open file (from its start) to PackFile: 0 or 4.
int AppendToPackFile(TUntypedFile& source);
// Copies in 8192-byte blocks; a folder as target keeps the source's name inside it.
// Raises EFOpenError "Cannot open file %s" or EFCreateError "Cannot create file %s".
void CopyFileTo(const std::string& source, const std::string& target);
// True when both names reach one existing file (a link, another case, the same path).
bool SameFile(const std::string& a, const std::string& b);
// True when name exists and has every one of bits.
bool HasAttributes(const std::string& name, std::uint16_t bits);
