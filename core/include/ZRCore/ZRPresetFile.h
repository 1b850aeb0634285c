// The preset file: one XML property list whose root is a dictionary (the flat or the
// module-data layout that ZRPreset reads and writes). These functions turn a root
// dictionary into the file's bytes and back, and read and write the file itself.
//
// A preset file on disk is outside input: anything that is not a property-list
// dictionary is refused (logged), never trusted. Failures are logged under the source
// name "ZRPresetManager" with the texts the preset manager has always written, so a log
// reads the same whoever called. Every function keeps no state and may be called from
// any thread. Pointer arguments are borrowed.
#pragma once

#include "ZRCoreExport.h"
#include "ZRString.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>

#include <stddef.h>
#include <stdint.h>

// The largest preset file read. Presets are small property lists (their previews lie
// beside them); a file larger than this is refused without reading it.
constexpr size_t kZRPresetFileMaxBytes = 4 * 1024 * 1024;

// +1: the root dictionary in the platform's XML property-list form, version 1.0 (with
// its XML declaration and document-type line); null when the dictionary holds something
// a property list cannot hold, or for null.
ZRCORE_EXPORT CFDataRef ZRPresetFileCreateXMLData(CFDictionaryRef root);

// +1: the root dictionary of the bytes (any property-list form), with mutable
// containers so that a preset kind may adjust what it reads; null when the bytes are not
// a property list or the root is not a dictionary ("createDictionary: Could not create
// dictionary for '%@'" with `path`, which only names the source in the log).
ZRCORE_EXPORT CFMutableDictionaryRef ZRPresetFileCreateDictionaryFromData(CFDataRef data, const ZRString& path);

// +1: the root dictionary of the file at `path`, or null. The file must be a plain file
// (or a link to one) and is opened for reading ("read: Could not open file '%@' for
// reading" otherwise); one larger than kZRPresetFileMaxBytes, when opened or as it is
// read, is refused ("read: Invalid file size for '%@'"). The bytes are read once, to the
// end of the file, and parsed as above.
ZRCORE_EXPORT CFMutableDictionaryRef ZRPresetFileCopyDictionary(const ZRString& path);

// Writes the bytes as the file's new contents through a temporary file in the same
// folder that then replaces the file, so a failure leaves an existing file whole and
// never leaves half a file behind. 0, or the platform's code ("write: Could not open
// file '%@' for writing" is logged with it); 1005 (logged) for null data.
ZRCORE_EXPORT int32_t ZRPresetFileWriteData(CFDataRef data, const ZRString& path);
