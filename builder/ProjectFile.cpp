#include "builder/ProjectFile.h"

#include <cerrno>
#include <cstdio>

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
    throw EInOutError(100);
  }
  ProjectRec = formats::DecodeSettings(bytes);
}

void SaveProject() {
  const std::string target = ResolveFileName(ProjectFile);
  const std::string temporary = target + ".new";
  const formats::SaverSettingsBytes bytes = formats::EncodeSettings(ProjectRec);
  try {
    TUntypedFile file;
    file.Rewrite(temporary);
    if (file.BlockWrite(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
        static_cast<std::int64_t>(bytes.size())) {
      throw EInOutError(101);
    }
    file.Flush();
    file.Close();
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
