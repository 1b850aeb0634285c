// DuplicateLayerCommand: "Duplicate Layer" (or "Duplicate Layers") copies layers of its
// document to a position, the copies in the order of the sources; undo takes the copies out
// and redo puts the same copies back, so they keep their ids for the commands after it.
#pragma once

#include "KLLayerCommand.h"

#include <CoreFoundation/CFArray.h>

class DuplicateLayerCommand : public KLLayerCommand {
 public:
  DuplicateLayerCommand(KLDoc* doc, const QList<int>& indexes, int position);
  ~DuplicateLayerCommand() override;
  // The result of the first redo (the copying); 0 afterwards unless it failed.
  int32_t result() const { return mResult; }
  const QList<KLLayer*>& copies() const { return mCopies; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  CFMutableArrayRef mSources = nullptr;  // undo objects, in list order
  int mPosition;
  QList<KLLayer*> mCopies;  // retained, top first
  int32_t mResult = 0;
};
