// The debug dialog's repair of legacy preset files: drops the stored layer identifiers and
// resets auto contrast in effects presets, writing each repaired file through a temporary
// file and a rename, so a failed write leaves the preset as it was.
#include "KLDebugDlg.h"

#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// QString's == is case-sensitive, so a file ending in .zreffects matches neither suffix and is
// left untouched.
const QString kEffectsSuffix = QStringLiteral("ZREffects");
const QString kEnhanceSuffix = QStringLiteral("ZREnhance");

}  // namespace

// Edits the dictionary in place and returns true when at least one layer was changed. The caller
// must pass a tree whose nested dictionaries are mutable too, because each layer is written
// through a cast that removes const.
bool KLDebugDlg::fixAutoContrast(CFMutableDictionaryRef dictionary) {
  if (dictionary == nullptr) return false;
  auto layers = static_cast<CFTypeRef>(CFDictionaryGetValue(dictionary, CFSTR("layerList")));
  if (layers == nullptr || CFGetTypeID(layers) != CFArrayGetTypeID()) return false;
  bool changed = false;
  const int32_t zero = 0;
  CFNumberRef zeroNumber = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &zero);
  for (CFIndex i = 0; i < CFArrayGetCount(static_cast<CFArrayRef>(layers)); ++i) {
    auto layer = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(layers), i));
    if (layer == nullptr || CFGetTypeID(layer) != CFDictionaryGetTypeID()) continue;
    auto* layerDict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(layer));
    auto autoContrast = static_cast<CFTypeRef>(CFDictionaryGetValue(layerDict, CFSTR("autoContrast")));
    // Only a real boolean true counts. A layer with no autoContrast, with false, or with a number
    // such as 1 keeps its blacks and whites.
    if (autoContrast == nullptr || CFGetTypeID(autoContrast) != CFBooleanGetTypeID() ||
        !CFBooleanGetValue(static_cast<CFBooleanRef>(autoContrast)))
      continue;
    // The layer's dictionary retains what is stored in it, so one zero number can serve all layers
    // and be released once after the loop.
    CFDictionarySetValue(layerDict, CFSTR("autoContrast"), kCFBooleanFalse);
    CFDictionarySetValue(layerDict, CFSTR("blacks"), zeroNumber);
    CFDictionarySetValue(layerDict, CFSTR("whites"), zeroNumber);
    changed = true;
  }
  CFRelease(zeroNumber);
  return changed;
}

// Works on bytes alone, without touching the disk, and assigns out just before returning 0, so a
// failed call leaves the caller's array as it was.
int32_t KLDebugDlg::repairPresetBytes(const QByteArray& bytes, const QString& suffix, QByteArray& out) {
  // Presets are small property lists; anything larger is no preset to repair.
  if (bytes.size() > kMaxPresetBytes) return kZRBlockTooLongErr;
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  // Mutable containers are needed at all levels: the identifiers are removed from the top
  // dictionary and auto contrast is reset inside the nested layers.
  CFPropertyListRef list =
      data != nullptr ? ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data,
                                                             kCFPropertyListMutableContainersAndLeaves, nullptr)
                      : nullptr;
  if (data != nullptr) CFRelease(data);
  if (list == nullptr || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    if (list != nullptr) CFRelease(list);
    return -1;
  }
  auto* top = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
  // Removing an absent key does nothing, so a preset without identifiers passes through here and
  // is still written out again.
  CFDictionaryRemoveValue(top, CFSTR("EEModelUniqueLayerIDs"));
  if (suffix == kEffectsSuffix) fixAutoContrast(top);
  CFDataRef xml = ZRUtilsCreateXMLData(kCFAllocatorDefault, top);
  CFRelease(list);
  if (xml == nullptr) return kZRInvalidDataErr;
  // This constructor copies the bytes, which is why xml can be released right after it.
  out = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(xml)), static_cast<int>(CFDataGetLength(xml)));
  CFRelease(xml);
  return 0;
}

int32_t KLDebugDlg::fixPreset(const QString& path, const QString& suffix) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.error() == QFileDevice::PermissionsError ? EACCES : ENOENT;
  // Reading one byte past the limit (16777217 at most) lets repairPresetBytes see that a file is
  // too big without loading all of it.
  const QByteArray bytes = file.read(kMaxPresetBytes + 1);
  file.close();
  QByteArray repaired;
  const int32_t result = repairPresetBytes(bytes, suffix, repaired);
  if (result != 0) return result;
  return mEnv.replaceFile(path, repaired);
}

// Walks the folder tree depth first and adds up the failures of the subfolders. A preset that
// fails is counted and logged, and the walk goes on. A folder that can't be listed yields no
// entries and so counts as 0 failures.
int KLDebugDlg::fixPresets(const QString& folder) {
  int failures = 0;
  // Links are left alone: a link to a preset (or to a folder) elsewhere is not this
  // folder's to change.
  const QFileInfoList entries = QDir(folder).entryInfoList(
      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink()) continue;
    if (entry.isDir()) {
      failures += fixPresets(entry.filePath());
      continue;
    }
    // suffix() is the text after the last dot, so "warm.v2.ZREffects" still counts as an effects
    // preset.
    const QString suffix = entry.suffix();
    if (suffix != kEffectsSuffix && suffix != kEnhanceSuffix) continue;
    const int32_t result = fixPreset(entry.filePath(), suffix);
    if (result != 0) {
      ++failures;
      ZRLogUTF8("KLDebugDlg: preset %s not repaired (%d)\n", KLUtils::logText(entry.filePath()).constData(), result);
    }
  }
  return failures;
}

void KLDebugDlg::fixPresetsSlot() {
  const QString folder = mEnv.chooseFolder(QString());
  if (folder.isEmpty()) return;
  const int failures = fixPresets(folder);
  // A run without failures ends silently, also when the folder held no presets.
  if (failures != 0)
    warn(windowTitle(), failures == 1 ? tr("1 preset could not be repaired; the log names it.")
                                      : tr("%1 presets could not be repaired; the log names them.").arg(failures));
}
