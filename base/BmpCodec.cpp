#include "base/BmpCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/Classes.h"
#include "base/PixelImage.h"
#include "base/Resample.h"
#include "base/SysUtils.h"

namespace {

constexpr int FileHeaderSize = 14;
constexpr int CoreHeaderSize = 12;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_JPEG = 4;
constexpr std::uint32_t BI_PNG = 5;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;
// Two bytes of run-length data paint at most 255 pixels: a file cannot hold
// more pixels than its runs can paint.
constexpr std::int64_t MaxRlePixelsPerTwoBytes = 255;
// Larger than any real picture; keeps a hostile header from asking for absurd sizes.
constexpr std::int64_t MaxDimension = 65535;

std::uint16_t U16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::uint32_t U32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
void PutU16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    at[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}

[[noreturn]] void Invalid(const std::string& why) {
  throw EInvalidGraphic("Bitmap image is not valid: " + why);
}

void ReadExactly(TStream& stream, void* buffer, std::int64_t count, const char* what) {
  if (stream.Read(buffer, count) != count) {
    Invalid(std::string("the file ends inside its ") + what);
  }
}

struct BmpHeader {
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // negative: rows stored top-down
  int BitCount = 0;
  std::uint32_t Compression = BI_RGB;
  std::uint32_t ColorsUsed = 0;
  std::array<std::uint32_t, 3> Masks{};  // red, green, blue
  bool Core = false;
  int HeaderSize = 0;
};

BmpHeader ReadInfoHeader(TStream& stream) {
  std::uint8_t sizeBytes[4];
  ReadExactly(stream, sizeBytes, 4, "header");
  const std::uint32_t headerSize = U32(sizeBytes);
  const bool known = headerSize == CoreHeaderSize || headerSize == 40 || headerSize == 52 ||
                     headerSize == 56 || headerSize == 64 || headerSize == 108 || headerSize == 124;
  if (!known) {
    Invalid("its header size " + std::to_string(headerSize) + " is unknown");
  }
  std::vector<std::uint8_t> h(headerSize);
  std::memcpy(h.data(), sizeBytes, 4);
  ReadExactly(stream, h.data() + 4, headerSize - 4, "header");

  BmpHeader header;
  header.HeaderSize = static_cast<int>(headerSize);
  if (headerSize == CoreHeaderSize) {
    header.Core = true;
    header.Width = U16(&h[4]);
    header.Height = U16(&h[6]);
    header.BitCount = U16(&h[10]);
    return header;
  }
  header.Width = static_cast<std::int32_t>(U32(&h[4]));
  header.Height = static_cast<std::int32_t>(U32(&h[8]));
  header.BitCount = U16(&h[14]);
  header.Compression = U32(&h[16]);
  header.ColorsUsed = U32(&h[32]);
  if (headerSize >= 52) {
    header.Masks = {U32(&h[40]), U32(&h[44]), U32(&h[48])};
  }
  return header;
}

void CheckHeader(const BmpHeader& header) {
  if (header.Width <= 0 || header.Height == 0 || header.Height == INT32_MIN) {
    Invalid("its width or height is zero or negative");
  }
  if (header.Width > MaxDimension || std::abs(header.Height) > MaxDimension) {
    Invalid("it is larger than 65535 pixels in one direction");
  }
  switch (header.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      Invalid(std::to_string(header.BitCount) + " bits per pixel is not a bitmap format");
  }
  switch (header.Compression) {
    case BI_RGB:
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (header.BitCount != 16 && header.BitCount != 32) {
        Invalid("bit-field masks need 16 or 32 bits per pixel");
      }
      break;
    case BI_RLE8:
    case BI_RLE4:
      if (header.BitCount != (header.Compression == BI_RLE8 ? 8 : 4)) {
        Invalid("run-length compression does not match its bits per pixel");
      }
      if (header.Height < 0) {
        Invalid("run-length rows cannot be stored top-down");
      }
      break;
    case BI_JPEG:
    case BI_PNG:
      Invalid("it holds embedded JPEG or PNG data, which is not supported");
    default:
      Invalid("its compression " + std::to_string(header.Compression) + " is unknown");
  }
}

// roomBeforeData: bytes between the headers and the pixels, when the file says
// where its pixels start; writers of short tables rely on it.
std::vector<TColor> ReadColorTable(TStream& stream, const BmpHeader& header,
                                   std::int64_t roomBeforeData) {
  if (header.BitCount > 8) {
    return {};
  }
  const std::uint32_t maxColors = 1u << header.BitCount;
  const int entrySize = header.Core ? 3 : 4;
  std::uint32_t count = header.ColorsUsed == 0 ? maxColors : std::min(header.ColorsUsed, maxColors);
  if (roomBeforeData >= 0) {
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(roomBeforeData / entrySize));
  }
  std::vector<std::uint8_t> raw(count * entrySize);
  ReadExactly(stream, raw.data(), static_cast<std::int64_t>(raw.size()), "colour table");
  std::vector<TColor> palette(maxColors, clBlack);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &raw[i * entrySize];
    palette[i] = RGB(e[2], e[1], e[0]);
  }
  return palette;
}

