#include <gtest/gtest.h>

#include <QColor>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "base/Classes.h"
#include "base/JPEGBitmap.h"
#include "toolkit/Windows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// How the test writes its own JPEG files, straight through the library.
struct JpegRecipe {
  int width = 33;
  int height = 17;
  int components = 3;  // 1 gray, 3 RGB, 4 CMYK
  bool progressive = false;
  int restartRows = 0;
  std::vector<int> commentLengths;
  bool adobeCmyk = true;
  bool flat = false;        // one colour all over, for comparisons across JPEG's loss
  bool fullColour = false;  // colour at full resolution (4:4:4), not halved both ways
};

// A picture with detail everywhere, so every decoding step shows in the pixels.
JSAMPLE FlatSample(int c) {
  constexpr JSAMPLE values[] = {30, 200, 90, 60};
  return values[c];
}

JSAMPLE Sample(int x, int y, int c) {
  return static_cast<JSAMPLE>((x * 37 + y * 11 + c * 85 + ((x ^ y) & 7) * 9) & 0xFF);
}

Bytes WriteJpeg(const JpegRecipe& recipe) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(recipe.width);
  cinfo.image_height = static_cast<JDIMENSION>(recipe.height);
  cinfo.input_components = recipe.components;
  cinfo.in_color_space = recipe.components == 1   ? JCS_GRAYSCALE
                         : recipe.components == 4 ? JCS_CMYK
                                                  : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  if (recipe.components == 4) {
    // Adobe's files carry YCCK with their marker; plain CMYK files carry neither.
    jpeg_set_colorspace(&cinfo, recipe.adobeCmyk ? JCS_YCCK : JCS_CMYK);
    cinfo.write_Adobe_marker = recipe.adobeCmyk;
  }
  jpeg_set_quality(&cinfo, 90, TRUE);
  for (int c = 0; recipe.fullColour && c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  if (recipe.progressive)
    jpeg_simple_progression(&cinfo);
  cinfo.restart_in_rows = recipe.restartRows;
  jpeg_start_compress(&cinfo, TRUE);
  for (int length : recipe.commentLengths) {
    const std::vector<JOCTET> text(static_cast<std::size_t>(length), 'c');
    jpeg_write_marker(&cinfo, JPEG_COM, text.data(), static_cast<unsigned>(length));
  }
  std::vector<JSAMPLE> row(static_cast<std::size_t>(recipe.width * recipe.components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < recipe.width; ++x)
      for (int c = 0; c < recipe.components; ++c)
        row[static_cast<std::size_t>(x * recipe.components + c)] =
            recipe.flat ? FlatSample(c) : Sample(x, y, c);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("lumora-jpeg-" + std::to_string(::getpid()) + "-" + name);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// djpeg's own decode of the same bytes, as 0x00RRGGBB per pixel.
std::vector<QRgb> Djpeg(const Bytes& jpeg, int& width, int& height) {
  const auto in = TempPath("in.jpg");
  const auto out = TempPath("out.pnm");
  WriteFile(in, jpeg);
  const std::string command = "djpeg -pnm -outfile '" + out.string() + "' '" + in.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream file(out, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  file >> magic >> width >> height >> maxValue;
  file.get();
  const int channels = magic == "P5" ? 1 : 3;
  std::vector<unsigned char> data(static_cast<std::size_t>(width * height * channels));
  file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  std::vector<QRgb> pixels;
  for (int i = 0; i < width * height; ++i) {
    const unsigned char* p = &data[static_cast<std::size_t>(i * channels)];
    pixels.push_back(channels == 1 ? qRgb(p[0], p[0], p[0]) : qRgb(p[0], p[1], p[2]));
  }
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return pixels;
}

TMemoryStream StreamOf(const Bytes& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

std::string LoadError(TJPEGBitmap& bitmap, const Bytes& bytes) {
  TMemoryStream stream = StreamOf(bytes);
  try {
    bitmap.LoadFromStream(stream);
  } catch (const EJPEGError& error) {
    return error.what();
  }
  return "";
}

}  // namespace

TEST(JpegLoad, PixelsEqualDjpegOfTheSameLibrary) {
  const struct {
    const char* what;
    JpegRecipe recipe;
  } cases[] = {
      {"colour baseline", {}},
      {"grayscale", {.components = 1}},
      {"progressive colour", {.width = 64, .height = 48, .progressive = true}},
      {"progressive grayscale", {.components = 1, .progressive = true}},
      {"width 1", {.width = 1, .height = 9}},
      {"odd size", {.width = 101, .height = 67}},
      {"comments of 0, 1 and 3000 bytes", {.commentLengths = {0, 1, 3000}}},
      {"restart markers", {.width = 80, .height = 64, .restartRows = 1}},
      {"larger than one input block", {.width = 300, .height = 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes jpeg = WriteJpeg(c.recipe);
    int width = 0, height = 0;
    const std::vector<QRgb> expected = Djpeg(jpeg, width, height);
    TJPEGBitmap bitmap;
    TMemoryStream stream = StreamOf(jpeg);
    bitmap.LoadFromStream(stream);
    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), height);
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((bitmap.Pixels().Pixel(x, y) & 0xFFFFFF) !=
            (expected[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF))
          ++differing;
    EXPECT_EQ(differing, 0);
    if (c.recipe.components == 1) {
      const std::uint32_t p = bitmap.Pixels().Pixel(width / 2, height / 2);
      EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
    }
  }
}

TEST(JpegLoad, FourComponentFilesBecomeRgb) {
  for (const bool adobe : {true, false}) {
    SCOPED_TRACE(adobe ? "Adobe (inverted) CMYK" : "plain CMYK");
    const Bytes jpeg =
        WriteJpeg({.width = 16, .height = 16, .components = 4, .adobeCmyk = adobe, .flat = true});
    TJPEGBitmap bitmap;
    TMemoryStream stream = StreamOf(jpeg);
    bitmap.LoadFromStream(stream);
    // The samples written were C, M, Y, K values (inverted in Adobe's files).
    int c = FlatSample(0), m = FlatSample(1), y = FlatSample(2), k = FlatSample(3);
    if (!adobe) {
      c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    }
    for (const auto& [px, py] : {std::pair{2, 3}, {9, 12}, {15, 0}}) {
      const std::uint32_t p = bitmap.Pixels().Pixel(px, py);
      EXPECT_NEAR(qRed(p), c * k / 255, 3) << px << "," << py;
      EXPECT_NEAR(qGreen(p), m * k / 255, 3) << px << "," << py;
      EXPECT_NEAR(qBlue(p), y * k / 255, 3) << px << "," << py;
    }
  }
}

TEST(JpegLoad, FailuresCarryTheLibraryMessage) {
  const Bytes good = WriteJpeg({.width = 64, .height = 64});
  Bytes corrupt = good;
  for (std::size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i)
    corrupt[i] = 0xFF;
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
  // Stray bytes in front of the end-of-image marker: noticed only while finishing.
  Bytes strayBeforeEnd(good.begin(), good.end() - 2);
  strayBeforeEnd.insert(strayBeforeEnd.end(), 64, 0x12);
  strayBeforeEnd.insert(strayBeforeEnd.end(), {0xFF, 0xD9});

  const struct {
    const char* what;
    Bytes bytes;
    const char* message;
    bool keepsOldPicture;
  } cases[] = {
      {"empty stream", {}, "Empty input file", true},
      {"a bitmap", {'B', 'M', 1, 2, 3, 4}, "Not a JPEG file: starts with 0x42 0x4d", true},
      {"cut short", truncated, "Premature end of JPEG file", true},
      {"corrupt data", corrupt, "Corrupt JPEG data", true},
      {"warning while finishing", strayBeforeEnd, "extraneous bytes before marker 0xd9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJPEGBitmap bitmap;
    bitmap.SetSize(5, 7);
    const std::string message = LoadError(bitmap, c.bytes);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.keepsOldPicture) {
      EXPECT_EQ(bitmap.Width(), 5);
      EXPECT_EQ(bitmap.Height(), 7);
    } else {
      EXPECT_EQ(bitmap.Width(), 64);  // the picture was taken over before finishing
    }
    EXPECT_EQ(Screen()->Cursor(), TCursor::crDefault);
  }
}

TEST(JpegLoad, StreamEndsAtTheLastBlockReadAndReloadsAlike) {
  const Bytes jpeg = WriteJpeg({.width = 40, .height = 30});
  ASSERT_LT(jpeg.size(), 10240u);
  Bytes withTail = jpeg;
  withTail.resize(jpeg.size() + 30000, 0x5A);
  TMemoryStream stream = StreamOf(withTail);
  TJPEGBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), 10240);  // one block of 10240 bytes was read

  TMemoryStream again = StreamOf(jpeg);
  TJPEGBitmap second;
  second.LoadFromStream(again);
  EXPECT_EQ(again.Position(), static_cast<std::int64_t>(jpeg.size()));
  EXPECT_EQ(second.Pixels(), bitmap.Pixels());
  again.SetPosition(0);
  second.LoadFromStream(again);  // the same data twice gives the same picture
  EXPECT_EQ(second.Pixels(), bitmap.Pixels());
}

// The decoder shows no cursor: a window that loads a picture in the user's
// sight shows the hourglass itself (TBusyCursor), which a hidden pointer
// does not bring back.
TEST(JpegLoad, DecoderLeavesTheCursorToItsCaller) {
  TCursor during = TCursor::crDefault;
  struct Spy : TStream {
    TMemoryStream inner;
    TCursor* seen;
    std::int64_t Read(void* b, std::int64_t n) override {
      *seen = Screen()->Cursor();
      return inner.Read(b, n);
    }
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t o, TSeekOrigin s) override { return inner.Seek(o, s); }
  } spy;
  spy.seen = &during;
  const Bytes jpeg = WriteJpeg({});
  spy.inner.WriteBuffer(jpeg.data(), static_cast<std::int64_t>(jpeg.size()));
  spy.inner.SetPosition(0);
  TJPEGBitmap bitmap;
  bitmap.LoadFromStream(spy);
  EXPECT_EQ(during, TCursor::crDefault);

  HideMouseCursor();
  try {
    const TBusyCursor busy;
    spy.inner.SetPosition(0);
    bitmap.LoadFromStream(spy);
    EXPECT_EQ(during, TCursor::crHourGlass);
    throw Exception("a later step fails");
  } catch (const Exception&) {
  }
  EXPECT_EQ(Screen()->Cursor(), TCursor::crDefault);
  EXPECT_LT(CursorDisplayCount(), 0);
  ShowMouseCursor();
}

TEST(JpegLoad, StreamErrorsBecomeLoadErrors) {
  struct Broken : TStream {
    std::int64_t Read(void*, std::int64_t) override { throw EReadError("Stream read error"); }
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
  } broken;
  TJPEGBitmap bitmap;
  try {
    bitmap.LoadFromStream(broken);
    FAIL();
  } catch (const EJPEGError& error) {
    EXPECT_STREQ(error.what(), "Stream read error");
  }
}

TEST(JpegSave, RoundTripAndShortWrite) {
  TJPEGBitmap original;
  original.SetSize(57, 31);
  original.Canvas()->Brush.Color = RGB(200, 30, 60);
  original.Canvas()->FillRect(Rect(0, 0, 57, 31));
  original.Canvas()->Brush.Color = RGB(10, 220, 90);
  original.Canvas()->FillRect(Rect(0, 0, 20, 31));
  TMemoryStream stream;
  original.SaveToStream(stream);
  const std::int64_t size = stream.Size();
  stream.SetPosition(0);
  std::uint8_t head[2] = {};
  stream.ReadBuffer(head, 2);
  EXPECT_EQ(head[0], 0xFF);
  EXPECT_EQ(head[1], 0xD8);
  stream.SetPosition(0);
  TJPEGBitmap copy;
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.Width(), 57);
  EXPECT_EQ(copy.Height(), 31);
  const std::uint32_t left = copy.Pixels().Pixel(5, 15);
  const std::uint32_t right = copy.Pixels().Pixel(45, 15);
  EXPECT_NEAR(qRed(left), 10, 8);
  EXPECT_NEAR(qGreen(left), 220, 8);
  EXPECT_NEAR(qRed(right), 200, 8);
  EXPECT_NEAR(qBlue(right), 60, 8);

  struct Full : TStream {
    std::int64_t room;
    std::int64_t Read(void*, std::int64_t) override { return 0; }
    std::int64_t Write(const void*, std::int64_t n) override {
      const std::int64_t w = std::min(n, room);
      room -= w;
      return w;
    }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
  };
  for (const std::int64_t room : {std::int64_t{0}, size - 1}) {
    Full full;
    full.room = room;
    try {
      original.SaveToStream(full);
      ADD_FAILURE() << "saved into " << room << " bytes";
    } catch (const EJPEGError& error) {
      EXPECT_STREQ(error.what(), "Output file write error --- out of disk space?");
    }
  }
}

