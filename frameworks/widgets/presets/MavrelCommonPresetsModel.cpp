/*
 * Presents presets held by several preset managers as one tree of keys. Managers are registered
 * first, then loadPresetList reads their categories and presets into maps of names, parents and
 * children, and the remaining queries answer from those maps. An item's key is its preset path,
 * whose first section is the store type, and that is how a key leads back to its manager. With
 * both a factory and a user store the tree gains two part containers under the root; otherwise
 * categories hang straight from the root. Later updates re-read single stores instead of the whole
 * tree.
 */
#include <ZRWidgets/MavrelCommonPresetsModel.h>
#include "../browser/BrowserHashErase.h"

#include <ZRWidgets/MavrelPresetPath.h>
#include <ZRWidgets/MavrelPresetThumbnailController.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFURL.h>

namespace {

QStringList Names(const ZRStringList& list) { return ZRQtStringUtils::createQStringListFromZRStringList(list); }

ZRString Z(const QString& text) { return ZRQtStringUtils::createZRStringFromQString(text); }

// Favourites stores are read as a flat list, without category containers.
bool IsFavoritesType(const QString& type) {
  return type == MavrelPresetPath::kFavoritesModelName || type == MavrelPresetPath::kFactoryFavoritesModelName;
}

}  // namespace

// The root key carries the model's own id, so two models have different roots, while the factory
// and user part keys are the same text in every model.
MavrelCommonPresetsModel::MavrelCommonPresetsModel(MavrelPresetThumbnailController* thumbnails, QObject* parent)
    : MavrelCommonObjectModel(parent),
      mThumbnails(thumbnails),
      mRoot(QStringLiteral("presets:%1").arg(getID())),
      mFactoryRoot(MavrelPresetPath::kFactoryModelName),
      mUserRoot(MavrelPresetPath::kUserModelName) {}

// Balances the AddRef taken for each registered store and for the separate favourites manager.
MavrelCommonPresetsModel::~MavrelCommonPresetsModel() {
  for (Store& store : mStores) store.manager->Release();
  if (mFavorites) mFavorites->Release();
}

// When several flags are set, factory wins over factoryFavorites, which wins over favorites; no
// flag means the user store. The tree does not change until loadPresetList runs.
void MavrelCommonPresetsModel::setPresetsManager(ZRPresetManager* manager, bool factory, bool favorites,
                                                 bool factoryFavorites) {
  if (!manager) return;
  Store store;
  store.manager = manager;
  store.type = factory            ? MavrelPresetPath::kFactoryModelName
               : factoryFavorites ? MavrelPresetPath::kFactoryFavoritesModelName
               : favorites        ? MavrelPresetPath::kFavoritesModelName
                                  : MavrelPresetPath::kUserModelName;
  // Taken before the old store is released below, so registering the same manager again cannot
  // drop its last reference.
  manager->AddRef();
  // One store of each kind: a second one replaces the first.
  for (int i = 0; i < mStores.size(); ++i) {
    if (mStores.at(i).type == store.type) {
      mStores[i].manager->Release();
      mStores[i] = store;
      return;
    }
  }
  mStores.append(store);
}

// Null clears the separate manager, after which favoritesManager falls back to the favourites
// store. The new reference is taken before the old one goes, in case both are the same object.
void MavrelCommonPresetsModel::setFavoritesManager(ZRPresetManager* manager) {
  if (manager) manager->AddRef();
  if (mFavorites) mFavorites->Release();
  mFavorites = manager;
}

// The pointer is borrowed: no reference is added for the caller.
ZRPresetManager* MavrelCommonPresetsModel::favoritesManager() const {
  if (mFavorites) return mFavorites;
  const Store* own = storeOfType(MavrelPresetPath::kFavoritesModelName);
  return own ? own->manager : nullptr;
}

// The result points into mStores, so it must not be kept across a setPresetsManager call.
const MavrelCommonPresetsModel::Store* MavrelCommonPresetsModel::storeOfType(const QString& type) const {
  for (const Store& store : mStores)
    if (store.type == type) return &store;
  return nullptr;
}

