#include "ZRCoreStackPaneColorDropper.h"

#include "PCEmitter.h"
#include "IPaneToolSessions.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneEdits.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <QAbstractButton>
#include <QSignalBlocker>

ZRCoreStackPaneColorDropper::ZRCoreStackPaneColorDropper(ZRCoreStackPane* pane, QAbstractButton* button, int tool,
                                                         Hooks hooks)
    : mPane(pane), mButton(button), mTool(tool), mHooks(std::move(hooks)), mCommand(pane) {}

ZRCoreStackPaneColorDropper::~ZRCoreStackPaneColorDropper() { disconnectHub(); }

void ZRCoreStackPaneColorDropper::disconnectHub() {
  for (const QMetaObject::Connection& connection : mConnections) QObject::disconnect(connection);
  mConnections.clear();
}

void ZRCoreStackPaneColorDropper::render() {
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneColorDropper::buttonClicked() {
  IPaneToolSessions* tools = mPane->toolController();
  if (!mButton || !mButton->isChecked()) {
    if (tools) tools->endOneShotToolSession();
    return;
  }
  if (mHooks.beforeSession) mHooks.beforeSession();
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
      QObject::connect(hub, &PCEmitter::dropperColorChanging, mPane,
                       [this](const ZRColor& color) { colorChanging(color); }),
      QObject::connect(hub, &PCEmitter::dropperColorChanged, mPane,
                       [this](const ZRColor& color) { colorChanged(color); }),
      QObject::connect(hub, &PCEmitter::clearOneShotToolSession, mPane, [this] { sessionCleared(); }),
  };
}

void ZRCoreStackPaneColorDropper::afterPush() {
  if (!mHooks.afterPush) return;
  mHooks.afterPush();
  // The pushed command is the top one: it takes what the hook changed.
  paneedits::RefreshLastAfterState(mPane);
}

void ZRCoreStackPaneColorDropper::colorChanging(const ZRColor& color) {
  if (!mHooks.write || (mHooks.accepts && !mHooks.accepts(color)) || !mCommand.open()) return;
  mHooks.write(color);
  render();
  if (mHooks.showColor) mHooks.showColor(color);
}

void ZRCoreStackPaneColorDropper::colorChanged(const ZRColor& color, bool chooser) {
  // A dropper release beside the photo comes without a live step and writes nothing; a
  // chooser's single click is a choice of its own.
  if (!mCommand.isPending() && chooser && mPane->bundle()) mCommand.open();
  if (mCommand.isPending() && mHooks.write) {
    if (!mHooks.accepts || mHooks.accepts(color)) mHooks.write(color);
    mCommand.push();
    afterPush();
    mPane->reload();
    render();
  }
  if (mButton && mButton->isChecked()) {
    if (IPaneToolSessions* tools = mPane->toolController()) tools->endOneShotToolSession();
  }
}

void ZRCoreStackPaneColorDropper::chooserCanceled() {
  if (mCommand.cancel()) mPane->reload();
}

void ZRCoreStackPaneColorDropper::sessionCleared() {
  // A pick cut short keeps what the user saw, as one undo entry.
  if (mCommand.push()) {
    afterPush();
    mPane->reload();
    render();
  }
  if (mButton) {
    const QSignalBlocker blocker(mButton);
    mButton->setChecked(false);
  }
  disconnectHub();
}
