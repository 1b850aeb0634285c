/*
 * Connects a command to its progress and its worker: stage calls without a progress count as
 * passed, and runThread() holds the calling thread until the job is done.
 */
#include "PCUndoCmdSupport.h"

#include <ZRQtNd/IZRNDProgressProvider.h>

#include <ZRCore/ZRProgress.h>

namespace pccmd {

int32_t beginStage(__ZRProgress* progress, int32_t stage, const QString& name, int32_t count) {
  if (!progress) return 0;
  CFStringRef text = pcbundle::createCFString(name);
  const int32_t result = ZRProgressDoProgressBeginStage(progress, stage, text, count);
  if (text) CFRelease(text);
  return result;
}

int32_t updateStage(__ZRProgress* progress, int32_t value) {
  return progress ? ZRProgressDoProgressUpdateStage(progress, value) : 0;
}

void runThread(ZRQtJob& job, IZRNDProgressProvider* provider, const QString& title, bool cancelEnabled,
               __ZRProgress*& progress) {
  // Set before the job starts, because the worker reads it through the command's own field.
  progress = provider ? provider->makeProgress(title, cancelEnabled) : nullptr;
  job.start();
  if (progress) {
    provider->runProgress();
    provider->endProgress();
  }
  // Once this returns, the caller can read what the job stored.
  job.wait();
}

}  // namespace pccmd
