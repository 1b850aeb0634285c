// KLBatchRunner: how the modules and the module manager's services start an export or a
// batch without knowing the batch manager that runs them. The application installs its
// batch manager at start-up, while its main window exists; before that, or without one,
// nothing is installed and no batch runs.
//
// Main thread only.
#pragma once

#include <QObject>

#include <stdint.h>

class KLBatchParams;
class QWidget;

class KLBatchRunner : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Runs an export or batch: 0, or the failure's code (the runner's answer for busy among
  // them). Every call ends with exactly one batchComplete, a refused one included.
  virtual int32_t run(KLBatchParams& params, QWidget* parent) = 0;
  // Whether a batch is in hand.
  virtual bool isRunning() const = 0;
  // A host application's cancel of the batch in hand.
  virtual void externalCancel() = 0;

  // The runner installed now, or null; installing another replaces it, and uninstalling a
  // runner that is not installed changes nothing.
  static KLBatchRunner* installed();
  static void install(KLBatchRunner* runner);
  static void uninstall(KLBatchRunner* runner);

 signals:
  void batchComplete(bool canceled);
};
