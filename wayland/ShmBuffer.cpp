/*
 * Makes a picture in memory shared with the compositor and tracks whether the compositor holds it
 * and what is still to be drawn. Make sets up the memory and the wl_buffer; Committed starts the
 * busy time and the release event ends it.
 */
#include "wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include "base/Classes.h"
#include "wayland/Client.h"

std::unique_ptr<TShmBuffer> TShmBuffer::Make(wl_shm* shm, TPoint size,
                                             std::function<void()> released, bool alpha) {
  if (size.X <= 0 || size.Y <= 0 || size.X > 32768 || size.Y > 32768) {
    return nullptr;
  }
  const int stride = size.X * 4;
  // 1920x1080 gives a stride of 7680 and 8294400 bytes.
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.Y);
  const FileDescriptor fd(memfd_create("lumora-saver", MFD_CLOEXEC));
  // A new memfd has length 0, so it needs its size before its pages can be used.
  if (fd.Get() < 0 || ftruncate(fd.Get(), static_cast<off_t>(bytes)) != 0) {
    return nullptr;
  }
  void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (data == MAP_FAILED) {
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd.Get(), static_cast<std::int32_t>(bytes));
  wl_buffer* buffer = wl_shm_pool_create_buffer(
      pool, 0, size.X, size.Y, stride, alpha ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);  // the buffer keeps the memory
  return std::make_unique<TShmBuffer>(TKey{}, TMapping{data, bytes}, buffer, size,
                                      std::move(released));
}

// owed_ starts as the whole picture, as nothing is drawn yet.
TShmBuffer::TShmBuffer(TKey, TMapping mapping, wl_buffer* buffer, TPoint size,
                       std::function<void()> released)
    : mapping_(mapping),
      pixels_(static_cast<std::uint32_t*>(mapping.data)),
      buffer_(buffer),
      size_(size),
      released_(std::move(released)),
      owed_(Bounds(0, 0, size.X, size.Y)) {
  // Static because libwayland keeps the pointer to the listener, not a copy.
  static constexpr wl_buffer_listener listener{&TShmBuffer::Release};
  wl_buffer_add_listener(buffer_, &listener, this);
}

TShmBuffer::~TShmBuffer() {
  wl_buffer_destroy(buffer_);
  munmap(mapping_.data, mapping_.size);
}

void TShmBuffer::Owe(const TRect& area) {
  // One rectangle holds it all, so two far corners make what lies between them owed too.
  owed_ = UnionRect(owed_, area);
}

void TShmBuffer::Release(void* data, wl_buffer*) {
  auto* self = static_cast<TShmBuffer*>(data);
  // Cleared before the callback, so that Busy is already false inside it.
  self->busy_ = false;
  if (self->released_) {
    self->released_();
  }
}