TEST(JpegRegistry, JpgAndJpegFilesInAnyCaseDecodeAsJpeg) {
  const Bytes jpeg = WriteJpeg({.width = 12, .height = 8});
  for (const char* name : {"dog.jpg", "DOG2.JPG", "dog3.JpEg"}) {
    const auto path = TempPath(name);
    WriteFile(path, jpeg);
    TPicture picture;
    picture.LoadFromFile(path.string());
    EXPECT_EQ(picture.Graphic()->ClassName(), "TJPEGBitmap") << name;
    EXPECT_EQ(picture.Width(), 12);
    std::filesystem::remove(path);
  }
  EXPECT_TRUE(TPicture::IsRegisteredExtension("JPG"));
  EXPECT_TRUE(TPicture::IsRegisteredExtension("jpeg"));
}

// ---- hostile headers: refused before any large allocation ----

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/PixelImage.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizerBuild = true;
#else
constexpr bool AddressSanitizerBuild = false;
#endif

// A JPEG of the recipe with its frame header claiming another size.
Bytes WithFrameSize(Bytes jpeg, int width, int height) {
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// A bitmap file with a 40-byte header: the palette (0x00RRGGBB), then the
// data as stored; a negative height stores the rows top-down.
Bytes BitmapFile(int width, int height, int bits, int compression,
                 const std::vector<std::uint32_t>& palette, const Bytes& data) {
  const std::size_t offset = 14 + 40 + 4 * palette.size();
  Bytes bmp(offset, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  Put32(bmp, 2, static_cast<std::uint32_t>(offset + data.size()));
  Put32(bmp, 10, static_cast<std::uint32_t>(offset));
  Put32(bmp, 14, 40);
  Put32(bmp, 18, static_cast<std::uint32_t>(width));
  Put32(bmp, 22, static_cast<std::uint32_t>(height));
  bmp[26] = 1;  // planes
  bmp[28] = static_cast<std::uint8_t>(bits);
  bmp[30] = static_cast<std::uint8_t>(compression);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    Put32(bmp, 14 + 40 + 4 * i, palette[i]);
  }
  bmp.insert(bmp.end(), data.begin(), data.end());
  return bmp;
}

constexpr int BI_RGB = 0;
constexpr int BI_RLE8 = 1;

// 256 colours, each unlike its neighbours.
std::vector<std::uint32_t> Colours256() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 256; ++i) {
    palette.push_back((i << 16) | ((255 - i) << 8) | ((i * 37) & 0xFF));
  }
  return palette;
}

