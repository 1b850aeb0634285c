/*
 * Reads, matches and stamps the numbered bug presets through up to three stores. The constructor
 * sets up the reading stores and loads one model per preset through them; matching then compares a
 * bug with those models, and stamping uses the match to choose the file to write. A preset number
 * runs from 1, its place in the arrays from 0, and 0 as a number means no preset.
 */
#include "KLMaskBugPresets.h"

#include "KLMaskBugPreset.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/CBaseCoreFile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDir>

namespace {

ZRString toZRString(const QString& text) { return ZRString(text.toUtf8().constData()); }

const ZRString& category() {
  static const ZRString name(kKLMaskBugPresetCategory);
  return name;
}

}  // namespace

KLMaskBugPresets::KLMaskBugPresets(const QString& readFolder, const QString& stampFolder,
                                   const QString& shippedFolder)
    : mStampFolder(stampFolder), mFactory(std::make_unique<KLMaskBugPresetFactory>()) {
  mReadStore = new ZRPresetManager(toZRString(readFolder), ZRString(kKLMaskBugPresetFolder),
                                   ZRString(kKLMaskBugPresetExtension));
  if (!shippedFolder.isEmpty())
    mShippedStore = new ZRPresetManager(toZRString(shippedFolder), ZRString(kKLMaskBugPresetFolder),
                                        ZRString(kKLMaskBugPresetExtension));
  // Runs after the stores are made, since LoadMaskBugPreset reads through them. A preset whose
  // file is found nowhere keeps the values a newly created model has.
  for (int i = 0; i < kPresetCount; ++i) {
    mModels[i] = ZRPreviewBugModelCreate();
    LoadMaskBugPreset(i + 1, mModels[i]);
  }
}

std::unique_ptr<KLMaskBugPresets> KLMaskBugPresets::createForApplication() {
  return std::make_unique<KLMaskBugPresets>(QDir::toNativeSeparators(ZRQtPathUtils::getCommonFolderPath(false)),
                                            ZRQtPathUtils::getCommonFolderPath(true), shippedPresetsFolder());
}

QString KLMaskBugPresets::shippedPresetsFolder() {
  ZRQtPath folder;
  if (ZRQtPathUtils::getFolderPath(nullptr, kZRFolderTypeResources, QString(), folder) != kZRNoErr) return QString();
  return QDir::toNativeSeparators(folder.text());
}

KLMaskBugPresets::~KLMaskBugPresets() {
  for (__ZRPreviewBugModel* model : mModels)
    if (model != nullptr) ZRPreviewBugModelRelease(model);
  if (mStampStore != nullptr) mStampStore->Release();
  if (mShippedStore != nullptr) mShippedStore->Release();
  if (mReadStore != nullptr) mReadStore->Release();
}

// Number 3 gives kNames[2], "LinearTop". The order here, the order of mModels and the entry order
// of the options bar's popup must stay the same.
QString KLMaskBugPresets::presetName(HBXMaskBugPreset preset) {
  static const char* const kNames[kPresetCount] = {"Vignette",   "StrongVignette", "LinearTop",
                                                   "LinearBottom", "LinearLeft",   "LinearRight"};
  return preset >= 1 && preset <= kPresetCount ? QString::fromLatin1(kNames[preset - 1]) : QString();
}

__ZRPreviewBugModel* KLMaskBugPresets::presetModel(HBXMaskBugPreset preset) const {
  return preset >= 1 && preset <= kPresetCount ? mModels[preset - 1] : nullptr;
}

// Gives success on each path, also when no file was found or read, so a caller cannot tell from
// the result whether the model changed.
int32_t KLMaskBugPresets::LoadMaskBugPreset(HBXMaskBugPreset preset, __ZRPreviewBugModel* model) {
  const QString name = presetName(preset);
  if (name.isEmpty() || model == nullptr) return kZRNoErr;
  const ZRString file = toZRString(name);
  // The common folder's copy first, then the one shipped with the program.
  ZRPresetManager* store = nullptr;
  // The first store that holds the file wins. The choice rests on the file being there, not on its
  // content: if the common folder's copy cannot be read, the shipped one is not tried.
  for (ZRPresetManager* candidate : {mReadStore, mShippedStore}) {
    if (candidate != nullptr && candidate->presetExists(category(), file)) {
      store = candidate;
      break;
    }
  }
  if (store == nullptr) return kZRNoErr;
  ZRPreset* loaded = store->loadPreset(category(), mFactory.get(), file);
  auto* bugPreset = dynamic_cast<KLMaskBugPreset*>(loaded);
  if (bugPreset != nullptr) {
    if (CFDictionaryRef dictionary = bugPreset->bugModelDict()) ZRPreviewBugModelInitWithDictionary(model, dictionary);
  }
  // Both steps are needed: the store gets its preset back, but deletePreset of this class does
  // nothing, so the object itself must be deleted here. The dictionary was lent by it and must not
  // be used after this point.
  if (loaded != nullptr) {
    store->releasePreset(loaded);
    delete loaded;
  }
  return kZRNoErr;
}

HBXMaskBugPreset KLMaskBugPresets::MaskBugPresetFromBugModel(__ZRPreviewBugModel* model) {
  if (model == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return 0;
  }
  const ZRPointF centre = ZRPreviewBugModelGetBugCenterRI(model);
  // The lowest matching number is returned. The comparison writes the bug's centre into the stored
  // models as it goes, so their centres are not the ones from the files afterwards.
  for (int i = 0; i < kPresetCount; ++i) {
    if (mModels[i] == nullptr) continue;
    // The centre never decides: a preset moved across the picture is still that preset.
    ZRPreviewBugModelSetBugCenterRI(mModels[i], centre);
    if (ZRPreviewBugModelEqual(model, mModels[i])) return i + 1;
  }
  return 0;
}

// The file is chosen by matching, so a bug that equals no preset is refused. As the match ignores
// the centre, the stamped file takes the centre of this bug.
bool KLMaskBugPresets::StampPreset(__ZRPreviewBugModel* model) {
  const HBXMaskBugPreset preset = model != nullptr ? MaskBugPresetFromBugModel(model) : 0;
  if (preset == 0) return false;
  CFDictionaryRef dictionary = ZRPreviewBugModelCreateDictionaryFromModel(model);
  if (dictionary == nullptr) return false;
  KLMaskBugPreset stamped;
  stamped.setName(toZRString(presetName(preset)));
  stamped.setBugModelDict(dictionary);
  // The preset's data has retained the dictionary by now, so the reference from its creation can
  // go.
  CFRelease(dictionary);
  if (mStampStore == nullptr) {
    mStampStore = new ZRPresetManager(toZRString(mStampFolder), ZRString(kKLMaskBugPresetFolder),
                                      ZRString(kKLMaskBugPresetExtension));
  }
  if (!mStampStore->categoryExists(category())) mStampStore->addCategory(category());
  return mStampStore->savePreset(category(), &stamped);
}
