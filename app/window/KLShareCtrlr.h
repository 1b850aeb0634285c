// KLShareCtrlr: the main window's share button: the menu of the services the share manager
// offers for what the user is looking at, the share job that renders the pictures behind
// the progress window, and what follows the service's outcome. One share at a time.
//
// Main thread only.
#pragma once

#include "KLAppContext.h"

#include <QObject>

#include <functional>
#include <memory>

class HBXShareManager;
class KLPluginMgr;
class KLShareJob;
class QAction;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;

class KLShareCtrlr : public QObject {
  Q_OBJECT

 public:
  // The current job is kept until this long after the service's outcome or the next share.
  static constexpr int kShareCleanupDelay = 2000;

  // The share folder is emptied of an earlier run's pictures; the button goes into the
  // module frame's column, the menu and the outcome's warnings over `window`. The module
  // manager decides what a share would take (asked each time: tests set their own). The
  // share services come from `shares` (borrowed, outlives the controller).
  KLShareCtrlr(QWidget* window, const KLAppContext& context, QWidget* moduleFrame,
               std::function<KLPluginMgr*()> pluginMgr, HBXShareManager* shares);
  // A share ends with the window: its pictures go and the progress delay comes back.
  ~KLShareCtrlr() override;

  // What a share would take now: the browser's selected photos, the layers module's current
  // document, another module's picture. The count, and the job filled with them.
  int getShareJobActiveContent();
  void createShareJobActiveContent(KLShareJob* job);

  QToolButton* shareButton() const { return mShareButton; }
  QMenu* shareMenu() const { return mShareMenu; }
  KLShareJob* shareJob() const { return mShareJob.get(); }
  QTimer* shareCleanupTimer() const { return mShareCleanupTimer; }
  bool isSharing() const { return mSharing; }

  // The button shows while a share service is offered, enabled while there is something to
  // share and no share runs.
  void updateButton();

 private:
  // The menu lists the services that take what a share would take.
  void onMenuAboutToShow();
  // Renders the pictures behind the progress window, then hands them to the chosen service.
  void onMenuTriggered(QAction* action);
  void onImagesReady();
  void onFinished();
  void onFailed(const QString& message);
  // The end of a share, whatever ended it: the progress, the button and the delay come
  // back, and the job goes after the clean-up delay.
  void finishShare();

  QWidget* mWindow;  // borrowed
  const KLAppContext mContext;
  std::function<KLPluginMgr*()> mPluginMgr;
  HBXShareManager* mShares;  // borrowed
  QToolButton* mShareButton = nullptr;  // child of the module frame
  QMenu* mShareMenu = nullptr;          // child of the window
  QTimer* mShareCleanupTimer = nullptr; // child of this: deletes the finished job
  std::unique_ptr<KLShareJob> mShareJob;
  bool mSharing = false;            // from the choice of a service to its outcome
  bool mShareHandedOver = false;    // the pictures went to the service
  bool mShareProgressOpen = false;  // the share's progress runs
  int mSavedProgressDelay = 0;      // the progress manager's delay before the share
};
