// Writes the small files that once cost the saver and the builder's View the
// most memory, each 10000 x 10000 and inside the pixel budget, and an ordinary
// picture of the screen's size to compare them with:
//   hostile_pictures FOLDER
// makes FOLDER/RLE8.BMP (8-bit run-length, about 0.8 MB), FOLDER/MONO.BMP
// (1 bit per pixel, about 12.5 MB), FOLDER/PROG444.JPG (progressive, colour at
// full resolution), and two that must load: FOLDER/PHOTO50.JPG (a progressive
// 50-megapixel photo, 8660 x 5774, colour halved both ways as cameras store it)
// and FOLDER/SCREEN.BMP (1920 x 1080, 24 bits).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int Side = 10000;

void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

// The headers of a bottom-up bitmap with a 40-byte info header and a palette.
Bytes BitmapHeaders(int width, int height, int bits, std::uint32_t compression,
                    const std::vector<std::uint32_t>& palette) {
  const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * palette.size());
  Bytes out = {'B', 'M'};
  Put32(out, 0);  // the file's size, which readers ignore
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, compression);
  for (int i = 0; i < 5; ++i) {
    Put32(out, i == 3 ? static_cast<std::uint32_t>(palette.size()) : 0);
  }
  for (const std::uint32_t entry : palette) {
    Put32(out, entry);
  }
  return out;
}

// Every row painted in runs of 255 pixels of changing colours.
Bytes RunLengthBitmap() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 256; ++i) {
    palette.push_back((i << 16) | ((255 - i) << 8) | ((i * 7) & 0xFF));
  }
  Bytes out = BitmapHeaders(Side, Side, 8, 1, palette);
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; x += 255) {
      out.push_back(static_cast<std::uint8_t>(std::min(255, Side - x)));
      out.push_back(static_cast<std::uint8_t>((x / 255 + y / 40) & 0xFF));
    }
    out.push_back(0);  // end of line
    out.push_back(0);
  }
  return out;
}

Bytes MonochromeBitmap() {
  Bytes out = BitmapHeaders(Side, Side, 1, 0, {0x000000, 0xFFFFFF});
  const int rowBytes = (Side + 31) / 32 * 4;
  for (int y = 0; y < Side; ++y) {
    for (int i = 0; i < rowBytes; ++i) {
      out.push_back(((i / 16 + y / 128) % 2) != 0 ? 0xFF : 0x0F);
    }
  }
  return out;
}

Bytes ScreenBitmap() {
  constexpr int Width = 1920;
  constexpr int Height = 1080;
  Bytes out = BitmapHeaders(Width, Height, 24, 0, {});
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      out.push_back(static_cast<std::uint8_t>(x / 8));
      out.push_back(static_cast<std::uint8_t>(y / 5));
      out.push_back(static_cast<std::uint8_t>((x + y) / 12));
    }
  }
  return out;
}

// Progressive; fullColour: each colour component at full resolution (4:4:4),
// else the library's default, halved both ways (4:2:0).
Bytes ProgressiveJpeg(int width, int height, bool fullColour) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 75, TRUE);
  for (int c = 0; fullColour && c < 3; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(3 * static_cast<std::size_t>(width));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<JSAMPLE>(x / 40);
      row[3 * x + 1] = static_cast<JSAMPLE>(y / 40);
      row[3 * x + 2] = static_cast<JSAMPLE>(128 + ((x ^ y) & 31));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hostile_pictures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool written = Write(folder + "/RLE8.BMP", RunLengthBitmap()) &&
                       Write(folder + "/MONO.BMP", MonochromeBitmap()) &&
                       Write(folder + "/PROG444.JPG", ProgressiveJpeg(Side, Side, true)) &&
                       Write(folder + "/PHOTO50.JPG", ProgressiveJpeg(8660, 5774, false)) &&
                       Write(folder + "/SCREEN.BMP", ScreenBitmap());
  if (!written) {
    std::fprintf(stderr, "hostile_pictures: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
