// The saver compiler: a project's pack behind a copy of LUMORA.BIN, as NAME.SCR.
// It shows nothing itself: the Compile button shows its errors in a box, the
// command line prints them.
#pragma once

#include <string>

#include "base/SysUtils.h"
#include "formats/SaverSettings.h"

// A compile that failed, in the words to show: the message names the file and
// the reason.
class ECompileError : public Exception {
  using Exception::Exception;
};

// A project as the compile takes it.
struct CompileInput {
  std::string Folder;       // the project folder, with a trailing "/"
  std::string ProjectFile;  // NAME.SSJ, without folder
  formats::SaverSettings Settings;
  std::string Stub;  // the path of LUMORA.BIN
};

// What a compile wrote.
struct CompiledSaver {
  std::string Path;                 // Folder + NAME.SCR
  formats::SaverSettings Settings;  // the project's, every slot with its Offset and Size
};

// Writes NAME.SCR in the project folder: the stub, then the pack of the
// project's pictures, runnable as the umask allows. The folder's files alone
// count, whatever the current directory is. Raises ECompileError. The pack and
// the saver have no name until the saver is whole, so a compile that fails or
// is killed leaves an earlier NAME.SCR as it was and nothing else.
CompiledSaver CompileProject(const CompileInput& project);
