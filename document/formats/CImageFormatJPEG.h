// The format adapter for JPEG files and streams (type 2), on libjpeg's 6.2 interface. A
// file becomes a document with one layer: YCbCr and grey files as RGB, CMYK files as CMYK
// (the decoder cannot turn those into RGB, so the image takes their four planes). The
// markers give the colour profile, the resolution and the metadata blocks; a document is
// written from its first layer's image with its profile and metadata blocks.
//
// A file whose data ends before its picture does is a partial read, whether the bytes run
// out or the scan's data runs into a marker (the end of the image, a restart, another scan,
// tables, garbage) while blocks are still due: the document holds the rows its bytes gave,
// with status 1 (the file holds more than the layer shows), and the log says so. Only what
// the bytes can fill is built: a few bytes that declare a huge picture give a strip, not
// gigabytes of blank rows, and libjpeg's own buffers are held to what the file's size can
// describe. A progressive file that lacks whole scans is a partial read of every row.
//
// libjpeg reports fatal errors through the error exit, which jumps back to the setjmp of
// the step that drives the library; the jumps cross only libjpeg's frames and the data
// source's callbacks, which hold no objects with destructors. Codec state lives in the
// adapter and is torn down by it. One thread uses an adapter at a time.
#pragma once

#include "CImageFormat.h"
#include "ImageFormatJPEGDataSrc.h"

#include <CoreFoundation/CFData.h>

#include <csetjmp>
#include <string>
#include <vector>

class CExifFormat;

class CImageFormatJPEG : public CImageFormat {
 public:
  CImageFormatJPEG();
  ~CImageFormatJPEG() override;

  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Open(__ZRStream* stream) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

  // The EXIF blocks of the JPEG stream (borrowed), joined, from their TIFF header on (+1 in
  // `exif`), or null when it has none. -1 when the header cannot be read.
  static int32_t ExtractExifFromJPEG(__ZRStream* stream, CFDataRef& exif);

  // The longest payload of one marker segment: 65,533 bytes less the signature and the
  // bytes that follow it.
  static constexpr size_t kMaxMarkerData = 65533;

 private:
  // Steps that drive libjpeg; each returns libjpeg's message code when it failed.
  int32_t SetUpDecompress();
  int32_t StartDecompress(bool fastPreview, int32_t scaleDenominator);
  // Decodes the rows into the image; `rows` receives how many hold the file's data (all of
  // them unless the data ended early).
  int32_t DecodeRows(__ZRImage* image, int32_t components, bool addAlpha, ZRImageIOFlags flags, int32_t& rows);
  // Whether some scan's data ended before its picture did (or a progressive file before its
  // last scans).
  bool DataEndedEarly() const;
  // How many output rows the file's bytes reached, as far as the decoder has read.
  int64_t RowsGiven() const;
  bool CoefficientsMissing() const;
  int64_t RowsTheBytesCanFill() const;
  // The most blocks an arithmetic-coded file of its bytes may hold (see the .cpp).
  int64_t ArithmeticBlocksHeld() const;
  // Whether the coefficients a file of several scans keeps stay within the decoder's
  // memory allowance (always, for a file of one scan).
  bool CoefficientsFit() const;
  // Called on the decoder's warning that a scan's data ran into a marker.
  void NoteScanEnded(j_decompress_ptr cinfo);
  // The layer of a partial read cut to its first `rows` rows, the document's bounds with it.
  int32_t KeepDecodedRows(__ZRDoc* doc, __ZRLayer* layer, int32_t rows);
  int32_t SetUpCompress(int32_t width, int32_t height, int32_t components, J_COLOR_SPACE space, int32_t quality,
                        __ZRDoc* doc);
  int32_t WriteMarker(int marker, const char* signature, CFDataRef data, bool chunked, bool mayCut);
  int32_t EncodeRows(__ZRImage* image, int32_t components, ZRImageIOFlags flags);
  int32_t FinishCompress();
  void TearDownDecompress();
  void TearDownCompress();
  int32_t LibraryResult() const;

  // Reading the markers into the document (borrowed).
  int32_t ReadMarkers(__ZRDoc* doc);
  int32_t ReadPhotoshopResources(__ZRMetaData* meta, bool loadThumbnail);
  int32_t ReadExif(__ZRDoc* doc, __ZRMetaData* meta, CFDataRef exif, bool loadThumbnail);
  std::string LocationText() const;  // the file's URL for log lines
  // The payloads of the saved markers of the code that begin with the signature (its
  // bytes and `skip` more passed over), joined in file order (+1), or null.
  CFDataRef CopyMarkerData(int marker, const char* signature, size_t skip) const;
  CFDataRef CopyICCProfile() const;  // the APP2 chunks in sequence order (+1), or null
  int32_t UpdateMetaData(__ZRDoc* doc);
  int32_t WriteMarkers(__ZRDoc* doc, J_COLOR_SPACE space);

  [[noreturn]] static void ErrorExit(j_common_ptr cinfo);
  static void OutputMessage(j_common_ptr cinfo);
  static void EmitMessage(j_common_ptr cinfo, int level);

  jpeg_decompress_struct* mDecompress = nullptr;  // owned; only during a read
  jpeg_compress_struct* mCompress = nullptr;      // owned; only during a write
  bool mDecompressStarted = false;
  jpeg_error_mgr mError{};
  ImageFormatJPEGDataSrc mDataSrc;
  std::jmp_buf mJump;
  int mLibraryCode = 0;
  int mScansEnded = 0;                // scans whose data ended before their picture did
  int mLastEndedScan = -1;            // the scan number of the last of them
  int64_t mReachedIMCURows = 0;       // the farthest row of blocks those scans reached
  bool mScansMissing = false;         // a progressive file lacks some coefficients entirely
  int64_t mStreamLength = 0;          // of the stream being read
  __ZRStream* mStream = nullptr;      // owned
  CFStringRef mFileName = nullptr;    // owned; the file's name without extension
  CExifFormat* mExif = nullptr;       // owned; the file's EXIF block, once read
  int32_t mOrientation = 1;
  bool mNoEmbeddedProfile = true;
  std::vector<JSAMPLE> mRow;          // rows as libjpeg hands them over or takes them
  std::vector<JSAMPROW> mRowPointers; // the rows of a band in mRow
};
