// KLFileOpServiceDelegateShared: where a browser grid (the browse module's, or the layers
// module's browser) and the file-operation service meet. It turns drops on the grid into
// copies or moves, prepares the catalogue's folder watcher, the preview service and the grid
// when an operation begins, carries records, previews, selection and view over to the new
// state of the disk when it has completed, and decides whether a path may be written,
// explaining a refusal to the user.
//
// Every pause it makes when an operation begins (the folder watcher's, the preview
// service's for a rename) is resumed when that operation ends, whether it succeeded or not.
// Completion looks only at what the operation did (items with a destination).
//
// Reference counted (the service holds one reference while it is registered). Main thread.
#pragma once

#include "KLServiceAsk.h"
#include "KLFileOpServiceDelegate.h"

#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelFileOpMsg.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

class KLFileOpBrowseSide;
class KLFileOpItem;

class KLFileOpServiceDelegateShared : public QObject, public KLFileOpServiceDelegate {
  Q_OBJECT

 public:
  // The delegate of the file operations of `context`; it asks the services of `context` for
  // them, the catalogue, the previews, the product's name and its windows' parent at each
  // use (the catalogue and the previews stop and start, and the delegate outlives the file
  // operations' service at the end).
  explicit KLFileOpServiceDelegateShared(const KLAppContext& context)
      : mFileOps(context, &KLAppContext::fileOps),
        mCatalogue(context, &KLAppContext::explore),
        mPreviews(context, &KLAppContext::previews),
        mHostConfig(context, &KLAppContext::hostConfig),
        mDialogParent(context, &KLAppContext::dialogParent) {}
  void init() {}

  int32_t fileOperationBegin(KLFileOpMsg& message) override;
  int32_t fileOperationEnd(KLFileOpMsg& message) override;
  int32_t fileOperationComplete(KLFileOpMsg& message) override;
  bool isPathWriteable(const ZRQtPath& path) override;
  QWidget* parentWindow() override;

  // The browser whose drops and selection this delegate handles (borrowed), and the browse
  // module's side of the operations (borrowed; null for the layers module's browser).
  void setBrowser(MavrelBrowserController* browser) { mBrowser = browser; }
  MavrelBrowserController* browser() const { return mBrowser; }
  void setBrowseSide(KLFileOpBrowseSide* browse) { mBrowse = browse; }
  KLFileOpBrowseSide* browseSide() const { return mBrowse; }

  // Registers with the service and hears the browser's drops; deactivate undoes both.
  void activate();
  void deactivate();

  void setSelectionForTransaction(KLFileOpMsg& message, bool clearFirst);
  void removeSelectionForTransaction(KLFileOpMsg& message);
  int32_t updatePath(KLFileOpItem* item);
  void updateViewImmediate(KLFileOpMsg& message);

 public slots:
  void onBrowserDropSignal(const MavrelFileOpMsg& message);
  void onImportPresets();

 protected:
  ~KLFileOpServiceDelegateShared() override;

 private:
  int32_t copyMoveCompletion(KLFileOpMsg& message);
  int32_t recycleCompletion(KLFileOpMsg& message);
  int32_t restoreCompletion(KLFileOpMsg& message);
  int32_t folderCompletion(KLFileOpMsg& message);
  int32_t renameCompletion(KLFileOpMsg& message);
  bool isBrowseGrid() const;

  KLServiceAsk<KLFileOpService&> mFileOps;
  KLServiceAsk<ZRExploreService*> mCatalogue;
  KLServiceAsk<ZRPreviewSvc*> mPreviews;
  KLServiceAsk<KLHostConfig&> mHostConfig;
  KLServiceAsk<QWidget*> mDialogParent;
  QPointer<MavrelBrowserController> mBrowser;
  KLFileOpBrowseSide* mBrowse = nullptr;
  QStringList mPendingPresets;
  QMetaObject::Connection mDropConnection;
  // The begin of the operation under way paused these; its end resumes them.
  bool mWatcherPaused = false;
  bool mPreviewsPaused = false;
};
