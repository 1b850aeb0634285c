#include "KLAppWindow.h"

namespace {

KLAppWindow* sInstalled = nullptr;

}  // namespace

KLAppWindow* KLAppWindow::installed() { return sInstalled; }

void KLAppWindow::install(KLAppWindow* window) { sInstalled = window; }

void KLAppWindow::uninstall(KLAppWindow* window) {
  if (sInstalled == window) sInstalled = nullptr;
}

QWidget* KLAppWindow::dialogParent() { return sInstalled != nullptr ? sInstalled->widget() : nullptr; }

HBXHost* KLAppWindow::installedHost() { return sInstalled != nullptr ? sInstalled->host() : nullptr; }

QWidget* KLAppWindow::widgetOf(KLAppWindow* window) { return window != nullptr ? window->widget() : nullptr; }
