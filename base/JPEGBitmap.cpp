#include "base/JPEGBitmap.h"

// libjpeg reports errors through a callback that must not return. A C++
// exception thrown through the library's C frames is not safe, so the error
// routines longjmp back to a setjmp taken just before each group of library
// calls (RunProtected); the exception is raised there, in our own frame, after
// which RAII releases the coder, the bitmap and the working image. No object
// with a destructor lives in the frames that a longjmp skips.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "base/Classes.h"
#include "base/ExifOrientation.h"
#include "base/JPEGCodec.h"
#include "base/PixelImage.h"

using namespace jpeg_codec;

namespace {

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

// ---- decoded rows into the picture ----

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

// One decoded row as the picture's own pixels (0xFFRRGGBB).
void JpegRowToPixels(j_decompress_ptr cinfo, const JSAMPLE* s, std::uint32_t* t) {
  const int width = static_cast<int>(cinfo->output_width);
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
                     std::to_string(working / MiB) + " MiB; at most " +
                     std::to_string(MaxDecoderWorkingBytes / MiB) + " MiB)");
  }
}

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

}  // namespace

namespace {

// The Orientation of the file's Exif block, if it has one; 1 otherwise.
int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1) {
      const int orientation =
          ExifOrientation(std::span<const std::uint8_t>(marker->data, marker->data_length));
      if (orientation != 1) {
        return orientation;
      }
    }
  }
  return 1;
}

}  // namespace

void TJPEGBitmap::SaveToStream(TStream& stream) const {
  WriteJpeg(*this, stream);
}

