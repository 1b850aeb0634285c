/*
 * Loads built-in curve styles from preset files into a combo box, finds them again by value and
 * frees them. Qt copies a record as bare pointers, so the references belong to the combo entry and
 * must be dropped by hand before the entry is cleared or refilled. Reading an entry back yields
 * borrowed curves, and an empty record stands for a bad index or an entry without curves.
 */
#include "ZRCoreStackPaneCurvesData.h"

#include "ZRCoreStackPanePresetFile.h"

#include <ZRWidgets/MavrelComboBox.h>

#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVariant>

namespace {

constexpr int32_t kSampleCount = 210;
constexpr int32_t kControlPointCount = 11;

// The untranslated key stays the map key because it also names the preset file and icon; the
// translation is just the display text.
ZRCoreStackPaneCurvesData::KeyToDisplayNameMap translated(std::initializer_list<const char*> keys) {
  ZRCoreStackPaneCurvesData::KeyToDisplayNameMap map;
  for (const char* key : keys)
    map.insert(QString::fromLatin1(key), QCoreApplication::translate("ZRCoreStackPaneCurvesData", key));
  return map;
}

}  // namespace

const QString ZRCoreStackPaneCurvesData::kCurvesResourceUrlPrefix = QStringLiteral("CurvesStylePresets");
const QString ZRCoreStackPaneCurvesData::kCrossProcessResourceUrlPrefix = QStringLiteral("CrossProcessStylePresets");

const ZRCoreStackPaneCurvesData::KeyToDisplayNameMap ZRCoreStackPaneCurvesData::kCurvesKeyToDisplayNameMap =
    translated({
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Cool"),     QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Earth"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Iris"),     QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Lavender"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Oatmeal"),  QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Ocean"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Slurpee"),  QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Split Pea"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Teal"),     QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Warm"),
    });

const ZRCoreStackPaneCurvesData::KeyToDisplayNameMap ZRCoreStackPaneCurvesData::kCrossProcessKeyToDisplayNameMap =
    translated({
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Blue"),   QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Blue Strong"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Green"),  QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Green Strong"),
        QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Yellow"), QT_TRANSLATE_NOOP("ZRCoreStackPaneCurvesData", "Yellow Strong"),
    });

ZRBezierCurve* ZRCoreStackPaneCurvesData::CurvesData::curve(ZRBezierCurveType type) const {
  switch (type) {
    case kZRBezierCurveComposite:
      return curveComposite;
    case kZRBezierCurveRed:
      return curveRed;
    case kZRBezierCurveGreen:
      return curveGreen;
    case kZRBezierCurveBlue:
      return curveBlue;
    default:
      return nullptr;
  }
}

ZRCoreStackPaneCurvesData::ZRCoreStackPaneCurvesData() {
  // The static local makes the registration run once, however many panes are constructed.
  static const int registered = qRegisterMetaType<CurvesData>("ZRCoreStackPaneCurvesData::CurvesData");
  (void)registered;
}

ZRCoreStackPaneCurvesData::~ZRCoreStackPaneCurvesData() = default;

QString ZRCoreStackPaneCurvesData::resourceUrlPrefix() const { return kCurvesResourceUrlPrefix; }

ZRCoreStackPaneCurvesData::KeyToDisplayNameMap ZRCoreStackPaneCurvesData::curvesKeyToDisplayNameMap() {
  return kCurvesKeyToDisplayNameMap;
}

// Works in two passes: the four channel dictionaries are looked up before a curve is allocated.
// With curveBlue missing, the first loop returns false at i = 3, leaving nothing to release and
// data untouched.
bool ZRCoreStackPaneCurvesData::curvesDataFromPreset(CFDictionaryRef preset, CurvesData& data) {
  if (!preset) return false;
  static const CFStringRef kChannels[4] = {CFSTR("curveComposite"), CFSTR("curveRed"), CFSTR("curveGreen"),
                                           CFSTR("curveBlue")};
  CFDictionaryRef channels[4];
  for (int i = 0; i < 4; ++i) {
    channels[i] = ZRUtilsCFDictionaryGetCFDictionary(preset, kChannels[i]);
    if (!channels[i]) return false;
  }
  ZRBezierCurve* made[4];
  for (int32_t i = 0; i < 4; ++i) {
    // The loop index doubles as the curve's channel number, so kChannels must keep the order
    // composite 0, red 1, green 2, blue 3.
    made[i] = new ZRBezierCurve(i, kSampleCount, kControlPointCount);
    // Read only: the curve takes the points and leaves the dictionary as it is.
    made[i]->initWithPresetData(const_cast<CFMutableDictionaryRef>(channels[i]));
  }
  // Earlier pointers in data are overwritten without a release, so pass an empty record.
  data.curveComposite = made[0];
  data.curveRed = made[1];
  data.curveGreen = made[2];
  data.curveBlue = made[3];
  return true;
}

