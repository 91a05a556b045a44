// Runs the saver's window and engine for a while on the current display and
// reports what it achieved: the same form, engine and layer as LUMORA.BIN, with
// a counter on the step timer.
//   saver_float SAVER_FILE SECONDS
// prints: steps ASKED_PER_S ACHIEVED_PER_S CPU_SHARE PEAK_RSS_KIB
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/PeakMemory.h"
#include "platform/Forms.h"
#include "runtime/ssheadF.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: saver_float SAVER_FILE SECONDS\n");
    return 2;
  }
  TApplication application(argc, argv);
  ssheadF::SaverPath = argv[1];
  const formats::PackHead pack = ssheadF::ReadPackSettings(ssheadF::SaverPath);
  if (const auto problem = ssheadF::PackProblem(pack, ssheadF::SaverPath)) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  ssheadF::SaverSettings = pack.Settings;
  const int seconds = std::stoi(argv[2]);

  auto* form = new TSSForm();  // owned by the application
  form->ApplySettings();
  long steps = 0;
  const auto step = form->Timer1->OnTimer;
  form->Timer1->OnTimer = [&] {
    ++steps;
    step();
  };
  form->Show();

  // Count from the first second on, once the window and the first picture are up.
  QElapsedTimer clock;
  long stepsAtStart = 0;
  double cpuAtStart = 0;
  QTimer::singleShot(1000, [&] {
    clock.start();
    stepsAtStart = steps;
    cpuAtStart = CpuSeconds();
  });
  QTimer::singleShot(1000 + seconds * 1000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();

  const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
  const double asked = 1000.0 / form->Timer1->Interval();
  std::printf("%.1f %.1f %.3f %ld\n", asked, static_cast<double>(steps - stepsAtStart) / elapsed,
              (CpuSeconds() - cpuAtStart) / elapsed, PeakRssKiB());
  return 0;
}
