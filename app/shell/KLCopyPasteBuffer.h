// KLCopyPasteBuffer: the buffer of copied photo settings (a settings archive). The owner of
// the application's services makes the process's one on its first ask and keeps it until
// the application ends; sharedInstanceAddRef answers that one, adding a reference for the
// caller, who releases it. A test's stand-ins make one of their own.
//
// mLock guards the archive: copying happens on the main thread, but the settings commands
// read it from their workers too.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>

#include <QMutex>

class KLCopyPasteBuffer : public CBaseCore {
 public:
  static KLCopyPasteBuffer* sharedInstanceAddRef();
  // An empty buffer, with the maker's one reference.
  KLCopyPasteBuffer() = default;

  // Retains the archive (null empties the buffer) and releases the one held before.
  void setCopyOfSettings(CFDataRef archive);
  // +1: the held archive, or null.
  CFDataRef getCopyOfSettings() const;
  bool hasCopy() const;

 protected:
  ~KLCopyPasteBuffer() override;

 private:
  mutable QMutex mLock;
  CFDataRef mArchive = nullptr;  // retained
};