// Reads the masks that follow a 40-byte header, and the defaults where there are none.
void ReadMasks(TStream& stream, BmpHeader& header) {
  const bool fields = header.Compression == BI_BITFIELDS || header.Compression == BI_ALPHABITFIELDS;
  if (fields && header.HeaderSize == 40) {
    std::uint8_t raw[16];
    const int count = header.Compression == BI_ALPHABITFIELDS ? 16 : 12;
    ReadExactly(stream, raw, count, "bit-field masks");
    header.Masks = {U32(raw), U32(raw + 4), U32(raw + 8)};
  } else if (header.Compression == BI_RGB && header.BitCount == 16) {
    header.Masks = {0x7C00, 0x03E0, 0x001F};
  } else if (header.Compression == BI_RGB && header.BitCount == 32) {
    header.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }
}

// Scales a masked channel to 8 bits.
struct Channel {
  int Shift = 0;
  int Bits = 0;
  explicit Channel(std::uint32_t mask) {
    if (mask == 0) {
      return;
    }
    while ((mask & 1u) == 0) {
      mask >>= 1;
      ++Shift;
    }
    while ((mask & 1u) != 0) {
      mask >>= 1;
      ++Bits;
    }
  }
  int Value(std::uint32_t pixel) const {
    if (Bits == 0) {
      return 0;
    }
    const std::uint32_t v = (pixel >> Shift) & ((Bits >= 32) ? 0xFFFFFFFFu : ((1u << Bits) - 1));
    if (Bits >= 8) {
      return static_cast<int>(v >> (Bits - 8));
    }
    return static_cast<int>((v * 255 + ((1u << Bits) - 1) / 2) / ((1u << Bits) - 1));
  }
};

