/*
 * Paints the mask of the stack controller's target bundle and makes one undo step of each stroke.
 * Mouse and tablet events both run through beginStroke, moveStroke and endStroke, which must come
 * in that order. mStrokeInProgress ties them together: it is set only when the stack accepts the
 * stroke, and without it moves and ends do nothing.
 */
#include "KLMaskBrushToolCtrlr2.h"

#include "KLEmitter.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXUndoStack.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QMouseEvent>
#include <QTabletEvent>

KLMaskBrushToolCtrlr2::KLMaskBrushToolCtrlr2(KLEmitter& emitter, QObject* parent)
    : KLBrushToolCtrlr2(parent), mEmitter(emitter) {
  SetName(kHBXPreviewerToolMaskBrush2);
  setInvertOnAlt(true);
  setInvertWithEraser(true);
}

KLMaskBrushToolCtrlr2::~KLMaskBrushToolCtrlr2() = default;

void KLMaskBrushToolCtrlr2::OrderIn() { KLBrushToolCtrlr2::OrderIn(); }

// The stroke is ended before the base orders the tool out. The empty point does no harm, since
// endStroke doesn't use its argument.
void KLMaskBrushToolCtrlr2::OrderOut() {
  // A stroke left in the middle is kept, with its undo step.
  if (mStrokeInProgress) endStroke(QPointF());
  KLBrushToolCtrlr2::OrderOut();
}

// Asks the view controller for an update and then releases this method's own reference to the
// update info. Without a document or a controller nothing happens.
void KLMaskBrushToolCtrlr2::refreshView() {
  HBXDoc* doc = GetDoc();
  ZRCoreViewController* controller = doc != nullptr ? doc->viewController() : nullptr;
  if (controller == nullptr) return;
  auto* info = new ZRCoreViewUpdateInfo(false, 0, true, 0);
  controller->update(info);
  info->Release();
}

// The paint settings are read once and hold for the whole stroke; moveStroke sends only further
// points. A change of mode, opacity or smart brush values therefore takes effect with the next
// stroke.
void KLMaskBrushToolCtrlr2::beginStroke(const QPointF& point, Qt::KeyboardModifiers modifiers) {
  ZRCoreStackCtrlr* stack = stackCtrlr();
  if (stack == nullptr) return;
  ZRCoreFilterBrushMaskParams params;
  params.paintMode = paintMode();
  params.imageRect = stack->origImageRectAt100();
  // Percent to fraction: 50 becomes 0.5.
  params.opacity = brushOpacityMax() * 0.01f;
  params.smartBrush = smartBrush;
  params.smartThreshold = float(smartThreshold);
  params.smartTransition = float(smartTransition);
  params.shiftHeld = modifiers.testFlag(Qt::ShiftModifier);
  const int32_t result = stack->beginStroke(params, createStroke(point, modifiers));
  if (result == kZRNoErr) {
    mStrokeInProgress = true;
    refreshView();
  } else if (result != kUserCancelledErr) {
    ZR_LOG_EVENT(result);
  }
}

void KLMaskBrushToolCtrlr2::moveStroke(const QPointF& point, Qt::KeyboardModifiers modifiers) {
  ZRCoreStackCtrlr* stack = stackCtrlr();
  if (!mStrokeInProgress || stack == nullptr) return;
  stack->addToStroke(createStroke(point, modifiers));
  refreshView();
}

// Ends the stroke and records the masks before and after it as one command. A failed end, or a
// bundle without a group, pushes no command, but the bundle's stroke copies are still dropped.
void KLMaskBrushToolCtrlr2::endStroke(const QPointF& point) {
  (void)point;
  ZRCoreStackCtrlr* stack = stackCtrlr();
  if (!mStrokeInProgress || stack == nullptr) return;
  // Bundle and group are looked up before the stroke ends, so the step refers to the bundle that
  // was the target at that moment.
  ZRCoreStackBundle* bundle = stack->targetBundle();
  ZRCoreStackGroup* group = bundle != nullptr ? ZRCoreStackGroupFromBundle(bundle) : nullptr;
  // Cleared first: a failing end leaves the tool idle.
  mStrokeInProgress = false;
  const int32_t result = stack->endStroke();
  if (bundle == nullptr) return;
  if (result == kZRNoErr && group != nullptr) {
    auto* command = new ZRCoreStackCmdBundleChange(stack, group, bundle);
    command->setOrigMask(bundle->strokeBefore());
    command->setMask(bundle->strokeAfter());
    // The stroke has already painted the mask, so the command is marked as applied before it is
    // pushed.
    command->applied = true;
    // The undo stack takes the command over; without a stack it is deleted here, and the painted
    // stroke stays without an undo step.
    if (HBXUndoStack* undo = UndoStack()) undo->push(command);
    else delete command;
    mEmitter.emitUpdateEditMenu();
  }
  // The stroke's copies of the mask belong to this stroke alone, pushed or not: a later
  // step must never take them for its own.
  bundle->setStrokeBefore(nullptr);
  bundle->setStrokeAfter(nullptr);
}

void KLMaskBrushToolCtrlr2::handleMouseDown(QMouseEvent* event) { beginStroke(event->localPos(), event->modifiers()); }

void KLMaskBrushToolCtrlr2::handleMouseMove(QMouseEvent* event) { moveStroke(event->localPos(), event->modifiers()); }

void KLMaskBrushToolCtrlr2::handleMouseUp(QMouseEvent* event) { endStroke(event->localPos()); }

// The base goes first, so what it notes about the pen is in place when beginStroke reads the paint
// mode and builds the first point.
void KLMaskBrushToolCtrlr2::handleTabletPress(QTabletEvent* event) {
  KLBrushToolCtrlr2::handleTabletPress(event);
  beginStroke(event->posF(), event->modifiers());
}

void KLMaskBrushToolCtrlr2::handleTabletMove(QTabletEvent* event) {
  KLBrushToolCtrlr2::handleTabletMove(event);
  moveStroke(event->posF(), event->modifiers());
}

// The reverse order of the press: the stroke ends before the base handles the release of the pen.
void KLMaskBrushToolCtrlr2::handleTabletRelease(QTabletEvent* event) {
  endStroke(event->posF());
  KLBrushToolCtrlr2::handleTabletRelease(event);
}
