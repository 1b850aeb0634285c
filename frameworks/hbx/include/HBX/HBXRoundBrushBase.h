// HBXRoundBrushBase: the engine behind a brush tool. The tool starts a stroke with the images
// it paints into, hands the brush one dab after another (SetBrush) and asks it to draw the
// segment from the last drawn dab to the newest (DrawBrushStroke); EndBrushStroke finishes
// the stroke.
//
// Asynchronous brushes queue their work as jobs on the framework's shared task queue
// (sTasks) and count them here: WaitBrushStroke and EndBrushStroke return only when every
// queued job of the brush has completed. Each job holds a reference on its brush, so a brush
// released while its jobs run lives until the last one is done.
//
// Reference counted. The stroke calls come from one thread (the tool's); jobs run on the
// queue's workers and report back through JobComplete.
#pragma once

#include <HBX/HBXBrushRec.h>
#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <condition_variable>
#include <mutex>

class CBaseTask;
class CBaseTaskQueue;
class HBXBrushToolCtrlrBase;

class HBX_EXPORT HBXRoundBrushBase : public CBaseCore {
 public:
  HBXRoundBrushBase();

  // The tool that owns the brush (lent; null detaches).
  virtual void SetController(HBXBrushToolCtrlrBase* controller) { mController = controller; }
  HBXBrushToolCtrlrBase* Controller() const { return mController; }
  virtual bool IsAsynchronous() const { return mAsynchronous; }
  void SetAsynchronous(bool asynchronous) { mAsynchronous = asynchronous; }

  // Drops what the brush keeps between strokes.
  virtual void ResetBrush() {}
  // Begins a stroke: keeps the images (retained until the stroke ends) and the mode. 0,
  // or 1005 without a target image.
  virtual int32_t StartBrushStroke(const HBXRoundBrushStartParams& params);
  // The next dab: the current one becomes the last drawn one (except on the stroke's
  // first dab).
  virtual void SetBrush(const HBXRoundBrushStrokeParams& params);
  // Draws the segment from the last drawn dab to the current one. The four image outputs
  // (each may be null) are for brushes that hand out images of the segment; here they
  // come back null. The rectangle output (may be null) receives the pixels the segment
  // changes. 0 or a code.
  virtual int32_t DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                                  ZRRect* rect);
  // Returns when every job queued by this brush has completed.
  virtual void WaitBrushStroke();
  // Waits for the jobs, then lets the stroke's images go. 0.
  virtual int32_t EndBrushStroke();
  // A job's work on one piece of the target; nothing here.
  virtual int32_t ApplyToTile(const HBXBrushRec& last, const HBXBrushRec& current, ZRRect rect);
  // Called once by every job the brush queued, when it is done (on the worker).
  virtual void JobComplete();
  // Dabs given since the stroke started.
  virtual int32_t numPoints() const { return mNumPoints; }

  // The queue every asynchronous brush's jobs run on, made on first use and kept for the
  // process: as many workers as the machine has cores.
  static CBaseTaskQueue* sTasks();

  // Jobs of this brush queued and not yet complete.
  int32_t PendingJobs();

 protected:
  ~HBXRoundBrushBase() override;

  // Counts the job (which must hold a reference on this brush until it calls JobComplete)
  // and queues it on sTasks. When the queue refuses it, its TaskComplete still runs, so the
  // count comes back down. 0 or the queue's code.
  int32_t QueueJob(CBaseTask* job);
  void ReleaseImages();

  HBXBrushToolCtrlrBase* mController = nullptr;  // lent
  bool mAsynchronous = false;
  HBXBrushRec mLastRec;
  HBXBrushRec mCurrentRec;
  bool mFirstSegment = true;
  ZRBrushMode mMode = kZRBrushModePaintIn;
  float mOpacity = 1.0f;
  float mFeather = 0.0f;
  bool mTrimask = false;
  __ZRImage* mImages[3] = {nullptr, nullptr, nullptr};  // source, stroke, target; retained
  int32_t mNumPoints = 0;
  int32_t mThreadCount = 1;

 private:
  // Standard primitives, which the thread checker sees through (the jobs' completion is what
  // makes their writes visible to the waiting thread).
  std::mutex mJobMutex;
  std::condition_variable mJobsDone;
  int32_t mPendingJobs = 0;
};
