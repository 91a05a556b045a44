// The pixel store of every bitmap: a 32-bit RGB image.
#pragma once

#include <QImage>

// A 32-bit RGB image of that size, its pixels not yet set. Large pictures get
// memory in huge pages, which saves most of the page faults of a first write.
QImage NewRgbImage(int width, int height);
