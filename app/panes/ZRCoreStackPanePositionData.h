// ZRCoreStackPanePositionData: the second base of the pane with a combo of built-in
// graduated-filter positions (the Photo Filter pane): 24 presets named by the side the
// filter lies on (Bottom, Left, Right, Top: angle 90, 180, 0, -90), the part it covers
// (Half, Third, Two Thirds: distance 0, 0.35, -0.35) and how fast it fades (Fast, Slow:
// transition 0.05, 0.15), in alphabetical order.
//
// Filling and looking up work as for the toner presets (ZRCoreStackPaneColorData): one
// entry per readable preset file with its record as data, no signal while filling, entry 0
// current; the first entry equal in all three fields (the angle as an integer, the others
// exact) answers a look-up. Distance and transition are stored as whole percentages.
// Main thread.
#pragma once

#include <CoreFoundation/CFDictionary.h>

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

#include <stdint.h>

class MavrelComboBox;

class ZRCoreStackPanePositionData {
 public:
  struct PositionData {
    int32_t angle = 0;
    float distance = 0.0f;
    float transition = 0.0f;

    bool operator==(const PositionData& other) const {
      return angle == other.angle && distance == other.distance && transition == other.transition;
    }
    bool operator!=(const PositionData& other) const { return !(*this == other); }
  };
  using KeyToDisplayNameMap = QList<QPair<QString, QString>>;

  static const QString kPositionResourceUrlPrefix;  // "PhotoFilterPresets"
  static const KeyToDisplayNameMap kPositionKeyToDisplayNameMap;

  ZRCoreStackPanePositionData();
  virtual ~ZRCoreStackPanePositionData();

  virtual MavrelComboBox* positionComboBox() const = 0;
  virtual QString resourceUrlPrefix() const;
  virtual KeyToDisplayNameMap positionKeyToDisplayNameMap();

  void populateComboBoxPositionData();
  void populatePositionComboBox(MavrelComboBox* box);
  void releaseComboBoxPositionData();
  static void releasePositionComboBox(MavrelComboBox* box);
  int indexOfPositionData(const PositionData& data);
  static int indexOfPositionData(MavrelComboBox* box, const PositionData& data);

  // A preset file's record (missing keys read as 0): false for no dictionary.
  static bool positionDataFromPreset(CFDictionaryRef preset, PositionData& data);
};

Q_DECLARE_METATYPE(ZRCoreStackPanePositionData::PositionData)
