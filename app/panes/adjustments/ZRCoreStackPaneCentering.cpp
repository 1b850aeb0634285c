#include "ZRCoreStackPaneCentering.h"

#include "PCEmitter.h"
#include "IPaneToolSessions.h"
#include "ZRCoreStackPane.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <QAbstractButton>
#include <QSignalBlocker>

ZRCoreStackPaneCentering::ZRCoreStackPaneCentering(ZRCoreStackPane* pane, QAbstractButton* button, Apply apply,
                                                   int tool)
    : mPane(pane), mButton(button), mApply(std::move(apply)), mTool(tool), mCommand(pane) {}

ZRCoreStackPaneCentering::~ZRCoreStackPaneCentering() { disconnectHub(); }

void ZRCoreStackPaneCentering::disconnectHub() {
  for (const QMetaObject::Connection& connection : mConnections) QObject::disconnect(connection);
  mConnections.clear();
}

void ZRCoreStackPaneCentering::buttonClicked(bool checked) {
  IPaneToolSessions* tools = mPane->toolController();
  if (!checked) {
    if (tools) tools->endOneShotToolSession();
    return;
  }
  // A session of this pane's own still running ends here without unchecking the button.
  if (isListening()) {
    if (mCommand.push()) mPane->reload();
    disconnectHub();
  }
  // The session starts before this pane listens: the end of another pane's session is
  // told to that pane alone.
  if (tools) tools->beginOneShotToolSession(mTool);
  PCEmitter* hub = mPane->emitter();
  if (!hub) return;
  mConnections = {
      QObject::connect(hub, &PCEmitter::centerPointChanging, mPane,
                       [this](float x, float y) { pointChanging(x, y); }),
      QObject::connect(hub, &PCEmitter::centerPointChanged, mPane, [this](float x, float y) { pointChanged(x, y); }),
      QObject::connect(hub, &PCEmitter::clearOneShotToolSession, mPane, [this] { sessionCleared(); }),
  };
}

void ZRCoreStackPaneCentering::pointChanging(float x, float y) {
  if (!mPane->bundle() || !mCommand.open()) return;
  mApply(x, y);
  mPane->reload();
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneCentering::pointChanged(float, float) {
  // The point of the last live step is the one kept: the release adds nothing to it.
  if (mCommand.push()) mPane->reload();
  if (mButton && mButton->isChecked()) {
    if (IPaneToolSessions* tools = mPane->toolController()) tools->endOneShotToolSession();
  }
}

void ZRCoreStackPaneCentering::sessionCleared() {
  // A placement cut short keeps what the user saw, as one undo entry.
  if (mCommand.push()) mPane->reload();
  if (mButton) {
    const QSignalBlocker blocker(mButton);
    mButton->setChecked(false);
  }
  disconnectHub();
}
