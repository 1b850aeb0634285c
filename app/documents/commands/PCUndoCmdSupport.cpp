#include "PCUndoCmdSupport.h"

#include <ZRQtCore/IZRNDProgressProvider.h>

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

namespace {

// The run under the provider's progress, for a job and for a thread of its own alike.
template <class Work, class Start>
void runUnderProgress(Work& work, const Start& start, IZRNDProgressProvider* provider, const QString& title,
                      bool cancelEnabled, __ZRProgress*& progress) {
  progress = provider ? provider->makeProgress(title, cancelEnabled) : nullptr;
  start();
  if (progress) {
    provider->runProgress();
    provider->endProgress();
  }
  work.wait();
}

}  // namespace

void runThread(ZRQtJob& job, IZRNDProgressProvider* provider, const QString& title, bool cancelEnabled,
               __ZRProgress*& progress) {
  runUnderProgress(job, [&job] { job.start(); }, provider, title, cancelEnabled, progress);
}

void runThread(QThread& thread, IZRNDProgressProvider* provider, const QString& title, bool cancelEnabled,
               __ZRProgress*& progress) {
  runUnderProgress(thread, [&thread] { thread.start(QThread::HighPriority); }, provider, title, cancelEnabled, progress);
}

}  // namespace pccmd
