// The error of a JPEG that cannot be read or written, with libjpeg's words.
#pragma once

#include "base/SysUtils.h"

class EJPEGError : public EInvalidGraphic {
  using EInvalidGraphic::EInvalidGraphic;
};
