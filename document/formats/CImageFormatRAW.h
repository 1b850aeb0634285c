// The LibRaw reader of camera raw files (type 5, implementation 1): develops a file with
// LibRaw into a 16-bit RGB document with the camera's metadata and embedded JPEG thumbnail.
// It also serves LibRaw's camera list and version. It cannot write.
//
// An adapter owns its LibRaw handle (the thread-safe build of the library), so several
// files may develop on different threads at once; one thread uses an adapter at a time.
#pragma once

#include "CImageFormat.h"

#include <libraw/libraw.h>

#include <vector>

class CImageFormatRAW : public CImageFormat {
 public:
  CImageFormatRAW() = default;
  ~CImageFormatRAW() override;

  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Open(__ZRStream* stream) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

  // LibRaw's cameras (+1 in `list`), in its order.
  static int32_t GetCameraListCopy(CFArrayRef& list);
  // +1: LibRaw's version text.
  static CFStringRef GetLibRawVersionCopy();

 private:
  int32_t CreateHandle(int outputColor);
  // A failed open drops the handle; LibRaw's codes become ours.
  int32_t OpenFailed(int code);
  void FillMetaData(__ZRDoc* doc);
  int32_t ReadThumbnail(__ZRDoc* doc, int32_t thumbnailOrientation);
  int32_t Develop(__ZRDoc* doc, bool addAlpha, ZRImageDataSourceType source);

  libraw_data_t* mRaw = nullptr;                  // owned
  libraw_processed_image_t* mImage = nullptr;     // owned, only during CreateDoc
  __ZRStream* mStream = nullptr;                  // owned
  std::vector<uint8_t> mFileBuffer;               // a stream's whole content
  int mOutputColor = 1;                           // LibRaw's output colour space
  int32_t mOrientation = 1;
};
