// The layered document (handle __ZRDoc): name and location, the host's colour mode with
// the plane count and sample width that follow from it, bounds, densities, the host's tile
// sizes and filter rectangle, the layers in document order with one target layer, the
// alpha group, the selections, the colour profile, the composite and preview images, the
// metadata record, options, a status and optional raw-development data.
//
// Layer order: index 0 is the top-most layer. The target layer is borrowed from the layer
// array; removing it from the document clears the target.
//
// A document takes no locks. One thread uses it at a time: a reader builds it and hands it
// over, the owner then uses it on its own thread. A shallow copy shares images, data and
// metadata with its source (see CChannelGroup.h for copy on write).
//
// Objects passed in are borrowed; what the document keeps it retains (storing the value a
// field already holds is safe). Getters lend; Create and Copy results carry the caller's
// reference.
#pragma once

#include "CImageAlpha.h"
#include "CImageDocRawData.h"
#include "CImageLayer.h"
#include "CImageSelection.h"

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorTransformTypes.h>
#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class SmartRSRC;

class CImageDoc : public CBaseCore {
 public:
  static constexpr int32_t kDefaultTileSize = 512;
  static constexpr int32_t kFirstLayerID = 2;
  static constexpr int32_t kDefaultStatus = 2;
  // The status of a document whose file holds content its layers do not represent: the
  // composite is then the authoritative image.
  static constexpr int32_t kStatusCompositeOnly = 1;
  // The thumbnail bytes counted for a document that has none.
  static constexpr int64_t kThumbnailSizeEstimate = 57600;

  CImageDoc();
  ~CImageDoc() override;

  // False when a part of a new document could not be made (no memory): creators release it.
  bool Constructed() const;

  // +1: a new document of the colour space's mode at the depth, with `planes` planes, the
  // density unit and densities and the bounds; null without memory.
  static CImageDoc* CreateWithParams(ZRRect bounds, ZRColorSpaceType colorSpace, int32_t depth, int32_t planes,
                                     int32_t densityUnit, double densityX, double densityY);
  // A new document (+1 in `out`, null on failure) built from a document-info record. The
  // record may come from another process: a mode outside 0 .. 18, a size beyond
  // kZRDocMaxDimension or a "doc_path" that is not a plain absolute path refuses the record
  // with kZRInvalidDataErr (logged), as do the checks of the layer, group and channel
  // records (DocRecord.h). The location taken from a record is the sender's word only:
  // callers check it themselves before writing anything there.
  static int32_t CreateWithInfo(CFDictionaryRef record, CImageDoc*& out);
  // +1: the document-info record; null when it cannot be made.
  CFDictionaryRef GetInfoCopy();

