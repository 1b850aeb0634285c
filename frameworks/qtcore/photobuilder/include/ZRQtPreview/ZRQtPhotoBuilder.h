// ZRQtPhotoBuilder: loads a photo file into a document and renders it with the photo's
// develop settings; makes the image-format options and the preview-service requests for a
// photo. The application derives its own builder (merging layered files, naming the disk
// cache of a catalogued photo, fetching cached pictures).
//
// Reader choice is the document library's (ZRImageFormatCreateDocFromFile: the raw engine
// when it serves the camera, and when it gives up on the file (1068) LibRaw, or the DNG
// wrapper for a DNG); implementation() tells which one read. The camera's names, the
// orientation and the pixel size come from the catalogue when it knows the photo, so the
// raw reader is chosen without opening the file twice. Settings are reached and rendered
// through the installed settings bridge (IZRPhotoSettingsBridge). The builder never
// writes a file.
//
// One builder serves one photo at a time on one thread. The settings bridge is
// process-wide and thread-safe.
#pragma once

#include <ZRQtPreview/IZRPhotoSettingsBridge.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <QString>

#include <functional>
#include <stdint.h>

class ZRNDPresetWrapper;

class ZRQTPREVIEW_EXPORT ZRQtPhotoBuilder {
 public:
  // Fetches a cached picture of a photo: (path, kind, level, picture out) answering a code,
  // the picture +1 or null. The builder asks with the preview kind and the final level.
  typedef std::function<int32_t(const ZRQtPath& path, int width, int height, __ZRImage*& image)> CachedImageFunction;

  // The switches of batch decoding (setBatchFlag).
  enum BatchFlag : uint32_t {
    kBatchSkipThumbnail = 0x1,      // the embedded thumbnail is not read
    kBatchCompositeOnly = 0x2,      // a layered file is read as its composite only
    kBatchCatalogueMetadata = 0x4,  // the catalogue's metadata (orientation, camera) wins over the file's
    kBatchReadSidecar = 0x8,        // the photo's XMP sidecar is read with it
  };

  ZRQtPhotoBuilder();
  virtual ~ZRQtPhotoBuilder();
  ZRQtPhotoBuilder(const ZRQtPhotoBuilder&) = delete;
  ZRQtPhotoBuilder& operator=(const ZRQtPhotoBuilder&) = delete;

  // ---- The settings bridge (process-wide) ----------------------------------------------------
  // Retained; null removes it.
  static void setSettingsBridge(IZRPhotoSettingsBridge* bridge);
  // +1: the installed bridge, or null.
  static IZRPhotoSettingsBridge* settingsBridgeCopy();

  // ---- Options -----------------------------------------------------------------------------------
  // Borrowed; reported to and cancelled through (1007).
  void setProgress(__ZRProgress* progress) { mProgress = progress; }
  __ZRProgress* progress() const { return mProgress; }
  // Read 8-bit files into 16-bit documents.
  void set16Bit(bool on) { m16Bit = on; }
  bool is16Bit() const { return m16Bit; }
  void setThreadCount(int32_t count) { mThreads = count > 0 ? count : 1; }
  int32_t threadCount() const { return mThreads; }
  // The photo is a camera raw file (also known from its suffix).
  void setRawHint(bool raw) { mRawHint = raw; }
  bool rawHint() const { return mRawHint; }
  // render() applies the photo's settings.
  void setRenderWithSettings(bool on) { mRenderWithSettings = on; }
  bool renderWithSettings() const { return mRenderWithSettings; }
  // Raw reads carry the lens-correction data given (setLensCorrectionData); off, none.
  void setApplyLensCorrection(bool on) { mLensCorrection = on; }
  bool applyLensCorrection() const { return mLensCorrection; }
  void setLensCorrectionData(CImageFormatLensData* lens);  // retained
  // For a module that works on the composite: a layered file is read with its own merged
  // picture where it holds one, and one without gets one (mergeLayers) when rendered.
  void setNonDestructiveComposite(bool on) { mNonDestructiveComposite = on; }
  bool nonDestructiveComposite() const { return mNonDestructiveComposite; }
  void setBatchFlag(BatchFlag flag, bool on) { mBatchFlags = on ? (mBatchFlags | flag) : (mBatchFlags & ~flag); }
  bool batchFlag(BatchFlag flag) const { return (mBatchFlags & flag) != 0; }
  void setCachedImageFunction(CachedImageFunction function) { mCachedImage = std::move(function); }

