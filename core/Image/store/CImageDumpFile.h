// The raw pixel dumps of images and tiles: a file named after what it holds
// ("<name>-<colour word><width>x<height>x<depth>bit.raw") written fresh in a folder.
// Diagnostics only; nothing here reports a failure beyond a null result.
#pragma once

#include "CBaseStream.h"

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>


// +1: the file's URL inside `folder` (borrowed). `name` (borrowed, may be null) and the
// colour word (may be empty) start the file name. Null when the folder is null or the
// name would not stay one path component.
CFURLRef CImageDumpCreateFileURL(CFStringRef name, const char* colourWord, int32_t width, int32_t height,
                                 int32_t depth, CFURLRef folder);
// +1: an open stream on the file, which is deleted first when it exists; null on failure.
__ZRStream* CImageDumpOpenStream(CFURLRef url);