  // -- Plain fields ---------------------------------------------------------------------------
  CFStringRef GetName() const { return mName; }
  void SetName(CFStringRef name);
  CFURLRef GetPath() const { return mLocation; }
  // Also names the document after the location's last path component; null leaves the name.
  void SetPath(CFURLRef location);
  ZRImageFormatType GetImageFormat() const { return mFormatType; }
  void SetImageFormat(ZRImageFormatType type) { mFormatType = type; }
  int16_t GetImageMode() const { return mImageMode; }
  // Stores the mode and derives planes and plane bytes; returns the plane bytes.
  int32_t SetImageMode(int16_t mode);
  // The mode of the colour space at the depth, with planes and plane bytes.
  void SetImageMode2(ZRColorSpaceType colorSpace, int32_t depth);
  int32_t GetImagePlanes() const { return mPlanes; }
  void SetImagePlanes(int32_t planes) { mPlanes = planes; }
  int32_t GetPlaneBytes() const { return mPlaneBytes; }
  void SetPlaneBytes(int32_t bytes) { mPlaneBytes = bytes; }
  int32_t GetDepth() const;
  ZRColorSpaceType GetColorSpaceType() const;
  // The depth the file had; the mode's depth while none was recorded.
  int32_t GetOriginalDepth() const;
  void SetOriginalDepth(int32_t depth) { mOriginalDepth = depth; }
  int32_t GetColBytes() const { return mColBytes; }
  void SetColBytes(int32_t bytes) { mColBytes = bytes; }
  int32_t GetRowBytes() const { return mRowBytes; }
  void SetRowBytes(int32_t bytes) { mRowBytes = bytes; }
  ZRRect GetBounds() const { return mBounds; }
  void SetBounds(ZRRect bounds) { mBounds = bounds; }
  int32_t GetDensityUnit() const { return mDensityUnit; }
  void SetDensityUnit(int32_t unit) { mDensityUnit = unit; }
  double GetDensityX() const { return mDensityX; }
  void SetDensityX(double density) { mDensityX = density; }
  double GetDensityY() const { return mDensityY; }
  void SetDensityY(double density) { mDensityY = density; }
  int8_t GetSizeUnitX() const { return mSizeUnitX; }
  void SetSizeUnitX(int8_t unit) { mSizeUnitX = unit; }
  int8_t GetSizeUnitY() const { return mSizeUnitY; }
  void SetSizeUnitY(int8_t unit) { mSizeUnitY = unit; }
  int32_t GetInTileWidth() const { return mInTileWidth; }
  void SetInTileWidth(int32_t width) { mInTileWidth = width; }
  int32_t GetInTileHeight() const { return mInTileHeight; }
  void SetInTileHeight(int32_t height) { mInTileHeight = height; }
  int32_t GetOutTileWidth() const { return mOutTileWidth; }
  void SetOutTileWidth(int32_t width) { mOutTileWidth = width; }
  int32_t GetOutTileHeight() const { return mOutTileHeight; }
  void SetOutTileHeight(int32_t height) { mOutTileHeight = height; }
  ZRRect GetFilterRect() const { return mFilterRect; }
  void SetFilterRect(ZRRect rect) { mFilterRect = rect; }
  int16_t GetHaveMask() const { return mHaveMask; }
  void SetHaveMask(int16_t haveMask) { mHaveMask = haveMask; }
  int32_t GetStatus() const { return mStatus; }
  void SetStatus(int32_t status) { mStatus = status; }
  int32_t GetSelectionDoc() const { return mSelectionDoc; }
  void SetSelectionDoc(int32_t flag) { mSelectionDoc = flag; }
  ZRDocOption GetOptions() const { return mOptions; }
  // Stores the options; 2 also sets the document and its layers to 16 bits per channel and
  // records 8 as the original depth (no pixels are converted).
  void SetOptions(ZRDocOption options);
  // How the file the document was read from stored its pixels (the format's own code, 0
  // when it did not say), so that writing it back in that format stores them alike.
  uint16_t GetFileCompression() const { return mFileCompression; }
  void SetFileCompression(uint16_t compression) { mFileCompression = compression; }
  uint16_t GetFilePredictor() const { return mFilePredictor; }
  void SetFilePredictor(uint16_t predictor) { mFilePredictor = predictor; }
  CFDataRef GetSelectionPath() const { return mSelectionPath; }
  void SetSelectionPath(CFDataRef path);
  int32_t GetSelectionPathTreatment() const { return mSelectionPathTreatment; }
  void SetSelectionPathTreatment(int32_t treatment) { mSelectionPathTreatment = treatment; }
  __ZRColorProfile* GetColorProfile() const { return mProfile; }
  void SetColorProfile(__ZRColorProfile* profile);
  __ZRMetaData* GetMetaData() const { return mMetaData; }
  void SetMetaData(__ZRMetaData* meta);
  __ZRImage* GetCompositeImage() const { return mComposite; }
  void SetCompositeImage(__ZRImage* image);
  __ZRImage* GetThumbnail() const { return mThumbnail; }
  void SetThumbnail(__ZRImage* image);
  __ZRImage* GetIntermediatePreview() const { return mIntermediatePreview; }
  void SetIntermediatePreview(__ZRImage* image);
  __ZRImage* GetFullSizePreview() const { return mFullSizePreview; }
  void SetFullSizePreview(__ZRImage* image);
  CImageAlpha* GetAlphaGroup() const { return mAlpha; }
  void SetAlphaGroup(CImageAlpha* alpha);
  CImageSelection* GetSelection() const { return mSelection; }
  void SetSelection(CImageSelection* selection);
  CImageSelection* GetNewSelection() const { return mNewSelection; }
  void SetNewSelection(CImageSelection* selection);
  CImageDocRawData* GetRawData() const { return mRawData; }
  void SetRawData(CImageDocRawData* rawData);

  // -- Layers ---------------------------------------------------------------------------------
  CFArrayRef GetLayers() const { return mLayers; }
  CFIndex GetLayerCount() const { return CFArrayGetCount(mLayers); }
  // Lent; null for an index outside the list.
  CImageLayer* GetLayerAtIndex(CFIndex index) const;
  // -1 when the layer is not in this document.
  CFIndex GetIndexOfLayer(CImageLayer* layer) const;
  CImageLayer* GetLayerWithID(int32_t id) const;
  CImageLayer* GetLayerWithPSID(int32_t psLayerID) const;
  // Adds the layer (the document takes a reference) at the index; -1 (or an index beyond
  // the end) appends. A layer whose target flag is set becomes the target. The layer takes
  // the document's depth and colour space, and the next layer id unless `keepID`.
  void AddLayer(CImageLayer* layer, CFIndex index, bool keepID);
  // A new layer in the document's colour space and depth, added with a new id; lent (the
  // document holds the only reference). Null without memory.
  CImageLayer* AddLayerParams(CFStringRef name, ZRRect bounds, bool target, int32_t transparencies, int32_t masks,
                              CFIndex index);
  // A new transparent layer of the document's size at the target's place, made the target;
  // `layer` lends it (also when its image failed, which stays in the document).
  int32_t CreateNewLayer(CFStringRef name, CImageLayer*& layer);
  void RemoveLayer(CImageLayer* layer);
  void RemoveAllLayers();
  // Moves the layer at `from` to `to`, keeping its id; indexes outside the list do nothing.
  void MoveLayer(CFIndex from, CFIndex to);
  CImageLayer* GetTargetLayer() const { return mTarget; }
  // Clears the previous target's flag, sets the new one's (null: no target); returns the
  // previous target.
  CImageLayer* SetTargetLayer(CImageLayer* layer);
  // The next layer id; the counter moves on.
  int32_t GetNextLayerID() { return mNextLayerID++; }
  // Orders layers by descending layer id (for CFArraySortValues).
  static CFComparisonResult LayerIDComparatorFunction(const void* a, const void* b, void* context);

