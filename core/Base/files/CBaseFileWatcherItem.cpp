#include "CBaseFileWatcherItem.h"

#include "zrsys/ZRSysWatch.h"

// The event kinds the callback gets are the watch queue's own.
static_assert(uint32_t{kFileWatcherEventDeleted} == uint32_t{kZRSysWatchDeleted} &&
              uint32_t{kFileWatcherEventWritten} == uint32_t{kZRSysWatchWritten});

CBaseFileWatcherItem::~CBaseFileWatcherItem() {
  Close();
  if (mURL) CFRelease(mURL);
}

void CBaseFileWatcherItem::SetPath(CFURLRef url) {
  if (url) CFRetain(url);
  if (mURL) CFRelease(mURL);
  mURL = url;
}

void CBaseFileWatcherItem::Close() {
  if (mFD != 0) zrsysRemoveWatch(*mQueue, mFD);
  mFD = 0;
}
