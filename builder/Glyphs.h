// The pictures on the builder's own buttons, drawn here, 16 x 16 pixels.
#pragma once

#include "base/Graphics.h"

TBitmap ViewGlyph();    // an eye: look at the picture
TBitmap CopyGlyph();    // two sheets: copy the file
TBitmap SelectGlyph();  // an arrow into a frame: take a picture into the slot
TBitmap RemoveGlyph();  // a red bar: empty the slot
TBitmap LocateGlyph();  // a magnifying glass: find a picture elsewhere
TBitmap SaveGlyph();    // a disk: keep the settings