  // -- Channel groups by image type ----------------------------------------------------------
  // The layer with the id (1), the selection (2), the new selection (3), the alpha group (4)
  // or the layer mask of the layer with the id (5); null for any other type or a group the
  // document does not have.
  CChannelGroup* GetGroup(ZRImageType type, int32_t layerID) const;
  // Layers, plus 1 for a selection, plus 1 for an alpha group.
  int32_t GetImageCount() const;
  // Tile columns and rows of the input tile size, summed over the layers, the alpha group
  // and the selection.
  void GetTileInfo(int32_t& columns, int32_t& rows) const;

  // -- Previews --------------------------------------------------------------------------------
  // +1: an array (not retaining) of the thumbnail, the intermediate and the full-size
  // preview, where present; null without memory.
  CFArrayRef GetAllPreviews() const;
  __ZRImage* GetCompositeOrFirstLayerImage() const;
  __ZRImage* GetBestPreview() const;

  // -- Whole-document operations ---------------------------------------------------------------
  int32_t CreateCopy(CImageDoc*& out, bool shallow) const;
  int32_t CreateEmptyLayerDoc(CImageDoc*& out) const;
  int32_t CreateNormalizedDoc(bool force, CImageDoc*& out);
  int32_t ConvertColorProfile(__ZRColorProfile* profile, ZRColorProfileRenderIntent intent, __ZRProgress* progress);
  int32_t ConvertColorProfileName(CFStringRef name, ZRColorProfileRenderIntent intent, __ZRProgress* progress);
  int32_t Crop(ZRRect rect);
  int32_t Resize(ZRRect rect, ZRResizeMode mode);
  int32_t ResizeImage(ZRSize size, double density);
  int64_t GetUncompressedSize() const;
  bool IsSmart() const;
  CFArrayRef GetAllSmartItemPluginIDsCopy() const;
  void SimplifyAllLayers(bool restore);
  int32_t MakeTargetLayerSmart();
  SmartRSRC* CreateSmartRSRC() const;
  void DumpImages(CFStringRef folder) const;
  void DumpSmartItemData() const;

 private:
  int32_t LoadInfo(CFDictionaryRef record);
  // -108 (logged) when the images of the layers, alpha and selections as they stand would
  // be more than the image store can hold; else 0.
  int32_t RefuseBeyondStore();
  void ApplyMode(int16_t mode);

  CFStringRef mName = nullptr;  // owned
  CFURLRef mLocation = nullptr; // owned
  ZRImageFormatType mFormatType = kZRImageFormatNone;
  int16_t mImageMode = 0;
  int32_t mPlanes = 0;
  int32_t mOriginalDepth = 0;
  int32_t mColBytes = 0;
  int32_t mRowBytes = 0;
  ZRRect mBounds{0, 0, 0, 0};
  int32_t mDensityUnit = kZRDocDensityUnitInch;
  int8_t mSizeUnitX = 0;
  int8_t mSizeUnitY = 0;
  double mDensityX = 72.0;
  double mDensityY = 72.0;
  int32_t mInTileWidth = kDefaultTileSize;
  int32_t mInTileHeight = kDefaultTileSize;
  int32_t mOutTileWidth = kDefaultTileSize;
  int32_t mOutTileHeight = kDefaultTileSize;
  int32_t mPlaneBytes = 0;
  CImageAlpha* mAlpha = nullptr;          // owned
  CFMutableArrayRef mLayers = nullptr;    // of CImageLayer, owning; index 0 is the top
  CImageLayer* mTarget = nullptr;         // borrowed from mLayers
  CImageSelection* mSelection = nullptr;  // owned
  CImageSelection* mNewSelection = nullptr;  // owned
  ZRRect mFilterRect{0, 0, 0, 0};
  CFDataRef mSelectionPath = nullptr;  // owned, opaque here
  int32_t mSelectionPathTreatment = 0;
  int32_t mNextLayerID = kFirstLayerID;
  __ZRColorProfile* mProfile = nullptr;  // owned
  int16_t mHaveMask = 0;
  __ZRImage* mComposite = nullptr;  // owned; never computed from the layers here
  int32_t mStatus = kDefaultStatus;
  __ZRImage* mThumbnail = nullptr;            // owned
  __ZRImage* mIntermediatePreview = nullptr;  // owned
  __ZRImage* mFullSizePreview = nullptr;      // owned
  int32_t mSelectionDoc = 0;
  __ZRMetaData* mMetaData = nullptr;  // owned
  ZRDocOption mOptions = 0;
  uint16_t mFileCompression = 0;
  uint16_t mFilePredictor = 0;
  CImageDocRawData* mRawData = nullptr;  // owned, shared with copies
};
