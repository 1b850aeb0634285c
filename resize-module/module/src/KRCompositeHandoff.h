// KRCompositeHandoff: a composite image that a host worker asks for and the main thread
// makes. The worker's request goes out as the module emitter's renderPrintComposite, which
// the plug-in answers on the main thread through a blocking queued connection that lives for
// a visit: the main thread leaves the composite in the slot while the worker waits, then the
// worker takes it out. One request at a time, so an answer is never taken by another worker.
#pragma once

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QMetaObject>

#include <mutex>

class KRPlugin;

class KRCompositeHandoff {
 public:
  // The composite: the image (+1), the photo's size and its profile (+1).
  struct Composite {
    __ZRImage* image = nullptr;
    ZRSize size{0, 0};
    __ZRColorProfile* profile = nullptr;
  };

  KRCompositeHandoff() = default;
  // A composite still in the slot is released.
  ~KRCompositeHandoff();
  KRCompositeHandoff(const KRCompositeHandoff&) = delete;
  KRCompositeHandoff& operator=(const KRCompositeHandoff&) = delete;

  // The plug-in's renderPrintCompositeSlot answers the requests from now on (once, however
  // often it is called), until stopListening.
  void listen(KRPlugin& plugin);
  void stopListening();
  // Main thread: the answer to the request under way, in place of any earlier one (released).
  void answer(const Composite& made);
  // Worker thread: asks the main thread and waits for its answer, which passes to the caller;
  // an empty composite when nobody answered.
  Composite request(int mipLevel);

 private:
  static void release(Composite& composite);

  std::mutex mRequest;   // held by a worker for its whole request
  std::mutex mSlotLock;  // taken by the main thread to write the slot and by the worker to take it
  Composite mSlot;
  QMetaObject::Connection mConnection;
};