// Nulling each pointer makes a second call on the same record harmless, but other copies of the
// record keep pointers whose references are gone.
void ZRCoreStackPaneCurvesData::releaseCurvesData(CurvesData& data) {
  for (ZRBezierCurve** curve : {&data.curveComposite, &data.curveRed, &data.curveGreen, &data.curveBlue}) {
    if (*curve) (*curve)->Release();
    *curve = nullptr;
  }
}

void ZRCoreStackPaneCurvesData::populateComboBoxCurvesData() { populateCurvesComboBox(curvesComboBox()); }

void ZRCoreStackPaneCurvesData::populateCurvesComboBox(MavrelComboBox* box) {
  if (!box) return;
  const QSignalBlocker blocker(box);
  // Entries of an earlier filling give their curves back first.
  releaseCurvesComboBox(box);
  box->clear();
  const KeyToDisplayNameMap styles = curvesKeyToDisplayNameMap();
  // Counts the styles in the map, so it can exceed the entries added when a style is skipped.
  box->setMaxVisibleItems(styles.size());
  box->setIconSize(QSize(16, 16));
  const QString folder = resourceUrlPrefix();
  for (auto style = styles.cbegin(); style != styles.cend(); ++style) {
    CFDictionaryRef values = ZRCoreStackPanePresetFile::createDictionary(folder, style.key());
    CurvesData data;
    const bool read = curvesDataFromPreset(values, data);
    // Released before the result is tested, so a skipped style does not leak its dictionary.
    if (values) CFRelease(values);
    if (!read) continue;
    box->addItem(ZRCoreStackPanePresetFile::icon(folder, style.key()), style.value(), QVariant::fromValue(data));
  }
  box->adjustMinimumViewWidth();
  // Index -1 covers the case where no style could be read.
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void ZRCoreStackPaneCurvesData::releaseComboBoxCurvesData() { releaseCurvesComboBox(curvesComboBox()); }

void ZRCoreStackPaneCurvesData::releaseCurvesComboBox(MavrelComboBox* box) {
  if (!box) return;
  const QSignalBlocker blocker(box);
  for (int i = 0; i < box->count(); ++i) {
    CurvesData data = curvesDataAt(box, i);
    releaseCurvesData(data);
    // releaseCurvesData nulls just the local copy, so the entry's own data is reset here. Without
    // this, the entry would keep pointers to released curves, and another release would drop them
    // twice.
    box->setItemData(i, QVariant(), Qt::UserRole);
  }
}

ZRCoreStackPaneCurvesData::CurvesData ZRCoreStackPaneCurvesData::curvesDataAt(MavrelComboBox* box, int index) {
  // An index of -1, as from a combo with no selection, gives an empty record, which callers detect
  // with isComplete.
  if (!box || index < 0 || index >= box->count()) return CurvesData();
  const QVariant entry = box->itemData(index, Qt::UserRole);
  // The type check turns an entry whose data was reset, or holds something else, into an empty
  // record.
  return entry.userType() == qMetaTypeId<CurvesData>() ? entry.value<CurvesData>() : CurvesData();
}

int ZRCoreStackPaneCurvesData::indexOfCurvesData(const CurvesData& data) {
  return indexOfCurvesData(curvesComboBox(), data);
}

int ZRCoreStackPaneCurvesData::indexOfCurvesData(MavrelComboBox* box, const CurvesData& data) {
  // An incomplete record is refused here because the comparison below dereferences the curves of
  // both sides.
  if (!box || !data.isComplete()) return -1;
  for (int i = 0; i < box->count(); ++i) {
    const CurvesData entry = curvesDataAt(box, i);
    if (!entry.isComplete()) continue;
    bool equal = true;
    // Stops at the first channel that differs: if composite matches and red does not, green and
    // blue are not compared and the search moves to the next entry.
    for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue && equal; ++type)
      equal = *entry.curve(type) == *data.curve(type);
    if (equal) return i;
  }
  return -1;
}
