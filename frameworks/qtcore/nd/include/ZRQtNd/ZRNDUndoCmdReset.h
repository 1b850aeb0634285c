// ZRNDUndoCmdReset: takes every setting of the photos away (they show as shot), undoably;
// undo gives each photo the records it had before the first redo.
//
// The work runs on a thread of the command while the progress provider's window runs
// (without a provider, on the calling thread); a cancel stops between photos with 1007,
// and what was done stays undoable. The completion runs after a run that succeeded, on
// the worker thread. result() is the code of the last run. Made and pushed on the main
// thread.
#pragma once

#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QUndoCommand>

#include <functional>
#include <stdint.h>

class ZRQTND_EXPORT ZRNDUndoCmdReset : public QUndoCommand {
 public:
  // The provider is taken over (released with the command); may be null.
  ZRNDUndoCmdReset(const QList<QString>& photoIDs, IZRNDProgressProvider* progressProvider,
                   std::function<void()> completion);
  ~ZRNDUndoCmdReset() override;

  void redo() override;
  void undo() override;

  int32_t result() const { return mResult; }

 private:
  int32_t execute(bool undoing);
  int32_t run(bool undoing, __ZRProgress* progress);

  QList<QString> mPhotoIDs;
  IZRNDProgressProvider* mProvider = nullptr;  // one reference
  std::function<void()> mCompletion;
  bool mFormerLoaded = false;
  QMap<QString, QMap<QString, ZRNDPresetWrapper*>> mFormer;  // by guid and type; one reference each
  int32_t mResult = 0;
};