void DecodeRow(const std::uint8_t* row, const BmpHeader& header, const std::vector<TColor>& palette,
               std::uint32_t* out) {
  const int width = static_cast<int>(header.Width);
  const auto paletteColor = [&](unsigned index) {
    const TColor c = index < palette.size() ? palette[index] : clBlack;
    return PixelOf(c);
  };
  switch (header.BitCount) {
    case 1:
      for (int x = 0; x < width; ++x) {
        out[x] = paletteColor((row[x / 8] >> (7 - x % 8)) & 1);
      }
      break;
    case 4:
      for (int x = 0; x < width; ++x) {
        out[x] = paletteColor((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
      }
      break;
    case 8:
      for (int x = 0; x < width; ++x) {
        out[x] = paletteColor(row[x]);
      }
      break;
    case 24:
      for (int x = 0; x < width; ++x) {
        out[x] = 0xFF000000u | (std::uint32_t{row[3 * x + 2]} << 16) |
                 (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
      }
      break;
    default: {
      const Channel red(header.Masks[0]);
      const Channel green(header.Masks[1]);
      const Channel blue(header.Masks[2]);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = header.BitCount == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
        out[x] = PixelOf(RGB(red.Value(pixel), green.Value(pixel), blue.Value(pixel)));
      }
    }
  }
}

// The run-length data, read from the stream a block at a time: a small file
// can paint a large picture, and is never held whole either.
class RunLengthBytes {
 public:
  RunLengthBytes(TStream& stream, std::int64_t size) : stream_(stream), left_(size) {}

  bool AtEnd() const { return at_ == block_.size() && left_ == 0; }
  std::uint8_t Next() {
    if (at_ == block_.size()) {
      Refill();
    }
    return block_[at_++];
  }

 private:
  static constexpr std::int64_t BlockSize = 64 * 1024;

  void Refill() {
    if (left_ == 0) {
      Invalid("the file ends inside its run-length data");
    }
    block_.resize(static_cast<std::size_t>(std::min(left_, BlockSize)));
    ReadExactly(stream_, block_.data(), static_cast<std::int64_t>(block_.size()),
                "run-length data");
    left_ -= static_cast<std::int64_t>(block_.size());
    at_ = 0;
  }

  TStream& stream_;
  std::int64_t left_;
  std::vector<std::uint8_t> block_;
  std::size_t at_ = 0;
};

// Expands run-length data into palette indices a row at a time, bottom row
// (0) first: each row goes to emit(y, indices) once the data has left it.
template <class Emit>
void ExpandRle(RunLengthBytes& data, const BmpHeader& header, Emit&& emit) {
  const auto width = static_cast<int>(header.Width);
  const auto height = static_cast<int>(header.Height);
  const bool four = header.Compression == BI_RLE4;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width), 0);
  const auto put = [&](std::int64_t x, std::uint8_t index) {
    if (x >= 0 && x < width) {
      indices[static_cast<std::size_t>(x)] = index;
    }
  };
  std::int64_t x = 0;  // wide enough that no run of runs overflows it
  std::int64_t y = 0;
  // Hands on the rows before row `to`; those the data skips stay in colour 0.
  const auto leaveRowsBefore = [&](std::int64_t to) {
    for (to = std::min<std::int64_t>(to, height); y < to; ++y) {
      emit(static_cast<int>(y), indices.data());
      std::fill(indices.begin(), indices.end(), 0);
    }
  };
  while (y < height) {
    if (data.AtEnd() && x == 0) {
      break;  // rows left out at the end stay in colour 0, as other readers leave them
    }
    const int count = data.Next();
    const std::uint8_t value = data.Next();
    if (count > 0) {
      for (int i = 0; i < count; ++i, ++x) {
        put(x, four ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0xF) : value);
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        leaveRowsBefore(y + 1);
        break;
      case 1:  // end of bitmap
        leaveRowsBefore(height);
        return;
      case 2: {  // move right and up
        x += data.Next();
        const int up = data.Next();
        leaveRowsBefore(y + up);
        break;
      }
      default: {  // a literal run of value pixels, padded to a 16-bit boundary
        const int bytes = four ? (value + 1) / 2 : value;
        for (int i = 0; i < bytes; ++i) {
          const std::uint8_t byte = data.Next();
          if (!four) {
            put(x++, byte);
            continue;
          }
          put(x++, static_cast<std::uint8_t>(byte >> 4));
          if (2 * i + 1 < value) {
            put(x++, static_cast<std::uint8_t>(byte & 0xF));
          }
        }
        if (bytes % 2 != 0) {
          (void)data.Next();
        }
      }
    }
  }
  leaveRowsBefore(height);
}

