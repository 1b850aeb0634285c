/*
 * Copies the controller's pointers once, under one reference that is held until the destructor, so
 * a command made with a null controller keeps them all null.
 */
#include "DPUndoCommand.h"

#include "DPController.h"
#include "DPEmitter.h"
#include "DPView.h"

DPUndoCommand::DPUndoCommand(DPController* controller, const QString& text) : mController(controller) {
  setText(text);
  if (!mController) return;
  mController->AddRef();
  mView = mController->getEHView();
  mEmitter = mController->getEHEmitter();
  mToolController = mController->toolController();
  mHost = mController->host();
  mDoc = mController->doc();
  if (mEmitter) connect(mEmitter, &DPEmitter::deactivating, this, &DPUndoCommand::deactivatingSlot);
}

DPUndoCommand::~DPUndoCommand() {
  // Comes before Release, since the hub is lent by the controller.
  if (mEmitter) disconnect(mEmitter, &DPEmitter::deactivating, this, &DPUndoCommand::deactivatingSlot);
  if (mController) mController->Release();
}
