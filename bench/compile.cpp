// Compiles one project as the Compile button does, without a window, and prints
// the seconds it took and the process's peak memory in KiB.
//   compile PROJECT_FOLDER NAME.SSJ
#include <QElapsedTimer>
#include <cstdio>
#include <exception>
#include <string>

#include "base/Classes.h"
#include "bench/PeakMemory.h"
#include "builder/Compiler.h"
#include "builder/ProjectFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compile PROJECT_FOLDER NAME.SSJ\n");
    return 2;
  }
  const std::string folder = IncludeTrailingPathDelimiter(ExpandFileName(argv[1]));
  try {
    const CompileInput project{folder, argv[2], ReadProjectFile(folder, argv[2]),
                               ExtractFilePath(ProgramFileName()) + "LUMORA.BIN"};
    QElapsedTimer clock;
    clock.start();
    CompileProject(project);
    std::printf("%.3f %ld\n", static_cast<double>(clock.nsecsElapsed()) / 1e9, PeakRssKiB());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
