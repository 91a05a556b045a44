// A form's window on the X server: made or adopted from a host, shown and
// hidden, its pixels put on screen, its input taken, and the server's events
// on it told to the form in the form's own terms.
#pragma once

#include <string>

#include "toolkit/WindowSystem.h"

struct XConnection;
class TEventRouter;
union _XEvent;

class TX11Window final : public TNativeWindow {
 public:
  TX11Window(XConnection& connection, TEventRouter& router, TWindowEvents& events);
  ~TX11Window() override;

  bool OnScreen() const override { return true; }
  bool Exists() const override { return window_ != 0; }
  bool Mapped() const override { return mapped_; }
  bool Hosted() const override { return hosted_; }

  void Create(const TRect& bounds, const std::string& caption, bool ownPlace) override;
  // The host's window: only its pictures and size changes are ours to hear.
  bool Adopt(TRect& bounds) override;
  void Destroy() override;
  void Map() override;
  void Unmap() override;
  void SetTitle(const std::string& caption) override;

  void TakeInput(bool capture) override;
  void ReleasePointer() override;
  void ApplyCursor(bool hidden) override;

 protected:
  bool CanPresent() const override { return mapped_; }
  void Present(const TPixelImage& pixels, const TRect& area) override;
  // The server copies within the window: a moving picture's pixels are sent
  // once, not at every step.
  // Not while a box lies over the window: what it hides cannot be copied.
  bool CanCopyOnScreen() const override;
  std::vector<TRect> CopyOnScreen(const TRect& from, TPoint to) override;

 private:
  void HandleEvent(const union _XEvent& event);
  void KeyPressed(const union _XEvent& event);
  void MouseEvent(const union _XEvent& event);

  XConnection& connection_;
  TEventRouter& router_;
  unsigned long window_ = 0;
  bool mapped_ = false;
  bool hosted_ = false;
  bool ownPlace_ = false;
};
