/*
 * Keeps the catalogue of crop presets: fixed categories built in code, and a custom category read
 * from and saved to a property list. A preset is addressed by category name and index, and the
 * last two custom entries are always the one that opens size management and the internal one that
 * holds typed values. The constructor builds the catalogue before loading the file, because
 * loading replaces the custom sizes. Saving filters the sizes, serializes them, rebuilds the
 * category, signals the change and then writes the file. Pointers handed out stay owned by the
 * store, and a rebuild frees the custom sizes.
 */
#include <HBX/HBXCropPresets.h>

#include <CoreFoundation/ZRCFRef.h>
#include "HBXCFString.h"

#include <ZRCore/CBaseCoreFile.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>

// ---- HBXCropToolData ----------------------------------------------------------------------

const HBXCropDimensionUnitMap& HBXCropDimensionUnitNames() {
  // The texts double as keys: the size dialog shows them and GetDimensionUnitFromName turns them
  // back into a unit, so they must stay unique and untranslated. The map also decides which units
  // a size may have, both on loading and on saving.
  static const HBXCropDimensionUnitMap names = {
      {kHBXCropDimensionUnitsNone, QString()},
      {kHBXCropDimensionUnitsPixels, QStringLiteral("pixels")},
      {kHBXCropDimensionUnitsInches, QStringLiteral("inches")},
      {kHBXCropDimensionUnitsCentimeters, QStringLiteral("cm")},
      {kHBXCropDimensionUnitsMillimeters, QStringLiteral("mm")},
      {kHBXCropDimensionUnitsPercent, QStringLiteral("percent")},
  };
  return names;
}

HBXCropToolData::HBXCropToolData(const QString& name, HBXCropMode mode, HBXCropDimensionUnits units, float horizontal,
                                 float vertical)
    : mCropMode(mode), mUnits(units), mHorizontal(horizontal), mVertical(vertical) {
  setPresetName(name);
}

// The caller owns the result.
HBXCropToolData* HBXCropToolData::copy() const {
  return new HBXCropToolData(presetName(), mCropMode, mUnits, mHorizontal, mVertical);
}

// The UTF-8 buffer is a separate allocation that must be freed here, after QString has taken its
// own copy.
QString HBXCropToolData::presetName() const {
  char* utf8 = name().utf8Copy();
  const QString text = utf8 ? QString::fromUtf8(utf8) : QString();
  std::free(utf8);
  return text;
}

void HBXCropToolData::setPresetName(const QString& name) { setName(ZRString(name.toUtf8().constData())); }

// ---- The store ----------------------------------------------------------------------------

