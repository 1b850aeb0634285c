/*
 * Ties a stored selection (category, item name and user flag) to an item of a shared asset
 * collection and caches that item's image at two sizes. The names stay in the parameter dictionary
 * untranslated; they are translated for each search and turned back before they are stored. A
 * derived record calls reloadAssets to get the collection, which also validates the selection.
 * Until then there is no collection, lookups find nothing and the combo positions are 0. Changing
 * the selection drops the cached images, and loadImageAtMipLevel has to run again before
 * getImageCopyAtMipLevel can return one.
 */
#include "KEFilterDataAssetRecord.h"

#include <ZRCore/ZRHeld.h>
#include <CoreFoundation/ZRCFRef.h>

#include <HBX/EEPresetValues.h>
#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetCollection.h>
#include <HBX/HBXAssetItem.h>
#include <HBX/HBXAssetNames.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

namespace {

// A key without text matches nothing; CFEqual must not be given null.
bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

QString ToQString(CFStringRef text) { return text ? ZRQtStringUtils::createQStringFromCFStringRef(text) : QString(); }

// The first version whose presets name the category beside the item.
constexpr int32_t kFirstVersionWithCategory = 2;

}  // namespace

KEFilterDataAssetRecord::KEFilterDataAssetRecord(CFStringRef key, const KEFilterParams& params, CFStringRef versionKey,
                                                 const AssetKind& kind)
    : KEFilterDataTable(key, params, versionKey), mKind(kind) {}

KEFilterDataAssetRecord::~KEFilterDataAssetRecord() {
  releaseAllImages();
  std::lock_guard<std::recursive_mutex> lock(mLock);
  // One release for the one acquire that filled mCollection; a record that was never loaded, or
  // got null, gives nothing back.
  if (mCollection) mKind.release();
  mCollection = nullptr;
}

HBXAssetCollection* KEFilterDataAssetRecord::collection() const {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  // The lock covers reading the pointer, not its later use: the caller gets no reference, and a
  // following reloadAssets gives back the one held here.
  return mCollection;
}

HBXAssetCollection* KEFilterDataAssetRecord::reloadAssets() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (mCollection) mKind.release();
  mCollection = mKind.acquire();
  // Runs after the new collection is in place, since the stored names may no longer be found in
  // it. When acquire gave null, it returns at once and the selection stays.
  validateCurrentItem();
  return mCollection;
}

QString KEFilterDataAssetRecord::translatedName(const QString& name) const {
  HBXAssetNames* names = HBXAssetNames::instance();
  const QString kind = ToQString(mKind.translationCategory);
  // Names of a kind that is not translatable pass through unchanged, here and in untranslatedName,
  // so both directions agree.
  return names->isTranslatableCategory(kind) ? names->translateAssetString(kind, name) : name;
}

QString KEFilterDataAssetRecord::untranslatedName(const QString& name) const {
  HBXAssetNames* names = HBXAssetNames::instance();
  const QString kind = ToQString(mKind.translationCategory);
  return names->isTranslatableCategory(kind) ? names->untranslateAssetString(kind, name) : name;
}

// Searches twice: first for the exact name, then for an item whose name up to its last "." equals
// it. A stored "Paper" thus finds "Paper.jpg", but an item called exactly "Paper" wins over it.
// `name` and `category` must already be in the translated form the collection shows.
HBXAssetItem* KEFilterDataAssetRecord::findItemCopy(HBXAssetCollection* collection, const QString* category,
                                                   const QString& name, bool user) {
  if (!collection) return nullptr;
  HBXAssetItem* exact = category ? collection->itemWithCategoryCopy(*category, name, user)
                                 : collection->firstItemWithNameCopy(name);
  // An empty name cannot match in the second search, which needs at least one character before the
  // dot, so it ends here.
  if (exact || name.isEmpty()) return exact;
  const int count = collection->numCategories();
  for (int index = 0; index < count; ++index) {
    HBXAssetCategory* candidate = collection->categoryAtIndexCopy(index);
    if (!candidate) continue;
    HBXAssetItem* found = nullptr;
    // Without a category each one is searched and `user` is not looked at; otherwise both the name
    // and the user flag must agree.
    if (!category || (candidate->name() == *category && candidate->path().isUser() == user)) {
      for (int row = 0; row < candidate->numChildren() && !found; ++row) {
        auto* item = static_cast<HBXAssetItem*>(candidate->childAtIndex(row));
        const QString& shown = item->name();
        const int dot = shown.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && QStringView(shown).left(dot) == name) found = item;
      }
    }
    // The child was taken from its category without a reference, so it needs its own before the
    // category is released.
    if (found) found->AddRef();
    candidate->Release();
    if (found) return found;
  }
  return nullptr;
}

