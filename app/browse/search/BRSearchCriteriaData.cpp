/*
 * Fills the controls of one criteria row for a field type and turns the row into search
 * parameters. The type number travels as item data of the field-type combo: populating stores it,
 * getCurrentFieldType() reads it back and getSearchCriteriaParams() switches on it. File type and
 * orientation choices carry a number in the same way, while the other lists carry just their text.
 * A row has to be prepared for its type before its value is read, and a control the row lacks
 * reads as empty or 0.
 */
#include "BRSearchCriteriaData.h"

#include <ZRQtExplore/ZRExploreMetadataModel.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelDoubleLineEditBase.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString trCriteria(const char* text) { return QCoreApplication::translate("BRSearchCriteriaData", text); }

// The texts are translated when the table is first built and stay in that language, so the
// translator has to be installed before the first call.
const QList<QPair<int32_t, QString>>& fieldTypes() {
  static const QList<QPair<int32_t, QString>> table{
      {kBRSearchFieldAperture, trCriteria("Aperture")},
      {kBRSearchFieldAuthor, trCriteria("Author")},
      {kBRSearchFieldCamera, trCriteria("Camera")},
      {kBRSearchFieldDescription, trCriteria("Description")},
      {kBRSearchFieldEverything, trCriteria("Everything")},
      {kBRSearchFieldFileName, trCriteria("File Name")},
      {kBRSearchFieldFilePath, trCriteria("File Path")},
      {kBRSearchFieldFileType, trCriteria("File Type")},
      {kBRSearchFieldFocalLength, trCriteria("Focal Length")},
      {kBRSearchFieldHeight, trCriteria("Height in Pixels")},
      {kBRSearchFieldISO, trCriteria("ISO")},
      {kBRSearchFieldKeyword, trCriteria("Keyword")},
      {kBRSearchFieldLens, trCriteria("Lens")},
      {kBRSearchFieldOrientation, trCriteria("Orientation")},
      {kBRSearchFieldShutterSpeed, trCriteria("Shutter Speed")},
      {kBRSearchFieldWidth, trCriteria("Width in Pixels")},
  };
  return table;
}

const QMap<int32_t, QString>& fileTypes() {
  static const QMap<int32_t, QString> table{
      {ZRExploreSearchParams::kFileTypeNone, QString()},         {ZRExploreSearchParams::kFileTypeRaw, trCriteria("RAW")},
      {ZRExploreSearchParams::kFileTypeTIFF, trCriteria("TIFF")}, {ZRExploreSearchParams::kFileTypePNG, trCriteria("PNG")},
      {ZRExploreSearchParams::kFileTypeJPEG, trCriteria("JPEG")}, {ZRExploreSearchParams::kFileTypePSB, trCriteria("PSB")},
      {ZRExploreSearchParams::kFileTypePSD, trCriteria("PSD")},   {ZRExploreSearchParams::kFileTypeDNG, trCriteria("DNG")},
  };
  return table;
}

const QMap<int32_t, QString>& orientations() {
  static const QMap<int32_t, QString> table{
      {ZRExploreSearchParams::kOrientationNone, QString()},
      {ZRExploreSearchParams::kOrientationLandscape, trCriteria("Landscape")},
      {ZRExploreSearchParams::kOrientationPortrait, trCriteria("Portrait")},
      {ZRExploreSearchParams::kOrientationSquare, trCriteria("Square")},
  };
  return table;
}

// Matches the translated text, not the English source text. An empty text equals the blank entry
// and gives its number; the map runs in ascending key order, so of two equal texts the lower
// number would win.
int32_t numberOfText(const QMap<int32_t, QString>& table, const QString& text) {
  for (auto it = table.cbegin(); it != table.cend(); ++it)
    if (it.value() == text) return it.key();
  return 0;
}

