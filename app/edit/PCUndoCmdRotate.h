// PCUndoCmdRotate: turns photos by a quarter turn as one undo step, their orientation and
// size in the catalogue, their cached previews and their settings of the editing module
// together (settings are made for one orientation of a photo). Either the photo open in
// the editing module (through its stack controller) or photos of the catalogue; the browse
// module makes it for the photos selected in its views and hands those views in, so that
// they follow.
//
// Catalogue photos turn in the command's job on a pool worker while the shared progress manager's
// window runs on the main thread; the worker hands the views' refresh to the main
// thread through a blocking queued signal. Each run (redo, undo) turns the photos from the
// catalogue's current state, in the stored direction or, while undoing, the other way.
//
// A photo whose settings do not fit its recorded orientation and size stops the run with
// 1075 before anything of it turns; the message that explains it is shown once after the
// run (it is cleared at the start of each run). Any failure at a photo turns the photos
// already turned in that run back, and the command makes itself obsolete: no undo step
// claims a rotation that did not happen. Photoshop documents are left alone.
#pragma once

#include "PCServices.h"
#include "PCRotateCommand.h"
#include "PCUndoCmdRotateItem.h"

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>

#include <functional>
#include <memory>
#include <stdint.h>

class PCRotateViews;
class PCStackCtrlr;
class ZRNDPresetWrapper;
class ZRNDService;
class ZRQtPath;

class PCUndoCmdRotate : public ZRQtJob, public PCRotateCommand {
  Q_OBJECT

 public:
  // "user_rotate": the change context of the catalogue and settings writes of a rotation
  // the browse module made.
  static const QString kContext;
  // The result of settings made for another orientation or size of the photo.
  static constexpr int32_t kSettingsMismatchErr = 1075;

  // `services` answer the progress window the rotation shows and the catalogue, previews and
  // per-photo settings it writes.
  explicit PCUndoCmdRotate(const PCServices& services);
  ~PCUndoCmdRotate() override;

  // Catalogue photos: the keys become catalogue ids in order; the first key that has none
  // fails (the ids found before it stay). `views` may be null.
  int32_t initialize(const std::shared_ptr<PCRotateViews>& views, const QList<ZRExploreKey>& keys,
                     ZRCoreRotateDirection direction) override;
  // The open photo: its stack controller (retained) turns. 0.
  int32_t initialize(PCStackCtrlr* stackCtrlr, ZRCoreRotateDirection direction);

  void redo() override;
  void undo() override;

  // The code of the last run, and the message of its settings check (empty when none).
  int32_t result() const override { return mResult; }
  const QString& message() const { return mMessage; }
  // The photos the last run turned (empty after a run that turned them back).
  const QList<PCUndoCmdRotateItem>& items() const { return mItems; }
  const QStringList& photoIds() const { return mPhotoIds; }
  // Called on the worker thread after a successful catalogue run.
  void setCompletion(std::function<void()> completion) { mCompletion = std::move(completion); }

  virtual int32_t doInMemoryPhoto();
  int32_t doPersistedPhotos();
  int32_t doPersistedPhoto(ZRExploreService* explore, ZRNDService* presets, PCUndoCmdRotateItem& item);
  int32_t rotatePersistedPhoto(ZRExploreService* explore, ZRNDService* presets, PCUndoCmdRotateItem& item,
                               int32_t direction);
  int32_t rotateCaches(const ZRQtPath& path, bool clockwise, int32_t serial);
  QString contextForKey(const ZRExploreKey& key) const;
  // Worker thread: a decoded document of each turned photo the detail view shows, so the
  // preset browsers can draw on it turned; then the views are told on the main thread. 0.
  int32_t loadKeyDoc();
  int32_t execute();

 signals:
  void updateView();
  void setKeyDoc();

 protected:
  void run() override;

 private slots:
  void onUpdateView();
  void onSetKeyDoc();

 private:
  const PCServices mServices;
  // The direction of this run: the stored one, the other way while undoing; 0 for a
  // stored value that is no quarter turn.
  int32_t runDirection() const;
  void runOnMainThread();
  // Reads and turns the photo's settings of the module for the new orientation without
  // storing them: the record to store (+1, null when the photo has none) and its old
  // archive (+1). 1075 (with the message) for settings of another orientation or size.
  int32_t prepareSettings(ZRNDService* presets, PCUndoCmdRotateItem& item, ZRNDPresetWrapper*& record,
                          CFDataRef& oldArchive);
  // Turns the photos of `turned` back (the run's other direction), last first.
  void rollBack(ZRExploreService* explore, ZRNDService* presets, const QList<PCUndoCmdRotateItem>& turned,
                int32_t direction);

  QStringList mPhotoIds;
  ZRCoreRotateDirection mDirection = kZRCoreRotateNone;
  PCStackCtrlr* mStackCtrlr = nullptr;  // retained
  std::function<void()> mCompletion;
  QList<PCUndoCmdRotateItem> mItems;
  bool mReversing = false;
  // The views that follow the turn: gone when they are (the command may outlive them on an
  // undo stack). Made with views, the writes carry the browse module's change context.
  std::weak_ptr<PCRotateViews> mViews;
  bool mWithViews = false;
  QSet<ZRExploreKey> mDetailViewKeys;
  int32_t mResult = 0;
  QString mMessage;
};
