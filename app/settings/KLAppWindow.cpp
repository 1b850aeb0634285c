/*
 * Holds the installed window in a plain static pointer and answers its widget and host through it.
 * The lookups on the installed window record the reach before they test the pointer, so an ask
 * counts even when no window is there.
 */
#include "KLAppWindow.h"

#include <ZRQtBase/ZRServiceDoor.h>

namespace {

KLAppWindow* sInstalled = nullptr;

}  // namespace

KLAppWindow* KLAppWindow::installed() {
  ZRServiceDoor::reached("main window");
  return sInstalled;
}

void KLAppWindow::install(KLAppWindow* window) { sInstalled = window; }

void KLAppWindow::uninstall(KLAppWindow* window) {
  // A window that was replaced may uninstall itself later without removing its successor.
  if (sInstalled == window) sInstalled = nullptr;
}

QWidget* KLAppWindow::dialogParent() {
  ZRServiceDoor::reached("main window");
  return sInstalled != nullptr ? sInstalled->widget() : nullptr;
}

HBXHost* KLAppWindow::installedHost() {
  ZRServiceDoor::reached("main window");
  return sInstalled != nullptr ? sInstalled->host() : nullptr;
}

QWidget* KLAppWindow::widgetOf(KLAppWindow* window) { return window != nullptr ? window->widget() : nullptr; }
