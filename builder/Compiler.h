// The saver compiler: the open project's pack behind a copy of LUMORA.BIN, as NAME.SCR.
#pragma once

#include <string>

#include "formats/Pack.h"

// Writes NAME.SCR in the project folder; false (after an error box that names
// the file) when it could not. A failed compile leaves an earlier NAME.SCR as it was.
bool CompileSaver();
// Writes NAME.SSC: the record, each listed picture once, the record again with
// every slot's Offset and Size, which ProjectRec keeps.
void WritePackFile(const formats::NameList& names);
// NAME.SCR of the open project, in its folder.
std::string SaverFileName();
// The words of the success message.
std::string CompiledMessage();
