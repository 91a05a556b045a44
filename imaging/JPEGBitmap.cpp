#include "imaging/JPEGBitmap.h"

// libjpeg reports errors through a callback that must not return. A C++
// exception thrown through the library's C frames is not safe, so the error
// routines longjmp back to a setjmp taken just before each group of library
// calls (RunProtected); the exception is raised there, in our own frame, after
// which RAII releases the coder, the bitmap and the working image. No object
// with a destructor lives in the frames that a longjmp skips.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "platform/Classes.h"
#include "platform/PixelImage.h"
#include "platform/Windows.h"

namespace {

constexpr std::size_t StreamBufferSize = 10240;
constexpr int RowsPerCall = 8;

// ---- error manager ----

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Output routine: every fatal error, and the first warning, ends the load or save.
void ReportJpegMessage(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

void ErrorExitToOutput(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
}

// Leaves the library with a message of our own (a failing stream, say).
[[noreturn]] void FailWith(j_common_ptr cinfo, const char* text) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "%s", text);
  std::longjmp(errors->jump, 1);
}

void InitErrorManager(JpegErrorManager& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExitToOutput;
  errors.pub.output_message = ReportJpegMessage;
  errors.message[0] = '\0';
}

// Runs a group of library calls; false when the library left through the error manager.
// setjmp must be taken in a frame that is still live when longjmp runs, so this
// stays a real function (GCC never inlines a caller of setjmp).
template <class Step>
bool RunProtected(JpegErrorManager& errors, Step&& step) {
  if (setjmp(errors.jump) != 0) {
    return false;
  }
  step();
  return true;
}

// Calls stream, turning any C++ exception into a message for FailWith.
template <class Call>
std::int64_t CallStream(j_common_ptr cinfo, Call&& call) {
  char text[JMSG_LENGTH_MAX] = {};
  bool failed = false;
  std::int64_t result = 0;
  try {
    result = call();
  } catch (const std::exception& error) {
    std::snprintf(text, sizeof text, "%s", error.what());
    failed = true;
  }
  if (failed) {
    FailWith(cinfo, text);  // after the catch block, so no exception is left half-handled
  }
  return result;
}

// ---- stream source manager ----

struct StreamSource {
  jpeg_source_mgr pub;
  TStream* stream;
  JOCTET* buffer;
  boolean startOfFile;
};

void init_source(j_decompress_ptr cinfo) {
  reinterpret_cast<StreamSource*>(cinfo->src)->startOfFile = TRUE;
}

boolean fill_input_buffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<StreamSource*>(cinfo->src);
  std::int64_t n = CallStream(reinterpret_cast<j_common_ptr>(cinfo), [source] {
    return source->stream->Read(source->buffer, StreamBufferSize);
  });
  if (n <= 0) {
    if (source->startOfFile) {
      ERREXIT(cinfo, JERR_INPUT_EMPTY);
    }
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // An end-of-image marker lets the library finish what it has.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    n = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = static_cast<std::size_t>(n);
  source->startOfFile = FALSE;
  return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
  if (count <= 0) {
    return;
  }
  jpeg_source_mgr* source = cinfo->src;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    (void)(*source->fill_input_buffer)(cinfo);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void term_source(j_decompress_ptr) {}

void jpeg_stream_src(j_decompress_ptr cinfo, TStream& stream) {
  if (cinfo->src == nullptr) {
    auto* source = static_cast<StreamSource*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamSource)));
    source->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, StreamBufferSize));
    cinfo->src = &source->pub;
  }
  auto* source = reinterpret_cast<StreamSource*>(cinfo->src);
  source->pub.init_source = init_source;
  source->pub.fill_input_buffer = fill_input_buffer;
  source->pub.skip_input_data = skip_input_data;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = term_source;
  source->stream = &stream;
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
}

int NextSourceByte(j_decompress_ptr cinfo) {
  jpeg_source_mgr* source = cinfo->src;
  if (source->bytes_in_buffer == 0 && !(*source->fill_input_buffer)(cinfo)) {
    ERREXIT(cinfo, JERR_CANT_SUSPEND);
  }
  --source->bytes_in_buffer;
  return *source->next_input_byte++;
}