// An 8-bit run-length bitmap of the given size whose data is dataBytes of
// end-of-line codes: small on disk, huge once expanded.
Bytes RleBitmap(int width, int height, std::size_t dataBytes) {
  return BitmapFile(width, height, 8, BI_RLE8, std::vector<std::uint32_t>(256, 0),
                    Bytes(dataBytes, 0));  // pairs of zero bytes, each an end of line
}

// An 8-bit run-length bitmap painted all over in runs of 255 pixels, each row
// ended by an end of line: 10000 x 10000 takes 0.8 MB.
Bytes PaintedRleBitmap(int width, int height) {
  Bytes data;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 255) {
      data.push_back(static_cast<std::uint8_t>(std::min(255, width - x)));
      data.push_back(static_cast<std::uint8_t>(x / 255 * 7 + y / 3));
    }
    data.insert(data.end(), {0, 0});
  }
  return BitmapFile(width, height, 8, BI_RLE8, Colours256(), data);
}

// Black and white, one bit a pixel, in stripes: 10000 x 10000 takes 12.5 MB.
Bytes OneBitBitmap(int width, int height) {
  const std::size_t rowBytes = static_cast<std::size_t>((width + 31) / 32 * 4);
  Bytes data(rowBytes * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<std::uint8_t>((i / rowBytes / 3 + i % rowBytes) % 3 == 0 ? 0x0F : 0xF3);
  }
  return BitmapFile(width, height, 1, BI_RGB, {0x000000, 0xFFFFFF}, data);
}