namespace {

// A file with another version number is refused as a whole, so raising this makes existing files
// unreadable unless ParseUserPresets learns to accept them.
constexpr int kFileVersion = 1;

bool isKnownSizeUnit(HBXCropDimensionUnits units) {
  return units != kHBXCropDimensionUnitsNone && HBXCropDimensionUnitNames().count(units) != 0;
}

// A name the file can hold: property lists are XML, which has no place for most control
// characters, the two non-characters U+FFFE and U+FFFF, or half a surrogate pair.
bool isStorableName(const QString& name) {
  if (name.isEmpty() || !name.isValidUtf16()) return false;
  for (const QChar c : name) {
    const ushort u = c.unicode();
    if ((u < 0x20 && u != 0x09 && u != 0x0a && u != 0x0d) || u == 0xfffe || u == 0xffff) return false;
  }
  return true;
}

// Loading and saving share this test, so a size accepted for the file also passes when it is read
// again. The finite check matters because infinity would pass the comparison with 0.
bool isValidSize(const HBXCropToolData& preset) {
  return isStorableName(preset.presetName()) && preset.cropMode() == kHBXCropModeSize &&
         isKnownSizeUnit(preset.dimensionUnits()) && std::isfinite(preset.horizontalValue()) &&
         std::isfinite(preset.verticalValue()) && preset.horizontalValue() > 0.0f && preset.verticalValue() > 0.0f;
}

// The user's custom sizes file in the support folder.
QString defaultUserPresetsPath() {
  CFURLRef url = nullptr;
  // Without a folder the path is empty; the store then loads nothing and keeps saved sizes in
  // memory only.
  if (ZRFileMgrGetFolderPathCopy(nullptr, kZRFolderTypeUserAppSupport, CFSTR("Crop Presets"), url) != 0 || !url)
    return QString();
  ZRCFRef<CFURLRef> folder(url);
  ZRCFRef<CFStringRef> path(CBaseCoreFile::GetFileSystemRepresentationCopy(folder.get()));
  return path ? HBXQString(path.get()) + QStringLiteral("/Custom Sizes.plist") : QString();
}

// Returns a new reference, which the callers hand to a ZRCFRef to release.
CFStringRef key(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

// The result is borrowed from the dictionary and lives only as long as it does. Null means the key
// is absent.
const void* value(CFDictionaryRef dictionary, const char* name) {
  ZRCFRef<CFStringRef> k(key(name));
  return CFDictionaryGetValue(dictionary, k.get());
}

// The type is checked before the cast because a property list may hold a string or an array under
// any key.
bool numberValue(CFDictionaryRef dictionary, const char* name, double& out) {
  const void* found = value(dictionary, name);
  if (!found || CFGetTypeID(found) != CFNumberGetTypeID()) return false;
  return CFNumberGetValue(static_cast<CFNumberRef>(found), kCFNumberDoubleType, &out);
}

// The dictionaries passed here are created with the CFType callbacks and retain the item, so
// callers may release theirs afterwards.
void setValue(CFMutableDictionaryRef dictionary, const char* name, CFTypeRef item) {
  ZRCFRef<CFStringRef> k(key(name));
  CFDictionarySetValue(dictionary, k.get(), item);
}

void setNumber(CFMutableDictionaryRef dictionary, const char* name, double number) {
  ZRCFRef<CFNumberRef> item(CFNumberCreate(nullptr, kCFNumberDoubleType, &number));
  setValue(dictionary, name, item.get());
}

void setInteger(CFMutableDictionaryRef dictionary, const char* name, int32_t number) {
  ZRCFRef<CFNumberRef> item(CFNumberCreate(nullptr, kCFNumberSInt32Type, &number));
  setValue(dictionary, name, item.get());
}

}  // namespace

HBXCropPresets* HBXCropPresets::getInstance() {
  // Lives for the process, like the tools and panes that keep its pointer.
  static HBXCropPresets* const store = new HBXCropPresets(defaultUserPresetsPath());
  return store;
}

// The order matters: loading goes through rebuildCustomCategory, which takes over the internal
// entry the catalogue step made. In the reverse order, the catalogue step would throw the loaded
// sizes away.
HBXCropPresets::HBXCropPresets(const QString& userPresetsPath, QObject* parent)
    : QObject(parent), mPath(userPresetsPath) {
  buildFactoryCatalogue();
  loadUserPresets();
}

HBXCropPresets::~HBXCropPresets() = default;

void HBXCropPresets::buildFactoryCatalogue() {
  // Takes raw pointers because a braced list can only be copied from, which unique_ptr forbids.
  // Each one gets its owner here.
  auto add = [this](const char* category, std::vector<HBXCropToolData*> entries) {
    Category made{QString::fromLatin1(category), {}};
    for (HBXCropToolData* entry : entries) made.entries.emplace_back(entry);
    mCategories.push_back(std::move(made));
  };
  const auto ratio = [](const char* name, float h, float v) {
    return new HBXCropToolData(QString::fromLatin1(name), kHBXCropModeRatio, kHBXCropDimensionUnitsNone, h, v);
  };
  const auto size = [](const char* name, HBXCropDimensionUnits units, float w, float h) {
    return new HBXCropToolData(QString::fromLatin1(name), kHBXCropModeSize, units, w, h);
  };
  // The order of these calls is the order GetCategoryMap reports, and so the order of the
  // submenus.
  add(kHBXCropNoneCategoryStr, {new HBXCropToolData(QStringLiteral(kHBXCropNoneCategoryStr), kHBXCropModeNone,
                                                    kHBXCropDimensionUnitsNone, 0, 0)});
  add(kHBXCropFreeFormCategoryStr, {new HBXCropToolData(QStringLiteral(kHBXCropFreeFormCategoryStr),
                                                        kHBXCropModeFreeForm, kHBXCropDimensionUnitsNone, 0, 0)});
  // "Original Ratio" takes the photo's size once a crop tool tells the store (SetSourceSize).
  add(kHBXCropRatioCategoryStr,
      {ratio(kHBXCropOrigAspectRatioStr, 0, 0), ratio("1 x 1", 1, 1), ratio("2 x 3", 2, 3), ratio("3 x 4", 3, 4),
       ratio("4 x 5", 4, 5), ratio("5 x 7", 5, 7), ratio("16 x 9", 16, 9), ratio("16 x 10", 16, 10)});
  const HBXCropDimensionUnits in = kHBXCropDimensionUnitsInches;
  const HBXCropDimensionUnits cm = kHBXCropDimensionUnitsCentimeters;
  add("Inches", {size("4 x 6 in", in, 4, 6), size("5 x 7 in", in, 5, 7), size("8 x 10 in", in, 8, 10),
                 size("8.5 x 11 in", in, 8.5f, 11), size("11 x 14 in", in, 11, 14), size("13 x 19 in", in, 13, 19),
                 size("16 x 20 in", in, 16, 20)});
  add("Centimeters", {size("9 x 13 cm", cm, 9, 13), size("10 x 15 cm", cm, 10, 15), size("13 x 18 cm", cm, 13, 18),
                      size("20 x 25 cm", cm, 20, 25), size("21 x 29.7 cm", cm, 21, 29.7f),
                      size("30 x 40 cm", cm, 30, 40)});
  // With no sizes yet, the custom category starts with just its two fixed entries.
  rebuildCustomCategory({});
}

// Lays the category out as the sizes, the manage entry and the internal entry. Two sizes A and B
// give A at 0, B at 1, manage at 2 and internal at 3. Other code finds the internal entry by its
// last place, so nothing may be appended after it. The internal object itself survives the
// rebuild, so pointers to it stay valid; pointers to the earlier sizes do not.
void HBXCropPresets::rebuildCustomCategory(std::vector<std::unique_ptr<HBXCropToolData>> sizes) {
  Category* custom = find(QStringLiteral(kHBXCropCustomCategoryStr));
  if (!custom) {
    mCategories.push_back(Category{QStringLiteral(kHBXCropCustomCategoryStr), {}});
    custom = &mCategories.back();
  }
  // Keep what the user typed in the internal entry across a change of the sizes.
  std::unique_ptr<HBXCropToolData> internal;
  // Moved out before the list is replaced, since the assignment below destroys what is still in
  // it.
  if (!custom->entries.empty()) internal = std::move(custom->entries.back());
  if (!internal)
    internal = std::make_unique<HBXCropToolData>(QStringLiteral(kHBXCropInternalCustomSizesStr), kHBXCropModeSize,
                                                 kHBXCropDimensionUnitsInches, 0, 0);
  custom->entries = std::move(sizes);
  custom->entries.push_back(std::make_unique<HBXCropToolData>(QStringLiteral(kHBXCropManageCustomSizesStr),
                                                              kHBXCropModeNone, kHBXCropDimensionUnitsNone, 0, 0));
  custom->entries.push_back(std::move(internal));
}

// Null for an unknown category. The pointer leads into mCategories, and adding a category may
// invalidate it.
HBXCropPresets::Category* HBXCropPresets::find(const QString& category) {
  for (Category& c : mCategories)
    if (c.name == category) return &c;
  return nullptr;
}

const HBXCropPresets::Category* HBXCropPresets::find(const QString& category) const {
  for (const Category& c : mCategories)
    if (c.name == category) return &c;
  return nullptr;
}

void HBXCropPresets::loadUserPresets() {
  if (mPath.isEmpty()) return;
  QFile file(mPath);
  // No file is the normal state until the user first saves sizes, so it is not logged.
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return;
  }
  std::vector<std::unique_ptr<HBXCropToolData>> sizes;
  // A refused file is logged where it was found and left on disk untouched.
  if (ParseUserPresets(file.readAll(), sizes) != kZRNoErr) return;
  rebuildCustomCategory(std::move(sizes));
}

