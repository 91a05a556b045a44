// The desktop the saver registers for the layer's own code.
#include "native/Desktop.h"

#include "core/Windows.h"

class TDesktopRegistration::TSaverDesktop final : public TDesktop {
 public:
  TSaverDesktop(std::function<TPoint()> screenSize, std::function<void()> applyCursor)
      : screenSize_(std::move(screenSize)), applyCursor_(std::move(applyCursor)) {}

  // The saver draws no desktop controls: the classic colours serve.
  TColor SystemColor(int index) const override { return ClassicSystemColor(index); }
  int ScreenWidth() const override { return screenSize_().X; }
  int ScreenHeight() const override { return screenSize_().Y; }
  // The saver shows no busy pointer: its pointer is hidden while it runs.
  void ApplyCursor(int, TCursor) override { applyCursor_(); }

 private:
  std::function<TPoint()> screenSize_;
  std::function<void()> applyCursor_;
};

TDesktopRegistration::TDesktopRegistration(std::function<TPoint()> screenSize,
                                           std::function<void()> applyCursor)
    : desktop_(std::make_unique<TSaverDesktop>(std::move(screenSize), std::move(applyCursor))) {
  SetDesktop(desktop_.get());
}

TDesktopRegistration::~TDesktopRegistration() {
  SetDesktop(nullptr);
}