// The current size of this process's address space, in bytes.
std::int64_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) {
      return std::stoll(line.substr(7)) * 1024;
    }
  }
  return 0;
}

// How a picture is loaded: at full size; as the saver loads it (shrunk to fit
// the screen); as the builder's views load it (reduced towards the screen's size).
enum class Way { FullSize, Saver, Views };

void LoadTheWay(TBitmap& picture, Way way, TStream& stream) {
  if (way != Way::FullSize) {
    picture.SetDrawBox(1920, 1080);
    picture.SetShrinkToFit(way == Way::Saver);
  }
  picture.LoadFromStream(stream);
}

// Loads the bytes in a child process whose address space may grow by at most
// room bytes, so an over-allocation fails the test, not the machine. Returns
// the loader's message, "loaded", or what ended the child.
std::string LoadWithMemoryCap(const Bytes& bytes, bool jpeg, std::int64_t room,
                              Way way = Way::FullSize) {
  int channel[2];
  if (pipe(channel) != 0) {
    return "no pipe";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const rlimit cap{static_cast<rlim_t>(AddressSpace() + room),
                     static_cast<rlim_t>(AddressSpace() + room)};
    setrlimit(RLIMIT_AS, &cap);
    std::string answer = "loaded";
    try {
      TMemoryStream stream;
      stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      stream.SetPosition(0);
      TJPEGBitmap jpegPicture;
      TBitmap bmpPicture;
      LoadTheWay(jpeg ? jpegPicture : bmpPicture, way, stream);
    } catch (const std::exception& error) {
      answer = error.what();
    }
    (void)!write(channel[1], answer.data(), answer.size());
    _exit(0);
  }
  close(channel[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) {
    return "the child died with signal " + std::to_string(WTERMSIG(status));
  }
  return answer;
}

}  // namespace

