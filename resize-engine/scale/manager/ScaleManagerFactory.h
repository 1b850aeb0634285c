// Makes the scale managers behind the public scaler handles.
#pragma once

#include "ScaleManager.h"

class ScaleManagerFactory {
 public:
  // A new multithreaded manager with one worker per processor, or one worker; null when it
  // cannot be allocated. The caller owns it.
  static ScaleManager* CreateScaleManager(bool multiThreaded);
  // Deletes through the virtual destructor; null is ignored.
  static void DeleteScaleManager(ScaleManager* manager) { delete manager; }
};