HBXAssetItem* KEFilterDataAssetRecord::currentItemCopy() const {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  // The collection is searched by shown names while the record stores untranslated ones, so both
  // names are translated first.
  const QString shownCategory = translatedName(category());
  return findItemCopy(mCollection, &shownCategory, translatedName(item()), user() != 0);
}

QString KEFilterDataAssetRecord::storedString(CFStringRef key) const {
  const ZRString text = EEPresetValues::readString(mCommonData.getPresetData(), key, ZRString());
  return ToQString(text.toCFString());
}

void KEFilterDataAssetRecord::storeString(CFStringRef key, const QString& value) {
  ZRCFRef<CFStringRef> text(ZRQtStringUtils::createCFStringRefFromQString(value));
  // When the conversion yields no CFString, an empty ZRString is stored.
  mCommonData.setZRStringValue(key, text ? ZRString(text.get()) : ZRString());
}

QString KEFilterDataAssetRecord::category() const { return storedString(mKind.categoryKey); }
QString KEFilterDataAssetRecord::item() const { return storedString(mKind.itemKey); }
int32_t KEFilterDataAssetRecord::user() const { return intValue(mKind.userKey, 0); }

void KEFilterDataAssetRecord::setCategory(const QString& name, int32_t user) {
  // Read before the store below, or the old and new names would compare equal and the item would
  // never follow the category.
  const QString old = category();
  storeString(mKind.categoryKey, name);
  setIntValue(mKind.userKey, user);
  if (name == old) return;
  HBXAssetCollection* held = collection();
  const QString first = held ? held->firstItemNameInCategory(translatedName(name), user != 0) : QString();
  // Needed besides the release in setItem: if the first item of the new category has the same name
  // as the old item, setItem sees no change and would keep the old category's images.
  releaseAllImages();
  setItem(untranslatedName(first));
}

void KEFilterDataAssetRecord::setItem(const QString& name) {
  const QString old = item();
  storeString(mKind.itemKey, name);
  if (name != old) releaseAllImages();
}

void KEFilterDataAssetRecord::releaseAllImages() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (mStandardImage) ZRImageRelease(mStandardImage);
  if (mSmallImage) ZRImageRelease(mSmallImage);
  // Null marks a slot as not made, so a second call releases nothing and loadImageAtMipLevel fills
  // the slot again.
  mStandardImage = nullptr;
  mSmallImage = nullptr;
}

void KEFilterDataAssetRecord::validateCurrentItem() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (!mCollection) return;
  {
    ZRHeldCore<HBXAssetItem> current(currentItemCopy());
    if (current.get()) {
      // A stored name without extension takes the item's own name.
      setItem(untranslatedName(current.get()->name()));
      return;
    }
  }
  // Reached when the selection is not in the collection. When the collection has no item either,
  // the stored names stay as they are.
  ZRHeldCore<HBXAssetItem> first(mCollection->firstCategoryWithItemCopy());
  if (!first.get()) return;
  setCategory(untranslatedName(first.get()->categoryName()), first.get()->isUser() ? 1 : 0);
  // Still needed after setCategory, which leaves the item alone when the category name is
  // unchanged, as when just the item is gone from it.
  setItem(untranslatedName(first.get()->name()));
}

void KEFilterDataAssetRecord::loadImageAtMipLevel(int mip) {
  // The images are filled under the lock that getImageCopyAtMipLevel and releaseAllImages
  // take, so a copy is never handed out while its slot is being written.
  std::lock_guard<std::recursive_mutex> lock(mLock);
  ZRHeldCore<HBXAssetItem> current(currentItemCopy());
  if (!current.get()) {
    releaseAllImages();
    return;
  }
  // Levels 0 to 2 share the standard image and 3 upwards the small one; getImageCopyAtMipLevel
  // must split at the same level. A filled slot is kept, which is right because a change of
  // category or item name empties both.
  if (mip <= 2) {
    if (!mStandardImage) mStandardImage = current.get()->createStandardImage();
  } else if (!mSmallImage) {
    mSmallImage = current.get()->createSmallImage();
  }
}

__ZRImage* KEFilterDataAssetRecord::getImageCopyAtMipLevel(int mip) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  __ZRImage* image = mip <= 2 ? mStandardImage : mSmallImage;
  // Retained under the lock, so the caller's image stays alive when releaseAllImages drops the
  // record's own reference. The caller must release it.
  return image ? ZRImageRetain(image) : nullptr;
}

