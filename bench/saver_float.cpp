// Runs the saver's window and engine for a while on the current display and
// reports what it achieved: the same form, engine and layer as a saver file,
// with a counter on the step timer. Built twice: on the saver's own window classes
// and, for comparison, on the builder's Qt backend.
//   saver_float SAVER_FILE SECONDS
// prints: STEPS_ASKED_PER_S ACHIEVED_PER_S CPU_SHARE PEAK_RSS_KIB START_TO_PICTURE_MS
// START_TO_PICTURE_MS counts from LUMORA_BENCH_START_NS (CLOCK_REALTIME, set by
// the caller just before starting the program) to the first picture painted.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/JPEGBitmap.h"
#include "bench/PeakMemory.h"
#include "platform/Backend.h"
#include "runtime/ssheadF.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double MillisecondsSinceStart() {
  const char* start = std::getenv("LUMORA_BENCH_START_NS");
  if (start == nullptr) {
    return 0;
  }
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return static_cast<double>(now - std::stoll(start)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: saver_float SAVER_FILE SECONDS\n");
    return 2;
  }
  RegisterPictureFormats();
  TApplication application(argc, argv);
  ssheadF::TSaverFile saverFile;
  saverFile.Open(argv[1], argv[1]);
  const formats::PackHead pack = ssheadF::ReadPackSettings(saverFile);
  if (const auto problem = ssheadF::PackProblem(pack, argv[1])) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  ssheadF::SaverSettings = pack.Settings;
  const int seconds = std::stoi(argv[2]);

  auto* form = new TSSForm(ssheadF::SaverSettings, saverFile);  // owned by the application
  form->ApplySettings();
  long steps = 0;
  const auto step = form->Timer1->OnTimer;
  form->Timer1->OnTimer = [&] {
    ++steps;
    step();
  };
  bool started = false;
  const auto activate = form->OnActivate;
  form->OnActivate = [&] {
    activate();
    started = true;
  };
  form->Show();
  while (!started) {
    application.HandleMessage();
  }
  application.ProcessMessages();  // the first picture goes on screen
  const double startToPicture = MillisecondsSinceStart();

  // Count from the first second on, once the window and the first picture are up.
  using Clock = std::chrono::steady_clock;
  const auto wait = [&](double secondsToWait) {
    const Clock::time_point until =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(secondsToWait * 1000));
    while (Clock::now() < until) {
      application.HandleMessage();
    }
  };
  wait(1.0);
  const Clock::time_point from = Clock::now();
  const long stepsAtStart = steps;
  const double cpuAtStart = CpuSeconds();
  wait(seconds);
  const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();

  const double asked = 1000.0 / form->Timer1->Interval();
  std::printf("%.1f %.1f %.3f %ld %.0f\n", asked,
              static_cast<double>(steps - stepsAtStart) / elapsed,
              (CpuSeconds() - cpuAtStart) / elapsed, PeakRssKiB(), startToPicture);
  return 0;
}
