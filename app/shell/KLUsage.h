// KLUsage: what `corvane-lumex --help` and `--version` print. Both are answered before
// anything else starts (no application object, display, server, log or settings store),
// and never handed to a running instance.
#pragma once

#include <QString>
#include <QStringList>

class KLHostConfig;

class KLUsage {
 public:
  // The text to print when the arguments ask for usage ("--help", "-h") or the version
  // ("--version"), the first of them deciding; empty when they ask for neither. Asked
  // before the application and its context exist, so it asks the host configuration of
  // its maker.
  static QString requested(const QStringList& arguments);

  // The texts for the product of `config`.
  static QString helpText(const KLHostConfig& config);
  static QString versionText(const KLHostConfig& config);
};
