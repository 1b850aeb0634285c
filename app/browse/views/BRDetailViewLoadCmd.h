// BRDetailViewLoadCmd: builds the adjustment stack that draws a photo of the detail view
// with its develop settings, on a render thread of its own (BRDetailViewLoadThread), and
// hands it to the caller, who waits: behind an indeterminate progress window for the photo
// shown, silently for a photo read ahead. One build runs at a time; a second caller is
// refused (1066) instead of waiting.
//
// The stack renders on the processor, so the thread needs no OpenGL context or surface:
// it builds and configures the stack and nothing of it is tied to the thread afterwards.
//
// Threads: load, blockUntilReady and initialize are called on the main thread; the build
// runs on the render thread. mBusy is held by initialize and for the whole of a load, so
// builds never overlap; mWaitMutex and mWaitCondition carry the end of a build run
// without a progress window back to the caller (the build's end is recorded under
// mWaitMutex before the wake-up, and the caller holds mWaitMutex from before the build is
// posted until it waits, so an early end is never missed). The render thread's event loop
// is ended and joined before the command goes.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>

#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <stdint.h>

class BRDetailViewLoadCmd;
class CImageFormatLensData;
class MavrelProgressMgr;
class PCStackCtrlr;

class BRDetailViewLoadThread : public QThread {
  Q_OBJECT

 public:
  // What the caller hands the thread, by address (it lives on the caller's stack for the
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

  // Runs the build of `request` on the thread; false when it could not be posted.
  bool post(LoadRequest* request);
  // The result of the last build; the stack controller is taken over by the caller.
  int32_t result() const { return mResult; }
  PCStackCtrlr* takeStackCtrlr();

  // The build itself (render thread).
  void onLoad(void* request);

 protected:
  void run() override;

 private:
  QMutex* mWaitMutex;
  QWaitCondition* mWaitCondition;
  QObject* mReceiver = nullptr;   // lives on the thread; queued builds run through it
  int32_t mResult = 0;            // written by the thread before the caller is released
  PCStackCtrlr* mStackCtrlr = nullptr;  // the last build's stack (one reference)
};

class BRDetailViewLoadCmd : public QObject {
  Q_OBJECT

 public:
  explicit BRDetailViewLoadCmd(QObject* parent = nullptr);
  ~BRDetailViewLoadCmd() override;

  // Starts the render thread; once.
  int32_t initialize();
  // Waits until no build runs.
  int32_t blockUntilReady();
  // +1 in `stack`: a stack of the document with the settings archive (else the lens
  // data), its retouching and pixel masks made. 1005 without a document; 1066 while a
  // build runs or (with `showProgress`) a progress window is open; 1003 when the build
  // could not be posted; the stack's codes (no stack then).
  int32_t load(__ZRDoc* doc, bool fullSize, CFDataRef settingsArchive, const ZRSize& bounds,
               CImageFormatLensData* lensData, bool showProgress, PCStackCtrlr*& stack);
  // Stops and joins the render thread (also done on destruction).
  void teardown();

 private:
  QMutex mBusy;
  QMutex mWaitMutex;
  QWaitCondition mWaitCondition;
  BRDetailViewLoadThread* mThread = nullptr;  // owned
};
