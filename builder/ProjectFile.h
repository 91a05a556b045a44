// The one open project: its folder, its file and its settings record, and the
// routines that load, create and save the project file.
#pragma once

#include <string>

#include "formats/SaverSettings.h"

extern std::string ProgramDir;   // the builder's own folder, with a trailing "/"
extern std::string ProjectDir;   // the open project's folder, with a trailing "/"
extern std::string ProjectFile;  // NAME.SSJ without folder; empty until a project is chosen
extern formats::SaverSettings ProjectRec;

// ProjectFile from a typed name: its extension (if any) replaced by ".SSJ".
std::string ProjectFileName(const std::string& name);

// Loads ProjectFile if it exists in the current directory, else creates it with the defaults.
void LoadOrCreateProject();
// The first 235 bytes of ProjectFile; a shorter file raises "Read beyond end of file"
// and leaves ProjectRec as it was.
void LoadProject();
// Writes ProjectRec as the whole of ProjectFile. The record goes to a file beside it
// first and replaces the project file only once written, so a failed save leaves the
// previous file whole; the file keeps its permissions, and one without write
// permission for its owner is refused with "File access denied".
void SaveProject();
void SetProjectDefaults();

// A slot name names a file of the project folder only: no folder part, not "." or "..".
bool IsBareSlotName(const std::string& name);
// Whether the slot name is a picture file of the project folder (the current
// directory). A project file from elsewhere may hold "../notes.txt" or
// "/home/x/secret.jpg": such a name names no picture of the project.
bool ProjectPictureExists(const std::string& name);
