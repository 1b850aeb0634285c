// BRSearchCriteriaData: the vocabulary that every criteria row shares (the filter pane's
// advanced rows and the smart-album rules): the sixteen searchable field types, the file-
// type and orientation value lists, the filling of a row's choice list from what the
// catalogue knows, and the conversion of one row into search parameters.
//
// A mix-in: a row derives from its widget and from this class and hands over its four
// controls through the accessors; the class keeps no data of its own, only the catalogue it
// fills choice lists from. The three tables are built once, on first use, and never change.
// Main thread.
#pragma once

#include "KLServiceAsk.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdint.h>

#include <utility>

class MavrelDoubleLineEditBase;
class QComboBox;
class QLineEdit;
class ZRExploreSearchParams;
class ZRExploreService;

// The field types; a type's number is its place in the field-type combo plus one.
enum BRSearchFieldType : int32_t {
  kBRSearchFieldNone = 0,
  kBRSearchFieldAperture = 1,
  kBRSearchFieldAuthor = 2,
  kBRSearchFieldCamera = 3,
  kBRSearchFieldDescription = 4,
  kBRSearchFieldEverything = 5,
  kBRSearchFieldFileName = 6,
  kBRSearchFieldFilePath = 7,
  kBRSearchFieldFileType = 8,
  kBRSearchFieldFocalLength = 9,
  kBRSearchFieldHeight = 10,
  kBRSearchFieldISO = 11,
  kBRSearchFieldKeyword = 12,
  kBRSearchFieldLens = 13,
  kBRSearchFieldOrientation = 14,
  kBRSearchFieldShutterSpeed = 15,
  kBRSearchFieldWidth = 16,
};

class BRSearchCriteriaData {
 public:
  virtual ~BRSearchCriteriaData() = default;

  // The row's controls (owned by the row's form).
  virtual QComboBox* fieldTypeComboBox() const = 0;
  virtual QComboBox* optionsComboBox() const = 0;
  virtual QLineEdit* optionsLineEdit() const = 0;
  virtual MavrelDoubleLineEditBase* optionsIntLineEdit() const = 0;

  // ---- The tables -----------------------------------------------------------------------------
  // (number, display text) of the sixteen field types, in combo order.
  static QList<QPair<int32_t, QString>> getFieldTypeMap();
  // The catalogue's file-type (0 none, 1 RAW ... 7 DNG) and orientation (0 none, 1
  // landscape, 2 portrait, 3 square) codes with their texts.
  static QMap<int32_t, QString> getFileTypeMap();
  static QMap<int32_t, QString> getOrientationTypeMap();
  static bool isListField(int32_t type);
  static bool isTextField(int32_t type);
  static bool isIntegerField(int32_t type);

  // ---- The field-type combo ---------------------------------------------------------------
  void populateComboBoxFieldTypeData();
  void releaseComboBoxFieldTypeData();
  // The current item's type; 0 without one.
  int32_t getCurrentFieldType() const;
  int32_t indexOfFieldTypeData(int32_t type) const;

  // ---- The value controls ----------------------------------------------------------------------
  // Empties the three value controls and fills the choice list for the type, with every
  // control's signals blocked: preparing a row never reports a change.
  void populateLineEditComboBoxOptionsData(int32_t type);
  // The catalogue's known values fill the lists of the fields that have them (none without
  // a catalogue).
  static void populateOptionsLineEditComboBox(ZRExploreService* service, int32_t type, QLineEdit* lineEdit,
                                              MavrelDoubleLineEditBase* intEdit, QComboBox* combo);
  // Every choice's number becomes invalid; the texts stay.
  void releaseComboBoxOptionsData();
  static void setComboBoxValues(const QMap<int32_t, QString>& values, QComboBox* combo);
  static void setComboBoxValues(const QStringList& values, QComboBox* combo);
  // Each text trimmed, empty ones dropped; sorted case-sensitively with `sort`; an empty
  // text first with `blank`. Duplicates stay.
  static QStringList trimOptions(const QStringList& options, bool sort, bool blank);
  // The first item whose number equals the value; -1 when none does.
  static int32_t indexOfSearchData(const QComboBox* combo, int32_t value);
  int32_t indexOfFileTypeData(int32_t value) const;
  int32_t indexOfOrientationTypeData(int32_t value) const;
  // The number of the first entry whose text equals the text exactly; 0 when none does.
  static int32_t getFileTypeFromStr(const QString& text);
  static int32_t getOrientationTypeFromStr(const QString& text);

  // The number a number line shows: what is typed there when it reads as a number in the
  // line's range (the line takes its value only when editing ends), else its value.
  static double shownValue(const MavrelDoubleLineEditBase* edit);

  // ---- Conversion -------------------------------------------------------------------------------
  // Writes the row's criterion into `params`; false, with `params` untouched, when the
  // current field type is none of the sixteen.
  bool getSearchCriteriaParams(ZRExploreSearchParams& params) const;

 protected:
  // `catalogue` answers the catalogue a choice list is filled from (null while it is stopped).
  explicit BRSearchCriteriaData(KLServiceAsk<ZRExploreService*> catalogue) : mCatalogue(std::move(catalogue)) {}

  KLServiceAsk<ZRExploreService*> mCatalogue;
};
