/*
 * Fills a combo with the built-in positions and finds an entry again by its values. The key list
 * is turned once into pairs of key and display name; filling then reads each key's preset file,
 * converts its record and stores that record as the entry's user data. Look-ups compare the stored
 * records and not the texts, so they find an entry only between a populate and the matching
 * release. A subclass supplies the combo and may replace the folder and the key list through the
 * virtual methods.
 */
#include "ZRCoreStackPanePositionData.h"

#include "ZRCoreStackPanePresetFile.h"

#include <ZRWidgets/MavrelComboBox.h>

#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVariant>

namespace {

// Side, portion and speed, in the list's alphabetical order.
ZRCoreStackPanePositionData::KeyToDisplayNameMap makePositions() {
  static const char* const kKeys[] = {
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Bottom Half Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Bottom Half Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Bottom Third Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Bottom Third Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Bottom Two Thirds Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Bottom Two Thirds Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Left Half Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Left Half Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Left Third Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Left Third Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Left Two Thirds Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Left Two Thirds Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Right Half Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Right Half Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Right Third Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Right Third Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Right Two Thirds Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Right Two Thirds Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Top Half Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Top Half Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Top Third Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Top Third Slow"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Top Two Thirds Fast"),
      QT_TRANSLATE_NOOP("ZRCoreStackPanePositionData", "Top Two Thirds Slow"),
  };
  ZRCoreStackPanePositionData::KeyToDisplayNameMap map;
  // The untranslated key stays first in the pair because it also names the preset's files; only
  // the second half is shown.
  for (const char* key : kKeys)
    map.append({QString::fromLatin1(key), QCoreApplication::translate("ZRCoreStackPanePositionData", key)});
  return map;
}

}  // namespace

const QString ZRCoreStackPanePositionData::kPositionResourceUrlPrefix = QStringLiteral("PhotoFilterPresets");
const ZRCoreStackPanePositionData::KeyToDisplayNameMap ZRCoreStackPanePositionData::kPositionKeyToDisplayNameMap =
    makePositions();

ZRCoreStackPanePositionData::ZRCoreStackPanePositionData() {
  // The function-local static runs the registration once, however many panes are constructed.
  static const int registered =
      qRegisterMetaType<PositionData>("ZRCoreStackPanePositionData::PositionData");
  (void)registered;
}

ZRCoreStackPanePositionData::~ZRCoreStackPanePositionData() = default;

QString ZRCoreStackPanePositionData::resourceUrlPrefix() const { return kPositionResourceUrlPrefix; }

ZRCoreStackPanePositionData::KeyToDisplayNameMap ZRCoreStackPanePositionData::positionKeyToDisplayNameMap() {
  return kPositionKeyToDisplayNameMap;
}

bool ZRCoreStackPanePositionData::positionDataFromPreset(CFDictionaryRef preset, PositionData& data) {
  if (!preset) return false;
  // The angle is taken as stored, while the percentages become fractions: a distance of -35 gives
  // -0.35f and a transition of 5 gives 0.05f.
  data.angle = ZRUtilsCFDictionaryGetValueInt(preset, CFSTR("angle"));
  data.distance = static_cast<float>(ZRUtilsCFDictionaryGetValueInt(preset, CFSTR("distance"))) / 100.0f;
  data.transition = static_cast<float>(ZRUtilsCFDictionaryGetValueInt(preset, CFSTR("transition"))) / 100.0f;
  return true;
}

void ZRCoreStackPanePositionData::populateComboBoxPositionData() { populatePositionComboBox(positionComboBox()); }

void ZRCoreStackPanePositionData::populatePositionComboBox(MavrelComboBox* box) {
  if (!box) return;
  // Adding the first entry to an empty combo makes it current, which would otherwise reach the
  // connected slots as if the user had chosen it.
  const QSignalBlocker blocker(box);
  box->clear();
  const KeyToDisplayNameMap presets = positionKeyToDisplayNameMap();
  box->setMaxVisibleItems(presets.size());
  box->setIconSize(QSize(16, 16));
  const QString folder = resourceUrlPrefix();
  for (const auto& preset : presets) {
    CFDictionaryRef values = ZRCoreStackPanePresetFile::createDictionary(folder, preset.first);
    PositionData data;
    const bool read = positionDataFromPreset(values, data);
    // The values are already copied into data, so the dictionary is released here for the skipped
    // presets as well as the added ones.
    if (values) CFRelease(values);
    if (!read) continue;
    box->addItem(ZRCoreStackPanePresetFile::icon(folder, preset.first), preset.second, QVariant::fromValue(data));
  }
  box->adjustMinimumViewWidth();
  // When no preset could be read the combo is empty and has no current entry.
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void ZRCoreStackPanePositionData::releaseComboBoxPositionData() { releasePositionComboBox(positionComboBox()); }

void ZRCoreStackPanePositionData::releasePositionComboBox(MavrelComboBox* box) {
  if (!box) return;
  const QSignalBlocker blocker(box);
  // The entries keep their icons and texts; only the records go, so a later look-up in this combo
  // returns -1.
  for (int i = 0; i < box->count(); ++i) box->setItemData(i, QVariant(), Qt::UserRole);
}

int ZRCoreStackPanePositionData::indexOfPositionData(const PositionData& data) {
  return indexOfPositionData(positionComboBox(), data);
}

int ZRCoreStackPanePositionData::indexOfPositionData(MavrelComboBox* box, const PositionData& data) {
  if (!box) return -1;
  for (int i = 0; i < box->count(); ++i) {
    const QVariant entry = box->itemData(i, Qt::UserRole);
    // The type is tested first because value() on an entry without a record gives a default one,
    // which would equal a search for 0, 0, 0. The exact float comparison holds for presets: 35 /
    // 100.0f is the same float as 0.35f.
    if (entry.userType() == qMetaTypeId<PositionData>() && entry.value<PositionData>() == data) return i;
  }
  return -1;
}
