// ZRPhotoSettingsCacheMgr: keeps the files of a photo's cached stack results (retouch
// edits, refined masks; ZRCoreStackCachedItem) in step with the photo's stored settings.
//
// When a photo's settings are replaced, the keys of the former settings' cached items are
// scheduled for removal (scheduleRemove); when the new settings are stored, every
// scheduled key that the new settings still use is kept and the others' files are
// deleted (resolve). So an undone or reset retouch stroke does not leave its pixels on
// disk for ever, while a stroke that survives the store keeps its file.
//
// The manager listens to the settings service (attach) and hands each of its messages to
// the callback the adjustment stack installs: only the stack can read an archive's keys.
// One shared manager per process; thread-safe (one mutex; the callback runs outside it).
#pragma once

#include <ZRQtBase/ZRMessageBus.h>
#include <ZRQtNd/ZRNDServiceMsg.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>

class ZRNDService;

class ZRQTND_EXPORT ZRPhotoSettingsCacheMgr : public ZRMessageBus<ZRNDServiceMsg>::IZRMessageBusListener {
 public:
  using Callback = std::function<void(ZRPhotoSettingsCacheMgr* manager, const ZRNDServiceMsg& message)>;

  // The process's manager (lent; lives as long as the process).
  static ZRPhotoSettingsCacheMgr* sharedInstance();

  ZRPhotoSettingsCacheMgr() = default;
  ~ZRPhotoSettingsCacheMgr() override;

  // Ties the manager to the product whose settings it follows: 0; 1005 for an empty key.
  // Scheduled removals of an earlier product are forgotten.
  int32_t init(const QString& productKey);
  QString productKey() const;

  // The function each settings message is handed to (empty: messages are passed over).
  void setCallback(Callback callback);

  // Listens to the service's messages until detach (or the service is gone; the caller
  // detaches before it shuts the service down). Null is passed over.
  void attach(ZRNDService* service);
  void detach();

  // The keys of cached items the photo's former settings used (`modelID` names the
  // photo's stack): their files go unless the next resolve keeps them.
  void scheduleRemove(const QString& modelID, const QStringList& keys);
  // The keys the photo's new settings use: the scheduled keys not among them have their
  // files deleted, and nothing stays scheduled for the model id.
  void resolve(const QString& modelID, const QSet<QString>& keep);
  // What is scheduled for the model id and not yet resolved.
  QSet<QString> scheduledKeys(const QString& modelID) const;

  // ZRMessageBus listener: each message to the callback, in order.
  void message(const QList<ZRNDServiceMsg>& messages) override;

 private:
  mutable QMutex mMutex;
  QString mProductKey;
  Callback mCallback;
  ZRNDService* mService = nullptr;  // borrowed while attached
  QHash<QString, QSet<QString>> mScheduled;
};
