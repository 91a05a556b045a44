/*
 * Keeps the one open project in globals, moves its settings record between memory and disk, and
 * judges whether the pictures it names may be used. Loading checks what the file is and where it
 * really lies before decoding its bytes; saving fills a nameless temporary and links it over the
 * old file. The picture checks return a message, or nothing when all is well. ProjectDir and
 * ProjectFile must be set before a load or save, and the current directory must be the project
 * folder, since saving and some checks look names up there.
 */
#include "builder/ProjectFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/Classes.h"
#include "base/SysUtils.h"
#include "builder/SMUtils.h"

std::string ProgramDir;
std::string ProjectDir;
std::string ProjectFile;
formats::SaverSettings ProjectRec;

// A dot counts as an extension only after the last separator: "my.dir/show" becomes
// "my.dir/show.SSJ", and "show.old.txt" becomes "show.old.SSJ". A name that is all extension, such
// as ".txt", becomes ".SSJ".
std::string ProjectFileName(const std::string& name) {
  const auto cut = name.find_last_of("/\\:");
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && (cut == std::string::npos || dot > cut);
  return (hasExtension ? name.substr(0, dot) : name) + ".SSJ";
}

// The test looks in the current directory while LoadProject reads from ProjectDir, so both must be
// the same folder. A new project is written at once; if that save raises, ProjectRec already holds
// the defaults.
void LoadOrCreateProject() {
  if (FileExists(ProjectFile)) {
    LoadProject();
  } else {
    SetProjectDefaults();
    SaveProject();
  }
}

std::string ProjectFilePath() {
  return ProjectDir + ProjectFile;
}

namespace {

// What a name that is no regular file names, for messages.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISFIFO(mode)) {
    return "a pipe";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "a device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "no regular file";
}

// The file's own path, with links and ".." resolved; empty when it has none.
std::string RealPath(const std::string& name) {
  std::error_code error;
  // The error_code form returns a failure instead of throwing. canonical needs an existing file,
  // so an empty result also tells SaveTarget that the file is new.
  const auto real = std::filesystem::canonical(ResolveFileName(name), error);
  return error ? std::string() : real.string();
}

// Whether a real path lies in the folder.
bool InFolder(const std::string& real, const std::string& folder) {
  // A match at position 0 means "starts with". The "/" that RealFolder puts at the end matters:
  // without it "/a/show2/x" would count as lying in "/a/show".
  return real.rfind(RealFolder(folder), 0) == 0;
}

// Whether a real path lies in the project folder, the current directory.
bool InProjectFolder(const std::string& real) {
  return InFolder(real, GetCurrentDir());
}

// Why the file at path cannot be opened as a project, before it is read.
std::optional<std::string> ProjectFileProblem(const std::string& path, const std::string& folder) {
  struct stat info {};
  // stat follows links, so a link is judged by what it leads to. This runs before the open because
  // opening a pipe can wait for a writer.
  if (stat(ResolveFileName(path).c_str(), &info) != 0) {
    return std::nullopt;  // the open says why
  }
  if (!S_ISREG(info.st_mode)) {
    return "The project file " + path + " is " + KindOf(info.st_mode) + ", not a project file.";
  }
  const std::string real = RealPath(path);
  if (!InFolder(real, folder)) {
    return "The project file " + path + " leads to " + real +
           ", outside the project folder; it is not opened, so that nothing outside the "
           "folder is changed.";
  }
  return std::nullopt;
}

// Runs step; an input/output error it raises comes out naming the project
// file (path), with the system's reason kept.
template <class Step>
void OnProjectFile(const std::string& path, const std::string& doing, Step&& step) {
  try {
    // Other exceptions pass through unchanged, so messages that already name the file are not
    // wrapped again.
    step();
  } catch (const EInOutError& error) {
    throw EInOutError(error.ErrorCode(), "the project file " + path + " " + doing, error.Reason());
  }
}

}  // namespace

std::string RealFolder(const std::string& folder) {
  const std::string real = RealPath(folder);
  return real.empty() ? folder : IncludeTrailingPathDelimiter(real);
}

