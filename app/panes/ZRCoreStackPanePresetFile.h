// ZRCoreStackPanePresetFile: the built-in presets of the panes' preset combos (toner
// colours, graduated positions, curve styles). Each preset is a pair of compiled-in
// resources in its list's folder, named by the preset's key as it stands (blanks and "&"
// included): ":/<folder>/<key>.png", its 14 x 12 icon, and ":/<folder>/<key>.ZREffects",
// an XML property list whose root dictionary holds the preset's values.
//
// The files are made by scripts/make-pane-presets. A file that is missing or does not
// read as a dictionary gives no dictionary: the mix-ins then leave that preset out of
// their combo rather than show an entry without values. Main thread.
#pragma once

#include <CoreFoundation/CFDictionary.h>

#include <QByteArray>
#include <QIcon>
#include <QString>

class ZRCoreStackPanePresetFile {
 public:
  static QString iconPath(const QString& folder, const QString& key);
  static QString dataPath(const QString& folder, const QString& key);
  static QIcon icon(const QString& folder, const QString& key);
  // +1: the root dictionary of a preset file's bytes, or null when they do not read as a
  // property list whose root is a dictionary.
  static CFDictionaryRef createDictionary(const QByteArray& bytes);
  // +1: the same for the preset's resource, or null when it is missing.
  static CFDictionaryRef createDictionary(const QString& folder, const QString& key);
};
