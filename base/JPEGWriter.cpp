/*
 * Compresses a bitmap with libjpeg and sends the result to a TStream. The pixels are first
 * flattened into a bottom-up BGR image, then handed to the encoder from its last row down as RGB,
 * eight rows at a time. Compressed bytes gather in a fixed buffer owned by libjpeg's memory pool,
 * which the destination callbacks pass on to the stream. Set-up, compression and finish each run
 * under RunProtected, in that order, so an error of the library or the stream jumps back there and
 * is rethrown as EJPEGError.
 */
#include <cstring>
#include <vector>

#include "base/Classes.h"
#include "base/JPEGCodec.h"

using namespace jpeg_codec;

namespace {

// ---- stream destination manager ----

struct StreamDestination {
  // Must stay the first member: libjpeg knows only this part, and the callbacks cast its address
  // back to the whole struct.
  jpeg_destination_mgr pub;
  TStream* stream;
  JOCTET* buffer;
};

// libjpeg calls this from jpeg_start_compress. The buffer comes from the image pool, which lasts
// until jpeg_finish_compress has called term_destination, so nothing here frees it.
void init_destination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  destination->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, StreamBufferSize));
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = StreamBufferSize;
}

// A C++ exception must not unwind through libjpeg's C frames, so CallStream turns one into a
// longjmp. A short write counts as a failure too; ERREXIT does not return.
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
  // The whole buffer is written, without a look at free_in_buffer, which libjpeg need not have
  // brought up to date when it calls this.
  WriteOut(cinfo, StreamBufferSize);
  auto* destination = reinterpret_cast<StreamDestination*>(cinfo->dest);
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = StreamBufferSize;
  // FALSE would ask libjpeg to suspend, and the writing loop below has no way to resume.
  return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
  // The bytes left in the last, partly filled buffer: with 10000 of 10240 still free, 240 are
  // written. A save that fails earlier never gets here.
  const std::size_t count = StreamBufferSize - cinfo->dest->free_in_buffer;
  if (count > 0) {
    WriteOut(cinfo, count);
  }
}

void jpeg_stream_dest(j_compress_ptr cinfo, TStream& stream) {
  if (cinfo->dest == nullptr) {
    // Taken from the permanent pool, so it lives as long as the compressor and a second call would
    // reuse it.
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
  // Rounds up to whole 32-bit words: 5 pixels are 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes
  // of which the last is padding.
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
    // The bitmap keeps its top row first, so the order is reversed here: with height 3, rows 0, 1,
    // 2 of the image take bitmap rows 2, 1, 0.
    const std::uint32_t* source = pixels.Row(height - 1 - row);
    std::uint8_t* target = image.data() + stride * static_cast<std::size_t>(row);
    for (int x = 0; x < width; ++x) {
      // Lowest byte first gives blue, green, red; the constant top byte is dropped. 0xFF102030
      // becomes 30 20 10.
      target[3 * x] = static_cast<std::uint8_t>(source[x] & 0xFF);
      target[3 * x + 1] = static_cast<std::uint8_t>((source[x] >> 8) & 0xFF);
      target[3 * x + 2] = static_cast<std::uint8_t>((source[x] >> 16) & 0xFF);
    }
  }
}

// Adobe writes CMYK inverted; plain CMYK is not.
// Fills up to 8 encoder rows from the working image, from its last row down.
int DibRowsToJpeg(JSAMPARRAY rows, const std::uint8_t* image, std::size_t stride, int width,
                  int& sourceRow) {
  // sourceRow belongs to the caller and carries the position from one call to the next. A height
  // of 20 gives 8, 8 and 4 rows and leaves it at -1.
  int filled = 0;
  while (sourceRow >= 0 && filled < RowsPerCall) {
    const std::uint8_t* s = image + stride * static_cast<std::size_t>(sourceRow);
    JSAMPLE* t = rows[filled];
    for (int a = 0; a < width; ++a) {
      // Red and blue change places, because the encoder is told its input is JCS_RGB.
      t[3 * a] = s[3 * a + 2];
      t[3 * a + 1] = s[3 * a + 1];
      t[3 * a + 2] = s[3 * a];
    }
    ++filled;
    --sourceRow;
  }
  return filled;
}

}  // namespace

void WriteJpeg(const TBitmap& bitmap, TStream& stream) {
  // Refused before anything is allocated, since the sizes below are cast to unsigned types.
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    throw EJPEGError("An empty picture cannot be saved as JPEG");
  }
  // Declared outside the guarded steps, so a longjmp cannot skip its destructor, which releases
  // all of libjpeg's memory, rows included.
  JpegCodec<jpeg_compress_struct, jpeg_destroy_compress> encoder;
  j_compress_ptr cinfo = &encoder.cinfo;
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  // Must equal DibRowBytes(width * 24), by which ReadDib lays out the rows: width 5 gives 18 with
  // the low two bits cleared, 16.
  const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};

  JSAMPARRAY rows = nullptr;
  if (!RunProtected(encoder.errors, [&] {
        jpeg_create_compress(cinfo);
        // jpeg_set_defaults derives the JPEG's own colour space from this, so it has to be set
        // before that call.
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

  // Lives outside the lambdas because longjmp runs no destructors. At 4000 x 3000 it takes 36 MB.
  std::vector<std::uint8_t> image(DibSizes(bitmap));
  ReadDib(bitmap, image);

  int sourceRow = height - 1;
  if (!RunProtected(encoder.errors, [&] {
        jpeg_default_colorspace(cinfo);
        // TRUE limits the quantisation tables to 8-bit values, which baseline decoders need.
        jpeg_set_quality(cinfo, 85, TRUE);
        cinfo->smoothing_factor = 0;
        cinfo->dct_method = JDCT_ISLOW;
        // Fitting the Huffman tables to the picture takes a pass over all coefficients, so libjpeg
        // holds them back and writes the compressed data in jpeg_finish_compress.
        cinfo->optimize_coding = TRUE;
        jpeg_stream_dest(cinfo, stream);
        jpeg_start_compress(cinfo, TRUE);
        // jpeg_write_scanlines advances next_scanline. It and sourceRow cover the same number of
        // rows, so n is never 0 here.
        while (cinfo->next_scanline < cinfo->image_height) {
          const int n = DibRowsToJpeg(rows, image.data(), stride, width, sourceRow);
          jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
        }
      })) {
    encoder.Fail();
  }
  // libjpeg now holds the picture as coefficients, so the working image can go before the finish;
  // clear alone would keep its memory.
  image.clear();
  image.shrink_to_fit();
  // Much of the output reaches the stream only now, so a full disk may first show here.
  if (!RunProtected(encoder.errors, [&] { jpeg_finish_compress(cinfo); })) {
    encoder.Fail();
  }
}
