// The saver shows pictures and writes none: it is linked with this in place of
// the JPEG writer, so its file carries none of libjpeg's encoder.
#include "base/JPEGCodec.h"

void WriteJpeg(const TBitmap&, TStream&) {
  throw EJPEGError("The screen saver does not write JPEG files");
}
