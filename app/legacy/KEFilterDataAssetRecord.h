// KEFilterDataAssetRecord: the common part of the legacy records that lay an extras image
// over the photo (the Texturizer's texture, the Borders record's border). The record names
// its image by the stored (untranslated) category, the stored item name and the category's
// user flag, checks that selection against the shared extras collection of its kind and
// keeps the image at two sizes, made on demand.
//
// Names read from a layer only select items of the collection: they are looked up there
// and never become paths. The collection names an item by its file name, while the earlier
// product's presets name it without the extension: a stored name finds the item of that
// exact name, else the first one whose name without its extension is the stored name, and
// the selection then takes the item's own name. A selection the collection does not hold is replaced by the
// collection's first item when the record is validated; an empty collection leaves it.
//
// Threads: the record is used by one thread at a time, but the converter's render side may
// ask for image copies; mLock (recursive, since validation ends in setCategory and
// setItem, which take it again) guards the collection reference and the two images. The
// parameter dictionary and the selection keys are not guarded.
#pragma once

#include "KEFilterDataTable.h"

#include <ZRCore/ZRImageTypes.h>

#include <QString>

#include <mutex>

class HBXAssetCollection;
class HBXAssetItem;

class KEFilterDataAssetRecord : public KEFilterDataTable {
 public:
  // What a kind of asset record names and where its collection comes from.
  struct AssetKind {
    CFStringRef categoryKey;
    CFStringRef itemKey;
    CFStringRef userKey;
    CFStringRef translationCategory;  // the extras kind word, "Textures" or "Borders"
    HBXAssetCollection* (*acquire)();
    void (*release)();
  };

  ~KEFilterDataAssetRecord() override;

  // Takes a fresh reference on the shared collection (giving back the held one) and
  // validates the selection; the collection is lent.
  HBXAssetCollection* reloadAssets();
  void validateCurrentItem();

  // A stored name as the collection shows it, and back.
  QString translatedName(const QString& name) const;
  QString untranslatedName(const QString& name) const;

  // The selection: stored category, stored item name, user flag (0 when unset).
  QString category() const;
  QString item() const;
  int32_t user() const;
  // Stores the category and its flag; another category selects its first item.
  void setCategory(const QString& name, int32_t user);
  // Stores the item's name; another name drops the cached images.
  void setItem(const QString& name);

  void releaseAllImages();
  // Makes the image of the level's size (standard up to level 2, small from 3) when it is
  // not cached; drops both when the selection is not in the collection.
  void loadImageAtMipLevel(int mip);
  // +1: the cached image of the level's size, or null when it has not been made.
  __ZRImage* getImageCopyAtMipLevel(int mip);

  // Positions of the selection in the collection's combos, 0 when it is not found.
  int32_t currentItemIndex() const;
  int32_t currentCategoryIndex() const;

  // The collection held (lent), or null.
  HBXAssetCollection* collection() const;

 protected:
  // `params` and `kind` live as long as the program. The constructor does not validate:
  // the derived record calls reloadAssets() where its construction wants it.
  KEFilterDataAssetRecord(CFStringRef key, const KEFilterParams& params, CFStringRef versionKey,
                          const AssetKind& kind);

  // The selection of a layer: from version 2 its category, flag and name (the collection's
  // first item where missing); before, only a file name, whose part before the first "."
  // is looked up in every category (the first item when no category holds it).
  void loadSelection(CFDictionaryRef data, int32_t version);

  // setValue of the selection keys: the category key takes a category object that must be
  // one of the held collection's (anything else is refused), the item key a string. False
  // for other keys and refused values; nothing changes then.
  bool setSelectionValue(const ZRString& key, ZRVariant& value);
  bool isSelectionControl(const ZRString& key) const;

  // The selection's strings compared (the user flag is not).
  bool selectionEqual(const KEFilterDataAssetRecord& other) const;

 private:
  // +1 or null: the item of the collection (held by the caller) that a stored name selects,
  // in the category (stored name) of that user flag, or in any category when `category` is
  // null.
  static HBXAssetItem* findItemCopy(HBXAssetCollection* collection, const QString* category, const QString& name,
                                    bool user);
  HBXAssetItem* currentItemCopy() const;

  QString storedString(CFStringRef key) const;
  void storeString(CFStringRef key, const QString& value);

  const AssetKind& mKind;
  mutable std::recursive_mutex mLock;
  HBXAssetCollection* mCollection = nullptr;  // one reference; guarded by mLock
  __ZRImage* mStandardImage = nullptr;        // +1; guarded by mLock
  __ZRImage* mSmallImage = nullptr;           // +1; guarded by mLock
};
