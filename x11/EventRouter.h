// Where the X server's events go: each window's listener, and while a box is
// open (the modal stack) no input to any other window.
#pragma once

#include <functional>
#include <utility>
#include <vector>

union _XEvent;

class TEventRouter {
 public:
  using Handler = std::function<void(const union _XEvent&)>;

  void ListenTo(unsigned long window, Handler handler);
  void StopListening(unsigned long window);
  void PushModalWindow(unsigned long window) { modalWindows_.push_back(window); }
  void PopModalWindow() { modalWindows_.pop_back(); }
  bool ModalOpen() const { return !modalWindows_.empty(); }
  // While a box is open, the other windows take no input.
  bool InputBlocked(unsigned long window) const;
  // Sends an event to the window it is for.
  void Dispatch(const union _XEvent& event) const;

 private:
  std::vector<std::pair<unsigned long, Handler>> listeners_;
  std::vector<unsigned long> modalWindows_;
};