// Accepts the file entirely or not at all: the first bad entry empties sizes and returns an error,
// so a caller never sees half a list.
int32_t HBXCropPresets::ParseUserPresets(const QByteArray& bytes,
                                         std::vector<std::unique_ptr<HBXCropToolData>>& sizes) {
  sizes.clear();
  ZRCFRef<CFDataRef> data(
      CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), CFIndex(bytes.size())));
  ZRCFRef<CFPropertyListRef> list(
      data ? CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr) : nullptr);
  auto refuse = [&sizes]() {
    sizes.clear();
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  };
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) return refuse();
  const auto root = static_cast<CFDictionaryRef>(list.get());
  double version = 0;
  if (!numberValue(root, "Version", version) || version != kFileVersion) return refuse();
  // The array and its items are borrowed from the parsed list, which must stay alive until the
  // loop ends.
  const void* array = value(root, "CustomSizes");
  if (!array || CFGetTypeID(array) != CFArrayGetTypeID()) return refuse();
  const auto entries = static_cast<CFArrayRef>(array);
  for (CFIndex i = 0; i < CFArrayGetCount(entries); ++i) {
    const void* item = CFArrayGetValueAtIndex(entries, i);
    if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) return refuse();
    const auto entry = static_cast<CFDictionaryRef>(item);
    const void* name = value(entry, "Name");
    double width = 0, height = 0, units = 0;
    if (!name || CFGetTypeID(name) != CFStringGetTypeID() || !numberValue(entry, "Width", width) ||
        !numberValue(entry, "Height", height) || !numberValue(entry, "Units", units))
      return refuse();
    // Checked before the cast, because converting a double that the target type cannot hold is
    // undefined. 2.5 fails the first test, as does NaN, and 1e9 fails the second. Whole numbers
    // that name no unit pass here and are refused by isValidSize.
    if (units != std::floor(units) || std::fabs(units) > 1e6) return refuse();
    auto preset = std::make_unique<HBXCropToolData>(HBXQString(static_cast<CFStringRef>(name)), kHBXCropModeSize,
                                                    HBXCropDimensionUnits(units), float(width), float(height));
    // float(width) of a huge double is infinite, which the check refuses.
    if (!isValidSize(*preset)) return refuse();
    sizes.push_back(std::move(preset));
  }
  return kZRNoErr;
}

