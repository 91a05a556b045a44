// The one open project: its folder, its file and its settings record, and the
// routines that load, create and save the project file.
#pragma once

#include <optional>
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
// The first 235 bytes of the project file NAME.SSJ in folder (with a trailing
// "/"), pulled into the settings dialog's ranges. A file shorter than that is
// damaged and not read; one that is no regular file or lies outside the folder
// is refused. The errors name the file as folder + NAME.SSJ.
formats::SaverSettings ReadProjectFile(const std::string& folder, const std::string& projectFile);
// ProjectRec from ProjectFile in ProjectDir; on an error ProjectRec stays as it was.
void LoadProject();
// Writes ProjectRec as the whole of ProjectFile. The record goes to a file with
// no name first and replaces the project file only once written, so a failed
// save leaves the previous file whole and nothing behind; the file keeps its
// permissions, and one without write permission for its owner is refused with
// "File access denied". A link is saved through only to a file of the project folder.
void SaveProject();
void SetProjectDefaults();

// The project file with its folder, for messages.
std::string ProjectFilePath();

// The folder's own path, links resolved, with a trailing "/": the path the
// system gives the files in it. The folder as given when it has none (it is gone).
std::string RealFolder(const std::string& folder);

// A slot name names a file of the project folder only: no folder part, not "." or "..".
bool IsBareSlotName(const std::string& name);
// Why name (in the current directory) is no picture file to load: the message
// "The graphic NAME was not found." with the reason where there is one (a
// folder, a pipe, a device); nothing when it is a regular file.
std::optional<std::string> PictureFileProblem(const std::string& name);
// The same for a picture of the project NAME.SSJ in folder (with a trailing
// "/"): also a name with a folder, a link that leads outside the folder, and
// the project's own files (NAME.SSJ, .SSC, .SCR, .SCR.part) are not found. A
// project folder made by someone else must not bring other files into a saver.
std::optional<std::string> ProjectPictureProblem(const std::string& folder,
                                                 const std::string& projectFile,
                                                 const std::string& name);
// The same for a picture of the open project, in the current directory.
std::optional<std::string> ProjectPictureProblem(const std::string& name);
bool ProjectPictureExists(const std::string& name);
// Why the pictures of the project NAME.SSJ cannot be shown or compiled as its
// settings list them: a picture count outside 1 to 10, an empty name or one
// holding NUL characters among slots 1 to PictureCount; nothing when they can.
std::optional<std::string> ProjectPicturesProblem(const std::string& projectFile,
                                                  const formats::SaverSettings& settings);
