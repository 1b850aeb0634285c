// ZRCoreStackPaneCentering: a point of a bundle placed on the preview with the
// personality's centring tool, for one placement per click of the pane's centring button.
//
// Checking the button starts a one-shot session of the centring tool (ending any other
// pane's session first) and listens to the signal hub while it runs. The press and every
// move with the button down set the point live (the first step opens the placement's undo
// command) and re-render; the release pushes the command, the placement's one undo entry,
// and ends the session; the end of the session, however it comes, unchecks the button and
// stops listening. A session ended in the middle of a placement (Escape, another tool)
// pushes the placement as far as it went. Unchecking the button ends the session.
//
// The pane owns it and forwards its slots to it. Main thread.
#pragma once

#include "ZRCoreStackPaneDragCommand.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class ZRCoreStackPane;

class ZRCoreStackPaneCentering {
 public:
  // Writes the point (fractions of the photo's width and height) into the bundle.
  using Apply = std::function<void(float x, float y)>;

  // `tool`: the personality's tool number (the centring tool, 10).
  ZRCoreStackPaneCentering(ZRCoreStackPane* pane, QAbstractButton* button, Apply apply, int tool = 10);
  ~ZRCoreStackPaneCentering();
  ZRCoreStackPaneCentering(const ZRCoreStackPaneCentering&) = delete;
  ZRCoreStackPaneCentering& operator=(const ZRCoreStackPaneCentering&) = delete;

  void buttonClicked(bool checked);
  void pointChanging(float x, float y);
  void pointChanged(float x, float y);
  void sessionCleared();

  bool isListening() const { return !mConnections.isEmpty(); }
  bool isPlacing() const { return mCommand.isPending(); }

 private:
  void disconnectHub();

  ZRCoreStackPane* mPane;
  QPointer<QAbstractButton> mButton;
  Apply mApply;
  int mTool;
  ZRCoreStackPaneDragCommand mCommand;
  QList<QMetaObject::Connection> mConnections;
};
