// The product record: table values, version records, derived names and setters.
#include "BaseProduct.h"

#include "CBaseProductConstants.h"
#include "ZRErrors.h"
#include "ZRLocale.h"
#include "ZRLog.h"

namespace {

// The version every record of the table carries beside its product version.
CFStringRef TessaryVersionOfTable() { return CFSTR("7"); }

// +1: a string of a UTF-8 literal; null for null.
CFStringRef CreateFromLiteral(const char* text) {
  return text ? CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8) : nullptr;
}

bool IsGerman() { return CFEqual(ZRLocaleGetDefaultLanguageCode(), kZRLocaleLanguageCodeDE); }

}  // namespace

// ---- BaseProductVersion ------------------------------------------------------------------

BaseProductVersion::~BaseProductVersion() {
  if (mVersion) CFRelease(mVersion);
  if (mTessaryVersion) CFRelease(mTessaryVersion);
}

void BaseProductVersion::SetVersion(CFStringRef version) {
  if (version) CFRetain(version);
  if (mVersion) CFRelease(mVersion);
  mVersion = version;
}

void BaseProductVersion::SetTessaryVersion(CFStringRef version) {
  if (version) CFRetain(version);
  if (mTessaryVersion) CFRelease(mTessaryVersion);
  mTessaryVersion = version;
}

// ---- BaseProduct ---------------------------------------------------------------------------

BaseProduct::BaseProduct()
    : mMutex(new CBaseMutex()), mVersions(CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks)) {}

BaseProduct::~BaseProduct() {
  for (CFTypeRef value : {static_cast<CFTypeRef>(mName), static_cast<CFTypeRef>(mPresetExt),
                          static_cast<CFTypeRef>(mPluginID), static_cast<CFTypeRef>(mBundleID),
                          static_cast<CFTypeRef>(mExecFolder), static_cast<CFTypeRef>(mExecName),
                          static_cast<CFTypeRef>(mDataFolder), static_cast<CFTypeRef>(mDisplayName),
                          static_cast<CFTypeRef>(mPrefName), static_cast<CFTypeRef>(mPrefFolder),
                          static_cast<CFTypeRef>(mProductFolder[0]), static_cast<CFTypeRef>(mProductFolder[1]),
                          static_cast<CFTypeRef>(mLaunchURL), static_cast<CFTypeRef>(mRecordedProgram),
                          static_cast<CFTypeRef>(mVersions)}) {
    if (value) CFRelease(value);
  }
  mMutex->Release();
}