namespace {

// Reads the header, with the library's own allocations held to the budget and
// the Exif block kept; says whether the file has several scans (a progressive one).
bool ReadHeader(Decompressor& decoder, TStream& stream) {
  j_decompress_ptr cinfo = &decoder.cinfo;
  bool multipleScans = false;
  if (!RunProtected(decoder.errors, [&] {
        jpeg_create_decompress(cinfo);
        cinfo->mem->max_memory_to_use = static_cast<long>(MaxDecoderWorkingBytes);
        jpeg_set_marker_processor(cinfo, JPEG_COM, SkipComment);
        jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);  // Exif: which way is up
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
  return multipleScans;
}

// Which way is up, and the picture's full size that way.
struct TUpright {
  int Orientation = 1;
  bool Across = false;  // a quarter turn: the sides change places
  TPoint Full;
};

TUpright UprightOf(const jpeg_decompress_struct& cinfo) {
  TUpright upright;
  upright.Orientation = OrientationOf(cinfo);
  upright.Across = upright.Orientation >= 5;
  const int width = static_cast<int>(cinfo.image_width);
  const int height = static_cast<int>(cinfo.image_height);
  upright.Full = upright.Across ? TPoint{height, width} : TPoint{width, height};
  return upright;
}

void CheckColourLayout(const jpeg_decompress_struct& cinfo) {
  const bool known = (cinfo.out_color_space == JCS_GRAYSCALE && cinfo.num_components == 1) ||
                     (cinfo.out_color_space == JCS_RGB && cinfo.num_components == 3) ||
                     (cinfo.out_color_space == JCS_CMYK && cinfo.num_components == 4);
  if (!known) {
    throw EJPEGError("Unsupported JPEG colour layout (" + std::to_string(cinfo.num_components) +
                     " components)");
  }
}

// Starts decoding; true when the rows come as the picture's own pixels.
bool StartDecoding(Decompressor& decoder) {
  j_decompress_ptr cinfo = &decoder.cinfo;
  // Grey and colour pictures are decoded straight into 32-bit pixel rows
  // (0xFFRRGGBB in memory is B, G, R, A): no row to convert afterwards.
  const bool straight = cinfo->out_color_space != JCS_CMYK;
  if (straight) {
    cinfo->out_color_space = JCS_EXT_BGRA;
  }
  if (!RunProtected(decoder.errors, [&] { jpeg_start_decompress(cinfo); })) {
    decoder.Fail();
  }
  return straight;
}

// Decodes every row into picture, made stored in size: straight into its rows
// where the decoder gives its pixels at that size, else through a buffer in
// which CMYK rows are converted and rows are shrunk.
void DecodeRows(Decompressor& decoder, bool straight, TPoint stored, TBitmap& picture) {
  j_decompress_ptr cinfo = &decoder.cinfo;
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  const bool shrink = stored != TPoint{width, height};
  picture.SetSize(1, 1);
  picture.SetSize(stored.X, stored.Y);
  std::vector<std::uint32_t> decodedRow(shrink && !straight ? static_cast<std::size_t>(width) : 0);
  std::optional<TRowResampler> resampler;
  if (shrink) {
    resampler.emplace(TPoint{width, height}, stored, Rect(0, 0, stored.X, stored.Y),
                      [&picture](int y, const std::uint32_t* pixels) {
                        std::copy_n(pixels, picture.Width(), picture.ScanLine(y));
                      });
  }

  // Rows decoded but not yet in the picture: CMYK ones to convert, and any
  // to shrink.
  const bool viaBuffer = !straight || shrink;
  // Four samples a pixel either way (B, G, R, A or C, M, Y, K).
  std::vector<std::uint32_t> buffer(viaBuffer ? static_cast<std::size_t>(width) * RowsPerCall : 0);
  JSAMPROW rows[RowsPerCall] = {};
  const auto bufferRow = [&buffer, width](int i) {
    return buffer.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
  };
  for (int i = 0; viaBuffer && i < RowsPerCall; ++i) {
    rows[i] = reinterpret_cast<JSAMPROW>(bufferRow(i));
  }

  // Nothing with a destructor lives in the protected frame: the row buffers
  // and the resampler belong to this one.
  if (!RunProtected(decoder.errors, [&] {
        while (cinfo->output_scanline < cinfo->output_height) {
          const int first = static_cast<int>(cinfo->output_scanline);
          if (!viaBuffer) {
            for (int i = 0; i < RowsPerCall; ++i) {
              rows[i] =
                  reinterpret_cast<JSAMPROW>(picture.ScanLine(std::min(first + i, height - 1)));
            }
          }
          const int n = static_cast<int>(jpeg_read_scanlines(cinfo, rows, RowsPerCall));
          for (int i = 0; viaBuffer && i < n; ++i) {
            std::uint32_t* const pixels =
                straight ? bufferRow(i)
                         : (shrink ? decodedRow.data() : picture.ScanLine(first + i));
            if (!straight) {
              JpegRowToPixels(cinfo, rows[i], pixels);
            }
            if (resampler) {
              resampler->AddRow(first + i, pixels);
            }
          }
        }
      })) {
    decoder.Fail();
  }
}

}  // namespace

void TJPEGBitmap::LoadFromStream(TStream& stream) {
  Decompressor decoder;
  const bool multipleScans = ReadHeader(decoder, stream);
  const TUpright upright = UprightOf(decoder.cinfo);
  decoder.cinfo.scale_num = 1;
  decoder.cinfo.scale_denom = static_cast<unsigned>(
      ReducedScale(upright.Full.X, upright.Full.Y, DrawBoxWidth(), DrawBoxHeight()));
  CheckColourLayout(decoder.cinfo);
  CheckBudget(decoder.cinfo, multipleScans);
  const bool straight = StartDecoding(decoder);

  // Shrunk while decoding, the picture is never whole at the decoded size; it
  // is turned upright afterwards, at the size it keeps.
  const TPoint kept = LoadedSize(upright.Full);
  TBitmap temporary;
  DecodeRows(decoder, straight, upright.Across ? TPoint{kept.Y, kept.X} : kept, temporary);
  ApplyOrientation(temporary, upright.Orientation);
  Assign(temporary);
  SetFullSize(upright.Full);

  // A warning while finishing still fails the load, after the picture was taken over.
  if (!RunProtected(decoder.errors, [&decoder] { jpeg_finish_decompress(&decoder.cinfo); })) {
    decoder.Fail();
  }
}

bool IsJpegPicture(TStream& stream, std::string_view name) {
  switch (PictureKindOf(stream)) {
    case TPictureKind::pkJpeg:
      return true;
    case TPictureKind::pkBitmap:
      return false;
    case TPictureKind::pkUnknown:
      break;
  }
  return IsJpegName(name);
}

bool IsJpegName(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot != std::string_view::npos && UpperCase(std::string(name.substr(dot))) == ".JPG";
}

void RegisterPictureFormats() {
  TPicture::RegisterFileFormat("jpg", "JPG", [] { return std::make_unique<TJPEGBitmap>(); });
  TPicture::RegisterFileFormat("jpeg", "JPEG", [] { return std::make_unique<TJPEGBitmap>(); });
}
