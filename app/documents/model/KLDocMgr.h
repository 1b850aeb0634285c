// KLDocMgr: the process-wide manager of open documents: the ordered list of open KLDoc
// objects (tab order) and the current document, the only way photos become documents
// (loadDocs), saving through the same queue, closing, and the names of edited copies.
//
// Opening: the edit options are settled, the photos are decoded by one open job on the
// "KLDocMgr" task queue behind the shared modal progress window (or on the caller's thread
// when a progress runs already), each decoded file is validated (failures, unsupported
// colour modes, unsupported Photoshop elements and legacy smart photos are told to the user
// unless the request is quiet) and each accepted one goes to the window, which makes it a
// document in a tab. The job's completion, sent from the queue's worker thread, ends the
// progress window's loop; the results are read only once the job has completed, and while
// the manager waits for that the main thread goes on serving its events (it never sleeps).
//
// Closing with a save: a document whose save failed stays open and the answer is false, so
// closeAll stops there with the unsaved work in front of the user.
//
// Main thread, except loadDocsFromAnyThread and unloadCurrentDocFromAnyThread, which run on
// the main thread and wait.
#pragma once

#include "KLDocMsg.h"
#include "KLDocServices.h"

#include <CoreFoundation/CFBase.h>
#include <HBX/HBXTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CBaseTaskQueue;
class KLAppWindow;
class KLHostConfig;
class KLDoc;
class KLDocEditOptions;
class KLDocFileOp;
class KLDocModules;
class KLDocWindow;
class KLOpenInfo;
class KLSaveInfo;
class KLDocUsage;
class QWidget;
class ZRNDPresetWrapper;

// How close treats the current document.
typedef int32_t KLCloseOption;
enum : KLCloseOption {
  kKLCloseWithoutSaving = 0,
  kKLCloseSave = 1,
  kKLCloseAsk = 2,
};

class KLDocMgr : public QObject {
  Q_OBJECT

 public:
  // The send-to dialogs that settle edit options: (request, options, which) answering
  // whether to go on; which is 0 the edit-options dialog, 1 the add-as-layer dialog, 2 the
  // send-to step of the layers and resize modules.
  typedef std::function<bool(KLOpenInfo& request, KLDocEditOptions& options, int which)> EditOptionsDialog;

  // The manager keeps the services of `context` it and its documents use (asked at each
  // use). `dialogsOverWindow` are the dialogs it asks with while no other is set (its maker's:
  // the application's are askEditOptionsOverWindow over its own context).
  KLDocMgr(const KLAppContext& context, const EditOptionsDialog& dialogsOverWindow);
  ~KLDocMgr() override;

  // The "Edit In" dialog, the add-as-layer dialog and the send-to step, over the main window
  // of `context`, whose document manager is the one that asks.
  static bool askEditOptionsOverWindow(const KLAppContext& context, KLOpenInfo& request, KLDocEditOptions& options,
                                       int which);

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLDocMgr* sharedInstance();

  // The window the documents live in (borrowed); the main window when none is set.
  void setWindow(KLDocWindow* window) { mWindow = window; }
  KLDocWindow* window() const;
  // Where the use of the documents is reported (borrowed; the main window's services
  // object while the window lives). Unset, nothing is reported.
  void setToolbox(KLDocUsage* toolbox) { mToolbox = toolbox; }
  KLDocUsage* toolbox() const { return mToolbox; }
  // The modules the photos open for (borrowed; the application's module manager). Unset,
  // no module is known: none is current, none is installed.
  void setModules(KLDocModules* modules) { mModules = modules; }
  KLDocModules* modules() const { return mModules; }
  // Asks with `dialog` instead of the maker's dialogs; unset, the maker's again.
  void setEditOptionsDialog(const EditOptionsDialog& dialog) { mEditOptionsDialog = dialog; }

  int32_t initialize();

  // ---- The open documents ----------------------------------------------------------------------
  int count() const { return static_cast<int>(mDocs.size()); }
  KLDoc* docAtIndex(int index) const;  // null outside the list
  int indexForDoc(const KLDoc* doc) const;
  KLDoc* docWithID(int32_t docID) const;
  KLDoc* docWithPath(const QString& path) const;
  int32_t insertDoc(KLDoc* doc, int index);  // retained
  void removeDoc(KLDoc* doc, bool notify);
  KLDoc* current() const { return mCurrent; }
  void setCurrent(KLDoc* doc, bool notify);
  KLDoc* previousOpenDoc() const;
  QStringList openDocPaths() const;
  void setHomePluginID(const QString& id);

