// KLStartupSequence: the application's start-up as a table of named steps run in order.
// Each part of the application that needs work at start adds its step to the table. The
// first step that fails ends start-up: its name, result and source line are logged and
// run() answers its result.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>
#include <vector>

class KLStartupSequence {
 public:
  typedef std::function<int32_t()> Step;

  // `line` is the source line that added the step, logged when it fails.
  void add(const QString& name, int line, const Step& step) { mSteps.push_back({name, line, step}); }
  // 0 when every step succeeded, else the failing step's result.
  int32_t run();
  // The names of the steps run so far, in order (the failing one included).
  const QStringList& ran() const { return mRan; }
  QStringList names() const;
  // Name of the step that failed; empty when none did.
  const QString& failedStep() const { return mFailed; }

 private:
  struct Entry {
    QString name;
    int line;
    Step step;
  };
  std::vector<Entry> mSteps;
  QStringList mRan;
  QString mFailed;
};