bool MavrelCommonPresetsModel::hasFactoryAndUserParts() const {
  return storeOfType(MavrelPresetPath::kFactoryModelName) && storeOfType(MavrelPresetPath::kUserModelName);
}

// Part containers exist just when both parts do. With a factory store alone its categories go
// under mRoot; adding a user store moves them under mFactoryRoot at the next load. Favourites go
// under mRoot either way.
ZRExploreKey MavrelCommonPresetsModel::containerOfStore(const QString& type) const {
  if (!hasFactoryAndUserParts()) return mRoot;
  if (type == MavrelPresetPath::kFactoryModelName) return mFactoryRoot;
  if (type == MavrelPresetPath::kUserModelName) return mUserRoot;
  return mRoot;
}

// Forgets one store's items but leaves the containers themselves, so readStore can fill them
// again.
void MavrelCommonPresetsModel::clearStoreItems(const QString& type) {
  // The separator is part of the prefix so that a type whose name merely begins another type's
  // name does not match its items.
  const QString prefix = type + MavrelPresetPath::kSeparator;
  for (auto it = mNames.begin(); it != mNames.end();) {
    if (it.key().show().startsWith(prefix)) {
      // The name entry goes last because it.key() refers into it and is needed by the erasures
      // before.
      EraseKey(mParents, it.key());
      EraseKey(mChildren, it.key());
      EraseKey(mPreviews, it.key());
      it = mNames.erase(it);
    } else {
      ++it;
    }
  }
  for (QList<ZRExploreKey>& children : mChildren) {
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const ZRExploreKey& key) { return key.show().startsWith(prefix); }),
                   children.end());
  }
}

// Adds to what is there and does not look for duplicates, so the store's earlier items must be
// cleared first.
void MavrelCommonPresetsModel::readStore(const Store& store, bool includeEmptyCategories) {
  const ZRExploreKey container = containerOfStore(store.type);
  QList<ZRExploreKey>& containerChildren = mChildren[container];
  if (IsFavoritesType(store.type)) {
    const QString category = MavrelPresetPath::kUserModelCategoryNameForFavorite;
    // Favourites are asked for under one fixed category, and each preset becomes a direct child of
    // the container.
    for (const QString& name : Names(store.manager->getPresets(Z(category)))) {
      const QString path = MavrelPresetPath::makePresetPath(store.type, category, name);
      if (path.isEmpty()) continue;  // a file name the path scheme refuses
      const ZRExploreKey key(path);
      mNames.insert(key, name);
      mParents.insert(key, container);
      containerChildren.append(key);
    }
    return;
  }
  for (const QString& category : Names(store.manager->getCategories())) {
    const QString categoryPath = MavrelPresetPath::makeCategoryPath(store.type, category);
    if (categoryPath.isEmpty()) continue;
    const ZRExploreKey categoryKey(categoryPath);
    QList<ZRExploreKey> presets;
    for (const QString& name : Names(store.manager->getPresets(Z(category)))) {
      const QString path = MavrelPresetPath::makePresetPath(store.type, category, name);
      if (path.isEmpty()) continue;
      const ZRExploreKey key(path);
      mNames.insert(key, name);
      mParents.insert(key, categoryKey);
      presets.append(key);
    }
    // A category whose presets were all refused by the path scheme counts as empty too. Nothing
    // has been recorded for it at this point, so skipping leaves no orphans.
    if (presets.isEmpty() && !includeEmptyCategories) continue;
    mNames.insert(categoryKey, category);
    mParents.insert(categoryKey, container);
    mChildren.insert(categoryKey, presets);
    containerChildren.append(categoryKey);
  }
}

void MavrelCommonPresetsModel::loadPresetList(bool includeEmptyCategories) {
  // Remembered so that updateDirs and updateFavorites apply the same choice when they re-read a
  // store.
  mIncludeEmpty = includeEmptyCategories;
  mNames.clear();
  mParents.clear();
  mChildren.clear();
  mPreviews.clear();
  // Gives the root an entry even without stores, so getChildren then reports an empty list rather
  // than kZRNotFoundErr.
  mChildren.insert(mRoot, {});
  if (hasFactoryAndUserParts()) {
    mChildren.insert(mRoot, {mFactoryRoot, mUserRoot});
    mChildren.insert(mFactoryRoot, {});
    mChildren.insert(mUserRoot, {});
  }
  for (const Store& store : std::as_const(mStores)) readStore(store, includeEmptyCategories);
}

