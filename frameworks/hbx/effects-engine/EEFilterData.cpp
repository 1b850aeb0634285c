#include <HBX/EEFilterData.h>

#include <HBX/EEPreset.h>
#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>

#include "EEFolderFiles.h"
#include <CoreFoundation/ZRCFRef.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRPathComponent.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>

#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace {

CFStringRef KeyEnabled() { return CFSTR("enabled"); }
CFStringRef KeyInvertMask() { return CFSTR("invertMask"); }
CFStringRef KeyBlendingOptions() { return CFSTR("blendingOptions"); }
CFStringRef KeyBugMask() { return CFSTR("bugMask"); }

QString ToQString(const ZRString& text) {
  CFStringRef string = text.toCFString();
  if (!string) return QString();
  const CFIndex length = CFStringGetLength(string);
  QString out(static_cast<int>(length), Qt::Uninitialized);
  CFStringGetCharacters(string, CFRangeMake(0, length), reinterpret_cast<UniChar*>(out.data()));
  return out;
}

ZRString ToZRString(const QString& text) {
  return ZRString(reinterpret_cast<const unsigned short*>(text.utf16()), text.size());
}

// +1: the dictionary of a style preset file's bytes, or null when they hold none.
CFMutableDictionaryRef CreateDictionaryFromBytes(const QByteArray& bytes) {
  ZRCFRef<CFDataRef> data(
      CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), static_cast<CFIndex>(bytes.size())));
  if (!data) return nullptr;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListMutableContainers,
                                                        nullptr, nullptr);
  if (!list) return nullptr;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return nullptr;
  }
  return static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
}

}  // namespace

EEFilterData::EEFilterData(CFStringRef key)
    : mKey(key ? CFStringCreateCopy(nullptr, key) : nullptr), mBugMask(ZRImagingBugModelSelectorCreate()) {}

EEFilterData::~EEFilterData() {
  clearPresets();
  if (mBugMask) ZRImagingBugModelSelectorRelease(mBugMask);
  if (mDefaultPresetData) CFRelease(mDefaultPresetData);
  if (mKey) CFRelease(mKey);
}

void EEFilterData::clearPresets() {
  mCurrentPreset = nullptr;
  mCurrentIndex = -1;
  for (EEPreset* preset : mPresets) preset->deletePreset();
  mPresets.clear();
  if (mCustomPreset) mCustomPreset->deletePreset();
  mCustomPreset = nullptr;
}

int32_t EEFilterData::initPresets(const ZRString& folder, const ZRString& subfolder, const ZRString& extension,
                                  ZRPresetFactory* factory, EEPreset* prototype, int32_t initialIndex, bool) {
  clearPresets();
  mCustomPreset = prototype;
  if (!factory || !prototype) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    if (mCustomPreset) {
      mCurrentPreset = mCustomPreset;
      mCurrentIndex = 0;
    }
    return kZRBadArgumentErr;
  }

  const QString base = ToQString(folder);
  const QString sub = ToQString(subfolder);
  const QString suffix = ToQString(extension);
  // The style folder is one named child of the given folder, never a path of its own.
  const bool subfolderIsOneName = ZRIsOnePathComponent(sub);
  if (!base.isEmpty() && subfolderIsOneName) {
    const QString styleFolder = base + QLatin1Char('/') + sub;
    const QStringList names = eefiles::regularFileNames(styleFolder, suffix, kMaxStyleFiles);
    for (const QString& name : names) {
      QByteArray bytes;
      if (eefiles::readRegularFile(styleFolder + QLatin1Char('/') + name, kMaxStyleFileBytes, bytes) != 0) continue;
      ZRCFRef<CFMutableDictionaryRef> stored(CreateDictionaryFromBytes(bytes));
      if (!stored) continue;
      ZRPreset* made = factory->create();
      EEPreset* preset = dynamic_cast<EEPreset*>(made);
      if (!preset) {
        if (made) made->deletePreset();
        continue;
      }
      preset->initWithPresetData(stored.get());
      if (preset->name().isEmpty()) preset->setName(ToZRString(name.left(name.size() - suffix.size())));
      mPresets.push_back(preset);
    }
  }

  if (mPresets.empty()) {
    mCurrentPreset = mCustomPreset;
    mCurrentIndex = customPresetIndex();
  } else {
    mCurrentIndex = std::clamp(initialIndex, 0, presetCount() - 1);
    mCurrentPreset = mPresets[static_cast<size_t>(mCurrentIndex)];
  }
  return kZRNoErr;
}

void EEFilterData::resetEngineValues() {
  mEnabled = true;
  mInvertMask = false;
  mBlendOptions = mDefaultBlendOptions;
  if (mBugMask) ZRImagingBugModelSelectorRemoveAll(mBugMask);
}