// The catalogue's known values of a list field, or none for the other fields.
std::optional<QStringList> catalogueOptions(ZRExploreService* service, int32_t type, bool& sort) {
  // Stays false for aperture, ISO and shutter speed, which keep the catalogue's order: sorted as
  // text, "1600" would come before "200".
  sort = false;
  switch (type) {
    case kBRSearchFieldAperture: return service != nullptr ? service->getApertureOptions() : QStringList();
    case kBRSearchFieldISO: return service != nullptr ? service->getIsoOptions() : QStringList();
    case kBRSearchFieldShutterSpeed: return service != nullptr ? service->getShutterSpeedOptions() : QStringList();
    case kBRSearchFieldAuthor:
    case kBRSearchFieldCamera:
    case kBRSearchFieldKeyword:
    case kBRSearchFieldLens: {
      sort = true;
      QStringList values;
      ZRExploreMetadataModel* model = service != nullptr ? service->metadataModel() : nullptr;
      if (model != nullptr) {
        // The list is taken while the model reference is still held; the reference is given back
        // right after.
        values = type == kBRSearchFieldAuthor   ? model->authors()
                 : type == kBRSearchFieldCamera ? model->cameras()
                 : type == kBRSearchFieldKeyword ? model->keywords()
                                                 : model->lenses();
        model->Release();
      }
      return values;
    }
    // No value differs from an empty list: an empty list still gets a blank choice from
    // trimOptions(), while no value leaves the combo without items.
    default: return std::nullopt;
  }
}

}  // namespace

// ---- The tables -------------------------------------------------------------------------------------------

QList<QPair<int32_t, QString>> BRSearchCriteriaData::getFieldTypeMap() { return fieldTypes(); }
QMap<int32_t, QString> BRSearchCriteriaData::getFileTypeMap() { return fileTypes(); }
QMap<int32_t, QString> BRSearchCriteriaData::getOrientationTypeMap() { return orientations(); }

// This and the next two tests split the sixteen types without overlap: nine lists, five texts, two
// integers. Type 0 is in none of them. A new type needs a place in one of them, in fieldTypes()
// and in the switch of getSearchCriteriaParams().
bool BRSearchCriteriaData::isListField(int32_t type) {
  switch (type) {
    case kBRSearchFieldAperture:
    case kBRSearchFieldAuthor:
    case kBRSearchFieldCamera:
    case kBRSearchFieldFileType:
    case kBRSearchFieldISO:
    case kBRSearchFieldKeyword:
    case kBRSearchFieldLens:
    case kBRSearchFieldOrientation:
    case kBRSearchFieldShutterSpeed: return true;
    default: return false;
  }
}

bool BRSearchCriteriaData::isTextField(int32_t type) {
  switch (type) {
    case kBRSearchFieldDescription:
    case kBRSearchFieldEverything:
    case kBRSearchFieldFileName:
    case kBRSearchFieldFilePath:
    // Focal length counts as text although it is a measure: it is read from the text line and
    // handed on as typed, apart from trimming.
    case kBRSearchFieldFocalLength: return true;
    default: return false;
  }
}

bool BRSearchCriteriaData::isIntegerField(int32_t type) {
  return type == kBRSearchFieldHeight || type == kBRSearchFieldWidth;
}

// ---- The field-type combo -----------------------------------------------------------------------------

void BRSearchCriteriaData::populateComboBoxFieldTypeData() {
  QComboBox* combo = fieldTypeComboBox();
  if (combo == nullptr) return;
  // Appends to what the combo holds, so a second call without releaseComboBoxFieldTypeData() in
  // between would list each type twice. The number goes in as Qt::UserRole data, where the lookups
  // below expect it.
  for (const auto& entry : fieldTypes()) combo->addItem(entry.second, entry.first);
}

void BRSearchCriteriaData::releaseComboBoxFieldTypeData() {
  if (QComboBox* combo = fieldTypeComboBox()) combo->clear();
}

int32_t BRSearchCriteriaData::getCurrentFieldType() const {
  const QComboBox* combo = fieldTypeComboBox();
  // An item without data reads as 0 too, because an invalid QVariant converts to 0.
  return combo != nullptr && combo->currentIndex() >= 0 ? combo->currentData(Qt::UserRole).toInt() : 0;
}

