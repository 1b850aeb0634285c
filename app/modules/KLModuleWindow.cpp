/*
 * Finds the module window by a checked cast of installed().
 */
#include "KLModuleWindow.h"

KLModuleWindow* KLModuleWindow::installedModuleWindow() { return dynamic_cast<KLModuleWindow*>(installed()); }