int32_t KEFilterDataAssetRecord::currentItemIndex() const {
  HBXAssetCollection* held = collection();
  if (!held) return 0;
  ZRHeldCore<HBXAssetItem> current(currentItemCopy());
  // The item's own name is used when it is found, since the stored one may lack the extension and
  // the combo is searched by shown name.
  const QString shown = current.get() ? current.get()->name() : translatedName(item());
  const int index = held->borderComboItemIndex(translatedName(category()), shown, user() != 0);
  // A negative position means not found and becomes 0, the first place.
  return index < 0 ? 0 : index;
}

int32_t KEFilterDataAssetRecord::currentCategoryIndex() const {
  HBXAssetCollection* held = collection();
  if (!held) return 0;
  const int index = held->categoryComboItemIndex(translatedName(category()), user() != 0);
  return index < 0 ? 0 : index;
}

// Works out the fallback names first, then follows one of two forms by version. `data` must not be
// null, as it goes straight to CFDictionaryGetValue.
void KEFilterDataAssetRecord::loadSelection(CFDictionaryRef data, int32_t version) {
  HBXAssetCollection* held = collection();
  ZRHeldCore<HBXAssetItem> first(held ? held->firstCategoryWithItemCopy() : nullptr);
  const QString fallbackCategory = first.get() ? untranslatedName(first.get()->categoryName()) : QString();
  const QString fallbackItem = first.get() ? untranslatedName(first.get()->name()) : QString();
  const int32_t fallbackUser = first.get() && first.get()->isUser() ? 1 : 0;

  auto read = [&](CFStringRef key, const QString& fallback) {
    const void* value = CFDictionaryGetValue(data, key);
    // The type is checked before the cast because the value comes from stored data; a number under
    // a name key gives the fallback, just as a missing key does.
    if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return fallback;
    return ToQString(static_cast<CFStringRef>(value));
  };

  if (version >= kFirstVersionWithCategory) {
    setCategory(read(mKind.categoryKey, fallbackCategory), EEPresetValues::readInt(data, mKind.userKey, fallbackUser));
    // Must follow setCategory, which on a change of category selects that category's first item
    // and would overwrite the name.
    setItem(read(mKind.itemKey, fallbackItem));
    // A selection the collection holds takes the item's own name; one it lacks stays.
    ZRHeldCore<HBXAssetItem> current(currentItemCopy());
    if (current.get()) setItem(untranslatedName(current.get()->name()));
    return;
  }
  // The older form named only the file; its name without extension is an item's name.
  QString name = read(mKind.itemKey, fallbackItem);
  // A stored "Paper.jpg" becomes "Paper", which findItemCopy can match to an item with a different
  // extension, such as "Paper.png".
  const int dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  // The null category searches the whole collection, so the false for the user flag has no effect.
  ZRHeldCore<HBXAssetItem> found(findItemCopy(held, nullptr, translatedName(name), false));
  if (!found.get()) {
    setCategory(fallbackCategory, fallbackUser);
    setItem(fallbackItem);
    return;
  }
  setCategory(untranslatedName(found.get()->categoryName()), found.get()->isUser() ? 1 : 0);
  setItem(untranslatedName(found.get()->name()));
}

bool KEFilterDataAssetRecord::selectionEqual(const KEFilterDataAssetRecord& other) const {
  return category() == other.category() && item() == other.item();
}

bool KEFilterDataAssetRecord::isSelectionControl(const ZRString& key) const {
  return IsKey(key, mKind.categoryKey) || IsKey(key, mKind.itemKey);
}

bool KEFilterDataAssetRecord::setSelectionValue(const ZRString& key, ZRVariant& value) {
  if (IsKey(key, mKind.itemKey)) {
    if (!value.isString()) {
      // Refused before anything is stored, so the selection is unchanged.
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return false;
    }
    setItem(ToQString(value.stringValue().toCFString()));
    return true;
  }
  if (!IsKey(key, mKind.categoryKey)) return false;
  if (!value.isObjectPtr()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  // The pointer is only used once it is known to be one of the collection's categories.
  const CBaseCore* object = value.objectPtrValue();
  HBXAssetCollection* held = collection();
  const int count = held ? held->numCategories() : 0;
  for (int index = 0; index < count; ++index) {
    HBXAssetCategory* candidate = held->categoryAtIndexCopy(index);
    if (!candidate) continue;
    // Compares addresses alone, both as CBaseCore pointers; `object` is not dereferenced, so a
    // stale pointer just fails to match.
    const bool match = static_cast<const CBaseCore*>(candidate) == object;
    QString name;
    bool isUser = false;
    if (match) {
      // Name and flag are copied out before the Release below, after which the category may be
      // gone.
      name = candidate->name();
      isUser = candidate->path().isUser();
    }
    candidate->Release();
    if (match) {
      // When the category's name changes, this also selects its first item and drops the images.
      setCategory(untranslatedName(name), isUser ? 1 : 0);
      return true;
    }
  }
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return false;
}