TEST(HostileHeaders, RefusedWithAClearMessageOrLoadedWithinTheirRoom) {
  if (AddressSanitizerBuild) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any cap allows";
  }
  constexpr std::int64_t MiB = std::int64_t{1} << 20;
  constexpr std::int64_t MB = 1'000'000;
  // What a picture may add to the saver and the builder's View, which hold
  // about 20 and 50 MB before it (bench/hostile_memory.sh), and stay under
  // 400 and 600 MB. The test's own copy of the file counts against it too.
  constexpr std::int64_t SaverRoom = 400 * MB - 20 * MB;
  constexpr std::int64_t ViewsRoom = 600 * MB - 50 * MB;
  const Bytes progressive = WriteJpeg({.width = 64, .height = 48, .progressive = true});
  const Bytes fullColour =
      WriteJpeg({.width = 64, .height = 48, .progressive = true, .fullColour = true});
  const Bytes baseline = WriteJpeg({.width = 64, .height = 48});
  // Small files that expand to 400 MB at full size.
  const Bytes runLength = PaintedRleBitmap(10000, 10000);
  const Bytes oneBit = OneBitBitmap(10000, 10000);
  const struct {
    const char* what;
    Bytes bytes;
    bool jpeg;
    std::int64_t room;   // what the load may add to the address space
    const char* answer;  // a part of the message
    Way way = Way::FullSize;
  } cases[] = {
      {"RLE8 bitmap 16384 x 16384 in 262 KB", RleBitmap(16384, 16384, 262144), false, 64 * MiB,
       "Bitmap picture too large (16384 x 16384 pixels; at most 100 megapixels"},
      {"RLE8 bitmap 65535 x 65535 in 4.2 MB", RleBitmap(65535, 65535, 4200000), false, 64 * MiB,
       "Bitmap picture too large (65535 x 65535 pixels"},
      {"RLE8 bitmap 10000 x 10000 in 20 KB", RleBitmap(10000, 10000, 20000), false, 64 * MiB,
       "20000 bytes of run-length data cannot paint 10000 x 10000 pixels"},
      {"progressive JPEG 24000 x 24000", WithFrameSize(progressive, 24000, 24000), true, 64 * MiB,
       "JPEG picture too large (24000 x 24000 pixels"},
      {"baseline JPEG just over the limit", WithFrameSize(baseline, 10001, 10000), true, 64 * MiB,
       "JPEG picture too large (10001 x 10000 pixels"},
      // Just under the limit the picture is made (400 MB) and the short data reported.
      {"baseline JPEG just under the limit", WithFrameSize(baseline, 10000, 10000), true, 700 * MiB,
       "premature end of data segment"},
      // Loaded no larger than they are drawn, the bitmaps shrunk as their rows are read.
      {"RLE8 bitmap 10000 x 10000 in 0.8 MB, the saver's way", runLength, false, SaverRoom,
       "loaded", Way::Saver},
      {"RLE8 bitmap 10000 x 10000 in 0.8 MB, the views' way", runLength, false, ViewsRoom, "loaded",
       Way::Views},
      {"1-bit bitmap 10000 x 10000 in 12.5 MB, the saver's way", oneBit, false, SaverRoom, "loaded",
       Way::Saver},
      {"1-bit bitmap 10000 x 10000 in 12.5 MB, the views' way", oneBit, false, ViewsRoom, "loaded",
       Way::Views},
      // A progressive file keeps all its coefficients, whatever size it is drawn at:
      // 600 MB with full-resolution colour is refused, a 50-megapixel photo with
      // its colour halved (150 MB) gets past the check, to its short data.
      {"progressive 4:4:4 JPEG 10000 x 10000, the saver's way",
       WithFrameSize(fullColour, 10000, 10000), true, SaverRoom,
       "JPEG picture needs too much memory to decode (572 MiB; at most 256 MiB)", Way::Saver},
      {"progressive 4:4:4 JPEG 10000 x 10000, the views' way",
       WithFrameSize(fullColour, 10000, 10000), true, ViewsRoom,
       "JPEG picture needs too much memory to decode", Way::Views},
      {"progressive 4:2:0 JPEG 8660 x 5774, the saver's way",
       WithFrameSize(progressive, 8660, 5774), true, SaverRoom, "premature end of data segment",
       Way::Saver},
      {"progressive 4:2:0 JPEG 8660 x 5774, the views' way", WithFrameSize(progressive, 8660, 5774),
       true, ViewsRoom, "premature end of data segment", Way::Views},
  };
  for (const auto& c : cases) {
    const std::string answer = LoadWithMemoryCap(c.bytes, c.jpeg, c.room, c.way);
    EXPECT_NE(answer.find(c.answer), std::string::npos) << c.what << ": " << answer;
  }
}

