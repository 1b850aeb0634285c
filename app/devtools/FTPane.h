// FTPane: the parameter pane of one bundle of the filter tester's chain. Instead of a
// hand-written control map it makes one labelled control per parameter from the stack
// item's own parameter description ("FilterParams": a slider for "float" and "uint32_t",
// a check box for "bool", nothing for other types) and hands the map it built to the base
// pane, which binds the controls and makes every change one undo step. Its maximum height
// is 28 pixels per parameter (whatever its type) plus 48.
//
// The two tool check boxes are exclusive: ticking one unticks the other without its signal.
// Nothing makes them yet (addTool1, addTool2), and the mouse hooks do nothing: which tools
// a pane offers is open.
//
// Main thread.
#pragma once

#include "KLServiceAsk.h"
#include "ZRCoreStackPane.h"

#include <ZRWidgets/MavrelCheckBox.h>

#include <CoreFoundation/CFDictionary.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <stdint.h>

class MavrelCheckBox;
class QFormLayout;
class QMouseEvent;
class ZRCoreStackItem;
class ZRCoreFilterMgr;
class ZRCoreView;

class FTPane : public ZRCoreStackPane {
  Q_OBJECT

 public:
  // `filterMgr` answers the filter table the pane is titled from.
  explicit FTPane(const KLServiceAsk<ZRCoreFilterMgr&>& filterMgr, QWidget* parent = nullptr);
  ~FTPane() override;

  // The base pane's set-up, the title from the bundle, then the generated controls. The base
  // pane's code (a failure keeps the empty form).
  int32_t initialize(ZRCoreStackPaneParams& params) override;

  // One control per "FilterParams" entry of the item; every entry counts.
  void createControlsForStackItem(ZRCoreStackItem* item, int& count, QJsonArray& map);
  void createSliderControl(ZRCoreStackItem* item, CFDictionaryRef entry, bool isFloat, QJsonObject& control);
  void createBoolControl(ZRCoreStackItem* item, CFDictionaryRef entry, QJsonObject& control);

  // The pane's identifier: its frame in the pane list carries the same one.
  int paneID() const { return mPaneID; }
  QFormLayout* formLayout() const { return mForm; }
  bool allowDownSample() const { return mAllowDownSample; }
  void setAllowDownSample(bool allow) { mAllowDownSample = allow; }

  void addTool1() {}
  void addTool2() {}
  MavrelCheckBox* tool1() const { return mTool1; }
  MavrelCheckBox* tool2() const { return mTool2; }
  // Hands the tools their check boxes (the pane does not make any itself).
  void setToolCheckBoxes(MavrelCheckBox* tool1, MavrelCheckBox* tool2);

  void onMouseMove(ZRCoreView* view, QMouseEvent* event) { (void)view, (void)event; }
  void onMouseDown(ZRCoreView* view, QMouseEvent* event) { (void)view, (void)event; }
  void onMouseDrag(ZRCoreView* view, QMouseEvent* event) { (void)view, (void)event; }
  void onMouseUp(ZRCoreView* view, QMouseEvent* event) { (void)view, (void)event; }

 signals:
  void targetPaneTool1Changed(FTPane* pane);
  void targetPaneTool2Changed(FTPane* pane);

 public slots:
  void checkboxTool1_StateChanged(int state);
  void checkboxTool2_StateChanged(int state);

 private:
  const KLServiceAsk<ZRCoreFilterMgr&> mFilterMgr;
  QFormLayout* mForm;
  QPointer<MavrelCheckBox> mTool1;
  QPointer<MavrelCheckBox> mTool2;
  int mPaneID;
  bool mAllowDownSample = false;
};