// Comment segments are read past; their text is of no use here.
boolean SkipComment(j_decompress_ptr cinfo) {
  const int high = NextSourceByte(cinfo);
  const int low = NextSourceByte(cinfo);
  long length = ((high << 8) | low) - 2;
  while (length-- > 0) {
    (void)NextSourceByte(cinfo);
  }
  return TRUE;
}

// ---- stream destination manager ----

struct StreamDestination {
  jpeg_destination_mgr pub;
  TStream* stream;
  JOCTET* buffer;
};

void init_destination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  destination->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, StreamBufferSize));
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = StreamBufferSize;
}

void WriteOut(j_compress_ptr cinfo, std::size_t count) {
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  const std::int64_t written = CallStream(reinterpret_cast<j_common_ptr>(cinfo), [&] {
    return destination->stream->Write(destination->buffer, static_cast<std::int64_t>(count));
  });
  if (written != static_cast<std::int64_t>(count)) {
    ERREXIT(cinfo, JERR_FILE_WRITE);
  }
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
  WriteOut(cinfo, StreamBufferSize);
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = StreamBufferSize;
  return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
  const std::size_t count = StreamBufferSize - cinfo->dest->free_in_buffer;
  if (count > 0) {
    WriteOut(cinfo, count);
  }
}

void jpeg_stream_dest(j_compress_ptr cinfo, TStream& stream) {
  if (cinfo->dest == nullptr) {
    cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamDestination)));
  }
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  destination->pub.init_destination = init_destination;
  destination->pub.empty_output_buffer = empty_output_buffer;
  destination->pub.term_destination = term_destination;
  destination->stream = &stream;
}

// ---- the working image of a save: bottom-up rows of blue, green, red, ----
// ---- each padded to four bytes                                          ----

std::size_t DibRowBytes(std::size_t bits) {
  return ((bits + 31) / 32) * 4;
}

// The working image's size in bytes; displays here are always 24 or 32 bits
// deep, so it is 24-bit.
std::size_t DibSizes(const TBitmap& bitmap) {
  return DibRowBytes(static_cast<std::size_t>(bitmap.Width()) * 24) *
         static_cast<std::size_t>(bitmap.Height());
}

// Reads the bitmap's pixels into the working image.
void ReadDib(const TBitmap& bitmap, std::vector<std::uint8_t>& image) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const std::size_t stride = DibRowBytes(static_cast<std::size_t>(width) * 24);
  const TPixelImage& pixels = bitmap.Pixels();
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* source = pixels.Row(height - 1 - row);
    std::uint8_t* target = image.data() + stride * static_cast<std::size_t>(row);
    for (int x = 0; x < width; ++x) {
      target[3 * x] = static_cast<std::uint8_t>(source[x] & 0xFF);
      target[3 * x + 1] = static_cast<std::uint8_t>((source[x] >> 8) & 0xFF);
      target[3 * x + 2] = static_cast<std::uint8_t>((source[x] >> 16) & 0xFF);
    }
  }
}

// Adobe writes CMYK inverted; plain CMYK is not.
void CmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, bool inverted) {
  int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
  bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
  bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
}