int32_t BRSearchCriteriaData::indexOfFieldTypeData(int32_t type) const {
  const QComboBox* combo = fieldTypeComboBox();
  if (combo == nullptr) return -1;
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemData(i, Qt::UserRole).toInt() == type) return i;
  return -1;
}

// ---- The value controls ------------------------------------------------------------------------------------

void BRSearchCriteriaData::populateLineEditComboBoxOptionsData(int32_t type) {
  // The catalogue is asked for anew at each fill, so a row prepared after the catalogue stopped or
  // started again sees the present state.
  populateOptionsLineEditComboBox(mCatalogue(), type, optionsLineEdit(), optionsIntLineEdit(), optionsComboBox());
}

void BRSearchCriteriaData::populateOptionsLineEditComboBox(ZRExploreService* service, int32_t type,
                                                           QLineEdit* lineEdit, MavrelDoubleLineEditBase* intEdit,
                                                           QComboBox* combo) {
  // QSignalBlocker puts back each control's own blocked state.
  const QSignalBlocker blockText(lineEdit);
  const QSignalBlocker blockInt(intEdit);
  const QSignalBlocker blockCombo(combo);
  // Both lines are emptied before the combo is tested, so a row without a combo still loses the
  // value of its former type.
  if (lineEdit != nullptr) lineEdit->clear();
  if (intEdit != nullptr) intEdit->setValueAndBlockSignals(0);
  if (combo == nullptr) return;
  combo->clear();
  combo->setCurrentIndex(-1);
  if (type == kBRSearchFieldFileType) {
    setComboBoxValues(fileTypes(), combo);
  } else if (type == kBRSearchFieldOrientation) {
    setComboBoxValues(orientations(), combo);
  } else {
    bool sort = false;
    // For text and integer fields there are no options, and the combo stays as empty as the clear
    // above left it.
    if (const std::optional<QStringList> options = catalogueOptions(service, type, sort))
      setComboBoxValues(trimOptions(*options, sort, true), combo);
  }
}

void BRSearchCriteriaData::releaseComboBoxOptionsData() {
  QComboBox* combo = optionsComboBox();
  if (combo == nullptr) return;
  // Invalid data makes indexOfSearchData() pass over the item, even for the value 0. Reading the
  // current choice with toInt() then gives 0.
  for (int i = 0; i < combo->count(); ++i) combo->setItemData(i, QVariant(), Qt::UserRole);
}

void BRSearchCriteriaData::setComboBoxValues(const QMap<int32_t, QString>& values, QComboBox* combo) {
  if (combo == nullptr) return;
  combo->clear();
  // The map's key order is the display order, so the blank entry with number 0 comes first.
  for (auto it = values.cbegin(); it != values.cend(); ++it) combo->addItem(it.value(), it.key());
}

void BRSearchCriteriaData::setComboBoxValues(const QStringList& values, QComboBox* combo) {
  if (combo == nullptr) return;
  combo->clear();
  // These items get no Qt::UserRole data; their text is the value, and a search by number does not
  // find them.
  combo->addItems(values);
}

// With both flags set, {" b", "", "a", "Z"} becomes {"", "Z", "a", "b"}: the given empty text is
// dropped and a new one is put in front.
QStringList BRSearchCriteriaData::trimOptions(const QStringList& options, bool sort, bool blank) {
  QStringList cleaned;
  for (const QString& option : options) {
    // Trimming comes before the emptiness test so that a text of blanks alone is dropped too.
    const QString trimmed = option.trimmed();
    if (!trimmed.isEmpty()) cleaned.append(trimmed);
  }
  // Code-unit order: upper-case letters before lower-case ones.
  if (sort) std::sort(cleaned.begin(), cleaned.end());
  // Added last, as the loop above would have dropped it and an unsorted list would not bring it to
  // the front.
  if (blank) cleaned.prepend(QString());
  return cleaned;
}