// An empty result means failure, since even a list without sizes serializes to some bytes.
// SaveUserPresets relies on that.
QByteArray HBXCropPresets::SerializeUserPresets(const std::vector<std::unique_ptr<HBXCropToolData>>& sizes) {
  ZRCFRef<CFMutableDictionaryRef> root(
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  ZRCFRef<CFMutableArrayRef> entries(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  if (!root || !entries) return QByteArray();
  setInteger(root.get(), "Version", kFileVersion);
  for (const auto& size : sizes) {
    ZRCFRef<CFMutableDictionaryRef> entry(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    ZRCFRef<CFStringRef> name(HBXCreateCFString(size->presetName()));
    if (!entry || !name) return QByteArray();
    setValue(entry.get(), "Name", name.get());
    // Widening float to double is exact, so narrowing the same number on loading restores the same
    // float.
    setNumber(entry.get(), "Width", size->horizontalValue());
    setNumber(entry.get(), "Height", size->verticalValue());
    // The unit is stored as its enum number, so renumbering the enum would change the meaning of
    // files already saved.
    setInteger(entry.get(), "Units", size->dimensionUnits());
    CFArrayAppendValue(entries.get(), entry.get());
  }
  setValue(root.get(), "CustomSizes", entries.get());
  ZRCFRef<CFDataRef> data(CFPropertyListCreateData(nullptr, root.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  if (!data) return QByteArray();
  // Copies the bytes, as the CFData is released on return.
  return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data.get())), int(CFDataGetLength(data.get())));
}

// Invalid sizes are logged and dropped while the rest are saved. The catalogue is updated and the
// signal sent before the file is written, so on a write error the new sizes still apply for this
// session and the code tells the caller.
int32_t HBXCropPresets::SaveUserPresets(const std::vector<HBXCropToolData*>& presets) {
  std::vector<std::unique_ptr<HBXCropToolData>> sizes;
  for (const HBXCropToolData* preset : presets) {
    // A size the file could not hold would make the whole file refused on the next start.
    if (!preset || !isValidSize(*preset)) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      continue;
    }
    sizes.emplace_back(preset->copy());
  }
  // Must run before the next line moves the sizes away.
  const QByteArray bytes = SerializeUserPresets(sizes);
  rebuildCustomCategory(std::move(sizes));
  // The saved user preset may have moved with the sizes.
  if (mHasSaved && mSavedCategory == QStringLiteral(kHBXCropCustomCategoryStr)) mHasSaved = false;
  emit UpdatePresets();
  if (mPath.isEmpty()) return kZRNoErr;
  if (bytes.isEmpty()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // The folder may not exist at the first save.
  QDir().mkpath(QFileInfo(mPath).absolutePath());
  // Held in a variable so that the pointer passed below stays valid during the call.
  const QByteArray target = QFile::encodeName(mPath);
  return CBaseSafeFileReplace::ReplaceContents(target.constData(), bytes.constData(), size_t(bytes.size()));
}

// For the custom category an index out of range falls back to the internal entry, and both
// arguments are rewritten to its position: with two sizes, index -1 becomes 3. Elsewhere an
// unknown category or a bad index gives null.
HBXCropToolData* HBXCropPresets::GetPreset(QString& category, int& index) {
  Category* found = find(category);
  if (found && category == QStringLiteral(kHBXCropCustomCategoryStr) &&
      (index < 0 || index >= int(found->entries.size())))
    return GetInternalCustomPreset(category, index);
  if (!found || index < 0 || index >= int(found->entries.size())) return nullptr;
  return found->entries[size_t(index)].get();
}

// Works on copies, so the fallback in GetPreset cannot change the caller's arguments.
HBXCropToolData* HBXCropPresets::GetPresetData(const QString& category, int index) {
  QString c = category;
  int i = index;
  return GetPreset(c, i);
}

// Names are listed in entry order, fixed custom entries included, so a name's position is the
// index GetPreset expects.
HBXCropPresets::CategoryMap HBXCropPresets::GetCategoryMap() const {
  CategoryMap map;
  for (const Category& c : mCategories) {
    std::vector<QString> names;
    for (const auto& entry : c.entries) names.push_back(entry->presetName());
    map.emplace_back(c.name, std::move(names));
  }
  return map;
}

// The pointers are borrowed, and those to custom sizes must not be kept across a save. An unknown
// category gives an empty list.
std::vector<HBXCropToolData*> HBXCropPresets::GetPresetsForCategory(const QString& category) const {
  std::vector<HBXCropToolData*> entries;
  if (const Category* found = find(category))
    for (const auto& entry : found->entries) entries.push_back(entry.get());
  return entries;
}

// Both arguments are outputs; what they held is ignored. It relies on the constructor having made
// the custom category, which is never empty afterwards.
HBXCropToolData* HBXCropPresets::GetInternalCustomPreset(QString& category, int& index) {
  Category* custom = find(QStringLiteral(kHBXCropCustomCategoryStr));
  category = QStringLiteral(kHBXCropCustomCategoryStr);
  index = int(custom->entries.size()) - 1;
  return custom->entries.back().get();
}

// The name alone is not enough, because a user may give a size the same name. Such a size has the
// size mode, whereas the manage entry has none.
bool HBXCropPresets::IsManageSizePreset(const QString& category, int index) const {
  const Category* found = find(category);
  if (!found || index < 0 || index >= int(found->entries.size())) return false;
  return found->entries[size_t(index)]->presetName() == QStringLiteral(kHBXCropManageCustomSizesStr) &&
         found->entries[size_t(index)]->cropMode() == kHBXCropModeNone &&
         category == QStringLiteral(kHBXCropCustomCategoryStr);
}

// Remembers the first entry with the given name. The size arguments count only for the internal
// entry; other presets keep their own values. An unknown category changes nothing, nor does an
// unknown name outside the custom category.
void HBXCropPresets::SetCurrentPreset(const QString& category, const QString& name, HBXCropDimensionUnits units,
                                      float width, float height) {
  Category* found = find(category);
  if (!found) return;
  for (size_t i = 0; i < found->entries.size(); ++i) {
    if (found->entries[i]->presetName() != name) continue;
    // Recognized by place as well as category, so a user's size that shares its name is not
    // overwritten.
    const bool internal = category == QStringLiteral(kHBXCropCustomCategoryStr) && i + 1 == found->entries.size();
    // Values that cannot be used leave the earlier ones in place, but the entry is still
    // remembered as the choice.
    if (internal && isKnownSizeUnit(units) && width > 0 && height > 0) {
      found->entries[i]->setDimensionUnits(units);
      found->entries[i]->setHorizontalValue(width);
      found->entries[i]->setVerticalValue(height);
    }
    mHasSaved = true;
    mSavedCategory = category;
    mSavedIndex = int(i);
    return;
  }
  // No custom entry has this name, for instance because that size was deleted. Its measurements
  // are kept in the internal entry, which becomes the saved choice.
  if (category == QStringLiteral(kHBXCropCustomCategoryStr) && isKnownSizeUnit(units) && width > 0 && height > 0) {
    QString c;
    int index = -1;
    HBXCropToolData* internal = GetInternalCustomPreset(c, index);
    internal->setDimensionUnits(units);
    internal->setHorizontalValue(width);
    internal->setVerticalValue(height);
    mHasSaved = true;
    mSavedCategory = c;
    mSavedIndex = index;
  }
}

// The outputs are left untouched when nothing is saved.
bool HBXCropPresets::GetSavedUserPreset(QString& category, int& index) const {
  if (!mHasSaved) return false;
  category = mSavedCategory;
  index = mSavedIndex;
  return true;
}

void HBXCropPresets::SetSourceSize(float width, float height, HBXCropDimensionUnits units) {
  // Written as negated comparisons so that NaN is turned away too.
  if (!(width > 0) || !(height > 0)) return;
  mHasSourceSize = true;
  (void)units;  // a ratio has no unit
  // The original ratio must stay first in its category, because it is found by index 0. A photo of
  // 6000 by 4000 is stored with just those numbers, which as a ratio equal 3 to 2.
  HBXCropToolData* original = GetPresetData(QStringLiteral(kHBXCropRatioCategoryStr), 0);
  if (original) {
    original->setHorizontalValue(width);
    original->setVerticalValue(height);
  }
}

// Forgets the choice and the flag for the source size, but leaves the presets' own values as they
// are.
void HBXCropPresets::ResetToolState() {
  mHasSaved = false;
  mSavedCategory.clear();
  mSavedIndex = -1;
  mHasSourceSize = false;
}

// The key itself is the source text and comes back unchanged when no translation is installed, as
// with a name the user typed.
QString HBXCropPresets::GetPresetName(const QString& key) {
  const QByteArray text = key.toUtf8();
  return QCoreApplication::translate("HBXCropPresets", text.constData());
}

QString HBXCropPresets::GetDimensionUnitName(HBXCropDimensionUnits units) {
  const auto& names = HBXCropDimensionUnitNames();
  const auto found = names.find(units);
  return found == names.end() ? QString() : found->second;
}

// The none unit is left out, so the dialog cannot offer it.
void HBXCropPresets::GetDimensionUnitNames(std::vector<QString>& names) {
  names.clear();
  for (const auto& [units, name] : HBXCropDimensionUnitNames())
    if (units != kHBXCropDimensionUnitsNone) names.push_back(name);
}

// Matching is exact, including case: "cm" gives centimeters, while "CM" gives none, and a size
// with that unit is refused on saving.
HBXCropDimensionUnits HBXCropPresets::GetDimensionUnitFromName(const QString& name) {
  for (const auto& [units, text] : HBXCropDimensionUnitNames())
    if (units != kHBXCropDimensionUnitsNone && text == name) return units;
  return kHBXCropDimensionUnitsNone;
}
