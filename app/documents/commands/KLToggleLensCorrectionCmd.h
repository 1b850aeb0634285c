// KLToggleLensCorrectionCmd: throws away every cached picture of the catalogue's photos, so
// that they are made again with the changed lens-correction setting: from the disk caches
// it is given (the browse module's two) and from the preview service, behind the progress
// window. The caller empties the thumbnails the module shows and stores the setting itself.
//
// Results are truthful: a search that fails answers its code (the thumbnail cache is
// cleared all the same); one photo that cannot be read or removed is logged and the
// others follow.
//
// Threads: toggle and execute on the main thread; run() as a job on a pool worker, which
// calls the services and the caches (thread-safe); the main thread waits in the progress
// loop and joins it before reading the result.
#pragma once

#include <QList>
#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class ZRImageCache;

class KLToggleLensCorrectionCmd : public ZRQtJob {
 public:
  KLToggleLensCorrectionCmd();
  ~KLToggleLensCorrectionCmd() override;

  int32_t execute();
  // The disk caches to clean (each retained; null entries are left out).
  void setCaches(const QList<ZRImageCache*>& caches);

 protected:
  void run() override;

 private:
  int32_t mResult = 0;            // written by the run, read after it ended
  QList<ZRImageCache*> mCaches;   // one reference each
};
