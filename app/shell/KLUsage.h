// KLUsage: what `corvane-lumex --help` and `--version` print. Both are answered before
// anything else starts (no application object, display, server, log or settings store),
// and never handed to a running instance.
#pragma once

#include <QString>
#include <QStringList>

class KLUsage {
 public:
  // The text to print when the arguments ask for usage ("--help", "-h") or the version
  // ("--version"), the first of them deciding; empty when they ask for neither.
  static QString requested(const QStringList& arguments);

  static QString helpText();
  static QString versionText();
};