// The decoded rows, top row first, go into the picture from its last DIB row up.
// Here a bitmap's own pixels are already device-independent (32 bits, 0x00RRGGBB),
// so the decoder writes them directly: no second copy of the picture is needed.
void JpegRowsToDib(j_decompress_ptr cinfo, JSAMPARRAY rows, int count, TBitmap& target,
                   int& targetRow) {
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  for (int i = 0; i < count; ++i, --targetRow) {
    const JSAMPLE* s = rows[i];
    std::uint32_t* t = target.ScanLine(height - 1 - targetRow);
    if (cinfo->out_color_space == JCS_GRAYSCALE) {
      for (int j = 0; j < width; ++j) {
        t[j] = 0xFF000000u | (std::uint32_t{s[j]} * 0x010101u);
      }
    } else if (cinfo->out_color_space == JCS_CMYK) {
      for (int j = 0; j < width; ++j) {
        std::uint8_t bgr[3];
        CmykToBgr(s + 4 * j, bgr, cinfo->saw_Adobe_marker);
        t[j] = 0xFF000000u | (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
      }
    } else {
      for (int j = 0; j < width; ++j, s += 3) {
        t[j] = 0xFF000000u | (std::uint32_t{s[0]} << 16) | (std::uint32_t{s[1]} << 8) | s[2];
      }
    }
  }
}

// Fills up to 8 encoder rows from the working image, from its last row down.
int DibRowsToJpeg(JSAMPARRAY rows, const std::uint8_t* image, std::size_t stride, int width,
                  int& sourceRow) {
  int filled = 0;
  while (sourceRow >= 0 && filled < RowsPerCall) {
    const std::uint8_t* s = image + stride * static_cast<std::size_t>(sourceRow);
    JSAMPLE* t = rows[filled];
    for (int a = 0; a < width; ++a) {
      t[3 * a] = s[3 * a + 2];
      t[3 * a + 1] = s[3 * a + 1];
      t[3 * a + 2] = s[3 * a];
    }
    ++filled;
    --sourceRow;
  }
  return filled;
}

// ---- the library's objects, released on every way out ----

template <class Info, void (*Destroy)(Info*)>
struct JpegCodec {
  JpegErrorManager errors{};
  Info cinfo{};
  JpegCodec() {
    InitErrorManager(errors);
    cinfo.err = &errors.pub;
  }
  ~JpegCodec() { Destroy(&cinfo); }
  JpegCodec(const JpegCodec&) = delete;
  JpegCodec& operator=(const JpegCodec&) = delete;
  [[noreturn]] void Fail() const { throw EJPEGError(errors.message); }
};

using Decompressor = JpegCodec<jpeg_decompress_struct, jpeg_destroy_decompress>;
using Compressor = JpegCodec<jpeg_compress_struct, jpeg_destroy_compress>;

// The hourglass while a picture loads; the saved cursor comes back on every way out.
class HourglassCursor {
 public:
  HourglassCursor() : saved_(Screen()->Cursor()) { Screen()->SetCursor(TCursor::crHourGlass); }
  ~HourglassCursor() { Screen()->SetCursor(saved_); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;

 private:
  TCursor saved_;
};

// The coefficients a file of several scans (a progressive one) keeps until its
// last scan, as jpeg_start_decompress would allocate them.
std::int64_t CoefficientBytes(const jpeg_decompress_struct& cinfo, bool multipleScans) {
  if (!multipleScans) {
    return 0;  // single-scan files are decoded a few rows at a time
  }
  const auto roundUp = [](std::int64_t value, std::int64_t step) {
    return (value + step - 1) / step * step;
  };
  std::int64_t bytes = 0;
  for (int ci = 0; ci < cinfo.num_components; ++ci) {
    const jpeg_component_info& component = cinfo.comp_info[ci];
    bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
             roundUp(component.height_in_blocks, component.v_samp_factor) *
             static_cast<std::int64_t>(sizeof(JBLOCK));
  }
  return bytes;
}

// Refuses, before the decoder allocates the picture or its coefficients, what
// the budget does not allow.
void CheckBudget(const jpeg_decompress_struct& cinfo, bool multipleScans) {
  if (const auto problem = PixelBudgetProblem(cinfo.image_width, cinfo.image_height)) {
    throw EJPEGError("JPEG picture " + *problem);
  }
  const std::int64_t working = CoefficientBytes(cinfo, multipleScans);
  if (working > MaxDecoderWorkingBytes) {
    constexpr std::int64_t MiB = std::int64_t{1} << 20;
    throw EJPEGError("JPEG picture needs too much memory to decode (" +
                     std::to_string(working / MiB) + " MB; at most " +
                     std::to_string(MaxDecoderWorkingBytes / MiB) + " MB)");
  }
}

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

}  // namespace

void TJPEGBitmap::LoadFromStream(TStream& stream) {
  const HourglassCursor hourglass;
  Decompressor decoder;
  j_decompress_ptr cinfo = &decoder.cinfo;

  bool multipleScans = false;
  if (!RunProtected(decoder.errors, [&] {
        jpeg_create_decompress(cinfo);
        // The library's own allocations stop at the budget too.
        cinfo->mem->max_memory_to_use = static_cast<long>(MaxDecoderWorkingBytes);
        jpeg_set_marker_processor(cinfo, JPEG_COM, SkipComment);
        jpeg_stream_src(cinfo, stream);
        jpeg_read_header(cinfo, TRUE);
        multipleScans = jpeg_has_multiple_scans(cinfo) != FALSE;
        cinfo->scale_num = 100;
        cinfo->scale_denom = 100;
        cinfo->do_block_smoothing = TRUE;
        if (IsCmyk(*cinfo)) {
          cinfo->out_color_space = JCS_CMYK;  // converted to RGB row by row
        }
      })) {
    decoder.Fail();
  }
  const bool layoutKnown =
      (cinfo->out_color_space == JCS_GRAYSCALE && cinfo->num_components == 1) ||
      (cinfo->out_color_space == JCS_RGB && cinfo->num_components == 3) ||
      (cinfo->out_color_space == JCS_CMYK && cinfo->num_components == 4);
  if (!layoutKnown) {
    throw EJPEGError("Unsupported JPEG colour layout (" + std::to_string(cinfo->num_components) +
                     " components)");
  }
  CheckBudget(*cinfo, multipleScans);
  if (!RunProtected(decoder.errors, [&] { jpeg_start_decompress(cinfo); })) {
    decoder.Fail();
  }
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);

  TBitmap temporary;
  temporary.SetSize(1, 1);
  temporary.SetSize(width, height);

  int targetRow = height - 1;
  if (!RunProtected(decoder.errors, [&] {
        JSAMPARRAY rows = (*cinfo->mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
            cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components), RowsPerCall);
        while (cinfo->output_scanline < cinfo->output_height) {
          const int n = static_cast<int>(jpeg_read_scanlines(cinfo, rows, RowsPerCall));
          JpegRowsToDib(cinfo, rows, n, temporary, targetRow);
        }
      })) {
    decoder.Fail();
  }
  Assign(temporary);

  // A warning while finishing still fails the load, after the picture was taken over.
  if (!RunProtected(decoder.errors, [&] { jpeg_finish_decompress(cinfo); })) {
    decoder.Fail();
  }
}

