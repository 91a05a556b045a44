// (This unit leaves Xlib out: its Screen type and the layer's Screen() cannot meet.)
#include "x11/Desktop.h"

#include "core/Windows.h"

class TX11DesktopRegistration::TX11Desktop final : public TDesktop {
 public:
  TX11Desktop(std::function<TPoint()> screenSize, std::function<void()> applyCursor)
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

TX11DesktopRegistration::TX11DesktopRegistration(std::function<TPoint()> screenSize,
                                                 std::function<void()> applyCursor)
    : desktop_(std::make_unique<TX11Desktop>(std::move(screenSize), std::move(applyCursor))) {
  SetDesktop(desktop_.get());
}

TX11DesktopRegistration::~TX11DesktopRegistration() {
  SetDesktop(nullptr);
}
