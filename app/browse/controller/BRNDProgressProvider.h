// BRNDProgressProvider: the browse module's progress for long photo-settings commands: the
// shared progress manager's modal window over the browse controller's host window.
// Reference counted; made on the main thread (the command's worker ends the progress from
// its own thread through the manager).
#pragma once

#include <ZRQtNd/IZRNDProgressProvider.h>

class BRController;
class MavrelProgressMgr;

class BRNDProgressProvider : public IZRNDProgressProvider {
 public:
  // `controller` is borrowed and outlives the command that holds the provider.
  // `progress` lives to the end of the process.
  BRNDProgressProvider(MavrelProgressMgr& progress, BRController* controller)
      : mProgress(progress), mController(controller) {}

  // Titles and begins the shared manager's progress: its record (lent), or null when
  // another progress runs.
  __ZRProgress* makeProgress(const QString& title, bool cancelEnabled) override;
  void runProgress() override;
  void endProgress() override;

 protected:
  ~BRNDProgressProvider() override = default;

 private:
  MavrelProgressMgr& mProgress;
  BRController* mController;
};