// ---- pictures loaded no larger than they are drawn ----

namespace {

// A 24-bit bitmap with detail everywhere, its rows stored bottom-up or top-down.
Bytes DetailedBitmap(int width, int height, bool topDown) {
  const std::size_t rowBytes = static_cast<std::size_t>((3 * width + 3) / 4 * 4);
  Bytes data;
  for (int i = 0; i < height; ++i) {
    const int y = topDown ? i : height - 1 - i;
    Bytes row(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        row[static_cast<std::size_t>(3 * x + c)] = Sample(x, y, c);
      }
    }
    data.insert(data.end(), row.begin(), row.end());
  }
  return BitmapFile(width, topDown ? -height : height, 24, BI_RGB, {}, data);
}

// Run-length data that paints runs and literals, moves right and up past rows
// every ten rows, and ends the bitmap before its top rows: the rows it leaves
// out must come out of the shrinking in colour 0 too.
Bytes SkippingRleBitmap(int width, int height) {
  Bytes data;
  for (int y = 0; y < height * 3 / 4; ++y) {
    if (y % 10 == 5) {
      data.insert(data.end(), {0, 2, 3, 4});  // right 3, up 4
      y += 4;
    }
    for (int x = 0; x < width; x += 9) {
      data.insert(data.end(), {9, static_cast<std::uint8_t>(x + 3 * y)});
    }
    data.insert(data.end(), {0, 3, 200, 100, 50, 0});  // a literal of three, padded
    data.insert(data.end(), {0, 0});                   // end of line
  }
  data.insert(data.end(), {0, 1});  // end of bitmap
  return BitmapFile(width, height, 8, BI_RLE8, Colours256(), data);
}

