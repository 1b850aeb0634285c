// The format adapter for TIFF files (type 3), on libtiff. Grey, RGB and CMYK images of 8 or
// 16 bits per sample, interleaved or in separate planes, with at most one extra (alpha)
// sample, are read; documents are written uncompressed and interleaved, and the metadata
// part then appends the EXIF and GPS directories to the closed file. CMYK samples are held
// in documents inverted (0 is full ink), so they are inverted on the way in and out.
//
// Files are opened with descriptors of our own (close-on-exec) that libtiff takes over;
// streams are read through procedures over the stream. One thread uses an adapter at a time.
#pragma once

#include "CImageFormat.h"

#include <tiffio.h>

#include <vector>

class CImageFormatTiff : public CImageFormat {
 public:
  CImageFormatTiff() = default;
  ~CImageFormatTiff() override;

  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Open(__ZRStream* stream) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

  // The placeholder the EXIF and GPS directory tags hold until the metadata part appends
  // the directories to the closed file.
  static constexpr uint32_t kDirectoryPlaceholder = 0xFEAD;

 private:
  // Reads the current directory into the document (borrowed); `main` is false for the
  // thumbnail's directory, which takes no options and no progress.
  int32_t ReadDirectory(__ZRDoc* doc, bool main);
  int32_t ReadMetaData(__ZRDoc* doc);
  int32_t ReadScanlines(__ZRImage* image, int32_t samples, bool invert, ZRImageIOFlags flags, __ZRProgress* progress);
  int32_t ReadStrips(__ZRImage* image, int32_t samples, bool invert, ZRImageIOFlags flags, __ZRProgress* progress);
  // A tiled file's tiles, its samples side by side (contiguous) or a plane at a time.
  int32_t ReadTiles(__ZRImage* image, int32_t samples, bool contiguous, bool invert, ZRImageIOFlags flags,
                    __ZRProgress* progress);
  void ReadThumbnail(__ZRDoc* doc);
  int32_t WriteMetaDataTags(__ZRDoc* doc, __ZRImage* image);
  // Writes the rows of the image's first `planes` planes.
  int32_t WriteRows(__ZRDoc* doc, __ZRImage* image, int32_t planes);

  static tmsize_t ReadProc(thandle_t client, void* buffer, tmsize_t size);
  static tmsize_t WriteProc(thandle_t client, void* buffer, tmsize_t size);
  static toff_t SeekProc(thandle_t client, toff_t offset, int whence);
  static int CloseProc(thandle_t client);
  static toff_t SizeProc(thandle_t client);
  // libtiff's errors of this adapter's file become its last error text; its warnings are
  // dropped (what they report either reaches the caller as a result or does not matter).
  static int ErrorHandler(TIFF* tiff, void* client, const char* module, const char* format, va_list arguments);
  // A failed write's result: the disk's code when it was the disk, else -1.
  int32_t WriteFailure() const;
  static int WarningHandler(TIFF* tiff, void* client, const char* module, const char* format, va_list arguments);
  // The open options that route libtiff's messages to this adapter (caller frees them).
  TIFFOpenOptions* CreateOpenOptions();

  TIFF* mTiff = nullptr;          // owned; closed by Close
  __ZRStream* mStream = nullptr;  // owned; only when opened on a stream
  // The system's code of the first failed write when it is the disk's (full, or a file
  // that cannot grow): what a failed save answers instead of -1.
  int32_t mDeviceError = 0;
  std::vector<uint8_t> mBuffer;   // a scan line or a strip
};
