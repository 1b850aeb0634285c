// PCStackConfigOp: one long preparation of a photo's adjustment stack (recomputing
// retouch edits, rebuilding mask pixels, caching retouch results), run by a stack
// configuration (PCStackConfig) in the order it was added. The configuration hands each
// operation its progress, scale and cache flag before running it. Reference counted.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>

#include <QObject>
#include <QString>

#include <stdint.h>

class PCStackConfigOp : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  PCStackConfigOp() = default;

  // 0 or the code that stops the configuration.
  virtual int32_t run() = 0;
  // The progress window's title while the operation runs first.
  virtual QString title() const = 0;

  __ZRProgress* progress() const { return mProgress; }  // lent
  // Retains the new handle and releases the old one.
  void setProgress(__ZRProgress* progress);
  float scale() const { return mScale; }
  void setScale(float scale) { mScale = scale; }
  bool cacheResults() const { return mCacheResults; }
  void setCacheResults(bool on) { mCacheResults = on; }
  const QString& cacheKey() const { return mCacheKey; }
  void setCacheKey(const QString& key) { mCacheKey = key; }

 protected:
  ~PCStackConfigOp() override;

 private:
  __ZRProgress* mProgress = nullptr;  // retained
  float mScale = 1.0f;
  bool mCacheResults = false;
  QString mCacheKey;
};