void EEFilterData::reset() {
  resetEngineValues();
  ZRCFRef<CFMutableDictionaryRef> defaults(
      mDefaultPresetData ? CFDictionaryCreateMutableCopy(nullptr, 0, mDefaultPresetData)
                         : CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks));
  if (!defaults) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  initWithPresetData(defaults.get());
}

bool EEFilterData::undo(EEUndoCommand* command) {
  if (!command) return false;
  return setValue(command->key(), command->oldValue(), false);
}

bool EEFilterData::redo(EEUndoCommand* command) {
  if (!command) return false;
  return setValue(command->key(), command->newValue(), false);
}

bool EEFilterData::setValue(const ZRString&, ZRVariant&, bool) { return false; }

bool EEFilterData::supportsControl(const ZRString&) { return false; }

EEBlendingOptions EEFilterData::getBlendOptions() const { return mBlendOptions; }

void EEFilterData::setBlendOptions(const EEBlendingOptions& options) { mBlendOptions = options; }

EEBlendingOptions EEFilterData::getDefaultBlendOptions() const { return mDefaultBlendOptions; }

void EEFilterData::setDefaultBlendOptions(const EEBlendingOptions& options) { mDefaultBlendOptions = options; }

__ZRPreviewBugModel* EEFilterData::bugModel() { return ZRImagingBugModelSelectorSelectedBugModel(mBugMask); }

void EEFilterData::setBugModel(__ZRPreviewBugModel* model) {
  if (!model || !mBugMask) return;
  if (ZRImagingBugModelSelectorSetSelectedBugModel(mBugMask, model) == kZRNoErr) return;
  const int32_t count = ZRImagingBugModelSelectorSize(mBugMask);
  if (count >= kZRImagingBugModelSelectorMaxStoredModels) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  if (ZRImagingBugModelSelectorInsertBugModel(mBugMask, model, count) == kZRNoErr) {
    ZRImagingBugModelSelectorSetSelectedBugModel(mBugMask, model);
  }
}

bool EEFilterData::invertMask() const { return mInvertMask; }

void EEFilterData::setInvertMask(bool invert) { mInvertMask = invert; }

bool EEFilterData::isEnabled() const { return mEnabled; }

void EEFilterData::setEnabled(bool enabled) { mEnabled = enabled; }

ZRString EEFilterData::filterDataID() const { return mFilterDataID; }

void EEFilterData::setFilterDataID(const ZRString& identifier) { mFilterDataID = identifier; }

void EEFilterData::initWithPresetData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // The common preset fields stay the record's own: its name is its class's, and the
  // layer's names reach the display name through the record.
  mEnabled = EEPresetValues::readBool(data, KeyEnabled(), true);
  mInvertMask = EEPresetValues::readBool(data, KeyInvertMask(), false);
  CFDictionaryRef blending = EEPresetValues::readDictionary(data, KeyBlendingOptions());
  if (blending) {
    mBlendOptions.initWithDictionary(blending);
  } else {
    mBlendOptions = mDefaultBlendOptions;
  }
  if (!mBugMask) return;
  CFDictionaryRef bugMask = EEPresetValues::readDictionary(data, KeyBugMask());
  if (bugMask) {
    // The imaging library's reader bounds the model count and checks every entry.
    ZRImagingBugModelSelectorInitWithDictionary(mBugMask, bugMask);
  } else {
    ZRImagingBugModelSelectorRemoveAll(mBugMask);
  }
}

CFMutableDictionaryRef EEFilterData::presetData() {
  if (mKey && mFilterDataID.toCFString()) mCommonData.setStringValue(mKey, mFilterDataID.toCFString());
  mCommonData.setBooleanValue(KeyEnabled(), mEnabled);
  mCommonData.setBooleanValue(KeyInvertMask(), mInvertMask);
  ZRCFRef<CFMutableDictionaryRef> blending(mBlendOptions.createDictionary());
  if (blending) mCommonData.setDictionaryValue(KeyBlendingOptions(), blending.get());
  CFMutableDictionaryRef common = mCommonData.getPresetData();
  if (common) {
    if (mBugMask && ZRImagingBugModelSelectorSize(mBugMask) > 0) {
      ZRCFRef<CFDictionaryRef> bugMask(ZRImagingBugModelSelectorCreateDictionary(mBugMask));
      if (bugMask) CFDictionarySetValue(common, KeyBugMask(), bugMask.get());
    } else {
      CFDictionaryRemoveValue(common, KeyBugMask());
    }
  }
  return ZRPreset::presetData();
}

void EEFilterData::deletePreset() { Release(); }

