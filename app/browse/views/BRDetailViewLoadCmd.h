// BRDetailViewLoadCmd: builds the adjustment stack that draws a photo of the detail view
// with its develop settings, as a job on a pool worker (BRDetailViewLoadThread), and
// hands it to the caller, who waits: behind an indeterminate progress window for the photo
// shown, silently for a photo read ahead. One build runs at a time; a second caller is
// refused (1066) instead of waiting.
//
// The stack renders on the processor, so the worker needs no OpenGL context or surface:
// it builds and configures the stack and nothing of it is tied to the worker afterwards.
//
// Threads: load, blockUntilReady and initialize are called on the main thread; the build
// runs on the job's worker. mBusy is held by initialize and for the whole of a load, so
// builds never overlap; mWaitMutex and mWaitCondition carry the end of a build run
// without a progress window back to the caller (the build's end is recorded under
// mWaitMutex before the wake-up, and the caller looks at it under mWaitMutex before it
// waits, so an early end is never missed). The job is waited for before the command goes.
#pragma once

#include "BRServices.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <QMutex>
#include <QObject>
#include <ZRQtBase/ZRQtJob.h>
#include <QWaitCondition>

#include <stdint.h>

class BRDetailViewLoadCmd;
class CImageFormatLensData;
class MavrelProgressMgr;
class PCStackCtrlr;

class BRDetailViewLoadThread : public ZRQtJob {
  Q_OBJECT

 public:
  // What the caller hands the job, by address (it lives on the caller's stack for the
  // call).
  struct LoadRequest {
    __ZRDoc* doc = nullptr;
    CFDataRef settingsArchive = nullptr;
    bool fullSize = false;
    MavrelProgressMgr* progress = nullptr;   // set when a progress window is shown
    ZRSize bounds{0, 0};
    CImageFormatLensData* lensData = nullptr;
    bool done = false;                       // the build succeeded
    bool finished = false;                   // the build ended (under the wait mutex)
    int progressID = 0;
  };

  BRDetailViewLoadThread(QMutex* waitMutex, QWaitCondition* waitCondition, QObject* parent = nullptr);
  ~BRDetailViewLoadThread() override;

  // Runs the build of `request` as the job's next run, once the run before has ended
  // (builds never overlap: the command's busy lock); false when it could not be posted.
  // The caller keeps the request alive until the build says it has finished.
  bool post(LoadRequest* request);
  // The result of the last build; the stack controller is taken over by the caller.
  int32_t result() const { return mResult; }
  PCStackCtrlr* takeStackCtrlr();

  // The build itself (the job's worker).
  void onLoad(void* request);

 protected:
  void run() override;

 private:
  QMutex* mWaitMutex;
  QWaitCondition* mWaitCondition;
  LoadRequest* mRequest = nullptr;  // the posted build's request, until its run takes it
  int32_t mResult = 0;            // written by the run before the caller is released
  PCStackCtrlr* mStackCtrlr = nullptr;  // the last build's stack (one reference)
};

class BRDetailViewLoadCmd : public QObject {
  Q_OBJECT

 public:
  explicit BRDetailViewLoadCmd(const BRServices& services, QObject* parent = nullptr);
  ~BRDetailViewLoadCmd() override;

  // Makes the build job; once.
  int32_t initialize();
  // Waits until no build runs.
  int32_t blockUntilReady();
  // +1 in `stack`: a stack of the document with the settings archive (else the lens
  // data), its retouching and pixel masks made. 1005 without a document; 1066 while a
  // build runs or (with `showProgress`) a progress window is open; 1003 when the build
  // could not be posted; the stack's codes (no stack then).
  int32_t load(__ZRDoc* doc, bool fullSize, CFDataRef settingsArchive, const ZRSize& bounds,
               CImageFormatLensData* lensData, bool showProgress, PCStackCtrlr*& stack);
  // Waits for the build job and lets it go (also done on destruction).
  void teardown();

 private:
  const BRServices mServices;
  QMutex mBusy;
  QMutex mWaitMutex;
  QWaitCondition mWaitCondition;
  BRDetailViewLoadThread* mThread = nullptr;  // owned
};
