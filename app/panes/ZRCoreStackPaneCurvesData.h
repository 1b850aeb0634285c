// ZRCoreStackPaneCurvesData: the second base of the panes with a combo of built-in curve
// styles (Cross Process: its 6 cross-process styles; Lens Flare and Vintage: the 10 curve
// styles). A style is four tone curves: composite, red, green and blue.
//
// Filling the combo reads every style of the pane's map from its resources
// (ZRCoreStackPanePresetFile) in key order (QMap: "Blue" before "Blue Strong", "Slurpee"
// before "Split Pea"): the display name as the entry's text, the icon, and as the entry's
// data (Qt::UserRole) a CurvesData holding four new curves (210 samples, 11 slots), one
// per channel, read from the file's "curveComposite", "curveRed", "curveGreen" and
// "curveBlue". A style whose file is missing, does not read or lacks a channel is left
// out. The entry owns its curves (one reference each) until the combo is released, which
// drops them and the data; a combo is released before it is filled again. Filling emits
// none of the combo's signals and leaves entry 0 current.
//
// Looking curves up finds the first entry whose four curves each equal
// (ZRBezierCurve::operator==) the given curve of the same channel; an entry without
// curves, or a record with a curve missing, matches nothing. Main thread.
#pragma once

#include <ZRCore/ZRBezierCurve.h>

#include <CoreFoundation/CFDictionary.h>

#include <QMap>
#include <QMetaType>
#include <QString>

class MavrelComboBox;

class ZRCoreStackPaneCurvesData {
 public:
  // Copying copies the pointers and takes no reference: a record read from an entry
  // borrows the entry's curves.
  struct CurvesData {
    ZRBezierCurve* curveComposite = nullptr;
    ZRBezierCurve* curveRed = nullptr;
    ZRBezierCurve* curveGreen = nullptr;
    ZRBezierCurve* curveBlue = nullptr;

    // The curve of a channel (0 composite, 1 red, 2 green, 3 blue), or null.
    ZRBezierCurve* curve(ZRBezierCurveType type) const;
    bool isComplete() const { return curveComposite && curveRed && curveGreen && curveBlue; }
  };
  using KeyToDisplayNameMap = QMap<QString, QString>;

  static const QString kCurvesResourceUrlPrefix;        // "CurvesStylePresets"
  static const QString kCrossProcessResourceUrlPrefix;  // "CrossProcessStylePresets"
  static const KeyToDisplayNameMap kCurvesKeyToDisplayNameMap;
  static const KeyToDisplayNameMap kCrossProcessKeyToDisplayNameMap;

  ZRCoreStackPaneCurvesData();
  virtual ~ZRCoreStackPaneCurvesData();

  virtual MavrelComboBox* curvesComboBox() const = 0;
  virtual QString resourceUrlPrefix() const;
  virtual KeyToDisplayNameMap curvesKeyToDisplayNameMap();

  void populateComboBoxCurvesData();
  void populateCurvesComboBox(MavrelComboBox* box);
  void releaseComboBoxCurvesData();
  static void releaseCurvesComboBox(MavrelComboBox* box);
  int indexOfCurvesData(const CurvesData& data);
  static int indexOfCurvesData(MavrelComboBox* box, const CurvesData& data);
  // The record an entry carries (borrowed curves), or an empty one.
  static CurvesData curvesDataAt(MavrelComboBox* box, int index);

  // A preset file's four curves, each +1 in `data`: false (nothing made) unless the
  // dictionary holds all four channels.
  static bool curvesDataFromPreset(CFDictionaryRef preset, CurvesData& data);
  // Drops the record's curves (one reference each) and clears it.
  static void releaseCurvesData(CurvesData& data);
};

Q_DECLARE_METATYPE(ZRCoreStackPaneCurvesData::CurvesData)
