// PCNDProgressProvider: the editing module's progress for long photo-settings commands:
// the shared progress manager's modal window over the host window of the controller that
// made it. Reference counted; main thread (the command's worker ends the progress from
// its own thread through the manager).
#pragma once

#include <ZRQtNd/IZRNDProgressProvider.h>

class MavrelProgressMgr;
class PCController;

class PCNDProgressProvider : public IZRNDProgressProvider {
 public:
  // `controller` is borrowed and outlives the provider's use; `progress` is the progress
  // window the controller was handed (it outlives the provider).
  PCNDProgressProvider(PCController* controller, MavrelProgressMgr& progress);

  // Titles and begins the shared manager's progress: its record (lent), or null when
  // another progress runs.
  __ZRProgress* makeProgress(const QString& title, bool cancelEnabled) override;
  void runProgress() override;
  void endProgress() override;

  PCController* controller() const { return mController; }

 protected:
  ~PCNDProgressProvider() override = default;

 private:
  PCController* mController;
  MavrelProgressMgr& mProgress;
};
