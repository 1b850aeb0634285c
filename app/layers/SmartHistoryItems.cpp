/*
 * Builds the history tree top down from a stored description: the document loads its layers, and
 * each layer loads its steps. A child joins its parent's list only after it has loaded, and the
 * first failure is passed up as the result. Siblings read before the failure stay in the tree,
 * while the failed child is released.
 */
#include "SmartHistoryItems.h"

#include "KLPluginMgr.h"

#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <QPixmap>

namespace {

QString text(CFStringRef value) { return value != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(value) : QString(); }

// Searches by pointer identity, not by content. A miss returns -1, and `found` may be null when
// the caller needs only the index.
template <typename Node>
int indexIn(const QList<Node*>& nodes, const KLTreeItem* item, bool* found) {
  for (int i = 0; i < nodes.size(); ++i)
    if (nodes.at(i) == item) {
      if (found) *found = true;
      return i;
    }
  if (found) *found = false;
  return -1;
}

}  // namespace

int32_t SmartHistoryItem::Load(__ZRSmartRSRCItem* item, const KLPluginMgr& modules) {
  if (item == nullptr) return kZRBadArgumentErr;
  mPluginID = text(ZRSmartRSRCItemGetPluginID(item));
  mVisible = ZRSmartRSRCItemGetVisible(item);
  mPosition = ZRSmartRSRCItemGetPosition(item);
  // Depends on mPluginID, so the ID has to be read first.
  mDisplayName = modules.pluginNameForID(mPluginID);
  return kZRNoErr;
}

SmartHistoryLayer::~SmartHistoryLayer() {
  for (SmartHistoryItem* item : mItems) item->Release();
}

int32_t SmartHistoryLayer::Load(__ZRSmartRSRCLayer* layer, const KLPluginMgr& modules) {
  if (layer == nullptr) return kZRBadArgumentErr;
  mName = text(ZRSmartRSRCLayerGetName(layer));
  mPosition = ZRSmartRSRCLayerGetPosition(layer);
  if (__ZRImage* thumbnail = ZRSmartRSRCLayerGetThumbnail(layer)) {
    const QImage image = ZRQtImageUtils::createQImageFromZRImage(thumbnail);
    // An image that cannot be converted leaves the icon empty but does not fail the load.
    if (!image.isNull()) mThumbnail.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
  }
  for (int32_t i = 0; i < ZRSmartRSRCLayerGetNumItems(layer); ++i) {
    auto* item = new SmartHistoryItem();
    const int32_t result = item->Load(ZRSmartRSRCLayerGetItemAtIndex(layer, i), modules);
    if (result != kZRNoErr) {
      // The item is not in mItems yet, so the destructor would not reach it.
      item->Release();
      return result;
    }
    item->setParent(this);
    // The list takes over the reference from `new`, hence no AddRef here and one Release in the
    // destructor.
    mItems.append(item);
  }
  return kZRNoErr;
}

int SmartHistoryLayer::indexOfChild(const KLTreeItem* item, bool* found) const { return indexIn(mItems, item, found); }

SmartHistoryDoc::~SmartHistoryDoc() {
  for (SmartHistoryLayer* layer : mLayers) layer->Release();
}

int32_t SmartHistoryDoc::Load(__ZRSmartRSRC* resource, const KLPluginMgr& modules) {
  if (resource == nullptr) return kZRBadArgumentErr;
  // Appends without clearing mLayers, so each load needs a fresh node, as
  // SmartHistoryModel::initialize provides.
  for (int32_t i = 0; i < ZRSmartRSRCGetNumLayers(resource); ++i) {
    auto* layer = new SmartHistoryLayer();
    const int32_t result = layer->Load(ZRSmartRSRCGetLayerAtIndex(resource, i), modules);
    if (result != kZRNoErr) {
      layer->Release();
      return result;
    }
    layer->setParent(this);
    mLayers.append(layer);
  }
  return kZRNoErr;
}

int SmartHistoryDoc::indexOfChild(const KLTreeItem* item, bool* found) const { return indexIn(mLayers, item, found); }
