// ZRCoreStackPaneParams: what the pane registry hands a filter pane's initialize and
// reinitialize: the bundle to show, the stack controller, the module's undo stack, the
// personality controller (null for the filter tester), whether a live change marks the
// whole stack dirty, the display weight the registry sorts by, the style category of the
// bundle's row, and the registration's pane option.
#pragma once

#include <QString>

#include <stdint.h>

class HBXUndoStack;
class IPaneController;
class ZRCoreStackBundle;
class ZRCoreStackCtrlr;

struct ZRCoreStackPaneParams {
  ZRCoreStackBundle* bundle = nullptr;
  ZRCoreStackCtrlr* stackCtrlr = nullptr;
  HBXUndoStack* undoStack = nullptr;
  IPaneController* controller = nullptr;
  bool wholeStackLiveUpdate = false;
  int32_t displayWeight = 0;
  QString styleCategoryType;
  QString styleCategoryName;
  bool paneOption = false;
};
