// KLCopyPasteBuffer: the process's one buffer of copied photo settings (a settings
// archive), made on first use and kept until the program ends; sharedInstanceAddRef adds a
// reference for the caller, who releases it.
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

  // Retains the archive (null empties the buffer) and releases the one held before.
  void setCopyOfSettings(CFDataRef archive);
  // +1: the held archive, or null.
  CFDataRef getCopyOfSettings() const;
  bool hasCopy() const;

 protected:
  ~KLCopyPasteBuffer() override;

 private:
  KLCopyPasteBuffer() = default;

  mutable QMutex mLock;
  CFDataRef mArchive = nullptr;  // retained
};
