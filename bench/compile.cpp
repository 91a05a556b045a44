// Compiles one project as the Compile button does, without a window, and prints
// the seconds it took and the process's peak memory in KiB.
//   compile PROJECT_FOLDER NAME.SSJ
#include <QElapsedTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/PeakMemory.h"
#include "builder/Compiler.h"
#include "builder/ProjectFile.h"
#include "core/Classes.h"
#include "platform/Backend.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compile PROJECT_FOLDER NAME.SSJ\n");
    return 2;
  }
  TApplication application(argc, argv);
  application.MessageBoxHandler = [](const TMessageBoxRequest& box) {
    std::fprintf(stderr, "%s\n", box.Text.c_str());
    return mrOk;
  };
  ProgramDir = ExtractFilePath(ProgramFileName());
  SetCurrentDir(argv[1]);
  ProjectDir = GetCurrentDir() + "/";
  ProjectFile = argv[2];
  LoadProject();
  QElapsedTimer clock;
  clock.start();
  if (!CompileSaver()) {
    return 1;
  }
  std::printf("%.3f %ld\n", static_cast<double>(clock.nsecsElapsed()) / 1e9, PeakRssKiB());
  return 0;
}
