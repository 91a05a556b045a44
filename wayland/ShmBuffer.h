// One picture the compositor can show: pixels in shared memory (XRGB8888,
// which is our 0xFFRRGGBB as it is, or with alpha ARGB8888), with what it
// lacks since it was last drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Types.h"

struct wl_buffer;
struct wl_shm;

class TShmBuffer {
  struct TKey {};
  struct TMapping {
    void* data;
    std::size_t size;
  };

 public:
  // nullptr when the memory cannot be had. released runs when the compositor
  // gives the buffer back.
  static std::unique_ptr<TShmBuffer> Make(wl_shm* shm, TPoint size, std::function<void()> released,
                                          bool alpha = false);
  ~TShmBuffer();
  TShmBuffer(const TShmBuffer&) = delete;
  TShmBuffer& operator=(const TShmBuffer&) = delete;

  TPoint Size() const { return size_; }
  std::uint32_t* Pixels() { return pixels_; }
  int Stride() const { return size_.X; }  // in pixels
  wl_buffer* Buffer() const { return buffer_; }

  // The compositor holds it from its commit until it gives it back.
  bool Busy() const { return busy_; }
  void Committed() { busy_ = true; }

  // What the buffer lacks of the picture (buffer coordinates).
  const TRect& Owed() const { return owed_; }
  void Owe(const TRect& area);
  void Drawn() { owed_ = TRect{}; }

  // Made by Make only (TKey): the memory and the buffer are its own from here.
  TShmBuffer(TKey, TMapping mapping, wl_buffer* buffer, TPoint size,
             std::function<void()> released);

 private:
  static void Release(void* data, wl_buffer* buffer);

  TMapping mapping_;
  std::uint32_t* pixels_;
  wl_buffer* buffer_;
  TPoint size_;
  std::function<void()> released_;
  bool busy_ = false;
  TRect owed_;
};
