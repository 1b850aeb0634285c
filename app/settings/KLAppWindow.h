// KLAppWindow: the application's window as the code below it reaches it: the parent of
// dialogs and progress windows that no widget of their own holds, the modules' host, and
// the few window calls the launch and remote-control paths make. The main window is the
// one; it installs itself while it exists, and tests may install their own.
//
// Main thread only.
#pragma once

class HBXHost;
class QWidget;

class KLAppWindow {
 public:
  virtual ~KLAppWindow() = default;

  // The window itself.
  virtual QWidget* widget() = 0;
  // The window as the modules' host.
  virtual HBXHost* host() = 0;
  // Shows, raises and activates the window.
  virtual void bringToFront() = 0;
  // Whether start-up has finished (the window shows and takes requests).
  virtual bool launchFinished() const = 0;

  // The window installed now, or null: there is at most one; installing another replaces
  // it, and uninstalling a window that is not installed changes nothing.
  static KLAppWindow* installed();
  static void install(KLAppWindow* window);
  static void uninstall(KLAppWindow* window);
  // The installed window's widget and host, or null when none is installed.
  static QWidget* dialogParent();
  static HBXHost* installedHost();
  // The window's widget, or null for no window.
  static QWidget* widgetOf(KLAppWindow* window);
};
