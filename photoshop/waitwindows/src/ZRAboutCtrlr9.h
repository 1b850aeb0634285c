// The controller of the plug-in's about box: an alert with the bundle's name, its version
// and the copyright line.
#pragma once

#include <QString>

class ZRAboutCtrlr9 {
 public:
  // The about box of the bundle with this identifier.
  explicit ZRAboutCtrlr9(const QString& bundleID) : mBundleID(bundleID) {}
  ZRAboutCtrlr9() = delete;

  // The alert's message (the bundle name, empty when unknown) and informative text, from
  // the bundle's info entries (borrowed, may be null).
  static QString informativeText(const void* shortVersion);
  void doAbout();

 private:
  QString mBundleID;
};
