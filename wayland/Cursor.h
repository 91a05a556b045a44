// A cursor of our own: without a cursor theme library the pointer has no
// image to show over the saver's surfaces but this arrow, shown while the
// cursor is wanted (the message box, a window whose cursor is not hidden).
#pragma once

#include <memory>

#include "wayland/Client.h"
#include "wayland/ShmBuffer.h"

class TArrowCursor {
 public:
  TArrowCursor(wl_compositor* compositor, wl_shm* shm);
  TArrowCursor(const TArrowCursor&) = delete;
  TArrowCursor& operator=(const TArrowCursor&) = delete;

  // The surface to give wl_pointer.set_cursor, its hot spot at 0,0; nullptr
  // when its memory could not be had.
  wl_surface* Surface() const { return buffer_ != nullptr ? surface_.get() : nullptr; }

 private:
  TProxy<wl_surface> surface_;
  std::unique_ptr<TShmBuffer> buffer_;
};
