/*
 * Turns the steps of a sideways drag on the photo into changes of one parameter of stack item 0.
 * buttonClicked opens the tool session and listens for its end, changing applies each step,
 * changed closes the drag and asks for the session to end, and sessionCleared resets the button.
 * mCommand spans the drag, and a non-empty mConnections marks a session being listened to.
 */
#include "ZRCoreStackPaneTargetBrightness.h"

#include "PCBundleSupport.h"
#include "PCEmitter.h"
#include "IPaneToolSessions.h"
#include "ZRCoreStackPane.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>

#include <QAbstractButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The picker's drag distance that moves a value by 1 (the whole range of a slider is 2).
constexpr float kDistancePerUnit = 100000.0f;

}  // namespace

ZRCoreStackPaneTargetBrightness::ZRCoreStackPaneTargetBrightness(ZRCoreStackPane* pane, QAbstractButton* button,
                                                                 Config config)
    : mPane(pane), mButton(button), mConfig(std::move(config)), mCommand(pane) {}

// The connected lambda captures this, but its context object is the pane, so Qt would not cut the
// connection when only this object goes away.
ZRCoreStackPaneTargetBrightness::~ZRCoreStackPaneTargetBrightness() { disconnectHub(); }

void ZRCoreStackPaneTargetBrightness::disconnectHub() {
  for (const QMetaObject::Connection& connection : mConnections) QObject::disconnect(connection);
  mConnections.clear();
}

float ZRCoreStackPaneTargetBrightness::stepValue(float value, float x, float anchorX) {
  const float moved = value + (x - anchorX) / kDistancePerUnit;
  return std::max(-1.0f, std::min(1.0f, moved));
}

void ZRCoreStackPaneTargetBrightness::buttonClicked() {
  IPaneToolSessions* tools = mPane->toolController();
  if (!mButton || !mButton->isChecked()) {
    if (tools) tools->endOneShotToolSession();
    return;
  }
  // A checked click while still listening first closes any pending drag and drops the old
  // connection, so it cannot fire during the restart.
  if (isListening()) {
    if (mCommand.push()) mPane->reload();
    disconnectHub();
  }
  if (tools) tools->beginOneShotToolSession(IPaneToolSessions::kToolMagicDropper);
  // Connected only after the session has begun, so a clear signal emitted while beginning it does
  // not uncheck this button.
  if (PCEmitter* hub = mPane->emitter())
    mConnections = {QObject::connect(hub, &PCEmitter::clearOneShotToolSession, mPane, [this] { sessionCleared(); })};
}

void ZRCoreStackPaneTargetBrightness::changing(ZRPointF point, int range, ZRPointF anchor) {
  ZRCoreStackBundle* bundle = mPane->bundle();
  ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  if (range < 0 || !item || !mConfig.indexKey || !mConfig.keyForRange) return;
  const QString name = mConfig.keyForRange(range);
  if (name.isEmpty()) return;
  CFStringRef key = pcbundle::createCFString(name);
  // Checked before the command opens, so a range without a usable parameter leaves no pending
  // drag. The key is released on both ways out.
  if (!item->paramInfoWithKey(key)) {
    CFRelease(key);
    return;
  }
  if (!mCommand.isPending()) {
    mCommand.open();
    // The sampled range becomes the selected one inside the drag's own undo entry.
    item->setParamInt(mConfig.indexKey, range);
  }
  // Each step builds on the item's current value, so steps add up: with anchor 200 and pointer
  // 700, 0.2 becomes 0.205, and the same step again gives 0.21.
  item->setParamFloat(key, stepValue(item->paramFloat(key), point.x, anchor.x));
  CFRelease(key);
  mPane->reload();
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneTargetBrightness::changed(int) {
  mCommand.push();
  if (IPaneToolSessions* tools = mPane->toolController()) tools->endOneShotToolSession();
}

void ZRCoreStackPaneTargetBrightness::sessionCleared() {
  // A drag cut short keeps what the user saw, as one undo entry.
  if (mCommand.push()) mPane->reload();
  if (mButton) {
    const QSignalBlocker blocker(mButton);
    mButton->setChecked(false);
  }
  disconnectHub();
}
