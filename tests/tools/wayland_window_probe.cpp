// The saver's Wayland window system alone, for its tests: a window over the
// whole desktop in one colour, with a 200 x 200 square of another at the
// desktop's centre. It prints "ready" once the window is on every output,
// what it hears ("key VK CHAR", "mouse down|up BUTTON X Y"), and ends with
// status 0 on the first key or click, or on SIGTERM. With --box it shows a
// message box over the window first; with --box-alone before the window is
// there.
//   wayland_window_probe [--box TEXT | --box-alone TEXT] RRGGBB RRGGBB
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wayland/WaylandSystem.h"

namespace {

using Clock = TNativeWindow::Clock;

class TProbe final : public TWindowEvents {
 public:
  TProbe(TWindowSystem& system, std::uint32_t background, std::uint32_t square)
      : system_(system),
        window_(system.MakeWindow(*this)),
        background_(background),
        square_(square),
        size_(system.DesktopSize()) {}

  void Show() {
    window_->Create(Bounds(0, 0, size_.X, size_.Y), "Lumora probe", true);
    window_->ApplyCursor(true);
    window_->Map();
  }

  bool Mapped() const { return mapped_; }
  bool Done() const { return done_; }

  // Paints what changed, waits for the next event or frame (or a signal on
  // signals), and handles what came. False once the program is to end.
  bool Turn(int signals) {
    const Clock::time_point next = window_->PaintIfDue(Clock::now(), size_.X, size_.Y, true);
    system_.Flush();
    if (!system_.EventsQueued()) {
      int timeout = -1;
      if (next != Clock::time_point::max()) {
        timeout = static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count()));
      }
      pollfd fds[2] = {{system_.EventDescriptor(), POLLIN, 0}, {signals, POLLIN, 0}};
      poll(fds, 2, timeout);
      if ((fds[1].revents & POLLIN) != 0) {
        std::printf("signal\n");
        return false;
      }
    }
    system_.DispatchEvents();
    return !system_.Gone();
  }

 private:
  void WindowMapped() override {
    mapped_ = true;
    window_->Invalidate(Bounds(0, 0, size_.X, size_.Y));
    std::printf("ready %d %d\n", size_.X, size_.Y);
    std::fflush(stdout);
  }
  void WindowResized(int width, int height) override {
    size_ = {width, height};
    window_->Invalidate(Bounds(0, 0, width, height));
    std::printf("resized %d %d\n", width, height);
    std::fflush(stdout);
  }
  void WindowKey(Word key, TShiftState, std::optional<char> typed) override {
    std::printf("key %d %c\n", key, typed.value_or('-'));
    done_ = true;
  }
  void WindowMouse(TMouseAction action, TMouseButton button, TShiftState, TPoint at) override {
    if (action == TMouseAction::Move) {
      return;
    }
    const char* name = button == TMouseButton::mbLeft    ? "left"
                       : button == TMouseButton::mbRight ? "right"
                                                         : "middle";
    std::printf("mouse %s %s %d %d\n", action == TMouseAction::Down ? "down" : "up", name, at.X,
                at.Y);
    done_ = done_ || action == TMouseAction::Down;
  }
  void WindowCloseAsked() override { done_ = true; }
  void WindowPaint(TPixelImage& pixels, const TRect& area) override {
    const TRect square = Bounds(size_.X / 2 - 100, size_.Y / 2 - 100, 200, 200);
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::uint32_t* row = pixels.MutableRow(y);
      for (int x = area.Left; x < area.Right; ++x) {
        const bool inSquare =
            x >= square.Left && x < square.Right && y >= square.Top && y < square.Bottom;
        row[x] = inSquare ? square_ : background_;
      }
    }
  }

  TWindowSystem& system_;
  std::unique_ptr<TNativeWindow> window_;
  std::uint32_t background_;
  std::uint32_t square_;
  TPoint size_;
  bool mapped_ = false;
  bool done_ = false;
};

std::uint32_t PixelOfHex(const char* text) {
  return 0xFF000000u | static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
}

// SIGTERM and SIGINT as events on a descriptor, so the loop never misses one.
int SignalDescriptor() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  return signalfd(-1, &set, SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string boxText;
  bool boxAlone = false;
  if (args.size() >= 2 && (args[0] == "--box" || args[0] == "--box-alone")) {
    boxAlone = args[0] == "--box-alone";
    boxText = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) {
    std::fprintf(stderr,
                 "usage: wayland_window_probe [--box TEXT | --box-alone TEXT] RRGGBB RRGGBB\n");
    return 2;
  }
  const int signals = SignalDescriptor();
  std::unique_ptr<TWindowSystem> system = OpenWaylandSystem();
  if (system == nullptr) {
    std::fprintf(stderr, "wayland_window_probe: no usable Wayland compositor\n");
    return 3;
  }
  TProbe probe(*system, PixelOfHex(args[0].c_str()), PixelOfHex(args[1].c_str()));
  bool running = true;
  const auto showBox = [&] {
    std::printf("box\n");
    std::fflush(stdout);
    const TMessageBoxRequest request{"Probe", boxText, TMsgDlgType::mtError, mbOK, 0, ""};
    system->ShowMessageBox(request, [&] { return running = running && probe.Turn(signals); });
    std::printf("box closed\n");
    std::fflush(stdout);
  };
  if (boxAlone) {
    showBox();
  }
  probe.Show();
  if (!boxText.empty() && !boxAlone) {
    while (running && !probe.Mapped()) {
      running = probe.Turn(signals);
    }
    showBox();
  }
  while (running && !probe.Done()) {
    running = probe.Turn(signals);
    std::fflush(stdout);
  }
  system->Sync();
  return 0;
}
