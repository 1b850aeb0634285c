/*
 * Keeps the interface of a plain panel procedure for the caller while a worker thread does the
 * coding. Start and SetImage run on the caller's thread and leave the pixels in two stores owned
 * here. One semaphore signal then passes the panel to WorkLoop, which steps the real procedure,
 * ends it and reports through mState, mLastError and the master's idle signal.
 */
#include "BackPanelEncode.h"

#include "PanelEncodeMgrBase.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/MavrelErrors.h>

#include <new>

namespace {

// The store component size of a format's generic planes: the 5-bit RGB formats carry
// 8-bit generic planes, every other format its own component size.
short GenericSizeOf(EImageColorFormat format) {
  return format == ColorRGB_5 || format == ColorRGB_5_Dither ? 8 : ComponentSize(format);
}

}  // namespace

BackPanelEncodeBase::BackPanelEncodeBase(PanelEncodeProcedure* real) : PanelEncodeProcedure(nullptr), mReal(real) {
  ENGINE_ASSERT(real != nullptr);
}

BackPanelEncodeBase::~BackPanelEncodeBase() {
  mColorCopy.Deallocate();
  mGenericCopy.Deallocate();
  mInput.Deallocate();
}

void BackPanelEncodeBase::SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                                       ImageColorTable* table) {
  // Allocate sizes the copy stores from the format, so the colour information must be set before
  // it.
  PanelEncodeProcedure::SetColorInfo(format, genericScreens, colorTableIndex, table);
  mReal->SetColorInfo(format, genericScreens, colorTableIndex, table);
}

uint32_t BackPanelEncodeBase::Allocate() {
  // Without this reset, a worker started after an earlier StopWorker would leave at its first
  // wait.
  mQuit = false;
  mInput.Init(0);
  uint32_t result = uint32_t(mInput.Allocate());
  if (result != 0) return result;
  const GRectangle largest = MaxPartition();
  const uint32_t samples = largest.Width() * largest.Height();
  const unsigned short colorPlanes = NumComponents(mColorFormat);
  // With no colour planes the store is set to one component of size 0 and its Allocate is skipped
  // below. For three planes and a largest partition of 256 by 256, each buffer gets 65536 samples.
  mColorCopy.SetNumComponents(colorPlanes ? colorPlanes : 1);
  mColorCopy.SetComponentSize(ComponentSize(mColorFormat));
  mColorCopy.SetAllBufferSizes(colorPlanes ? samples : 0);
  mGenericCopy.SetNumComponents(mNumGenericScreens ? mNumGenericScreens : 1);
  mGenericCopy.SetComponentSize(GenericSizeOf(mColorFormat));
  mGenericCopy.SetAllBufferSizes(mNumGenericScreens ? samples : 0);
  if ((colorPlanes && (result = mColorCopy.Allocate()) != 0) ||
      (mNumGenericScreens && (result = mGenericCopy.Allocate()) != 0)) {
    mColorCopy.Deallocate();
    mGenericCopy.Deallocate();
    return result;
  }
  if ((result = mReal->Allocate()) != 0) {
    mColorCopy.Deallocate();
    mGenericCopy.Deallocate();
  }
  return result;
}

void BackPanelEncodeBase::Deallocate() {
  mColorCopy.Deallocate();
  mGenericCopy.Deallocate();
  mReal->Deallocate();
  mInput.Deallocate();
}

uint32_t BackPanelEncodeBase::Start(uint32_t panel) {
  mLastError = 0;
  const uint32_t result = mReal->Start(panel);
  mState = mReal->State();
  return result;
}

uint32_t BackPanelEncodeBase::SetImage(const ImageView& colorImage, const ImageView& genericImage) {
  // The caller's pixels are copied so that its buffers are free again at once.
  ImageView color, generic;
  if (colorImage.Storage() != nullptr) {
    // The copy sits at the store's origin wherever the panel lies in the source, so buffers sized
    // for the largest partition serve each panel. A view without storage is handed on as a default
    // view.
    color = ImageView(ImageView(GRectangle(0, 0, int32_t(colorImage.Height()), int32_t(colorImage.Width())),
                                &mColorCopy),
                      colorImage.SamplesPerPixel(), ImageView::sDefaultComponentOrder);
    const uint32_t result = color.Copy(colorImage);
    if (result != 0) return result;
  }
  if (genericImage.Storage() != nullptr) {
    generic = ImageView(ImageView(GRectangle(0, 0, int32_t(genericImage.Height()), int32_t(genericImage.Width())),
                                  &mGenericCopy),
                        genericImage.SamplesPerPixel(), ImageView::sDefaultComponentOrder);
    const uint32_t result = generic.Copy(genericImage);
    if (result != 0) return result;
  }
  const uint32_t result = mReal->SetImage(color, generic);
  // Must be stored before the signal: a woken worker may finish and write PStateDone, and a later
  // store here would turn the finished panel back into a working one.
  mState = mReal->State();
  if (result != 0) return result;
  if (mState == PStateWorking) SignalInput();
  return 0;
}

uint32_t BackPanelEncodeBase::Process() {
  ENGINE_ASSERT(false && "the worker thread drives the real procedure");
  return 0;
}

bool BackPanelEncodeBase::WaitForInput() {
  mInput.Lock(Semaphore::kWaitForever);
  // Panels and the quit request share the semaphore, so the flag tells them apart after waking.
  return !mQuit;
}

void BackPanelEncodeBase::SignalInput() { mInput.Unlock(1); }

void BackPanelEncodeBase::WorkLoop() {
  // The loop is steered by local values only: once mState says idle, the caller's thread
  // may start the next panel on this worker and change mState at any moment.
  for (;;) {
    mMaster->SignalIdle();
    if (!WaitForInput()) return;
    uint32_t result = 0;
    while ((result = mReal->Process()) == 0 && mReal->State() != PStateDone) {
      // Quitting abandons the panel between two steps, without End and without a change of mState.
      if (mQuit) return;
    }
    if (result == 0) result = mReal->End();
    // Stored ahead of the idle signal, so that a master woken by it finds this panel's result.
    mLastError = result;
    if (result != 0) {
      // Wake the master so that it sees the failure even when no other worker will
      // signal again; the state stays "working" and this worker takes no more panels.
      mMaster->SignalIdle();
      return;
    }
    mState = PStateDone;
  }
}

// The worker must be joined before the base destructor frees the stores and the real procedure it
// uses.
BackPanelEncode::~BackPanelEncode() { StopWorker(); }

uint32_t BackPanelEncode::Allocate() {
  uint32_t result = BackPanelEncodeBase::Allocate();
  if (result != 0) return result;
  mThread.reset(new (std::nothrow) SThread());
  if (mThread == nullptr) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  if ((result = uint32_t(mThread->Init(&BackPanelEncode::ThreadStart, this))) != 0) {
    mThread.reset();
    return result;
  }
  // The new thread calls mMaster at once, so SetMaster must come before Allocate.
  mThread->Start();
  return 0;
}

void BackPanelEncode::Deallocate() {
  StopWorker();
  BackPanelEncodeBase::Deallocate();
}

void BackPanelEncode::StopWorker() {
  if (mThread == nullptr) return;
  // Set before the signal, or the woken worker could take it for a new panel.
  mQuit = true;
  SignalInput();
  mThread->Join();
  mThread.reset();
}

long BackPanelEncode::ThreadStart(void* encoder) {
  ENGINE_ASSERT(encoder != nullptr);
  static_cast<BackPanelEncode*>(encoder)->WorkLoop();
  return 0;
}