formats::SaverSettings ReadProjectFile(const std::string& folder, const std::string& projectFile) {
  const std::string path = folder + projectFile;
  if (const auto problem = ProjectFileProblem(path, folder)) {
    throw Exception(*problem);
  }
  formats::SaverSettingsBytes bytes{};
  std::int64_t read = 0;
  OnProjectFile(path, "cannot be read", [&] {
    TUntypedFile file;
    file.ResetReadOnly(path);
    read = file.BlockRead(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    file.Close();
  });
  // Only a short read is refused; bytes after the record are ignored.
  if (read != static_cast<std::int64_t>(bytes.size())) {
    throw Exception("The project file " + path + " is damaged: it has " + std::to_string(read) +
                    " bytes, where a project file has " + std::to_string(bytes.size()) + ".");
  }
  return formats::WithinDialogRanges(formats::DecodeSettings(bytes));
}

void LoadProject() {
  // The assignment happens only after the read and its checks have succeeded, which is what keeps
  // the old record on an error.
  ProjectRec = ReadProjectFile(ProjectDir, ProjectFile);
}

namespace {

// The file a save must replace: the project file itself, also behind a link
// within the project folder, never a file outside it.
std::string SaveTarget() {
  const std::string real = RealPath(ProjectFile);
  if (real.empty()) {
    return ResolveFileName(ProjectFile);
  }
  if (!InProjectFolder(real)) {
    throw Exception("The project file " + ProjectFilePath() + " cannot be saved: it leads to " +
                    real + ", outside the project folder.");
  }
  // The resolved path makes the save replace the file behind a link, so the link itself stays.
  return real;
}

// A project file the user made read-only (or cannot write) stays as it is.
void CheckWritable(const std::string& target, const struct stat& info) {
  // Replacing a file needs write permission on its folder, not on the file, so a read-only project
  // would be overwritten without this check. The owner's bit is tested apart from access, which
  // grants root writing whatever the bits say.
  if ((info.st_mode & S_IWUSR) == 0) {
    throw EInOutError(ioAccessDenied, target, "it is read-only");
  }
  if (access(target.c_str(), W_OK) != 0) {
    // Copied at once, since later calls may change errno.
    const int error = errno;
    throw EInOutError(InOutCodeFromErrno(error), target,
                      error == EACCES ? "you may not write to it" : ReasonFromErrno(error));
  }
}

}  // namespace

void SaveProject() {
  const std::string target = SaveTarget();
  const formats::SaverSettingsBytes bytes = formats::EncodeSettings(ProjectRec);
  OnProjectFile(ProjectFilePath(), "cannot be saved", [&] {
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists) {
      CheckWritable(target, old);
    }
    TUntypedFile file;
    file.RewriteTemporary(target);
    if (file.BlockWrite(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
        static_cast<std::int64_t>(bytes.size())) {
      throw EInOutError(ioDiskFull);
    }
    // Before the link, so that a write error shows while the old file is still in place.
    file.Flush();
    if (exists) {
      // The temporary is a new file and would lose the old permissions. The mask drops the file
      // type: 0100640 gives 0640.
      file.SetMode(old.st_mode & 07777);
    }
    file.LinkAs(target);
    file.Close();
  });
}

void SetProjectDefaults() {
  ProjectRec = formats::NewProjectSettings();
}

bool IsBareSlotName(const std::string& name) {
  // Only the exact names "." and ".." are refused, so "..a.bmp" passes. An empty name passes too;
  // PictureFileProblemAt catches it.
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

namespace {

std::string NotFound(const std::string& name) {
  // Ends without a full stop, as callers add either "." or ": " and a reason.
  return "The graphic " + formats::PrintableName(name) + " was not found";
}

// The project's own files in its folder, which no slot may name: the project
// file, the pack and the saver, and their temporaries.
bool IsOwnFile(const std::string& folder, const std::string& projectFile,
               const struct stat& picture) {
  const std::string project = folder + BareFileName(projectFile);
  for (const char* extension : {".SSJ", ".SSJ.part", ".SSC", ".SSC.part", ".SCR", ".SCR.part"}) {
    struct stat own {};
    // Device and inode are compared, not names, so a hard link to one of these files is caught as
    // well. Those that do not exist are skipped.
    if (stat(ResolveFileName(project + extension).c_str(), &own) == 0 &&
        own.st_dev == picture.st_dev && own.st_ino == picture.st_ino) {
      return true;
    }
  }
  return false;
}

// PictureFileProblem for the file at path, named in the message as name.
std::optional<std::string> PictureFileProblemAt(const std::string& path, const std::string& name) {
  struct stat info {};
  // Both name tests come before stat. An empty name would make path the folder itself, and c_str()
  // would end at a NUL, testing "a.bmp" for a name that goes on after it.
  if (name.empty() || name.find('\0') != std::string::npos ||
      stat(ResolveFileName(path).c_str(), &info) != 0) {
    return NotFound(name) + ".";
  }
  if (!S_ISREG(info.st_mode)) {
    return NotFound(name) + ": it is " + KindOf(info.st_mode) + ", not a picture file.";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PictureFileProblem(const std::string& name) {
  return PictureFileProblemAt(name, name);
}

std::optional<std::string> ProjectPictureProblem(const std::string& folder,
                                                 const std::string& projectFile,
                                                 const std::string& name) {
  // The name's form is judged before it is joined to folder, so that "../x.bmp" is never looked
  // up.
  if (!IsBareSlotName(name)) {
    return NotFound(name) + ": a picture of the project is named without a folder.";
  }
  const std::string path = folder + name;
  if (auto problem = PictureFileProblemAt(path, name)) {
    return problem;
  }
  // The type check followed links, so a link to a regular file elsewhere has passed it; the real
  // path shows where it leads.
  const std::string real = RealPath(path);
  if (!InFolder(real, folder)) {
    return NotFound(name) + ": it leads to " + real + ", outside the project folder.";
  }
  struct stat info {};
  if (stat(real.c_str(), &info) == 0 && IsOwnFile(folder, projectFile, info)) {
    return NotFound(name) + ": it is " + ExtractFileName(real) + ", a file of the project itself.";
  }
  return std::nullopt;
}

std::optional<std::string> ProjectPictureProblem(const std::string& name) {
  return ProjectPictureProblem(IncludeTrailingPathDelimiter(GetCurrentDir()), ProjectFile, name);
}

bool ProjectPictureExists(const std::string& name) {
  return !ProjectPictureProblem(name).has_value();
}

std::optional<std::string> ProjectPicturesProblem(const std::string& projectFile,
                                                  const formats::SaverSettings& settings) {
  const std::string project = "The project " + projectFile;
  // The count is signed and comes from the file, so it can be negative. It must be in range before
  // the loop uses it to index the slots.
  const std::int32_t count = settings.PictureCount;
  if (count == 0) {
    return project + " lists no pictures: choose them with ScreenSaver Images.";
  }
  if (count < 0 || count > static_cast<std::int32_t>(formats::PictureSlotCount)) {
    return project + " is damaged: it lists " + std::to_string(count) +
           " pictures, where a screen saver holds 1 to 10. Choose them again with "
           "ScreenSaver Images.";
  }
  // Messages count from 1 and the array from 0. With a count of 3, slots 0 to 2 are checked and
  // later ones may be empty. The files themselves are left to ProjectPictureProblem.
  for (std::int32_t index = 1; index <= count; ++index) {
    const std::string name = settings.Pictures[static_cast<std::size_t>(index - 1)].Name();
    const std::string picture =
        "Picture " + std::to_string(index) + " of the project " + projectFile;
    if (name.empty()) {
      return picture + " has no name. Choose it again with ScreenSaver Images.";
    }
    if (name.find('\0') != std::string::npos) {
      return picture + " has a damaged name (" + formats::PrintableName(name) +
             "): it holds NUL characters. Choose it again with ScreenSaver Images.";
    }
  }
  return std::nullopt;
}
