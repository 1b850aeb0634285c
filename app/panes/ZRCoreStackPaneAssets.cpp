// The extras a pane shows: the texture and border collections of the extras manager.
#include "ZRCoreStackPane.h"

#include "PCBundleSupport.h"

#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetCollection.h>
#include <HBX/HBXAssetItem.h>
#include <HBX/HBXAssetMgr.h>

#include <ZRCore/ZRErrors.h>

#include <QComboBox>

#include <utility>

namespace {

// The heading text handed to the category loader, picked by the same flag that picks the
// collection.
QString headingText(bool borders) {
  return borders ? ZRCoreStackPane::tr("--- My Borders ---") : ZRCoreStackPane::tr("--- My Textures ---");
}

// Each item's picture beside its name (the combo's icon sizes show it small, and large in
// the open list).
void setItemIcons(HBXAssetCollection* collection, const QString& category, bool user, QComboBox* combo) {
  if (!combo) return;
  const QSignalBlocker blocker(combo);
  for (int i = 0; i < combo->count(); ++i) {
    // The lookup uses the entry's stored data, not its visible text, together with the category
    // and the user flag. The item comes back with a reference that the loop gives up once the icon
    // is set.
    HBXAssetItem* item = collection->itemWithCategoryCopy(category, combo->itemData(i).toString(), user);
    // An entry with no matching item stays in the list, just without a picture.
    if (!item) continue;
    combo->setItemIcon(i, item->icon());
    item->Release();
  }
}

void emptyCombo(QComboBox* combo) {
  if (!combo) return;
  const QSignalBlocker blocker(combo);
  combo->clear();
}

}  // namespace

// Gives back only what was taken: a collection that was never acquired is skipped, and the
// exchange clears the member, so a second call releases nothing twice.
void ZRCoreStackPane::releaseAssetCollections() {
  if (!mAssetMgr) return;
  if (std::exchange(mTextureCollection, nullptr)) mAssetMgr->releaseTextureCollection();
  if (std::exchange(mBorderCollection, nullptr)) mAssetMgr->releaseBorderCollection();
}

// Takes the collection on first need and keeps it in the member passed as `held`. A null result
// (no manager, or none given) is not remembered, so the next call asks again. `borders` must match
// the member, because it also decides which release call is used later.
HBXAssetCollection* ZRCoreStackPane::assetCollection(HBXAssetCollection*& held, bool borders) {
  if (!held && mAssetMgr) held = borders ? mAssetMgr->acquireBorderCollection() : mAssetMgr->acquireTextureCollection();
  return held;
}

void ZRCoreStackPane::populateTexturesCategoryComboBox(QComboBox* combo) {
  if (HBXAssetCollection* collection = assetCollection(mTextureCollection, false))
    collection->loadCategoryComboWithFileData(combo, headingText(false));
  else
    emptyCombo(combo);
}

void ZRCoreStackPane::populateTexturesNameComboBox(const QString& category, bool user, QComboBox* combo) {
  if (HBXAssetCollection* collection = assetCollection(mTextureCollection, false)) {
    // The entries must be loaded before the icons, which are set row by row from each entry's
    // data.
    collection->loadItemComboWithFileData(category, user, combo);
    setItemIcons(collection, category, user, combo);
  } else {
    emptyCombo(combo);
  }
}

void ZRCoreStackPane::populateBordersCategoryComboBox(QComboBox* combo) {
  if (HBXAssetCollection* collection = assetCollection(mBorderCollection, true))
    collection->loadCategoryComboWithFileData(combo, headingText(true));
  else
    emptyCombo(combo);
}

void ZRCoreStackPane::populateBordersNameComboBox(const QString& category, bool user, QComboBox* combo) {
  if (HBXAssetCollection* collection = assetCollection(mBorderCollection, true)) {
    collection->loadItemComboWithFileData(category, user, combo);
    setItemIcons(collection, category, user, combo);
  } else {
    emptyCombo(combo);
  }
}

// Finds the item for the three values, which are rewritten if another item has to stand in. The
// caller owns the returned reference. On null the three values are unchanged.
HBXAssetItem* ZRCoreStackPane::reloadAsset(HBXAssetCollection*& held, bool borders, QString& category, QString& name,
                                           bool& user) {
  if (!mAssetMgr) return nullptr;
  // The collection may have been rebuilt since it was taken: give the old reference back
  // and take the current one.
  if (std::exchange(held, nullptr)) borders ? mAssetMgr->releaseBorderCollection() : mAssetMgr->releaseTextureCollection();
  HBXAssetCollection* collection = assetCollection(held, borders);
  if (!collection) return nullptr;
  if (HBXAssetItem* item = collection->itemWithCategoryCopy(category, name, user)) {
    // Only the name is taken from the item found; category and user flag stay as passed in.
    name = item->name();
    return item;
  }
  // The first item of the first category that has one, under the names the combos show
  // (a factory category's shown name may be a translation of its folder's).
  for (int i = 0; i < collection->numCategories(); ++i) {
    HBXAssetCategory* candidate = collection->categoryAtIndexCopy(i);
    if (!candidate) continue;
    HBXAssetItem* first = candidate->numChildren() > 0 ? static_cast<HBXAssetItem*>(candidate->childAtIndex(0)) : nullptr;
    if (first) {
      // The child is borrowed from its category, so it needs its own reference before the category
      // is released below.
      first->AddRef();
      category = candidate->name();
      name = first->name();
      user = candidate->path().isUser();
    }
    candidate->Release();
    if (first) return first;
  }
  return nullptr;
}

HBXAssetItem* ZRCoreStackPane::reloadTexturesAsset(QString& category, QString& name, bool& user) {
  return reloadAsset(mTextureCollection, false, category, name, user);
}

// Reports only whether an item was found: the reference is dropped at once, and the caller works
// with the updated names.
int32_t ZRCoreStackPane::reloadBordersAsset(QString& category, QString& name, bool& user) {
  HBXAssetItem* item = reloadAsset(mBorderCollection, true, category, name, user);
  if (!item) return PC_LOGGED(kZRObjectNotObtainedErr);
  item->Release();
  return kZRNoErr;
}
