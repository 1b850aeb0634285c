// The colour engine (Little CMS 2) as the colour profiles use it: opening profiles from
// files and bytes after checking that they carry an ICC header, reading a profile's
// description text and colour space, and saving a profile to bytes.
//
// Profile files and bytes come from outside (image files, the Photoshop plug-in, the
// display server, user folders): nothing reaches the engine before its header has been
// checked. These helpers report and never log; their callers decide what is logged.
// Each may be called from any thread on engine profiles that no other thread changes.
#pragma once

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <lcms2.h>

#include <stddef.h>
#include <stdint.h>

namespace colorprofile_engine {

// The fixed size of an ICC header; the profile signature "acsp" stands at offset 36.
constexpr size_t kICCHeaderSize = 128;
constexpr size_t kICCSignatureOffset = 36;

// Whether `length` bytes (borrowed) begin with an ICC header: at least 128 bytes with the
// signature "acsp" in place.
bool HasICCHeader(const uint8_t* bytes, size_t length);

// Opens an engine profile on a copy the engine makes of `bytes` (borrowed): 0 and
// *profile (the caller closes it); 1003 when the bytes have no ICC header (checked before
// the engine sees them) or the engine refuses them. *profile is null on failure.
int32_t OpenFromBytes(const uint8_t* bytes, size_t length, cmsHPROFILE* profile);
int32_t OpenFromData(CFDataRef data, cmsHPROFILE* profile);

// Opens the profile file at `path` (UTF-8, borrowed) for reading ("r") when the file
// begins with an ICC header; null for a missing file, a folder, or a file that is not a
// profile the engine reads. The caller closes the profile.
cmsHPROFILE OpenFromFile(const char* path);

// Whether the profile's colour space is RGB; false for null.
bool IsRGB(cmsHPROFILE profile);

// The text of the profile's description tag for English (US), or the tag's first text
// when it has no English one. 0 with *text +1, or with *text null when the profile has no
// description tag or the text is empty; 1003 for a null profile; 1002 when the string
// cannot be made. Text of more than 1,023 characters is cut there.
int32_t CopyDescriptionText(cmsHPROFILE profile, CFStringRef* text);

// The profile saved to memory by the engine. 0 with *data +1; 0 with *data null when the
// engine reports a size of 0; 1003 when the engine cannot save it; 1002 when the data
// cannot be made. The caller keeps other threads from changing the profile meanwhile.
int32_t CopySavedData(cmsHPROFILE profile, CFDataRef* data);

}  // namespace colorprofile_engine