// Re-reads just the user store; the factory part keeps its keys and cached previews.
void MavrelCommonPresetsModel::updateDirs() {
  const Store* user = storeOfType(MavrelPresetPath::kUserModelName);
  if (!user) return;
  clearStoreItems(user->type);
  readStore(*user, mIncludeEmpty);
}

void MavrelCommonPresetsModel::updateFavorites() {
  if (ZRPresetManager* favorites = favoritesManager()) favorites->loadFavorites();
  for (const Store& store : std::as_const(mStores)) {
    if (!IsFavoritesType(store.type)) continue;
    clearStoreItems(store.type);
    readStore(store, mIncludeEmpty);
  }
}

// Null for unknown keys and for the root and part containers, which have no entry in mNames. The
// pointer is borrowed.
ZRPresetManager* MavrelCommonPresetsModel::presetManagerForID(const ZRExploreKey& key) const {
  if (!mNames.contains(key)) return nullptr;
  const QString type = key.show().section(MavrelPresetPath::kSeparator, 0, 0);
  const Store* store = storeOfType(type);
  return store ? store->manager : nullptr;
}

QString MavrelCommonPresetsModel::itemName(const ZRExploreKey& key) const { return mNames.value(key); }

QString MavrelCommonPresetsModel::presetPath(const ZRExploreKey& key) const {
  return mNames.contains(key) ? key.show() : QString();
}

std::string MavrelCommonPresetsModel::presetIDForKey(const ZRExploreKey& key) const {
  return presetPath(key).toStdString();
}

bool MavrelCommonPresetsModel::checkFavorites(const QString& name) const {
  ZRPresetManager* favorites = favoritesManager();
  return favorites && favorites->checkFavorites(Z(name));
}

ZRExploreKey MavrelCommonPresetsModel::rootKey() { return mRoot; }

// An invalid key stands for the root. On kZRNotFoundErr the caller's list is left as it was.
int32_t MavrelCommonPresetsModel::getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) {
  auto found = mChildren.constFind(container.isValid() ? container : mRoot);
  if (found == mChildren.constEnd()) return kZRNotFoundErr;
  children = found.value();
  return kZRNoErr;
}

bool MavrelCommonPresetsModel::isContainer(const ZRExploreKey& key) { return mChildren.contains(key); }

ExploreItemType MavrelCommonPresetsModel::getTypeByID(const ZRExploreKey& key) {
  // Containers are tested first because a category is in both maps and would otherwise pass for a
  // file.
  if (mChildren.contains(key)) return kExploreItemTypeFolder;
  return mNames.contains(key) ? kExploreItemTypeFile : kExploreItemTypeUnknown;
}

ZRExploreKey MavrelCommonPresetsModel::parent(const ZRExploreKey& key) {
  // The part containers are not in mParents, so their parent is worked out here. The root itself
  // and unknown keys get an invalid key.
  if (key == mFactoryRoot || key == mUserRoot) return hasFactoryAndUserParts() ? mRoot : ZRExploreKey();
  return mParents.value(key);
}

QString MavrelCommonPresetsModel::labelForItem(const ZRExploreKey& key) {
  if (key == mFactoryRoot && hasFactoryAndUserParts()) return tr("Presets");
  if (key == mUserRoot && hasFactoryAndUserParts()) return tr("My Presets");
  if (key == mRoot) return getIDString();
  return mNames.value(key);
}

ZRQtPath MavrelCommonPresetsModel::getObjectPathByID(const ZRExploreKey& key) {
  ZRPresetManager* manager = presetManagerForID(key);
  QString type, category, name;
  if (!manager || MavrelPresetPath::parsePresetPath(key.show(), type, category, name) != kZRNoErr) return ZRQtPath();
  CFURLRef url = manager->copyPresetURL(Z(category), Z(name));
  if (!url) return ZRQtPath();
  const ZRQtPath path(url, false);
  // The path is built from the URL first; the reference from the copy call is then given back.
  CFRelease(url);
  return path;
}

