/*
 * Writes a batch step to a Core Foundation dictionary, reads it back, and keeps the reference
 * counts of the objects the step points to. createDictionary and load share one set of keys, so a
 * key changed on one side must change on the other. load relies on the KLBatchStoredValues readers
 * leaving their output alone when they fail, which is where its defaults come from.
 */
#include "KLBatchStep.h"

#include "KLBatchStoredValues.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtBase/ZRQtStringUtils.h>

namespace {

ZRString zrString(const QString& text) {
  CFStringRef string = ZRQtStringUtils::createCFStringRefFromQString(text);
  ZRString result(string);
  CFRelease(string);
  return result;
}

}  // namespace

const CFStringRef KLBatchStep::kTagPluginID = CFSTR("plugin_id");
const CFStringRef KLBatchStep::kTagPresetCategory = CFSTR("preset_category");
const CFStringRef KLBatchStep::kTagPresetName = CFSTR("preset_name");
const CFStringRef KLBatchStep::kTagPresetType = CFSTR("preset_type");
const CFStringRef KLBatchStep::kTagPresetData = CFSTR("preset_data");
const CFStringRef KLBatchStep::kTagEditStep = CFSTR("edit_step");

KLBatchStep::~KLBatchStep() {
  if (mPreset) mPreset->Release();
  for (ZRNDPresetWrapper* wrapper : mNDSettings)
    if (wrapper) wrapper->Release();
}

void KLBatchStep::setPreset(HBXPreset* preset) {
  if (preset) preset->AddRef();
  if (mPreset) mPreset->Release();
  mPreset = preset;
}

CFMutableDictionaryRef KLBatchStep::createDictionary() const {
  // The type callbacks make the dictionary retain what is put in it, so the id can be released
  // right after it is set.
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFStringRef id = ZRQtStringUtils::createCFStringRefFromQString(mPluginID);
  CFDictionarySetValue(dictionary, kTagPluginID, id);
  CFRelease(id);
  if (mPreset) {
    // A null string or data block is skipped, because the dictionary's retain callback cannot take
    // null.
    if (CFStringRef category = mPreset->category().toCFString()) CFDictionarySetValue(dictionary, kTagPresetCategory, category);
    if (CFStringRef name = mPreset->name().toCFString()) CFDictionarySetValue(dictionary, kTagPresetName, name);
    ZRUtilsCFDictionarySetValueInt(dictionary, kTagPresetType, mPreset->type());
    if (CFDataRef info = mPreset->info()) CFDictionarySetValue(dictionary, kTagPresetData, info);
  }
  ZRUtilsCFDictionarySetValueInt(dictionary, kTagEditStep, mEditStep);
  return dictionary;
}

void KLBatchStep::load(CFDictionaryRef dictionary) {
  if (!dictionary) return;
  QString id;
  // A missing identifier keeps the step's old one, while a missing edit step below resets to 0.
  if (KLBatchStoredValues::readString(dictionary, kTagPluginID, id)) mPluginID = id;
  auto* preset = new HBXPreset();
  QString text;
  if (KLBatchStoredValues::readString(dictionary, kTagPresetCategory, text)) preset->setCategory(zrString(text));
  if (KLBatchStoredValues::readString(dictionary, kTagPresetName, text)) preset->setName(zrString(text));
  int32_t type = 0;
  KLBatchStoredValues::readInt(dictionary, kTagPresetType, type);
  preset->setType(type);
  preset->setInfo(KLBatchStoredValues::dataValue(dictionary, kTagPresetData));
  setPreset(preset);
  // Drops the creation reference: the count goes 1, 2 in setPreset, then 1, held by mPreset.
  preset->Release();
  int32_t editStep = 0;
  KLBatchStoredValues::readInt(dictionary, kTagEditStep, editStep);
  mEditStep = editStep;
}

void KLBatchStep::setNonDestructiveSettings(const QMap<ZRQtPath, ZRNDPresetWrapper*>& settings) {
  // A wrapper in both maps with a count of 1 goes to 2 and back to 1; releasing first would
  // destroy it.
  for (ZRNDPresetWrapper* wrapper : settings)
    if (wrapper) wrapper->AddRef();
  for (ZRNDPresetWrapper* wrapper : mNDSettings)
    if (wrapper) wrapper->Release();
  mNDSettings = settings;
}

ZRNDPresetWrapper* KLBatchStep::settingForPhoto(const ZRQtPath& path) const {
  return mNDSettings.value(path, nullptr);
}
