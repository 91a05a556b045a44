// What the JPEG reader and writer share: libjpeg's objects released on every
// way out, and its errors turned into exceptions of ours (see JPEGBitmap.cpp).
// For the two units of the JPEG picture only.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <exception>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "base/Graphics.h"
#include "base/JPEGError.h"

class TStream;

namespace jpeg_codec {

constexpr std::size_t StreamBufferSize = 10240;
constexpr int RowsPerCall = 8;

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Output routine: every fatal error, and the first warning, ends the load or save.
inline void ReportJpegMessage(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

inline void ErrorExitToOutput(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
}

// Leaves the library with a message of our own (a failing stream, say).
[[noreturn]] inline void FailWith(j_common_ptr cinfo, const char* text) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "%s", text);
  std::longjmp(errors->jump, 1);
}

inline void InitErrorManager(JpegErrorManager& errors) {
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

}  // namespace jpeg_codec

// Writes the bitmap as a JPEG file at quality 85 with optimised tables. The
// saver, which writes no pictures, is linked with a version that refuses, and
// so carries none of libjpeg's encoder.
void WriteJpeg(const TBitmap& bitmap, TStream& stream);