  // ---- Loading and rendering -------------------------------------------------------------------
  // Reads the file into the builder's document. 1005 for an empty path; the reader's
  // failure otherwise (ENOENT for a missing file).
  int32_t load(const ZRQtPath& path);
  // +1 in `doc`: the loaded document, with the photo's settings applied when `applySettings`
  // and the photo has any (the bridge renders them), and a composite made of the layers
  // (mergeLayers) when it has none and neither `keepLayers` nor the composite is stored.
  // 1005 before a load.
  int32_t render(bool applySettings, bool keepLayers, __ZRDoc*& doc);
  // The same as one picture (+1; the composite or first layer) and its colour profile (+1).
  int32_t render(bool applySettings, __ZRImage*& image, __ZRColorProfile*& profile);
  // Whether the photo has develop settings (false without a settings bridge).
  int32_t nonDestructiveSettingsExist(const ZRQtPath& path, bool& exists);

  // ---- Requests --------------------------------------------------------------------------------
  // +1 in `options`: the image-format options for reading the file (threads, depth,
  // orientation and camera from the catalogue, lens data, batch switches, a cached picture
  // as reference for the raw engine); the photo's metadata properties are known after it.
  int32_t makeOptions(const ZRQtPath& path, __ZRImageFormatOptions*& options);
  // +1 in `params`: the preview-service request for the photo (key and guid from the
  // catalogue when `catalogue` and a catalogue runs; orientations, camera, size from its
  // metadata; the settings and the disk cache of the photo; the thread count). After it
  // the builder tells whether the file is unavailable or unsupported. 1005 for an empty
  // path.
  int32_t makeParams(const ZRQtPath& path, ZRPreviewSvcParams*& params, bool catalogue = true);
  // The same by catalogue key (1005 for an invalid key or one that names no path).
  int32_t makeParams(const ZRExploreKey& key, ZRPreviewSvcParams*& params);

  // ---- What the builder knows after a load, makeOptions or makeParams ------------------------
  __ZRDoc* doc() const { return mDoc; }  // lent
  ZRImageFormatImplementation implementation() const { return mImplementation; }
  const ZRQtPath& path() const { return mPath; }
  const ZRExploreKey& key() const { return mKey; }
  const QString& guid() const { return mGuid; }
  // Lent; the catalogue's properties, else those of the file after a load; may be null.
  ZRExploreMetadataProperties* metadataProperties() const { return mProperties; }
  bool isUnavailable() const { return mUnavailable; }
  bool isUnsupported() const { return mUnsupported; }
  // The photo's settings record (lent; null for none) and its uuid.
  template <class Settings = ZRNDPresetWrapper>
  Settings* preset() const {
    return static_cast<Settings*>(mSettings);
  }
  CBaseCore* presetObject() const { return mSettings; }
  const QString& presetUUID() const { return mSettingsUUID; }

  // ---- What a derived builder supplies ------------------------------------------------------------
  // A composite of the document's layers (+1 in `image`, or null). The base makes none.
  virtual int32_t mergeLayers(__ZRDoc* doc, __ZRProgress* progress, __ZRImage*& image);
  // The disk-cache parameters of the photo (+1 in `params`, or null). The base has none.
  virtual int32_t makeCacheParams(const ZRExploreKey& key, ZRImageCacheParams*& params);

 private:
  void reset(const ZRQtPath& path);
  void readCatalogue(bool catalogue);
  void readSettings();
  int32_t readFileMetadata();
  int32_t buildOptions(const ZRQtPath& path, __ZRImageFormatOptions*& options);

  __ZRProgress* mProgress = nullptr;  // borrowed
  bool m16Bit = false;
  int32_t mThreads = 1;
  bool mRawHint = false;
  bool mRenderWithSettings = false;
  bool mLensCorrection = true;
  CImageFormatLensData* mLens = nullptr;  // retained
  bool mNonDestructiveComposite = false;
  uint32_t mBatchFlags = 0;
  CachedImageFunction mCachedImage;

  ZRQtPath mPath;
  ZRExploreKey mKey;
  QString mGuid;
  __ZRDoc* mDoc = nullptr;                              // retained
  ZRImageFormatImplementation mImplementation = kZRImageFormatImplDefault;
  ZRExploreMetadataProperties* mProperties = nullptr;  // retained
  bool mPropertiesFromCatalogue = false;
  bool mUnavailable = false;
  bool mUnsupported = false;
  CBaseCore* mSettings = nullptr;  // retained
  QString mSettingsUUID;
};
