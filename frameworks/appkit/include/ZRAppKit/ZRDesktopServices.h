// ZRDesktopServices: showing files in the desktop's file manager, opening files and URLs
// with their usual applications, and the alert sound.
//
// Paths and URLs always travel as data, never inside command text: revealing asks the
// file manager over D-Bus (org.freedesktop.FileManager1.ShowItems with file URIs on the
// session bus); opening starts "xdg-open" with the URL as its one argument (the core
// library's launcher, no shell).
//
// Main thread (the D-Bus answer and the fall-back arrive through its event loop).
#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>

class ZRDesktopServices {
 public:
  // How long the file manager may take to answer before the fall-back opens the folder.
  static constexpr int kRevealTimeoutMs = 10000;

  ZRDesktopServices() = delete;

  // Asks the file manager to show the items (absolute paths; others are left out) selected
  // in their folders. When no file manager answers the request, the folder of the first
  // item is opened instead; when that cannot be handed over either, `notShown` (if any)
  // gets the folder, later, on the main thread. Returns at once: false when there was
  // nothing to show.
  static bool revealInFileManager(const QStringList& paths,
                                  const std::function<void(const QString& folder)>& notShown = {});
  // Opens the file or folder, or the URL (which needs a scheme), with its application.
  // False when it cannot be handed over.
  static bool openPath(const QString& path);
  static bool openUrl(const QUrl& url);
  // The desktop's alert sound.
  static void beep();

  // Replaces what opens URLs (for a host or a test); an empty function restores the
  // launcher. Main thread.
  typedef std::function<bool(const QUrl& url)> Opener;
  static void setOpener(const Opener& opener);
};
