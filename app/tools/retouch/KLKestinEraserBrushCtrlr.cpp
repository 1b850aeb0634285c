/*
 * Replaces what a blemish-brush stroke covered with inpainted pixels and hands back the tiles from
 * before and after. ApplyBlemishBrush gets the covered rectangle from the base class, copies the
 * stroke mask and two tiles of the layer, and lets a short-lived thread object fill the second
 * tile. That object runs the fill on a worker behind a progress window when it can, and otherwise
 * directly on the calling thread. The source pixels are only read here; the result exists in the
 * after tile alone.
 */
#include "KLKestinEraserBrushCtrlr.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtJob.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

// Fills the hole on a worker while the main thread runs the progress window; the worker
// reads the pixels and the mask and writes only `after`, which the caller made.
class KLKestinEraserThread : public ZRQtJob {
 public:
  KLKestinEraserThread(const KLToolServices& services, __ZRImage* source, __ZRImage* mask, __ZRImage* after)
      : mServices(services), mSource(source), mMask(mask), mAfter(after) {}
  // Waits here because run() uses this class's members, which must not go while the worker is
  // still in it.
  ~KLKestinEraserThread() override { wait(); }

  // Returns the fill's code on either path. It blocks the caller until the fill is done, so the
  // images passed in need to live only as long as this call.
  int32_t apply() {
    QCoreApplication* app = QCoreApplication::instance();
    MavrelProgressMgr* progress = &mServices.progress();
    const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
    // The order of the tests matters: beginProgress is called only on the main thread and with no
    // other progress running. If any test fails, the fill runs in place without a progress object.
    if (onMainThread && !progress->progressRunning() &&
        progress->beginProgress(mServices.dialogParent(), nullptr, kMavrelProgressTypeStages) == 0) {
      progress->setTitle(QCoreApplication::translate("KLKestinEraserThread", "Erasing Object..."));
      progress->setCancelEnabled(false);
      mProgress = progress->progress();
      start();
      progress->runProgress();
      progress->endProgress();
      // The window can close before run() has returned, so the result is read only after this
      // wait.
      wait();
    } else {
      mResult.store(ZREffectsInpaintChroma(mSource, mMask, mAfter, nullptr));
    }
    return mResult.load();
  }

 protected:
  // Ending the progress from the worker, after the result is stored, is what releases the main
  // thread from runProgress().
  void run() override {
    mResult.store(ZREffectsInpaintChroma(mSource, mMask, mAfter, mProgress));
    mServices.progress().endProgress();
  }

 private:
  const KLToolServices& mServices;  // the tool's, which outlives the run
  __ZRImage* mSource;
  __ZRImage* mMask;
  __ZRImage* mAfter;
  __ZRProgress* mProgress = nullptr;  // set before the worker starts
  std::atomic<int32_t> mResult{0};    // written by the worker, read after wait()
};

}  // namespace

KLKestinEraserBrushCtrlr::KLKestinEraserBrushCtrlr(const KLToolServices& services, QObject* parent)
    : KLBlemishBrushToolCtrlr(services, HBXFourCC("PTpe"), parent) {
  mRecordingErase = true;
}

KLKestinEraserBrushCtrlr::~KLKestinEraserBrushCtrlr() = default;

int32_t KLKestinEraserBrushCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                       HBXDoc* doc) {
  const int32_t result = KLBlemishBrushToolCtrlr::Init(widget, cursorChanger, host, doc);
  if (result != 0) return result;
  mMouseDown = false;
  SetFeatherRingVisible(false);
  // Goes to the base class because this class's own SetFeather ignores its argument.
  HBXBrushToolCtrlrBase::SetFeather(0);
  SetBrushSize(30);
  return 0;
}

// Out-of-range sizes are pulled to the nearest limit: 0 becomes 1 and 900 becomes 500.
void KLKestinEraserBrushCtrlr::SetBrushSize(int32_t size) { HBXBrushToolCtrlrBase::SetBrushSize(std::clamp(size, 1, 500)); }

// Returns 0 with both tiles null when the stroke covers none of the layer, so callers must check
// the tiles as well as the code. Only the mask is released here; tiles that were made stay in the
// out parameters.
int32_t KLKestinEraserBrushCtrlr::ApplyBlemishBrush(__ZRImage*& before, __ZRImage*& after) {
  before = after = nullptr;
  __ZRImage* pixels = nullptr;
  ZRRect local{}, inMask{};
  int32_t result = strokeOnLayer(pixels, local, inMask);
  if (result != 0 || local.width <= 0 || local.height <= 0) return result;
  __ZRImage* mask = nullptr;
  result = copyStrokeMask(inMask, local, mask);
  // Makes a tile with the layer's own format and the bounds of `local`, so a pixel has the same
  // coordinates in the tile as in the layer image. Both tiles start as equal copies, and the fill
  // then writes to the second.
  auto make = [&](__ZRImage*& image) {
    int32_t made = ZRImageCreateWithParams2(local, ZRImageGetDepth(pixels), ZRImageGetNumPlanes(pixels),
                                            ZRImageGetColorSpaceType(pixels), ZRImageGetTransparency(pixels),
                                            kZRImageDataSourceTiled, &image);
    if (made == 0) made = ZRImageBlit(pixels, local, image, local, kZRBlitModeNearest);
    return made;
  };
  if (result == 0) result = make(before);
  if (result == 0) result = make(after);
  if (result == 0) {
    // The inner scope destroys the thread object, and so joins the worker, before the mask it
    // reads is released below.
    KLKestinEraserThread thread(mServices, pixels, mask, after);
    result = thread.apply();
  }
  if (mask != nullptr) ZRImageRelease(mask);
  // A cancelled fill is still returned as a code but is not logged as an error.
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("KLKestinEraserBrushCtrlr::ApplyBlemishBrush() %d\n", result);
  return result;
}
