/*
 * Gives each menu controller its DPMenuView, set after the base is constructed because the view
 * takes this.
 */
#include "DPMenuController.h"

#include "DPMenuView.h"

DPMenuController::DPMenuController(PCController* controller) : PCMenuController(controller, nullptr) {
  setView(new DPMenuView(this, controller));
}

KEMenuController::KEMenuController(PCController* controller) : PCMenuController(controller, nullptr) {
  setView(new DPMenuView(this, controller));
}
