/*
 * Fills a combo with toner presets and finds the entry that matches a given set of values. The
 * keys and the resource folder come from two virtual methods, which have to agree: each key is
 * looked up in that folder for its values and its icon. The values travel as a ColorData record
 * inside the entry, and lookup compares these records, not the visible texts. Releasing the
 * combo's data removes the records, so lookups find nothing until the combo is filled again.
 */
#include "ZRCoreStackPaneColorData.h"

#include "ZRCoreStackPanePresetFile.h"

#include <ZRWidgets/MavrelComboBox.h>

#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVariant>

namespace {

// Pairs each key with its translation and keeps the order given, which becomes the order of the
// combo. The key itself stays untranslated because it is also used to find the preset's resources.
ZRCoreStackPaneColorData::KeyToDisplayNameMap translated(std::initializer_list<const char*> keys) {
  ZRCoreStackPaneColorData::KeyToDisplayNameMap map;
  for (const char* key : keys)
    map.append({QString::fromLatin1(key), QCoreApplication::translate("ZRCoreStackPaneColorData", key)});
  return map;
}

// Returns the type's id only so that the call can initialize a static variable.
int registerMetaType() { return qRegisterMetaType<ZRCoreStackPaneColorData::ColorData>("ZRCoreStackPaneColorData::ColorData"); }

}  // namespace

const QString ZRCoreStackPaneColorData::kColorResourceUrlPrefix = QStringLiteral("AntiqueStylePresets");
const QString ZRCoreStackPaneColorData::kBWTonerTypeResourceUrlPrefix = QStringLiteral("BWTonerStylePresets");

// QT_TRANSLATE_NOOP leaves the literal as it is and marks it for the translation tools. The
// context must equal the one passed to translate() in translated(), or the lookup falls back to
// the key.
const ZRCoreStackPaneColorData::KeyToDisplayNameMap ZRCoreStackPaneColorData::kColorKeyToDisplayNameMap = translated({
    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Athens"),   QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Berlin"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Cairo"),    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Delhi"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Istanbul"), QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Kiev"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "London"),   QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Marseille"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Moscow"),   QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "New York"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Paris"),    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Stockholm"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Yalta"),
});

// "None" first, the others alphabetical ("Gold & Iron Blue" and "Gold & Selenium" ahead of
// "Gold").
const ZRCoreStackPaneColorData::KeyToDisplayNameMap ZRCoreStackPaneColorData::kBWToneTypeKeyToDisplayNameMap =
    translated({
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "None"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Antique Ambrotype"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Antique Grayed"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Antique Lavender Cream"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Antique Yellow"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Black Tea 1"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Black Tea 2"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Black Tea 3"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Coffee 1"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Coffee 2"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Coffee 3"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Copper 1"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Copper 2"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Copper 3"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Cyanotype 1"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Cyanotype 2"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Cyanotype 3"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Gold & Iron Blue"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Gold & Selenium"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Gold"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Iron Blue 1"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Iron Blue 2"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Iron Blue 3"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Iron Blue 4"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Selenium 1"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Selenium 2"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Selenium 3"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Sepia 1"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Sepia 2"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneColorData", "Sepia 3"),
    });

// Lookup rests on this comparison: a field added to the record has to be compared here too, or
// presets that differ only in that field would count as the same.
bool ZRCoreStackPaneColorData::ColorData::operator==(const ColorData& other) const {
  return balance == other.balance && highlightAmount == other.highlightAmount &&
         highlightColor == other.highlightColor && shadowAmount == other.shadowAmount &&
         shadowColor == other.shadowColor;
}

ZRCoreStackPaneColorData::ZRCoreStackPaneColorData() {
  // The function-local static makes the registration run once, with the first object built,
  // however many panes follow.
  static const int registered = registerMetaType();
  (void)registered;
}

ZRCoreStackPaneColorData::~ZRCoreStackPaneColorData() = default;

// The default folder belongs to the default key list below; a class that overrides one normally
// needs to override the other, since the keys are resolved inside this folder.
QString ZRCoreStackPaneColorData::resourceUrlPrefix() const { return kColorResourceUrlPrefix; }

ZRCoreStackPaneColorData::KeyToDisplayNameMap ZRCoreStackPaneColorData::colorKeyToDisplayNameMap() {
  return kColorKeyToDisplayNameMap;
}

