// The format adapter for PSD (type 4) and PSB (type 7) files and streams: it opens the
// file or takes the stream and hands reading and writing to PSDDoc, adding the XMP
// sidecar on reading and the metadata synchronisation on writing. Its format variant is 7
// when the factory made it for PSB.
#pragma once

#include "CImageFormat.h"

class CImageFormatPSD : public CImageFormat {
 public:
  CImageFormatPSD() = default;
  ~CImageFormatPSD() override;

  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Open(__ZRStream* stream) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

 private:
  __ZRStream* mStream = nullptr;  // owned
};
