// BRVerifyAlbumCmd: loads an album and checks, member by member, whether the photo files
// are still on disk; a member whose file is gone and that the catalogue still counts as
// present is marked missing. A member found again is never marked present by the check.
// A write that fails is logged and the check goes on with the other members; the first
// failure is the command's result.
//
// read() runs the check on the command's job on a pool worker behind a modal progress window
// ("Loading Album", no cancel) and waits for it; readNoProgress() runs it on the caller's
// thread. With "BrowseDebug" on, the check logs how long it took. Both check the album the command holds (given, or read once by its key). The
// caller deletes the command and may look at the album it holds before.
//
// Threads: made and read on the main thread; run() on the command's job while the main
// thread waits in the progress window and then for the thread.
#pragma once

#include "BRAlbumServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class BRController;
class ZRExploreAlbum;
class ZRExploreService;
class ZRExploreServiceSession;

class BRVerifyAlbumCmd : public ZRQtJob {
 public:
  BRVerifyAlbumCmd(const BRAlbumServices& services, const ZRExploreKey& album, BRController* controller);
  BRVerifyAlbumCmd(const BRAlbumServices& services, ZRExploreAlbum* album, BRController* controller);
  ~BRVerifyAlbumCmd() override;

  // Holds the album (retained) in place of the one held before.
  void setAlbum(ZRExploreAlbum* album);
  ZRExploreAlbum* album() const { return mAlbum; }
  int32_t read();
  int32_t readNoProgress();
  int32_t checkFiles(ZRExploreAlbum* album, ZRExploreService* service, ZRExploreServiceSession* session);
  int32_t result() const { return mResult; }

 protected:
  void run() override;

 private:
  int32_t mResult = 0;  // written by the thread, read after it was waited for
  const BRAlbumServices mServices;
  BRController* mController;  // borrowed
  ZRExploreKey mAlbumKey;
  ZRExploreAlbum* mAlbum = nullptr;  // one reference, or null
  // "BrowseDebug" as it was when the command was made: the check may run on the thread.
  bool mLogTiming;
};