// The picture as its rows come from the file, bottom row first unless stored
// top-down: each decoded straight into its place, or, where the picture is
// kept smaller, into one row of its own and averaged down from there.
class PictureRows {
 public:
  PictureRows(TPoint full, TPoint kept, bool bottomUp)
      : image_(kept.X, kept.Y), fullHeight_(full.Y), bottomUp_(bottomUp) {
    if (image_.IsNull()) {
      Invalid("there is not enough memory for its pixels");
    }
    if (kept == full) {
      return;
    }
    decoded_.resize(static_cast<std::size_t>(full.X));
    resampler_.emplace(
        full, kept, Rect(0, 0, kept.X, kept.Y),
        [this](int y, const std::uint32_t* pixels) {
          std::copy_n(pixels, image_.Width(), image_.MutableRow(y));
        },
        bottomUp ? TRowResampler::TRowOrder::BottomFirst : TRowResampler::TRowOrder::TopFirst);
  }
  PictureRows(const PictureRows&) = delete;
  PictureRows& operator=(const PictureRows&) = delete;

  // Where the file's row i is to be decoded.
  std::uint32_t* Row(std::int64_t i) {
    return resampler_ ? decoded_.data() : image_.MutableRow(PictureRow(i));
  }
  // The file's row i is decoded.
  void Done(std::int64_t i) {
    if (resampler_) {
      resampler_->AddRow(PictureRow(i), decoded_.data());
    }
  }
  TPixelImage Take() { return std::move(image_); }

 private:
  int PictureRow(std::int64_t i) const {
    return static_cast<int>(bottomUp_ ? fullHeight_ - 1 - i : i);
  }

  TPixelImage image_;
  std::int64_t fullHeight_;
  bool bottomUp_;
  std::vector<std::uint32_t> decoded_;
  std::optional<TRowResampler> resampler_;
};

}  // namespace

namespace {

// Reads the file header; returns where the pixel data starts, counted from
// the file's first byte (0: right behind the colour table).
std::uint32_t ReadFileHeader(TStream& stream) {
  std::uint8_t fileHeader[FileHeaderSize];
  if (stream.Read(fileHeader, FileHeaderSize) != FileHeaderSize) {
    Invalid("the file is too short to be a bitmap");
  }
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') {
    Invalid("it does not start with \"BM\"");
  }
  return U32(&fileHeader[10]);
}

bool IsRunLength(const BmpHeader& header) {
  return header.Compression == BI_RLE8 || header.Compression == BI_RLE4;
}

std::int64_t RowBytes(const BmpHeader& header) {
  return ((std::int64_t{header.Width} * header.BitCount + 31) / 32) * 4;
}

