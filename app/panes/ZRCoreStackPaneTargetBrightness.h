// ZRCoreStackPaneTargetBrightness: the target tool of the colour panes. With the pane's
// target button checked, the user presses on the photo over a colour and drags sideways:
// the colour range under the pointer becomes the selected range and one of its values
// follows the drag.
//
// Checking the button starts a one-shot session of the target-brightness picker (tool 12),
// ending any other pane's session first. Each drag step the picker reports (the pointer,
// the colour range found at the press, the anchor where the drag last turned) selects the
// range and adds (pointer x - anchor x) / 100000 to its value, kept within -1 .. 1; the
// first step opens the drag's undo command, the release pushes it (one undo entry for the
// whole drag, the range selection included) and ends the session; the end of the session,
// however it comes, unchecks the button. A session ended in the middle of a drag pushes
// the drag as far as it went. A range the pane has no value for (a press on grey, or a
// range beyond the pane's list) changes nothing.
//
// The picker itself belongs to the personality's tool installation: its drag steps reach
// the pane's slots, which forward them here. The pane owns it. Main thread.
#pragma once

#include "ZRCoreStackPaneDragCommand.h"

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFString.h>

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class ZRCoreStackPane;

class ZRCoreStackPaneTargetBrightness {
 public:
  struct Config {
    // The parameter of stack item 0 that names the selected range.
    CFStringRef indexKey = nullptr;
    // The parameter a drag over the range changes; empty for a range without one.
    std::function<QString(int range)> keyForRange;
  };

  ZRCoreStackPaneTargetBrightness(ZRCoreStackPane* pane, QAbstractButton* button, Config config);
  ~ZRCoreStackPaneTargetBrightness();
  ZRCoreStackPaneTargetBrightness(const ZRCoreStackPaneTargetBrightness&) = delete;
  ZRCoreStackPaneTargetBrightness& operator=(const ZRCoreStackPaneTargetBrightness&) = delete;

  // The value after a drag step: (x - anchor x) / 100000 added, then limited to at most 1
  // and at least -1.
  static float stepValue(float value, float x, float anchorX);

  void buttonClicked();
  void changing(ZRPointF point, int range, ZRPointF anchor);
  void changed(int range);
  void sessionCleared();

  bool isListening() const { return !mConnections.isEmpty(); }
  bool isDragging() const { return mCommand.isPending(); }

 private:
  void disconnectHub();

  ZRCoreStackPane* mPane;
  QPointer<QAbstractButton> mButton;
  Config mConfig;
  ZRCoreStackPaneDragCommand mCommand;
  QList<QMetaObject::Connection> mConnections;
};
