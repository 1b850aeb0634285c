/*
 * Guards a session's context text with a mutex, so one thread can replace it while another takes a
 * copy.
 */
#include <ZRQtExplore/ZRExploreServiceSession.h>

ZRExploreServiceSession::ZRExploreServiceSession() = default;

ZRExploreServiceSession::~ZRExploreServiceSession() = default;

QString ZRExploreServiceSession::context() const {
  QMutexLocker lock(&mMutex);
  return mContext;
}

void ZRExploreServiceSession::setContext(const QString& context) {
  QMutexLocker lock(&mMutex);
  mContext = context;
}
