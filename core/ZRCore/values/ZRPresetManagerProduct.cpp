// Construction of a preset store from the product registry's folders.
#include "ZRPresetManager.h"

#include "CBaseCoreFile.h"
#include "ZRDir.h"
#include "ZRErrors.h"
#include "ZRLocale.h"
#include "ZRLog.h"
#include "ZRPresetManagerInternal.h"
#include "ZRProduct.h"

using namespace presetmanager_internal;

namespace {

// The registry's support folder of each store type: its domain and kind.
struct StoreFolder {
  bool user;
  ZRProductSupportType kind;
};

bool StoreFolderOf(ZRPresetManagerType type, StoreFolder& folder) {
  switch (type) {
    case kZRPresetManagerTypeUser: folder = {true, 3}; return true;
    case kZRPresetManagerTypeShared: folder = {false, 3}; return true;
    case kZRPresetManagerTypeFavorites: folder = {false, 15}; return true;
    case kZRPresetManagerTypeFactory: folder = {false, 10}; return true;
    default: folder = {false, 0}; return false;  // the registry has no folder for it
  }
}

// +1 in `url`: the support folder, or null (whatever the registry reports).
CFURLRef CopySupportFolder(__ZRProduct* product, bool user, ZRProductSupportType kind) {
  CFURLRef url = nullptr;
  if (ZRProductGetSupportURLCopy(product, user, kind, nullptr, false, url) != 0 && url) {
    CFRelease(url);
    url = nullptr;
  }
  return url;
}

// The folder's platform path split into its parent and its last component. False when
// the URL has no path.
bool SplitFolderPath(CFURLRef url, ZRString& parent, ZRString& last) {
  CFStringRef path = CBaseCoreFile::GetFileSystemRepresentationCopy(url);  // no trailing "/"
  if (!path) return false;
  const CFIndex length = CFStringGetLength(path);
  CFRange slash;
  const bool found = CFStringFindWithOptions(path, CFSTR("/"), CFRangeMake(0, length), kCFCompareBackwards, &slash);
  const CFIndex cut = found ? slash.location : 0;
  // A folder right below the root keeps "/" as its parent: an empty parent means no store.
  CFStringRef head = CFStringCreateWithSubstring(kCFAllocatorDefault, path, CFRangeMake(0, cut > 0 ? cut : 1));
  const CFIndex tailStart = found ? cut + 1 : 0;
  CFStringRef tail = CFStringCreateWithSubstring(kCFAllocatorDefault, path, CFRangeMake(tailStart, length - tailStart));
  const bool good = found && head && tail;
  if (good) {
    parent = ZRString(head);
    last = ZRString(tail);
  }
  if (head) CFRelease(head);
  if (tail) CFRelease(tail);
  CFRelease(path);
  return good;
}

}  // namespace

ZRPresetManager::ZRPresetManager(__ZRProduct* product, ZRPresetManagerType type) { initialize(product, type); }

ZRPresetManager::ZRPresetManager(__ZRProduct* product, bool user) { initialize(product, user); }

void ZRPresetManager::initialize(__ZRProduct* product, bool user) {
  initialize(product, user ? kZRPresetManagerTypeUser : kZRPresetManagerTypeShared);
}

void ZRPresetManager::initialize(__ZRProduct* product, ZRPresetManagerType type) {
  mType = type;
  mModuleDataPath.clear();
  mPresetFolderName.clear();
  mFavoritesRoot.clear();
  if (!product) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  StoreFolder store;
  const bool known = StoreFolderOf(type, store);
  CFURLRef folder = known ? CopySupportFolder(product, store.user, store.kind) : nullptr;
  ZRString parent;
  ZRString folderName;
  if (!folder || !SplitFolderPath(folder, parent, folderName)) {
    ZRLogWithParams(1, Source(), 0, CFSTR("initialize: Could not get support URL for product: %@, user: %s, supportType: %d"),
                    ZRProductGetName(product), store.user ? "true" : "false", static_cast<int>(store.kind));
    if (folder) CFRelease(folder);
    return;
  }
  CFRelease(folder);
  CFStringRef extension = ZRProductGetPresetExt(product);  // lent; null for a product without presets
  initialize(parent, folderName, extension ? ZRString(extension) : ZRString());
  if (type != kZRPresetManagerTypeFavorites) return;

  CFURLRef root = CopySupportFolder(product, true, 1);
  CFStringRef rootPath = root ? CBaseCoreFile::GetFileSystemRepresentationCopy(root) : nullptr;
  if (root) CFRelease(root);
  if (!rootPath) {
    ZRLogWithParams(1, Source(), 0, CFSTR("initialize: Could not get support url for product: %@, user: true, supportType: %d"),
                    ZRProductGetName(product), 1);
    return;
  }
  mFavoritesRoot = ZRString(rootPath);
  CFRelease(rootPath);
  ZRDir favoritesRoot(mFavoritesRoot);
  const ZRString favorites("Favorites");
  if (!ZRDir(JoinPath(mFavoritesRoot, favorites)).exists() && !favoritesRoot.mkdir(favorites)) {
    ZRLogWithParams(0, Source(), ZRDir::getLastError(), CFSTR("initialize: Could not create '%@' directory '%@'"),
                    favorites.toCFString(), JoinPath(mFavoritesRoot, favorites).toCFString());
  }
  SetFavoritesNames(ZRString(ZRLocaleGetString(CFSTR("Favorites"))),
                    ZRString(ZRLocaleGetString(CFSTR("Mavrel Favorite Looks"))));
}
