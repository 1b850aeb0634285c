// The colour profile a file's embedded ICC bytes give a document, shared by the readers:
// a profile that names a standard one becomes that standard profile, any other becomes a
// profile of its own bytes.
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CColorProfileTypes.h>

#include <CoreFoundation/CFData.h>

#include <stdint.h>

namespace imageformat {

// Gives the document (borrowed) the profile of the ICC bytes (borrowed) and returns its
// standard code (1 for a profile that is none of the standard ones). Bytes that are no
// profile change nothing and give 0.
ZRColorProfileStandardProfile SetProfileFromICC(__ZRDoc* doc, CFDataRef icc);

}  // namespace imageformat
