// Shared by the settings commands over catalogue photos (the editing module's and the
// browse module's): the log rule (a failure is logged where it is found, a cancel never),
// progress stages that accept no progress, and the run of a command's background job
// under its modal progress. What a command holds it holds in the core's holders
// (ZRHeldCore, ZRCFRef).
#pragma once

#include "PCBundleSupport.h"

#include <ZRCore/CBaseProgress.h>

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>

#include <ZRQtBase/ZRQtJob.h>

#include <QString>

#include <stdint.h>
#include <utility>

class IZRNDProgressProvider;

namespace pccmd {

// Retains the new CF value into the slot and releases the old one.
template <class T>
void retainCF(T& slot, T value) {
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

// Stage reports that pass when there is no progress (answer 0).
int32_t beginStage(__ZRProgress* progress, int32_t stage, const QString& name, int32_t count);
int32_t updateStage(__ZRProgress* progress, int32_t value);

// Runs the job on a pool worker while the provider's modal progress (titled, with or
// without a cancel button) runs, then waits for it without time limit. `progress` receives
// the provider's progress for the run (lent; null without a provider). The job's run
// ends the provider's progress itself.
void runThread(ZRQtJob& job, IZRNDProgressProvider* provider, const QString& title, bool cancelEnabled,
               __ZRProgress*& progress);

}  // namespace pccmd
