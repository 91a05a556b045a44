#include "builder/ProjectFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

std::string ProgramDir;
std::string ProjectDir;
std::string ProjectFile;
formats::SaverSettings ProjectRec;

std::string ProjectFileName(const std::string& name) {
  const auto cut = name.find_last_of("/\\:");
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && (cut == std::string::npos || dot > cut);
  return (hasExtension ? name.substr(0, dot) : name) + ".SSJ";
}

void LoadOrCreateProject() {
  if (FileExists(ProjectFile)) {
    LoadProject();
  } else {
    SetProjectDefaults();
    SaveProject();
  }
}

void LoadProject() {
  TUntypedFile file;
  file.ResetReadOnly(ProjectFile);
  formats::SaverSettingsBytes bytes{};
  const std::int64_t read = file.BlockRead(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  file.Close();
  if (read != static_cast<std::int64_t>(bytes.size())) {
    throw EInOutError(ioReadBeyondEnd);
  }
  ProjectRec = formats::DecodeSettings(bytes);
}

namespace {

// The file a save must replace: the project file itself, also behind a link.
std::string SaveTarget() {
  const std::string name = ResolveFileName(ProjectFile);
  std::error_code error;
  const auto real = std::filesystem::canonical(name, error);
  return error ? name : real.string();
}

// A project file the user made read-only (or cannot write) stays as it is.
void CheckWritable(const std::string& target, const struct stat& info) {
  if ((info.st_mode & S_IWUSR) == 0) {
    throw EInOutError(ioAccessDenied);
  }
  if (access(target.c_str(), W_OK) != 0) {
    throw EInOutError(InOutCodeFromErrno(errno));
  }
}

}  // namespace

void SaveProject() {
  const std::string target = SaveTarget();
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists) {
    CheckWritable(target, old);
  }
  const std::string temporary = target + ".new";
  const formats::SaverSettingsBytes bytes = formats::EncodeSettings(ProjectRec);
  try {
    TUntypedFile file;
    file.Rewrite(temporary);
    if (file.BlockWrite(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
        static_cast<std::int64_t>(bytes.size())) {
      throw EInOutError(ioDiskFull);
    }
    file.Flush();
    file.Close();
    if (exists && chmod(temporary.c_str(), old.st_mode & 07777) != 0) {
      throw EInOutError(InOutCodeFromErrno(errno));
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
      throw EInOutError(InOutCodeFromErrno(errno));
    }
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
}

void SetProjectDefaults() {
  ProjectRec = formats::NewProjectSettings();
}

bool IsBareSlotName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

bool ProjectPictureExists(const std::string& name) {
  return IsBareSlotName(name) && FileExists(name);
}
