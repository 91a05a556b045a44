// The builder's View (the preview) showing one picture, on the display it is
// started on, closed a second after it came up; then the process's peak memory.
//   view_memory FILE    a project of that one picture (FILE's folder, 8.3 name)
// prints: PEAK_RSS_KIB
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/JPEGBitmap.h"
#include "bench/PeakMemory.h"
#include "builder/ProjectFile.h"
#include "builder/SMViewF.h"
#include "platform/Backend.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: view_memory FILE\n");
    return 2;
  }
  const std::filesystem::path file = std::filesystem::absolute(argv[1]);
  RegisterPictureFormats();
  TApplication application(argc, argv);
  application.MessageBoxHandler = [](const TMessageBoxRequest& box) {
    std::fprintf(stderr, "view_memory: %s\n", box.Text.c_str());
    return mrOk;
  };

  std::filesystem::current_path(file.parent_path());
  ProjectDir = file.parent_path().string() + "/";
  ProjectRec = formats::NewProjectSettings();
  ProjectRec.PictureCount = 1;
  ProjectRec.Pictures[0].SetName(file.filename().string());

  // The picture loads as the window activates; a second later it has been painted.
  QTimer close;
  QObject::connect(&close, &QTimer::timeout, [&close] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* view = dynamic_cast<TSMViewForm*>(widget);
      if (view != nullptr && view->isVisible()) {
        close.stop();
        QTimer::singleShot(1000, [view] { view->SetModalResult(mrOk); });
      }
    }
  });
  close.start(50);
  PreviewSaver();
  std::printf("%ld\n", PeakRssKiB());
  return 0;
}
