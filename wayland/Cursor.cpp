/*
 * Draws the built-in arrow once, into a shared-memory buffer attached to a surface of its own,
 * which can then serve as the pointer's image without being painted again.
 */
#include "wayland/Cursor.h"

#include <string_view>

namespace {

// The arrow, row by row: '#' its outline, '.' its inside, ' ' clear.
constexpr std::string_view Arrow[] = {
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ",
    "#....#      ", "#.....#     ", "#......#    ", "#.......#   ", "#........#  ",
    "#.........# ", "#......#####", "#...#..#    ", "#..# #..#   ", "#.#  #..#   ",
    "##    #..#  ", "#     #..#  ", "       #..# ", "       ###  "};

constexpr std::uint32_t PixelOfArrow(char c) {
  return c == '#' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0u;
}

}  // namespace

TArrowCursor::TArrowCursor(wl_compositor* compositor, wl_shm* shm)
    : surface_(wl_compositor_create_surface(compositor)) {
  // The first row's length stands for all 19, so each must keep its 12 characters; the loops read
  // 12 x 19.
  const TPoint size{static_cast<int>(Arrow[0].size()), static_cast<int>(std::size(Arrow))};
  buffer_ = TShmBuffer::Make(shm, size, nullptr, true);
  if (buffer_ == nullptr) {
    return;
  }
  for (int y = 0; y < size.Y; ++y) {
    for (int x = 0; x < size.X; ++x) {
      buffer_->Pixels()[y * buffer_->Stride() + x] = PixelOfArrow(Arrow[y][x]);
    }
  }
  // Attach and damage only take effect with the commit, so it comes last, after the pixels are
  // written.
  wl_surface_attach(surface_.get(), buffer_->Buffer(), 0, 0);
  wl_surface_damage_buffer(surface_.get(), 0, 0, size.X, size.Y);
  wl_surface_commit(surface_.get());
}
