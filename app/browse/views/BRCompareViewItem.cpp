/*
 * Keeps reference counts right while a photo's stack, metadata and lens data are set, replaced,
 * copied and dropped. The three setters share one pattern: the same pointer changes nothing, and
 * the new object is retained before the old one is let go. Assignment and the destructor both use
 * setStackCtrlr, so a stack leaves the item by a single path.
 */
#include "BRCompareViewItem.h"

#include "PCStackCtrlr.h"

#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>

// CBaseCore is built fresh instead of being copied, so the copy starts with its own reference
// count.
BRCompareViewItem::BRCompareViewItem(const BRCompareViewItem& other) : CBaseCore() { *this = other; }

BRCompareViewItem& BRCompareViewItem::operator=(const BRCompareViewItem& other) {
  if (this == &other) return *this;
  key = other.key;
  positionIndex = other.positionIndex;
  inUse = other.inUse;
  mostSelected = other.mostSelected;
  loadToken = other.loadToken;
  jobID = other.jobID;
  settingsChanged = other.settingsChanged;
  notice = other.notice;
  setStackCtrlr(other.stackCtrlr);
  setMetaData(other.metadata);
  return *this;
}

BRCompareViewItem::~BRCompareViewItem() {
  // The last stack goes through the release function too.
  setStackCtrlr(nullptr);
  if (metadata != nullptr) metadata->Release();
  if (lensCorrectionData != nullptr) ZRImageFormatReleaseLensCorrectionData(lensCorrectionData);
}

void BRCompareViewItem::setStackCtrlr(PCStackCtrlr* stack) {
  if (stack == stackCtrlr) return;
  if (stack != nullptr) stack->AddRef();
  PCStackCtrlr* old = stackCtrlr;
  // Swapped before the release, so a release function that looks at the item finds the new stack.
  stackCtrlr = stack;
  if (old == nullptr) return;
  if (releaseStackCtrlr)
    releaseStackCtrlr(old);
  else
    old->Release();
}

void BRCompareViewItem::setMetaData(ZRExploreMetadataProperties* properties) {
  if (properties == metadata) return;
  if (properties != nullptr) properties->AddRef();
  if (metadata != nullptr) metadata->Release();
  metadata = properties;
}

void BRCompareViewItem::setLensCorrectionData(CImageFormatLensData* data) {
  if (data == lensCorrectionData) return;
  if (data != nullptr) ZRImageFormatRetainLensCorrectionData(data);
  if (lensCorrectionData != nullptr) ZRImageFormatReleaseLensCorrectionData(lensCorrectionData);
  lensCorrectionData = data;
}

// The caller owns the new item's first reference and must release it.
int32_t BRCompareViewItem::createCopy(BRCompareViewItem*& out) const {
  out = new BRCompareViewItem(*this);
  return 0;
}
