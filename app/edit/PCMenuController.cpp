/*
 * Guards a personality's menu view: the built flag makes building and destroying happen in turn,
 * once each, and every forwarded call answers kZRNoErr, or null for the mask menu, while there is
 * no view.
 */
#include "PCMenuController.h"

#include "PCMenuView.h"
#include "PCNDMenuContext.h"

#include <ZRCore/ZRErrors.h>

PCMenuController::PCMenuController(PCController* controller, PCMenuView* view)
    : mController(controller), mView(view), mMenuContext(new PCNDMenuContext(this)) {}

PCMenuController::~PCMenuController() {
  delete mView;
  mView = nullptr;
  if (mMenuContext) mMenuContext->Release();
  mMenuContext = nullptr;
}

void PCMenuController::setView(PCMenuView* view) {
  // Handing in the current view again must not reach the delete, which would leave mView pointing
  // at a freed object.
  if (view == mView) return;
  delete mView;
  mView = view;
}

int32_t PCMenuController::initializeMenus() {
  if (mMenusBuilt || !mView) return kZRNoErr;
  mMenusBuilt = true;
  return mView->initializeMenus();
}

int32_t PCMenuController::destroyMenus() {
  if (!mMenusBuilt || !mView) return kZRNoErr;
  mMenusBuilt = false;
  return mView->destroyMenus();
}

int32_t PCMenuController::addMenus() { return mView ? mView->addMenus() : kZRNoErr; }

int32_t PCMenuController::removeMenus() { return mView ? mView->removeMenus() : kZRNoErr; }

int32_t PCMenuController::validateEditMenu() { return mView ? mView->validateEditMenu() : kZRNoErr; }

QMenu* PCMenuController::getMaskMenu() const { return mView ? mView->getMaskMenu() : nullptr; }
