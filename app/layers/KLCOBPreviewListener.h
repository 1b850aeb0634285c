// KLCOBPreviewListener: brings the preview service's finished previews to the layers
// module's mini browser. The service calls previewReady on one of its threads: there the
// listener only takes a copy of the finished picture (the service's entry is made for
// that); everything that touches the browser (its controller, model and thumbnail cache,
// all main-thread objects) runs later on the main thread, and only while the controller
// still exists.
//
// Made once by the module; registered with the service while the module is active. The
// module removes it from the service before it goes (removeListener waits for a call in
// progress), so no call arrives at a destroyed listener.
#pragma once

#include <ZRQtPreview/IPreviewSvcListener.h>

#include <QObject>
#include <QPointer>

#include <atomic>

class MavrelBrowserCache;
class MavrelBrowserController;

class KLCOBPreviewListener : public QObject, public IPreviewSvcListener {
  Q_OBJECT

 public:
  // The cache is retained; the controller is watched (a deleted one ends the deliveries).
  KLCOBPreviewListener(MavrelBrowserCache* cache, MavrelBrowserController* controller);
  ~KLCOBPreviewListener() override;

  // The preview service's value after addListener, -1 before.
  int32_t listenerID() const { return mListenerID.load(); }
  void setListenerID(int32_t id) { mListenerID.store(id); }

  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo&) override {}

 private:
  std::atomic<int32_t> mListenerID{-1};
  MavrelBrowserCache* mCache;  // one reference; main thread only
  QPointer<MavrelBrowserController> mController;  // main thread only
};
