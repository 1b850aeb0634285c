// The ZRUnzip flat interface over the archive reader (handle __ZRUnzip, the CUnZipArchive
// object itself), used to install packages: create a reader, open the package, walk its
// entries with ZRUnzipSetFirstFileCurrent and ZRUnzipSetNextFileCurrent until -100, read
// each entry's name, extract the wanted entries to files, release the reader.
//
// Results are those of CUnZipArchive (see CUnZipArchive.h for the codes and for the
// bounds that extraction keeps). A null handle is 1005 (logged), except for Retain and
// Release, which need a reader. A reader is used by one thread at a time.
#pragma once

#include "CUnZipArchive.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

ZRCORE_EXPORT __ZRUnzip* ZRUnzipCreate();  // +1, no archive open
ZRCORE_EXPORT int32_t ZRUnzipRetain(__ZRUnzip* unzip);  // the new count
ZRCORE_EXPORT void ZRUnzipRelease(__ZRUnzip* unzip);    // the last release closes the archive
// Opens the archive at the file URL (borrowed): 0 when open, -1 otherwise (no such file,
// or not a zip archive).
ZRCORE_EXPORT int32_t ZRUnzipOpen(__ZRUnzip* unzip, CFURLRef url);
ZRCORE_EXPORT int32_t ZRUnzipSetFirstFileCurrent(__ZRUnzip* unzip);
ZRCORE_EXPORT int32_t ZRUnzipSetNextFileCurrent(__ZRUnzip* unzip);
// +1: the current entry's name; null when it cannot be had.
ZRCORE_EXPORT CFStringRef ZRUnzipGetCurrentFileNameCopy(__ZRUnzip* unzip);
// Writes the current entry's data to the file at the URL (borrowed).
ZRCORE_EXPORT int32_t ZRUnzipExtractCurrentFile(__ZRUnzip* unzip, CFURLRef url);