bool ZRCoreStackPaneColorData::colorDataFromPreset(CFDictionaryRef preset, ColorData& data) {
  if (!preset) return false;
  // Neither colour dictionary is released here. They are used only during this call, while the
  // caller still holds the preset.
  CFDictionaryRef highlight = ZRUtilsCFDictionaryGetCFDictionary(preset, CFSTR("highlightColor"));
  CFDictionaryRef shadow = ZRUtilsCFDictionaryGetCFDictionary(preset, CFSTR("shadowColor"));
  if (!highlight || !shadow) return false;
  // Values are gathered in a local record and copied out at the end, so a rejected preset never
  // leaves the caller with half of it.
  ColorData read;
  // A stored balance of 25 becomes 25.0f / 100.0f = 0.25; the two amounts are scaled the same way.
  read.balance = static_cast<float>(ZRUtilsCFDictionaryGetValueInt(preset, CFSTR("balance"))) / 100.0f;
  read.highlightAmount = static_cast<float>(ZRUtilsCFDictionaryGetValueInt(preset, CFSTR("highlightAmount"))) / 100.0f;
  read.shadowAmount = static_cast<float>(ZRUtilsCFDictionaryGetValueInt(preset, CFSTR("shadowAmount"))) / 100.0f;
  // Read only: the colours take the components and leave the dictionaries as they are.
  read.highlightColor.initWithPresetData(const_cast<CFMutableDictionaryRef>(highlight));
  read.shadowColor.initWithPresetData(const_cast<CFMutableDictionaryRef>(shadow));
  data = read;
  return true;
}

void ZRCoreStackPaneColorData::populateComboBoxColorData() { populateColorComboBox(colorComboBox()); }

// Takes the box as a parameter, so it can fill one other than colorComboBox(), still with this
// object's folder and keys. A null box is ignored.
void ZRCoreStackPaneColorData::populateColorComboBox(MavrelComboBox* box) {
  if (!box) return;
  // Clearing, adding the first entry and setting the current index can each change the selection;
  // blocked signals keep listeners from taking that for a user's choice.
  const QSignalBlocker blocker(box);
  box->clear();
  const KeyToDisplayNameMap presets = colorKeyToDisplayNameMap();
  // Room for the whole list without scrolling: 13 keys give 13 visible rows. The count is taken
  // before unreadable presets are dropped, so it is an upper limit.
  box->setMaxVisibleItems(presets.size());
  box->setIconSize(QSize(16, 16));
  const QString folder = resourceUrlPrefix();
  for (const auto& preset : presets) {
    // The dictionary is owned here and released before the test on `read`, so a skipped preset
    // does not leak it. A null dictionary makes the read fail and ends in the same skip.
    CFDictionaryRef values = ZRCoreStackPanePresetFile::createDictionary(folder, preset.first);
    ColorData data;
    const bool read = colorDataFromPreset(values, data);
    if (values) CFRelease(values);
    if (!read) continue;  // no entry without its values
    box->addItem(ZRCoreStackPanePresetFile::icon(folder, preset.first), preset.second, QVariant::fromValue(data));
  }
  // Comes after the loop, when all entries are in the box.
  box->adjustMinimumViewWidth();
  // With no readable preset the box is empty, and -1 leaves it without a current entry.
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void ZRCoreStackPaneColorData::releaseComboBoxColorData() { releaseColorComboBox(colorComboBox()); }

// Only the records go; texts, icons and the current index stay. Signals are blocked because
// nothing visible changes.
void ZRCoreStackPaneColorData::releaseColorComboBox(MavrelComboBox* box) {
  if (!box) return;
  const QSignalBlocker blocker(box);
  for (int i = 0; i < box->count(); ++i) box->setItemData(i, QVariant(), Qt::UserRole);
}

int ZRCoreStackPaneColorData::indexOfColorData(const ColorData& data) { return indexOfColorData(colorComboBox(), data); }

// Gives the index of the first match, or -1 for a null box or no match.
int ZRCoreStackPaneColorData::indexOfColorData(MavrelComboBox* box, const ColorData& data) {
  if (!box) return -1;
  for (int i = 0; i < box->count(); ++i) {
    const QVariant entry = box->itemData(i, Qt::UserRole);
    // The type is checked first because value() on a variant that does not hold a record yields a
    // default ColorData, which could equal the one looked for.
    if (entry.userType() == qMetaTypeId<ColorData>() && entry.value<ColorData>() == data)
      return i;
  }
  return -1;
}
