// ZRExploreServiceSession: what several catalogue calls share: the context tag their
// writes carry in the change messages (e.g. "user_rotate"), and a cancel flag that makes
// the calls made with the session answer 1007 once set. Calls accept none as well.
//
// Reference counted (CBaseCore); may be shared between threads.
#pragma once

#include <ZRQtExplore/ZRQtExploreExport.h>

#include <ZRCore/CBaseCore.h>

#include <QMutex>
#include <QString>

#include <atomic>

class ZRQTEXPLORE_EXPORT ZRExploreServiceSession : public CBaseCore {
 public:
  ZRExploreServiceSession();

  QString context() const;
  void setContext(const QString& context);
  bool isCancelled() const { return mCancelled.load(); }
  void cancel() { mCancelled.store(true); }

 protected:
  ~ZRExploreServiceSession() override;

 private:
  mutable QMutex mMutex;  // guards mContext
  QString mContext;
  std::atomic<bool> mCancelled{false};
};
