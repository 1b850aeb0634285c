// ZRPreviewSvcFSM: a state machine of the preview service: the steps through which a
// file's pictures grow better in one mode ("fast", "accurate", "favorites"), one machine
// per mode and kind of file (camera raw files or the other formats the document library
// reads). A request that names a machine runs the machine's next step; the service queues
// the steps after it itself, under its own client (kPreviewSvcFSMUserId), until the last.
// The steps are listed in preview/PreviewKinds.md.
//
// ZRPreviewSvcFSMMemento: where one cached record stands in one machine. Its operations
// are atomic, so a caller may reset it while the service's threads advance it.
//
// The machines are constant tables that live as long as the process: the pointers find
// hands out are never released.
#pragma once

#include <ZRQtPreview/ZRQtPreviewExport.h>

#include <QString>

#include <atomic>
#include <stdint.h>
#include <vector>

class ZRQTPREVIEW_EXPORT ZRPreviewSvcFSM {
 public:
  struct Step {
    int32_t kindFlags;  // what the step makes (kPreviewSvcKind*)
    int32_t level;      // the quality level its picture is stored with
  };

  // The machine of the mode for files with the suffix (any case), or null for an unknown
  // mode and for a suffix no reader of the document library serves.
  static const ZRPreviewSvcFSM* find(const QString& suffix, const QString& mode);

  const QString& name() const { return mName; }  // "<mode>.raw" or "<mode>.other"
  const QString& mode() const { return mMode; }
  int32_t stepCount() const { return static_cast<int32_t>(mSteps.size()); }
  // The step at `index` (0 .. stepCount() - 1).
  const Step& step(int32_t index) const { return mSteps[static_cast<size_t>(index)]; }

  ZRPreviewSvcFSM(const QString& mode, bool raw, std::vector<Step> steps);

 private:
  QString mName;
  QString mMode;
  std::vector<Step> mSteps;
};

class ZRQTPREVIEW_EXPORT ZRPreviewSvcFSMMemento {
 public:
  ZRPreviewSvcFSMMemento() = default;
  // The index of the step to run next; stepCount() once the last step was made.
  int32_t nextStep() const { return mNext.load(); }
  bool isFinal(const ZRPreviewSvcFSM& machine) const { return mNext.load() >= machine.stepCount(); }
  // Back to the first step (the pictures are to be made again).
  void reset() { mNext.store(0); }
  // Records that the step at `index` was made; an older step never moves the memento back.
  void stepDone(int32_t index);

 private:
  std::atomic<int32_t> mNext{0};
};