TBitmap LoadBitmap(const Bytes& bytes, TPoint box, bool shrink) {
  TBitmap picture;
  picture.SetDrawBox(box.X, box.Y);
  picture.SetShrinkToFit(shrink);
  TMemoryStream stream = StreamOf(bytes);
  picture.LoadFromStream(stream);
  return picture;
}

}  // namespace

// A bitmap loaded smaller has the very pixels the full picture drawn at that
// size would have: the same averaging, whichever way its rows are stored.
TEST(LoadedNoLargerThanDrawn, BitmapsAreAveragedDownAsTheirRowsAreRead) {
  const TPoint screen{64, 48};
  const struct {
    const char* what;
    Bytes bytes;
    TPoint shrunk;   // to fit the screen (the saver)
    TPoint reduced;  // a quarter, the smallest still as large as drawn (the builder's views)
  } files[] = {
      {"24-bit, bottom row first", DetailedBitmap(301, 203, false), {63, 43}, {76, 51}},
      {"24-bit, top row first", DetailedBitmap(301, 203, true), {63, 43}, {76, 51}},
      {"1-bit", OneBitBitmap(300, 190), {64, 40}, {75, 48}},
      {"RLE8 with moves and an early end", SkippingRleBitmap(257, 170), {63, 42}, {65, 43}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    const TBitmap full = LoadBitmap(f.bytes, {}, false);
    for (const auto& [size, shrink] : {std::pair{f.shrunk, true}, {f.reduced, false}}) {
      const TBitmap kept = LoadBitmap(f.bytes, screen, shrink);
      ASSERT_EQ((TPoint{kept.Width(), kept.Height()}), size) << shrink;
      EXPECT_EQ(FullSizeOf(kept), (TPoint{full.Width(), full.Height()}));
      TBitmap drawn;
      drawn.SetSize(size.X, size.Y);
      drawn.Canvas()->StretchDraw(Rect(0, 0, size.X, size.Y), full);
      EXPECT_EQ(kept.Pixels(), drawn.Pixels()) << shrink;
      EXPECT_FALSE(kept.Monochrome());  // black and white averaged are greys
    }
    // Where it fits the box, it loads as it is.
    const TBitmap roomy = LoadBitmap(f.bytes, {400, 400}, true);
    EXPECT_EQ(roomy.Pixels(), full.Pixels());
    EXPECT_EQ(roomy.Monochrome(), full.Monochrome());
  }
  // Rows the run-length data moves past or leaves out are in colour 0 (green here).
  const TBitmap skipping = LoadBitmap(SkippingRleBitmap(257, 170), {}, false);
  for (const int fromBottom : {5, 8, 169}) {
    EXPECT_EQ(skipping.Pixels().ColorAt(100, 169 - fromBottom), clLime) << fromBottom;
  }
}

TEST(HostileHeaders, AFiftyMegapixelPhotoFitsTheBudget) {
  // 8660 x 5774: the budget must not refuse a real 50-megapixel photo.
  EXPECT_FALSE(PixelBudgetProblem(8660, 5774).has_value());
  EXPECT_TRUE(PixelBudgetProblem(10001, 10000).has_value());
  EXPECT_TRUE(PixelBudgetProblem(std::int64_t{1} << 40, 1).has_value());
}

TEST(JpegSave, AnEmptyPictureIsRefusedNotCrashed) {
  TJPEGBitmap empty;
  TMemoryStream stream;
  try {
    empty.SaveToStream(stream);
    ADD_FAILURE() << "an empty picture was saved";
  } catch (const EJPEGError& error) {
    EXPECT_STREQ(error.what(), "An empty picture cannot be saved as JPEG");
  }
  EXPECT_EQ(stream.Size(), 0);
}
