// The platform's image readers as a reader of camera raw files (type 5, implementation 2):
// on Linux the platform's image decoding is Qt's image readers, so this adapter serves the
// raw and other formats the installed Qt image plug-ins read. It makes an 8-bit RGB
// document of the file's last image with a thumbnail of its first, the orientation the
// reader reports and the sRGB or Adobe RGB profile. It cannot write or read streams.
// One thread uses an adapter at a time.
#pragma once

#include "CImageFormat.h"

#include <string>

class CImageFormatImageIO : public CImageFormat {
 public:
  CImageFormatImageIO() = default;
  ~CImageFormatImageIO() override = default;

  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

 private:
  int32_t Read(__ZRDoc* doc);

  std::string mPath;  // the file's path; empty when closed
};
