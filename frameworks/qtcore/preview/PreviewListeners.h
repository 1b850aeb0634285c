// The listeners of the preview service. notify() calls each listener outside the registry's
// lock; remove() waits until a listener being called by another thread has returned, so a
// listener is never called after remove() returned (a listener that removes itself from
// inside its own call does not wait for itself).
#pragma once

#include <ZRQtPreview/IPreviewSvcListener.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdint.h>
#include <thread>
#include <vector>

namespace preview {

class PreviewListeners {
 public:
  int32_t add(IPreviewSvcListener* listener);
  void remove(IPreviewSvcListener* listener);
  void notify(const std::function<void(IPreviewSvcListener*)>& call);
  int32_t count() const;

 private:
  struct Registered {
    IPreviewSvcListener* listener;
    int32_t id;
    int32_t calls;  // calls in progress
    std::vector<std::thread::id> callers;
  };
  mutable std::mutex mMutex;  // guards mListeners and the call counts
  std::condition_variable mReturned;
  std::vector<Registered> mListeners;
  int32_t mNextID = 1;
};

}  // namespace preview