void EEFilterData::setDefaultPresetData(CFDictionaryRef data) {
  CFDictionaryRef copy = data ? CFDictionaryCreateCopy(nullptr, data) : nullptr;
  if (mDefaultPresetData) CFRelease(mDefaultPresetData);
  mDefaultPresetData = copy;
}

// ---- Bug mask ------------------------------------------------------------------------------

int32_t EEFilterData::bugMaskCount() const { return ZRImagingBugModelSelectorSize(mBugMask); }

__ZRPreviewBugModel* EEFilterData::bugMaskAt(int32_t index) const {
  if (!mBugMask || index < 0 || index >= bugMaskCount()) return nullptr;
  __ZRImagingBugModelIterator* iterator = ZRImagingBugModelSelectorCreateBeginIterator(mBugMask);
  for (int32_t i = 0; i < index && iterator; ++i) ZRImagingBugModelSelectorGetNextIterator(mBugMask, iterator);
  // Lent by the selector, which holds the model beyond the iterator's life.
  __ZRPreviewBugModel* model = ZRImagingBugModelSelectorGetModelFromIterator(mBugMask, iterator);
  ZRImagingBugModelIteratorRelease(iterator);
  return model;
}

// ---- Style presets -------------------------------------------------------------------------

int32_t EEFilterData::customPresetIndex() const { return mCustomPreset ? presetCount() : -1; }

bool EEFilterData::setCurrentPresetIndex(int32_t index) {
  if (!presetFromIndex(index)) return false;
  mCurrentIndex = index;
  return true;
}

EEPreset* EEFilterData::presetFromIndex(int32_t index) const {
  if (index >= 0 && index < presetCount()) return mPresets[static_cast<size_t>(index)];
  if (mCustomPreset && index == customPresetIndex()) return mCustomPreset;
  return nullptr;
}

int32_t EEFilterData::presetIndexFromName(const ZRString& name) const {
  for (size_t i = 0; i < mPresets.size(); ++i) {
    if (mPresets[i]->name() == name) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t EEFilterData::setPresetData(EEPreset* preset) {
  if (preset && preset == mCustomPreset) {
    mCurrentPreset = preset;
    mCurrentIndex = customPresetIndex();
    return kZRNoErr;
  }
  const auto found = std::find(mPresets.begin(), mPresets.end(), preset);
  if (!preset || found == mPresets.end()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mCurrentPreset = preset;
  mCurrentIndex = static_cast<int32_t>(found - mPresets.begin());
  return kZRNoErr;
}

int32_t EEFilterData::selectStoredPreset(const EEPreset& stored) {
  if (!mCustomPreset) return -1;
  const int32_t index = presetIndexFromName(stored.name());
  EEPreset* entry = presetFromIndex(index);
  if (entry) {
    setPresetData(entry);
    entry->copyParameterData(stored);
    return index;
  }
  // A style the list does not have (always so where the earlier product's folders are
  // missing): the custom entry carries it, so the file's look survives and no listed
  // style is overwritten.
  *mCustomPreset = stored;
  setPresetData(mCustomPreset);
  return customPresetIndex();
}

// ---- Images --------------------------------------------------------------------------------

__ZRImage* EEFilterData::loadImageFile(const ZRString& path) {
  const QString file = ToQString(path);
  if (!eefiles::isRegularFile(file)) return nullptr;
  ZRCFRef<CFURLRef> url(ZRFileMgrCreateFileSystemRepresentation(path.toCFString(), false));
  if (!url) return nullptr;
  __ZRDoc* doc = nullptr;
  if (ZRImageFormatCreateDocFromFile(url.get(), nullptr, nullptr, &doc) != kZRNoErr || !doc) {
    if (doc) ZRDocRelease(doc);
    return nullptr;
  }
  __ZRImage* image = ZRDocGetCompositeOrFirstLayerImage(doc);
  if (image) ZRImageRetain(image);
  ZRDocRelease(doc);
  return image;
}

int32_t EEFilterData::loadFiles(const ZRString& folder, ZRStringList& names, ZRString& suffix) {
  names.clear();
  suffix = ZRString();
  const QStringList files = eefiles::regularFileNames(ToQString(folder), QString(), kMaxImageNames);
  QString common;
  for (const QString& file : files) {
    const QFileInfo info(file);
    const QString extension = info.suffix();
    if (extension.isEmpty() || info.completeBaseName().isEmpty()) continue;
    const ZRString fileName = ToZRString(file);
    if (ZRImageFormatGetTypeFromName(fileName.toCFString()) == kZRImageFormatNone) continue;
    const QString dotted = QLatin1Char('.') + extension;
    if (common.isEmpty()) common = dotted;
    if (dotted != common) continue;
    names.push_back(ToZRString(file.left(file.size() - dotted.size())));
  }
  suffix = ToZRString(common);
  return kZRNoErr;
}
