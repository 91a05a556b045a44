/*
 * Finds the orientation number in a JPEG's Exif block and rearranges a bitmap's pixels to match
 * it. The block is read through bounds-checked 16-bit reads, and ReadByteOrder has to come first
 * because it settles how they join their bytes. Missing or malformed data ends as 1, which
 * ApplyOrientation takes as nothing to do.
 */
#include "base/ExifOrientation.h"

#include <cstring>
#include <optional>

#include "base/Graphics.h"

namespace {

constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;

// The TIFF data behind the Exif header, read in its own byte order; every read
// outside it gives nothing.
class TiffReader {
 public:
  explicit TiffReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ReadByteOrder() {
    if (bytes_.size() < 8) {
      return false;
    }
    if (bytes_[0] == 'I' && bytes_[1] == 'I') {
      littleEndian_ = true;
    } else if (bytes_[0] == 'M' && bytes_[1] == 'M') {
      littleEndian_ = false;
    } else {
      return false;
    }
    // Read with the order just chosen, so a mark that contradicts the data fails here.
    return U16(2) == std::optional<std::uint16_t>(42);
  }

  std::optional<std::uint16_t> U16(std::size_t at) const {
    // The size is compared first because the subtraction is unsigned: with 8 bytes and at = 9, 8 -
    // 9 would wrap to a huge number and pass.
    if (at > bytes_.size() || bytes_.size() - at < 2) {
      return std::nullopt;
    }
    const std::uint16_t a = bytes_[at];
    const std::uint16_t b = bytes_[at + 1];
    return static_cast<std::uint16_t>(littleEndian_ ? (a | (b << 8)) : ((a << 8) | b));
  }

  std::optional<std::uint32_t> U32(std::size_t at) const {
    const auto low = U16(littleEndian_ ? at : at + 2);
    const auto high = U16(littleEndian_ ? at + 2 : at);
    if (!low || !high) {
      return std::nullopt;
    }
    return (std::uint32_t{*high} << 16) | *low;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool littleEndian_ = true;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> app1) {
  static const std::uint8_t ExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (app1.size() < sizeof ExifHeader || std::memcmp(app1.data(), ExifHeader, 6) != 0) {
    return 1;
  }
  TiffReader tiff(app1.subspan(sizeof ExifHeader));
  if (!tiff.ReadByteOrder()) {
    return 1;
  }
  const auto ifd = tiff.U32(4);
  const auto count = ifd ? tiff.U16(*ifd) : std::nullopt;
  if (!count) {
    return 1;
  }
  for (std::size_t i = 0; i < *count; ++i) {
    // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 1 starts at 8 +
    // 2 + 12 = 22.
    const std::size_t entry = std::size_t{*ifd} + 2 + 12 * i;
    const auto tag = tiff.U16(entry);
    if (!tag) {
      return 1;  // the directory runs past the block
    }
    if (*tag != OrientationTag) {
      continue;
    }
    const auto type = tiff.U16(entry + 2);
    // A short fills the first two bytes of the 4-byte value field in either byte order, so one
    // offset serves both.
    const auto value = tiff.U16(entry + 8);
    if (type != std::optional<std::uint16_t>(ShortType) || !value || *value < 1 || *value > 8) {
      return 1;
    }
    return *value;
  }
  return 1;
}

void ApplyOrientation(TBitmap& picture, int orientation) {
  if (orientation < 2 || orientation > 8 || picture.Empty()) {
    return;
  }
  const TPixelImage source = picture.Pixels();
  const int w = source.Width();
  const int h = source.Height();
  const bool across = orientation >= 5;  // a quarter turn: the sides change places
  TPixelImage turned(across ? h : w, across ? w : h);
  if (turned.IsNull()) {
    return;  // no memory for the turn: shown as stored
  }
  // Walks the target and looks up the source pixel for each place, so none is left unset. For 6, a
  // 4 x 3 source gives a 3 x 4 target whose pixel (2, 0) comes from sx = 0, sy = 3 - 1 - 2 = 0:
  // the top left corner goes to the top right.
  for (int y = 0; y < turned.Height(); ++y) {
    std::uint32_t* row = turned.MutableRow(y);
    for (int x = 0; x < turned.Width(); ++x) {
      int sx = x;
      int sy = y;
      switch (orientation) {
        case 2:  // mirrored across
          sx = w - 1 - x;
          break;
        case 3:  // half a turn
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 4:  // mirrored upside down
          sy = h - 1 - y;
          break;
        case 5:  // mirrored along the diagonal
          sx = y;
          sy = x;
          break;
        case 6:  // a quarter turn clockwise
          sx = y;
          sy = h - 1 - x;
          break;
        case 7:  // mirrored along the other diagonal
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        default:  // 8: a quarter turn anticlockwise
          sx = w - 1 - y;
          sy = x;
      }
      row[x] = source.Pixel(sx, sy);
    }
  }
  picture.SetPixels(std::move(turned));
}