  // ---- Opening -------------------------------------------------------------------------------
  // The number of documents handed to the window.
  int loadDocs(KLOpenInfo& request);
  int loadDocsFromAnyThread(KLOpenInfo& request);
  // A document the Photoshop plug-in handed over (borrowed): a new document in a tab of
  // the window, current from then on, with no home module and no file of its own to save
  // to. `pluginID` is the module it is opened for (its previewer). 0 or the failure.
  int32_t loadProxyDoc(__ZRDoc* doc, const QString& pluginID);
  // A decoded photo becomes a document (or layers of the current one, for the add-as-layer
  // action): copies get a free "name copy" path beside the photo, originals keep theirs. The
  // new document joins the open ones, the window shows it (in a tab when asked) and it
  // becomes current; an original that is open already is only brought forward. 0, or the
  // failure (nothing is added then).
  int32_t handleDocOpened(__ZRDoc* doc, bool openInTab, KLDocEditOptions& options, HBXPreviewer kind,
                          bool profileConverted);
  bool acquireEditOptions(KLOpenInfo& request, KLDocEditOptions& options);
  bool externalEditNeedLoadDoc(KLOpenInfo& request);
  bool multipleFilesWarning(int count);
  bool validateDoc(QWidget* parent, KLDocMsg& record, bool quiet, const QString& pluginID);
  // The box that tells the user in words why a photo (`name`: its path) could not be opened
  // (the failure's code goes to the log). Modal over `parent`.
  void showOpenErrorBox(QWidget* parent, const QString& name, int code) const;
  bool validateDocSmart(QWidget* parent, __ZRDoc* doc, bool quiet, const QString& pluginID);
  // Ends the shared progress: the manager's jobs have completed (main thread).
  void taskCompleted();

  // ---- Names of copies -------------------------------------------------------------------------
  // A free name for an edited copy of `path`: "name copy.ext", then "name copy 1.ext" …,
  // neither existing nor open; in `folder` when the photo's own folder is not writable.
  QString createUniqueFileName(const QString& path, bool smart, const QString& folder) const;
  static QString createPathWithSmartInName(const QString& path);

  // ---- Saving and closing ----------------------------------------------------------------------
  int32_t saveDoc(QWidget* parent, KLDoc* doc, QString& path, ZRImageFormatType format, int32_t quality,
                  bool asCopy, ZRNDPresetWrapper* preset);
  void createSaveInfo(KLDoc* doc, KLSaveInfo& info) const;
  int32_t save(KLDoc* doc);
  // Saves under a path the user chooses: 0, 1007 when cancelled, or the failure. With
  // `asCopy` the document keeps its own path and the proposed name is a free copy's name;
  // `preset` (borrowed, may be null) is the photo's settings record saved with it.
  int32_t saveAs(KLDoc* doc, ZRNDPresetWrapper* preset = nullptr, bool asCopy = false);
  bool close(KLCloseOption option);
  bool closeAll(KLCloseOption option);
  void closeMarkedDoc();
  void unloadCurrentDocFromAnyThread();

  // ---- Preview data sources --------------------------------------------------------------------
  // The preview imaging library's maker of the data sources of images the preview makes
  // itself (registered by the manager): a blank tiled image of the size, depth, planes and
  // colour space behind a new source; +1 in `out`. 0 or the failure.
  static int32_t dataSourceFactoryHandler(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType space,
                                          __ZRPreviewDataSource** out);

 signals:
  // An open or save job the manager pushed has completed; sent from the queue's worker
  // thread, so it reaches the main thread's receivers queued.
  void jobCompleted();
  void loadDocsOnMainThread(KLOpenInfo* request);
  void closeCurrentDocOnMainThread();

 public slots:
  void loadDocsSlot(KLOpenInfo* request);
  void closeCurrentDocSlot();

 private:

  // Pushes the job on the queue; its completion is sent as jobCompleted.
  void push(KLDocFileOp* job);
  // Returns once the pushed job has completed. The progress loop normally ends with the
  // job, but other work may end the shared progress first; the wait then serves the main
  // thread's events (not the user's input, as the progress loop before its window shows)
  // until the completion arrives.
  void waitForCompletion(const KLDocFileOp* job);
  bool isNonDestructive(const QString& moduleID) const;
  // The set dialog, else the maker's: whether to go on.
  bool askEditOptions(KLOpenInfo& request, KLDocEditOptions& options, int which);
  // +1 in `out`: a new document loaded from the decoded photo, with the edit options' home
  // module, edit kind and document context.
  int32_t createKLDoc(__ZRDoc* doc, KLDocEditOptions& options, HBXPreviewer kind, KLDoc*& out);
  HBXPreviewer previewerFor(const QString& moduleID) const;
  // Usage analytics, nothing without a toolbox: "<key>.<EXT>", with " (Smart Photo)" for a
  // smart PSD.
  void trackDocFeature(CFStringRef key, __ZRDoc* doc, const QString& path);
  // An opened photo: by its type, then its size in megapixels and as "<width>x<height>".
  void trackDocOpened(__ZRDoc* doc, const QString& path);

  const KLDocServices mDocServices;  // its own, and each document's it makes
  const KLServiceAsk<KLHostConfig&> mHostConfig;
  const KLServiceAsk<KLAppWindow*> mAppWindow;
  const KLServiceAsk<ZRPreviewSvc*> mPreviewsAddRef;
  const EditOptionsDialog mDialogsOverWindow;
  QList<KLDoc*> mDocs;  // each retained
  KLDoc* mCurrent = nullptr;
  CBaseTaskQueue* mQueue = nullptr;
  bool mInitialized = false;
  KLDoc* mSavingDoc = nullptr;
  int mLoadResult = 0;
  KLDocUsage* mToolbox = nullptr;
  KLDocWindow* mWindow = nullptr;
  KLDocModules* mModules = nullptr;
  EditOptionsDialog mEditOptionsDialog;
};
