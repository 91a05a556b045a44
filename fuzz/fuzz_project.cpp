// Any bytes as a project file: the builder either refuses them with a message
// that names the file or holds settings within the dialog's ranges, and every
// check of the pictures they list answers without leaving the project folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/ScopeExit.h"
#include "base/SysUtils.h"
#include "builder/ProjectFile.h"
#include "formats/SaverSettings.h"

namespace {

// A project folder of its own, made once with one picture in it, and gone at the end.
class ProjectFolder {
 public:
  ProjectFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("lumora-fuzz-project-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    std::ofstream(path_ / "A.JPG") << "\xFF\xD8\xFF";
  }
  ~ProjectFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ProjectFolder(const ProjectFolder&) = delete;
  ProjectFolder& operator=(const ProjectFolder&) = delete;
  std::string Path() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

void Check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool InRange(std::int32_t value, formats::SettingRange range) {
  return value >= range.Min && value <= range.Max;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ProjectFolder folder;
  ProjectDir = folder.Path();
  // The builder works in the project folder; the fuzzer's own paths are relative.
  const auto start = std::filesystem::current_path();
  const ScopeExit back([&start] { std::filesystem::current_path(start); });
  std::filesystem::current_path(ProjectDir);
  ProjectFile = "FUZZ.SSJ";
  std::ofstream(ProjectFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    LoadProject();
  } catch (const std::exception& error) {
    Check(std::string(error.what()).find(ProjectDir + ProjectFile) != std::string::npos);
    return 0;
  }
  Check(size >= formats::SaverSettingsSize);
  Check(InRange(ProjectRec.FloatSpeed, formats::FloatSpeedRange));
  Check(InRange(ProjectRec.FloatSeconds, formats::FloatSecondsRange));
  Check(InRange(ProjectRec.RandomSeconds, formats::RandomSecondsRange));
  Check(InRange(ProjectRec.RandomTimes, formats::RandomTimesRange));
  const auto listed = ProjectPicturesProblem(ProjectFile, ProjectRec);
  Check(!listed || listed->find('\0') == std::string::npos);
  for (const formats::PictureSlot& slot : ProjectRec.Pictures) {
    if (const auto problem = ProjectPictureProblem(slot.Name())) {
      Check(problem->find('\0') == std::string::npos);
    } else {
      // Only the one picture of the folder is ever a picture of the project.
      Check(UpperCase(slot.Name()) == "A.JPG");
    }
  }
  return 0;
}
