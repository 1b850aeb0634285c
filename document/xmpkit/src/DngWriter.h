// Writes a document as a linear DNG to a stream.
#pragma once

#include <ZRXmpKit/ZRDNG.h>

namespace dngwriter {

int32_t Save(__ZRStream* stream, CImageDoc* doc);

}  // namespace dngwriter