int32_t BRSearchCriteriaData::indexOfSearchData(const QComboBox* combo, int32_t value) {
  if (combo == nullptr) return -1;
  for (int i = 0; i < combo->count(); ++i) {
    const QVariant data = combo->itemData(i, Qt::UserRole);
    // The validity test is needed because toInt() turns missing data into 0; without it a search
    // for 0 would stop at the first item that has no number.
    if (data.isValid() && !data.isNull() && data.toInt() == value) return i;
  }
  return -1;
}

int32_t BRSearchCriteriaData::indexOfFileTypeData(int32_t value) const { return indexOfSearchData(optionsComboBox(), value); }

int32_t BRSearchCriteriaData::indexOfOrientationTypeData(int32_t value) const {
  return indexOfSearchData(optionsComboBox(), value);
}

int32_t BRSearchCriteriaData::getFileTypeFromStr(const QString& text) { return numberOfText(fileTypes(), text); }

int32_t BRSearchCriteriaData::getOrientationTypeFromStr(const QString& text) {
  return numberOfText(orientations(), text);
}

double BRSearchCriteriaData::shownValue(const MavrelDoubleLineEditBase* edit) {
  if (edit == nullptr) return 0;
  // The line's own locale is tried first and the plain C form second. The order matters: with
  // German settings "1.920" means 1920, but the C form would read it as 1.92.
  const QString text = edit->text().trimmed();
  bool ok = false;
  double value = edit->locale().toDouble(text, &ok);
  if (!ok) value = text.toDouble(&ok);
  if (ok && std::isfinite(value) && value >= edit->minimum() && value <= edit->maximum()) return value;
  return edit->value();
}

// ---- Conversion ----------------------------------------------------------------------------------------

bool BRSearchCriteriaData::getSearchCriteriaParams(ZRExploreSearchParams& params) const {
  // All controls are read up front whatever the type is; the switch then picks the one that
  // belongs to it.
  const int32_t type = getCurrentFieldType();
  const QComboBox* combo = optionsComboBox();
  const QString choice = combo != nullptr ? combo->currentText() : QString();
  const int32_t choiceNumber = combo != nullptr ? combo->currentData(Qt::UserRole).toInt() : 0;
  const QLineEdit* line = optionsLineEdit();
  const QString text = line != nullptr ? line->text().trimmed() : QString();
  const MavrelDoubleLineEditBase* number = optionsIntLineEdit();
  // The fraction is cut off, not rounded: 1919.9 gives 1919. The cast relies on the line's limits
  // lying within the range of int32_t.
  const int32_t integer = static_cast<int32_t>(std::trunc(shownValue(number)));
  switch (type) {
    case kBRSearchFieldAperture: params.setAperture(choice); break;
    case kBRSearchFieldAuthor: params.setAuthor(choice); break;
    case kBRSearchFieldCamera: params.setCamera(choice); break;
    case kBRSearchFieldDescription: params.setDescription(text); break;
    case kBRSearchFieldEverything: params.setText(text); break;
    case kBRSearchFieldFileName: params.setName(text, ZRExploreSearchParams::kTextContains); break;
    case kBRSearchFieldFilePath: params.setFilePath(text, ZRExploreSearchParams::kTextContains); break;
    case kBRSearchFieldFileType:
      // File type and orientation go by number, so the result does not depend on the display
      // language; the blank choice gives 0.
      params.setFileType(choiceNumber);
      params.setChanged(true);
      break;
    case kBRSearchFieldFocalLength: params.setFocalLength(text); break;
    case kBRSearchFieldHeight: params.setHeight(integer); break;
    case kBRSearchFieldISO: params.setISO(choice); break;
    case kBRSearchFieldKeyword: params.addKeyword(choice); break;
    case kBRSearchFieldLens: params.setLens(choice); break;
    case kBRSearchFieldOrientation: params.setOrientation(choiceNumber); break;
    case kBRSearchFieldShutterSpeed: params.setShutterSpeed(choice); break;
    case kBRSearchFieldWidth: params.setWidth(integer); break;
    // Reached before any setter has run, which is what keeps the parameters untouched for an
    // unknown type or a row without a current type.
    default: return false;
  }
  return true;
}