// A linear search that asks a manager for the URL of each preset until one matches, so it is
// costly on large stores.
ZRExploreKey MavrelCommonPresetsModel::getObjectIDByPath(const ZRQtPath& path) {
  if (path.isEmpty()) return ZRExploreKey();
  for (auto it = mNames.cbegin(); it != mNames.cend(); ++it) {
    if (!mChildren.contains(it.key()) && getObjectPathByID(it.key()) == path) return it.key();
  }
  return ZRExploreKey();
}

QString MavrelCommonPresetsModel::getTooltipByID(const ZRExploreKey& key) { return labelForItem(key); }

// The thumbnail controller's drawing comes first; while it has none, the store's own preview
// stands in. Containers and empty sizes get a null image.
QImage MavrelCommonPresetsModel::imageForItem(const ZRExploreKey& key, const QSize& size, bool) {
  if (!mNames.contains(key) || mChildren.contains(key) || size.isEmpty()) return QImage();
  QImage image;
  if (mThumbnails) image = mThumbnails->thumbnail(key, QString::fromStdString(presetIDForKey(key)), size);
  if (image.isNull()) {
    auto cached = mPreviews.constFind(key);
    if (cached == mPreviews.constEnd()) {
      // The preview picture the store keeps beside the preset, read once.
      QImage preview;
      QString type, category, name;
      ZRPresetManager* manager = presetManagerForID(key);
      if (manager && MavrelPresetPath::parsePresetPath(key.show(), type, category, name) == kZRNoErr) {
        if (CFURLRef url = manager->getCategoryImagePath(Z(category), Z(name))) {
          const ZRQtPath file(url, false);
          CFRelease(url);
          if (file.info().isFile()) preview.load(file.text());
        }
      }
      // A null image is cached as well, so a preset without a readable preview is not looked up on
      // disk at each repaint. clearThumbnailCache or a re-read of its store makes it try again.
      cached = mPreviews.insert(key, preview);
    }
    image = cached.value();
  }
  if (image.isNull()) return image;
  // A 200x100 image asked for at 100x100 is scaled to 100x50, and one already 100x50 is returned
  // untouched. Smaller images are enlarged: 50x25 also becomes 100x50.
  return image.size() == image.size().scaled(size, Qt::KeepAspectRatio)
             ? image
             : image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// These tests are not exclusive: a model with several stores answers true for each kind it holds.
bool MavrelCommonPresetsModel::isFactoryPresetModel() { return storeOfType(MavrelPresetPath::kFactoryModelName); }
bool MavrelCommonPresetsModel::isUserPresetModel() { return storeOfType(MavrelPresetPath::kUserModelName); }
bool MavrelCommonPresetsModel::isFavoritesModel() { return storeOfType(MavrelPresetPath::kFavoritesModelName); }
bool MavrelCommonPresetsModel::isFactoryFavoritesModel() {
  return storeOfType(MavrelPresetPath::kFactoryFavoritesModelName);
}
bool MavrelCommonPresetsModel::isUserFavoritesModel() { return isFavoritesModel(); }

// Gives the factory part when both parts exist, the root when there is a factory store but no user
// store, and an invalid key without a factory store.
ZRExploreKey MavrelCommonPresetsModel::getFactoryItemID() {
  return isFactoryPresetModel() ? containerOfStore(MavrelPresetPath::kFactoryModelName) : ZRExploreKey();
}

ZRExploreKey MavrelCommonPresetsModel::getUserPresetsItemID() {
  return isUserPresetModel() ? containerOfStore(MavrelPresetPath::kUserModelName) : ZRExploreKey();
}

ZRExploreKey MavrelCommonPresetsModel::getUserFavoritesItemID() { return isFavoritesModel() ? mRoot : ZRExploreKey(); }

ZRExploreKey MavrelCommonPresetsModel::getFactoryFavoritesItemID() {
  return isFactoryFavoritesModel() ? mRoot : ZRExploreKey();
}

// Both caches must go, since imageForItem would otherwise keep serving the one left.
void MavrelCommonPresetsModel::clearThumbnailCache() {
  mPreviews.clear();
  if (mThumbnails) mThumbnails->invalidate();
}
