#include "CBaseFileWatcherItem.h"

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
