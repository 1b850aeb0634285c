// The DNG reader and writer (type 9) through the DNG wrapper ZRXmpKit, a shared library
// loaded the first time an adapter is made and bound by name. It reads DNG files without
// colour-filter-array data, and raw DNG files the raw engine gave up on, into one layer
// with the camera's metadata and a thumbnail; it writes documents as linear DNG files; and
// it merges XMP packets into DNG files for the metadata part.
#pragma once

#include "CImageFormat.h"

#include <CoreFoundation/CFData.h>

struct ZRDNG;

class CImageFormatDNG : public CImageFormat {
 public:
  // Asks for the wrapper to be loaded; the operations report a failed load.
  CImageFormatDNG();
  ~CImageFormatDNG() override;

  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Open(__ZRStream* stream) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

  // Loads the wrapper once (its entry points all bound, or none) and initialises it on
  // every call, as the wrapper expects one initialisation per user.
  static int32_t InitLibrary();
  // Replaces the XMP packet of the DNG file.
  static int32_t MergeSidecar(CFURLRef file, CFDataRef xmp);

 private:
  int32_t ReadMetadata(__ZRDoc* doc);

  ZRDNG* mDNG = nullptr;          // owned, from Open to Close
  __ZRStream* mStream = nullptr;  // owned
};
