// MavrelKeySequenceMap: adapts a shortcut's key sequence to the keyboard layout. On Linux
// the toolkit already maps keys by their produced character, so sequences pass unchanged.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QKeySequence>

class ZRWIDGETS_EXPORT MavrelKeySequenceMap {
 public:
  MavrelKeySequenceMap() = delete;

  static QKeySequence trKeySequence(const QKeySequence& sequence) { return sequence; }
};