void TJPEGBitmap::SaveToStream(TStream& stream) const {
  if (Width() <= 0 || Height() <= 0) {
    throw EJPEGError("An empty picture cannot be saved as JPEG");
  }
  Compressor encoder;
  j_compress_ptr cinfo = &encoder.cinfo;
  const int width = Width();
  const int height = Height();
  const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};

  JSAMPARRAY rows = nullptr;
  if (!RunProtected(encoder.errors, [&] {
        jpeg_create_compress(cinfo);
        cinfo->in_color_space = JCS_RGB;
        jpeg_set_defaults(cinfo);
        cinfo->num_components = 3;
        cinfo->in_color_space = JCS_RGB;
        cinfo->input_components = 3;
        cinfo->data_precision = 8;
        cinfo->image_width = static_cast<JDIMENSION>(width);
        cinfo->image_height = static_cast<JDIMENSION>(height);
        rows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                           static_cast<JDIMENSION>(3 * width), RowsPerCall);
      })) {
    encoder.Fail();
  }

  std::vector<std::uint8_t> image(DibSizes(*this));
  ReadDib(*this, image);

  int sourceRow = height - 1;
  if (!RunProtected(encoder.errors, [&] {
        jpeg_default_colorspace(cinfo);
        jpeg_set_quality(cinfo, 85, TRUE);
        cinfo->smoothing_factor = 0;
        cinfo->dct_method = JDCT_ISLOW;
        cinfo->optimize_coding = TRUE;
        jpeg_stream_dest(cinfo, stream);
        jpeg_start_compress(cinfo, TRUE);
        while (cinfo->next_scanline < cinfo->image_height) {
          const int n = DibRowsToJpeg(rows, image.data(), stride, width, sourceRow);
          jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
        }
      })) {
    encoder.Fail();
  }
  image.clear();
  image.shrink_to_fit();
  if (!RunProtected(encoder.errors, [&] { jpeg_finish_compress(cinfo); })) {
    encoder.Fail();
  }
}

void RegisterPictureFormats() {
  TPicture::RegisterFileFormat("jpg", "JPG", [] { return std::make_unique<TJPEGBitmap>(); });
  TPicture::RegisterFileFormat("jpeg", "JPEG", [] { return std::make_unique<TJPEGBitmap>(); });
}
