// DPMenuController and KEMenuController: the develop and the effects personality's menu
// controllers, each a PCMenuController with a DPMenuView. Reference counted; main thread.
#pragma once

#include "PCMenuController.h"

class DPMenuController : public PCMenuController {
  Q_OBJECT

 public:
  explicit DPMenuController(PCController* controller);

 protected:
  ~DPMenuController() override = default;
};

class KEMenuController : public PCMenuController {
  Q_OBJECT

 public:
  explicit KEMenuController(PCController* controller);

 protected:
  ~KEMenuController() override = default;
};