// Moves stream to the pixel data at dataOffset from start, and refuses
// before anything is allocated what the budget does not allow or the file
// cannot hold; returns the bytes left from there to the end (of available).
std::int64_t SeekPixelData(TStream& stream, const BmpHeader& header, std::int64_t start,
                           std::int64_t available, std::uint32_t dataOffset) {
  const std::int64_t width = header.Width;
  const std::int64_t height = std::abs(header.Height);
  if (const auto problem = PixelBudgetProblem(width, height)) {
    throw EInvalidGraphic("Bitmap picture " + *problem);
  }
  if (dataOffset != 0) {
    if (dataOffset > available) {
      Invalid("its pixel data would start behind the end of the file");
    }
    stream.SetPosition(start + dataOffset);
  }
  const std::int64_t left = available - (stream.Position() - start);
  if (IsRunLength(header) && width * height > (left / 2 + 1) * MaxRlePixelsPerTwoBytes) {
    Invalid("its " + std::to_string(left) + " bytes of run-length data cannot paint " +
            std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  if (!IsRunLength(header) && RowBytes(header) * height > left) {
    Invalid("the file ends inside its pixel data");
  }
  return left;
}

// The size the picture keeps: what keptSize asks, where that is no larger.
TPoint KeptSizeOf(TPoint full, const TKeptSize& keptSize) {
  const TPoint kept = keptSize ? keptSize(full) : full;
  const bool shrink = kept.X > 0 && kept.Y > 0 && kept.X <= full.X && kept.Y <= full.Y;
  return shrink ? kept : full;
}

// Reads the left bytes of pixel data into rows, expanding run-length data.
void ReadPixels(TStream& stream, const BmpHeader& header, const std::vector<TColor>& palette,
                std::int64_t left, PictureRows& rows) {
  if (IsRunLength(header)) {
    RunLengthBytes data(stream, left);
    BmpHeader plain = header;
    plain.BitCount = 8;
    // Run-length rows are stored bottom-up: row y of the data is the file's row y.
    ExpandRle(data, header, [&](int y, const std::uint8_t* indices) {
      DecodeRow(indices, plain, palette, rows.Row(y));
      rows.Done(y);
    });
    return;
  }
  const std::int64_t rowBytes = RowBytes(header);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
  for (std::int64_t i = 0; i < std::abs(header.Height); ++i) {
    ReadExactly(stream, row.data(), rowBytes, "pixel data");
    DecodeRow(row.data(), header, palette, rows.Row(i));
    rows.Done(i);
  }
}

bool IsBlackAndWhite(const BmpHeader& header, const std::vector<TColor>& palette) {
  return header.BitCount == 1 && palette.size() == 2 &&
         ((palette[0] == clBlack && palette[1] == clWhite) ||
          (palette[0] == clWhite && palette[1] == clBlack));
}

}  // namespace

DecodedBmp DecodeBmp(TStream& stream, const TKeptSize& keptSize) {
  const std::int64_t start = stream.Position();
  const std::int64_t available = stream.Size() - start;
  const std::uint32_t dataOffset = ReadFileHeader(stream);

  BmpHeader header = ReadInfoHeader(stream);
  CheckHeader(header);
  ReadMasks(stream, header);
  const std::int64_t tableStart = stream.Position() - start;
  const std::int64_t roomBeforeData =
      dataOffset > tableStart ? dataOffset - tableStart : (dataOffset == 0 ? -1 : 0);
  std::vector<TColor> palette = ReadColorTable(stream, header, roomBeforeData);
  const std::int64_t left = SeekPixelData(stream, header, start, available, dataOffset);

  const TPoint full{static_cast<int>(header.Width), static_cast<int>(std::abs(header.Height))};
  const TPoint kept = KeptSizeOf(full, keptSize);
  PictureRows rows(full, kept, header.Height > 0);
  ReadPixels(stream, header, palette, left, rows);

  DecodedBmp result;
  result.Image = rows.Take();
  result.FullSize = full;
  result.BitCount = header.BitCount;
  // Averaged down, black and white give greys.
  result.Monochrome = kept == full && IsBlackAndWhite(header, palette);
  result.Palette = std::move(palette);
  return result;
}

void EncodeBmp24(const TPixelImage& image, TStream& stream) {
  const std::uint32_t width = static_cast<std::uint32_t>(image.Width());
  const std::uint32_t height = static_cast<std::uint32_t>(image.Height());
  const std::uint32_t rowBytes = ((width * 24 + 31) / 32) * 4;
  const std::uint32_t imageSize = rowBytes * height;

  std::uint8_t header[FileHeaderSize + 40] = {};
  header[0] = 'B';
  header[1] = 'M';
  PutU32(&header[2], FileHeaderSize + 40 + imageSize);
  PutU32(&header[10], FileHeaderSize + 40);
  std::uint8_t* info = header + FileHeaderSize;
  PutU32(&info[0], 40);
  PutU32(&info[4], width);
  PutU32(&info[8], height);
  PutU16(&info[12], 1);
  PutU16(&info[14], 24);
  PutU32(&info[20], imageSize);
  stream.WriteBuffer(header, sizeof header);

  std::vector<std::uint8_t> row(rowBytes, 0);
  for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
    const std::uint32_t* pixels = image.Row(y);
    for (std::uint32_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(pixels[x] & 0xFF);
      row[3 * x + 1] = static_cast<std::uint8_t>((pixels[x] >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<std::uint8_t>((pixels[x] >> 16) & 0xFF);
    }
    stream.WriteBuffer(row.data(), rowBytes);
  }
}
