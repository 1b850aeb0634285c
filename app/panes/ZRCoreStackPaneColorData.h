// ZRCoreStackPaneColorData: the second base of the panes with a combo of built-in toner
// presets (the effects Black & White pane's 30 black-and-white toners, the Antique pane's
// 13). A toner preset is a highlight and a shadow colour, each with an amount, and the
// balance between them.
//
// Filling the combo reads every preset of the pane's list from its resources
// (ZRCoreStackPanePresetFile), in list order: the display name as the entry's text, the
// icon, and the preset's record as the entry's data (Qt::UserRole). Amounts and balance
// are stored as whole percentages and read as percentage / 100; the colours through
// ZRColor's preset data. A preset whose file is missing, does not read, or lacks one of
// its two colours is left out. Filling clears the combo first, emits none of its signals
// and leaves entry 0 current.
//
// Looking a record up finds the first entry whose record equals it in all five fields
// (exact float comparison: values read from the same file are equal); an entry without a
// record matches nothing. Main thread.
#pragma once

#include <ZRCore/ZRColor.h>

#include <CoreFoundation/CFDictionary.h>

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

class MavrelComboBox;

class ZRCoreStackPaneColorData {
 public:
  struct ColorData {
    float balance = 0.0f;
    float highlightAmount = 0.0f;
    ZRColor highlightColor;
    float shadowAmount = 0.0f;
    ZRColor shadowColor;

    bool operator==(const ColorData& other) const;
    bool operator!=(const ColorData& other) const { return !(*this == other); }
  };
  // (key, display name) in list order.
  using KeyToDisplayNameMap = QList<QPair<QString, QString>>;

  static const QString kColorResourceUrlPrefix;        // "AntiqueStylePresets"
  static const QString kBWTonerTypeResourceUrlPrefix;  // "BWTonerStylePresets"
  static const KeyToDisplayNameMap kColorKeyToDisplayNameMap;
  static const KeyToDisplayNameMap kBWToneTypeKeyToDisplayNameMap;

  ZRCoreStackPaneColorData();
  virtual ~ZRCoreStackPaneColorData();

  virtual MavrelComboBox* colorComboBox() const = 0;
  virtual QString resourceUrlPrefix() const;
  virtual KeyToDisplayNameMap colorKeyToDisplayNameMap();

  void populateComboBoxColorData();
  void populateColorComboBox(MavrelComboBox* box);
  void releaseComboBoxColorData();
  static void releaseColorComboBox(MavrelComboBox* box);
  int indexOfColorData(const ColorData& data);
  static int indexOfColorData(MavrelComboBox* box, const ColorData& data);

  // A preset file's record: false (the record untouched) unless the dictionary holds both
  // colour dictionaries.
  static bool colorDataFromPreset(CFDictionaryRef preset, ColorData& data);
};

Q_DECLARE_METATYPE(ZRCoreStackPaneColorData::ColorData)
