// BRCompareViewItem: one photo of the compare view, with what has been loaded of it (its
// stack, metadata and size, the requests sent for it) and where it is laid out.
// BRCompareViewItems (BRCompareViewItems.h) holds them.
//
// A stack the item lets go of goes to its release function when one is set (the compare
// controller releases stacks on the main thread), else it is released at once.
//
// No lock: the compare controller touches its items only under its main lock, and the
// copies it hands the view are read on the main thread only. Reference counted.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QString>

#include <functional>
#include <stdint.h>

class CImageFormatLensData;
class PCStackCtrlr;
class ZRExploreMetadataProperties;

class BRCompareViewItem : public CBaseCore {
 public:
  BRCompareViewItem() = default;
  // The view side's copy: key, place, flags, the request token and job, the notice, and its
  // own references to the stack and the metadata; everything else keeps its defaults.
  BRCompareViewItem(const BRCompareViewItem& other);
  BRCompareViewItem& operator=(const BRCompareViewItem& other);

  // One reference to the new stack; the old one goes to releaseStackCtrlr (or is released).
  void setStackCtrlr(PCStackCtrlr* stack);
  void setMetaData(ZRExploreMetadataProperties* metadata);
  void setLensCorrectionData(CImageFormatLensData* data);
  bool docBoundsEmpty() const { return docBounds.width <= 0 || docBounds.height <= 0; }
  // No stack yet and no request sent.
  bool needsToLoad() const { return stackCtrlr == nullptr && loadToken == 0; }
  int32_t createCopy(BRCompareViewItem*& out) const;

  ZRExploreKey key;
  QString globalID;
  PCStackCtrlr* stackCtrlr = nullptr;       // one reference
  int32_t positionIndex = -1;
  bool inUse = false;
  bool mostSelected = false;
  int32_t loadToken = 0;
  int32_t jobID = 0;
  bool settingsChanged = false;
  ZRExploreMetadataProperties* metadata = nullptr;  // one reference
  ZRSize docBounds{0, 0};
  int32_t thumbnailState = 0;
  int32_t quality = 0;
  bool imageShown = false;
  bool actualPixels = false;
  bool actualPixelsRequested = false;
  bool loadable = true;
  std::function<void(PCStackCtrlr*)> releaseStackCtrlr;
  CImageFormatLensData* lensCorrectionData = nullptr;  // retained
  bool settingsBurned = false;
  bool settingsInvalid = false;
  int32_t orientation = 0;
  ZRSize orientedSize{0, 0};
  // Why the photo could not be read, in words, shown in its cell; empty while it can be.
  QString notice;

 protected:
  ~BRCompareViewItem() override;
};
