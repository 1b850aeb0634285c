#pragma once
// A background panel encoder: a real panel procedure (wavelet or indexed) and a worker
// thread that runs it. The caller's thread starts a panel and hands over its pixels,
// which are copied into the encoder's own stores so that the caller may reuse its
// buffers at once; the worker then runs the real procedure to the end while the caller
// feeds the next panel to another worker.
//
// Threads: the caller's thread runs Start and SetImage (only while the worker is idle);
// the worker thread runs Process and End of the real procedure between an input signal
// and its next idle signal. mState and mLastError are read by the caller while the
// worker runs, so they are atomic. mInput carries one signal per panel and one to quit.
#include "PanelEncodeProcedure.h"

#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/SThread.h>
#include <ResizeEngine/Semaphore.h>

#include <atomic>
#include <memory>

class PanelEncodeMgrBase;

class BackPanelEncodeBase : public PanelEncodeProcedure {
 public:
  // real: +1, not null.
  explicit BackPanelEncodeBase(PanelEncodeProcedure* real);
  ~BackPanelEncodeBase() override;

  uint32_t State() const override { return mState.load(); }
  uint32_t NumPartitions() const override { return mReal->NumPartitions(); }
  GRectangle Partition() const override { return mReal->Partition(); }
  GRectangle MaxPartition() const override { return mReal->MaxPartition(); }
  GRectangle ScaleMaxPartition() const override { return mReal->ScaleMaxPartition(); }
  uint32_t CurrentStep() const override { return mReal->CurrentStep(); }
  uint32_t TotalSteps() const override { return mReal->TotalSteps(); }
  bool HasColorScreens() const override { return mReal->HasColorScreens(); }
  bool HasGenericScreens() const override { return mReal->HasGenericScreens(); }
  EImageColorFormat ScaleColorFormat() const override { return mReal->ScaleColorFormat(); }
  uint16_t ScaleNumGenericScreens() const override { return mReal->ScaleNumGenericScreens(); }
  void SetTargetQuality(EQualitySetting quality) override { mReal->SetTargetQuality(quality); }
  void SetScaler(ScaleEngine* engine, uint16_t instance) override { mReal->SetScaler(engine, instance); }
  void SetFrame(uint32_t frame) override { mReal->SetFrame(frame); }
  void SetBounds(const GRectangle& source, const GRectangle& target) override { mReal->SetBounds(source, target); }
  void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                    ImageColorTable* table) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start(uint32_t panel) override;
  uint32_t SetImage(const ImageView& colorImage, const ImageView& genericImage) override;
  // The worker drives the real procedure: calling this is a contract violation.
  uint32_t Process() override;
  uint32_t End() override { return mReal->End(); }

  virtual uint32_t GetError() const { return mLastError.load(); }
  // master: borrowed; it owns this encoder.
  virtual void SetMaster(PanelEncodeMgrBase* master) { mMaster = master; }
  // Waits for the next panel; false when the worker is to quit.
  virtual bool WaitForInput();
  virtual void SignalInput();

 protected:
  // The worker's loop: idle signal, wait, run the panel, until told to quit or a panel
  // fails.
  void WorkLoop();

  PanelEncodeMgrBase* mMaster = nullptr;
  std::unique_ptr<PanelEncodeProcedure> mReal;
  std::atomic<uint32_t> mLastError{0};
  std::atomic<uint32_t> mState{PStateDone};
  PlanarImageStore mColorCopy;
  PlanarImageStore mGenericCopy;
  std::atomic<bool> mQuit{false};
  Semaphore mInput{0};
};

class BackPanelEncode final : public BackPanelEncodeBase {
 public:
  using BackPanelEncodeBase::BackPanelEncodeBase;
  ~BackPanelEncode() override;

  // The base allocation, then the worker thread starts (it signals idle at once).
  uint32_t Allocate() override;
  // Stops and joins the worker, then the base deallocation.
  void Deallocate() override;

 private:
  static long ThreadStart(void* encoder);
  void StopWorker();

  std::unique_ptr<SThread> mThread;
};
