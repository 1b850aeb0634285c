// The abstract format adapter from which every reader and writer derives, and the
// framework's class operations: the factory that picks an adapter for a format type, an
// extension and a requested raw reader; type lookups; orientation helpers; the sidecar,
// reconciliation and write-time metadata steps shared by the adapters.
//
// An adapter lives for one read or one write: made by the factory, given progress and
// options, opened, asked once for CreateDoc or SaveDoc, released (its destructor closes
// what it opened). It takes no locks; one thread uses it.
//
// Adapters join the factory by registering a maker (ImageFormatRegistry.h); the factory
// itself knows only the rules that choose between them.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseStream.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

#include <string>

class CImageFormat : public CBaseCore {
 public:
  CImageFormat();
  ~CImageFormat() override;

  // Opens the file for reading ("r") or writing ("w").
  virtual int32_t Open(CFURLRef location, CFStringRef mode) = 0;
  // Takes a stream (borrowed, retained); -1 for adapters that cannot read or write streams.
  virtual int32_t Open(__ZRStream* stream);
  virtual int32_t Close() = 0;
  // Decodes the opened file or stream into a new document (+1 in `doc`; the caller releases
  // it also when the read fails).
  virtual int32_t CreateDoc(__ZRDoc*& doc) = 0;
  // Encodes the document (borrowed) into the opened file or stream.
  virtual int32_t SaveDoc(__ZRDoc* doc) = 0;
  // Retain the new value (borrowed, may be null), then release the old one.
  virtual void SetProgress(__ZRProgress* progress);
  virtual void SetOptions(__ZRImageFormatOptions* options);

  ZRImageFormatType GetFormatVariant() const { return mFormatVariant; }
  void SetFormatVariant(ZRImageFormatType variant) { mFormatVariant = variant; }
  CFURLRef GetFilePath() const { return mLocation; }  // lent
  void SetFilePath(CFURLRef location);                 // borrowed, retained
  __ZRProgress* GetProgress() const { return mProgress; }
  __ZRImageFormatOptions* GetOptions() const { return mOptions; }

  // The adapter's words for its last failure ("JPEG: Premature end of JPEG file"), kept
  // beside the result code so that the log names what failed; empty when it has none.
  const std::string& GetLastErrorText() const { return mLastErrorText; }

  // ---- The factory -------------------------------------------------------------------------
  // A new adapter (+1) or null. The implementation actually chosen is written into `impl`.
  // `location` and `extension` may be null.
  static CImageFormat* CreateFromTypeImpl(ZRImageFormatType type, CFURLRef location, CFStringRef extension,
                                          ZRImageFormatImplementation& impl, __ZRImageFormatOptions* options);
  static CImageFormat* CreateFromType(ZRImageFormatType type, ZRImageFormatImplementation& impl,
                                      __ZRImageFormatOptions* options);
  // By the location's extension; the new adapter holds the location.
  static CImageFormat* CreateFromFile(CFURLRef location, ZRImageFormatImplementation& impl,
                                      __ZRImageFormatOptions* options);

  // ---- Kinds of files --------------------------------------------------------------------------
  static ZRImageFormatType GetTypeFromName(CFStringRef name);
  static ZRImageFormatType GetTypeFromPath(CFURLRef location);
  // +1: the last path component without its extension (the name a file's layer takes), or
  // the empty string without a location.
  static CFStringRef CreateLayerName(CFURLRef location);

  // ---- Orientation (EXIF codes) ----------------------------------------------------------------
  // 2 to 8: a copy of the image (+1 in `out`) of the data source type, turned and mirrored
  // as the code says, so that it stands upright; other codes: the image itself, retained.
  static int32_t CreateOrientedImage(__ZRImage* image, int32_t orientation, ZRImageDataSourceType source,
                                     __ZRImage*& out);
  static int32_t OrientThumbnail(__ZRDoc* doc, int32_t orientation);
  static int32_t OrientImage(__ZRDoc* doc, int32_t orientation, ZRImageDataSourceType source);
  // For 5 to 8 (the codes that exchange the sides): the metadata's pixel dimensions, when
  // wider than tall, stored swapped.
  // Whether they were swapped.
  static bool OrientDimensions(__ZRDoc* doc, int32_t orientation);
  static int32_t ComputeLumexOrientation(int32_t stored, int32_t camera);

  // ---- Metadata steps shared by the adapters ---------------------------------------------
  static int32_t ReadSidecarFile(CFURLRef location, __ZRDoc* doc);
  static int32_t ReconcileMetaData(__ZRDoc* doc);
  // Makes the document's metadata describe the pixels about to be written.
  static int32_t SyncMetaDataForWrite(__ZRDoc* doc, bool uprightPixels);

  // ---- Sample helpers ----------------------------------------------------------------------------
  // Complements each 16-bit sample (depth 16) or each byte.
  static void Invert(void* buffer, int32_t depth, int32_t byteCount);
  static void ConvertFFFFto8000(void* buffer, int32_t byteCount);
  static void Convert8000toFFFF(void* buffer, int32_t byteCount);

 protected:
  // Keeps the words of a failure (UTF-8; a codec library's own message as it gave it).
  void SetLastErrorText(std::string text) { mLastErrorText = std::move(text); }

  ZRImageFormatType mFormatVariant = kZRImageFormatNone;

 private:
  CFURLRef mLocation = nullptr;                 // owned
  __ZRProgress* mProgress = nullptr;            // owned, may be null
  __ZRImageFormatOptions* mOptions = nullptr;   // owned, may be null
  std::string mLastErrorText;
};