void BaseProduct::Replace(CFStringRef& slot, CFStringRef value) {
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

int32_t BaseProduct::Load(const BaseProductRow& row) {
  CFStringRef name = CreateFromLiteral(row.name);
  CFStringRef version = CreateFromLiteral(row.version);
  CFStringRef presetExt = CreateFromLiteral(row.presetExt);
  CFStringRef pluginID = CreateFromLiteral(row.pluginID);
  const bool made = name && version && (presetExt || !row.presetExt) && (pluginID || !row.pluginID);
  if (made) {
    StMutexLocker lock(mMutex);
    Replace(mName, name);
    Replace(mPresetExt, presetExt);
    Replace(mPluginID, pluginID);
    mID = row.id;
    mCategorySubFolders = row.categorySubFolders;
    mBorders = row.borders;
    mTextures = row.textures;
    mBackgrounds = row.backgrounds;
    mFilmGrains = row.filmGrains;
    auto* record = new BaseProductVersion();
    record->SetVersion(version);
    record->SetTessaryVersion(TessaryVersionOfTable());
    AddVersion(record);
    record->Release();  // the array keeps its own reference
  }
  for (CFStringRef text : {name, version, presetExt, pluginID}) {
    if (text) CFRelease(text);
  }
  if (!made) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

void BaseProduct::AddVersion(BaseProductVersion* version) {
  if (!version) return;
  StMutexLocker lock(mMutex);
  CFArrayAppendValue(mVersions, version);
}

// ---- Table values ----------------------------------------------------------------------------

CFStringRef BaseProduct::GetName() {
  StMutexLocker lock(mMutex);
  return mName;
}

CFStringRef BaseProduct::GetPresetExt() {
  StMutexLocker lock(mMutex);
  return mPresetExt;
}

CFStringRef BaseProduct::GetHBXPluginID() {
  StMutexLocker lock(mMutex);
  return mPluginID;
}

CFStringRef BaseProduct::GetBundleID() {
  StMutexLocker lock(mMutex);
  return mBundleID;
}

CFStringRef BaseProduct::GetVersion() {
  StMutexLocker lock(mMutex);
  if (CFArrayGetCount(mVersions) == 0) return nullptr;
  return static_cast<const BaseProductVersion*>(CFArrayGetValueAtIndex(mVersions, 0))->GetVersion();
}

CFStringRef BaseProduct::GetTessaryVersion() {
  StMutexLocker lock(mMutex);
  if (CFArrayGetCount(mVersions) == 0) return nullptr;
  return static_cast<const BaseProductVersion*>(CFArrayGetValueAtIndex(mVersions, 0))->GetTessaryVersion();
}

int32_t BaseProduct::GetVersionBCD() {
  CFStringRef version = GetVersion();
  if (!version) return 0;
  return static_cast<int32_t>(CFStringGetDoubleValue(version) * 100.0);
}

// ---- Derived names ---------------------------------------------------------------------------

CFStringRef BaseProduct::GetDisplayName() {
  StMutexLocker lock(mMutex);
  if (!mDisplayName) mDisplayName = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ %@"), mName, GetVersion());
  return mDisplayName;
}

CFStringRef BaseProduct::GetDataFolder() {
  StMutexLocker lock(mMutex);
  if (!mDataFolder) mDataFolder = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ %@"), mName, GetVersion());
  return mDataFolder;
}

CFStringRef BaseProduct::GetExecFolder() {
  StMutexLocker lock(mMutex);
  if (!mExecFolder) mExecFolder = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ %@"), mName, GetVersion());
  return mExecFolder;
}

CFStringRef BaseProduct::GetExecName() {
  StMutexLocker lock(mMutex);
  if (!mExecName) {
    mExecName = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ %@.%@"), mName, GetVersion(),
                                         GetExecExt());
  }
  return mExecName;
}

CFStringRef BaseProduct::GetExecExt() { return CFSTR("app"); }

CFStringRef BaseProduct::GetPrefName() {
  StMutexLocker lock(mMutex);
  if (!mPrefName) {
    CFStringRef display = GetDisplayName();
    CFMutableStringRef name = display ? CFStringCreateMutableCopy(kCFAllocatorDefault, 0, display) : nullptr;
    if (name) CFStringFindAndReplace(name, CFSTR(" "), CFSTR(""), CFRangeMake(0, CFStringGetLength(name)), 0);
    mPrefName = name;
  }
  return mPrefName;
}

CFStringRef BaseProduct::GetPrefFolder() {
  StMutexLocker lock(mMutex);
  if (!mPrefFolder) {
    mPrefFolder = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("Corvane%@%@"), CFSTR("/"),
                                           GetDataFolder());
  }
  return mPrefFolder;
}

CFStringRef BaseProduct::GetPresetPath(bool user) {
  return !user && IsGerman() ? kZRProductPresetsDE : kZRProductPresets;
}

CFStringRef BaseProduct::GetFavoritePath() { return IsGerman() ? kZRProductFavoritesDE : kZRProductFavorites; }

CFStringRef BaseProduct::GetFactoryPresetPath() {
  return IsGerman() ? kZRProductFactoryPresetsDE : kZRProductFactoryPresets;
}

// ---- Setters -----------------------------------------------------------------------------------

void BaseProduct::SetName(CFStringRef name) {
  StMutexLocker lock(mMutex);
  Replace(mName, name);
}

void BaseProduct::SetPresetExt(CFStringRef extension) {
  StMutexLocker lock(mMutex);
  Replace(mPresetExt, extension);
}

void BaseProduct::SetHBXPluginID(CFStringRef pluginID) {
  StMutexLocker lock(mMutex);
  Replace(mPluginID, pluginID);
}

void BaseProduct::SetBundleID(CFStringRef bundleID) {
  StMutexLocker lock(mMutex);
  Replace(mBundleID, bundleID);
}

void BaseProduct::SetExecName(CFStringRef name) {
  StMutexLocker lock(mMutex);
  Replace(mExecName, name);
}

void BaseProduct::SetDataFolder(CFStringRef folder) {
  StMutexLocker lock(mMutex);
  Replace(mDataFolder, folder);
}

void BaseProduct::SetDisplayName(CFStringRef name) {
  StMutexLocker lock(mMutex);
  Replace(mDisplayName, name);
}
