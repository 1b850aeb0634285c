/*
 * Keeps the list of open documents and carries out opening, saving and closing them for the rest
 * of the program. An open request settles its edit options first, then a job reads the files,
 * behind a modal progress window unless one is already running, and each result is validated and
 * handed to the document window. The list holds one reference per document, while the current
 * document is a bare pointer into that list, so a document has to be inserted before it is made
 * current. Worker threads reach the window code through blocking signals, and a job's end comes
 * back to the main thread as a queued signal. Saving uses the same job queue, and closing is
 * delegated to the window.
 */
#include "KLDocMgr.h"

#include "KLAppServiceProvider.h"
#include "AddLayersCommand.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLDocEditOptions.h"
#include "KLDocFileOp.h"
#include "KLDocModules.h"
#include "KLDocUsage.h"
#include "KLDocWindow.h"
#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLOpenFailure.h"
#include "KLOpenInfo.h"
#include "KLSendTo.h"
#include "KLSendToAddAsLayerDlg.h"
#include "KLSendToExternalAppDlg.h"
#include "KLSettings.h"
#include "KLUtils.h"
#include "ZRImageDataSource.h"

#include <HBX/HBXDocContext.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRImaging/ZRPreviewDataSource.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>

#include <cmath>

namespace {

// Copies the UTF-16 units straight into a string of the same length, so no encoding conversion
// takes place. Null gives a null string, and the caller keeps its reference to the CF string.
QString fromCF(CFStringRef text) {
  if (text == nullptr) return QString();
  const CFIndex length = CFStringGetLength(text);
  QString out(static_cast<int>(length), Qt::Uninitialized);
  CFStringGetCharacters(text, CFRangeMake(0, length), reinterpret_cast<UniChar*>(out.data()));
  return out;
}

}  // namespace

KLDocMgr* KLDocMgr::sharedInstance() { return &KLAppServiceProvider::process("documents").docMgr(); }

// Wires up signals and the preview factory but does not start the queue; initialize() does that on
// the first load or save, where a failure can be reported.
KLDocMgr::KLDocMgr(const KLAppContext& context, const EditOptionsDialog& dialogsOverWindow)
    : mDocServices(context),
      mHostConfig(context, &KLAppContext::hostConfig),
      mAppWindow(context, &KLAppContext::window),
      mPreviewsAddRef(context, &KLAppContext::previewsAddRef),
      mDialogsOverWindow(dialogsOverWindow),
      mQueue(new CBaseTaskQueue()) {
  // Qt can carry these types as arguments of queued signals between threads only once they are
  // registered.
  qRegisterMetaType<KLDocMsg>("KLDocMsg");
  qRegisterMetaType<KLDocModelMsg>("KLDocModelMsg");
  // Blocking delivery keeps the emitting thread waiting until the slot returns, so the request
  // pointer it passes stays valid and the result is ready afterwards. Emitting from the receiver's
  // own thread would deadlock, which is why the callers test for the main thread first.
  connect(this, &KLDocMgr::loadDocsOnMainThread, this, &KLDocMgr::loadDocsSlot, Qt::BlockingQueuedConnection);
  connect(this, &KLDocMgr::closeCurrentDocOnMainThread, this, &KLDocMgr::closeCurrentDocSlot,
          Qt::BlockingQueuedConnection);
  // A job's end closes the progress window from the main thread, where the window lives.
  connect(this, &KLDocMgr::jobCompleted, this, &KLDocMgr::taskCompleted, Qt::QueuedConnection);
  // The images the preview makes for itself are the documents' kind of data source.
  ZRPreviewDataSourceRegisterFactoryHandler(&KLDocMgr::dataSourceFactoryHandler);
}

// Makes a tiled image of the requested size and wraps it in a document data source for the
// preview. On any failure the out handle stays null and the error code is returned.
int32_t KLDocMgr::dataSourceFactoryHandler(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType space,
                                           __ZRPreviewDataSource** out) {
  if (out == nullptr) return kZRBadArgumentErr;
  *out = nullptr;
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(bounds, depth, planes, space, 1, kZRImageDataSourceTiled, &image);
  if (result != kZRNoErr) return result;
  auto* source = new ZRImageDataSource();
  // The preview's handle keeps the source alive through its callbacks, not the other way
  // round: the source lives as long as the preview holds the handle.
  source->SetOwnsPreviewDataSource(false);
  result = source->initialize(kKLDataSourceDocument, nullptr, image);
  if (result == kZRNoErr) *out = source->GetPreviewDataSource();
  // Both local references are dropped whether or not initialize() succeeded; after a success the
  // source lives on through the handle passed out.
  source->Release();
  ZRImageRelease(image);
  return result;
}

// Gives back the one reference per document that insertDoc() took, then the manager's own
// reference to the queue.
KLDocMgr::~KLDocMgr() {
  mToolbox = nullptr;
  for (KLDoc* doc : mDocs) doc->Release();
  // The queue's scheduler and its runs hold references of their own: a job still running
  // keeps the queue until it ends.
  if (mQueue) mQueue->Release();
}

// Without a module registry each module counts as destructive, so acquireEditOptions() does not
// force editing of the original.
bool KLDocMgr::isNonDestructive(const QString& moduleID) const {
  return mModules != nullptr && mModules->isModuleNonDestructive(moduleID);
}

HBXPreviewer KLDocMgr::previewerFor(const QString& moduleID) const {
  return mModules != nullptr && mModules->moduleUsesNewPreviewer(moduleID) ? kHBXPreviewerCoreView : kHBXPreviewerOld;
}

// May answer null, when no window was set and the application window is not a document window.
// Callers have to test for that.
KLDocWindow* KLDocMgr::window() const {
  if (mWindow != nullptr) return mWindow;
  // Without one of its own, the installed application window when it shows documents.
  return dynamic_cast<KLDocWindow*>(mAppWindow());
}

// Safe to call before every job: after one success it returns at once. A failure leaves the flag
// unset, so the next load or save tries again.
int32_t KLDocMgr::initialize() {
  if (mInitialized) return 0;
  CFStringRef name = CFSTR("KLDocMgr");
  const int32_t result = mQueue->Initialize(name, 100, 1);
  if (result != 0) {
    ZRLogUTF8("KLDocMgr::initialize() %d\n", result);
    return result;
  }
  mInitialized = true;
  return 0;
}

// ---- The open documents -----------------------------------------------------------------------

KLDoc* KLDocMgr::docAtIndex(int index) const { return index >= 0 && index < mDocs.size() ? mDocs.at(index) : nullptr; }

// Compares addresses and never looks inside the document, so it can be asked about a pointer whose
// document may already be gone. closeMarkedDoc() relies on that.
int KLDocMgr::indexForDoc(const KLDoc* doc) const {
  for (int i = 0; i < mDocs.size(); ++i)
    if (mDocs.at(i) == doc) return i;
  return -1;
}

KLDoc* KLDocMgr::docWithID(int32_t docID) const {
  for (KLDoc* doc : mDocs)
    if (doc->docID() == docID) return doc;
  return nullptr;
}

KLDoc* KLDocMgr::docWithPath(const QString& path) const {
  for (KLDoc* doc : mDocs)
    if (doc->docPath() == path) return doc;
  return nullptr;
}

// Takes a reference of its own, so the caller still has to release the one it holds. A negative
// index, or one past the end, appends.
int32_t KLDocMgr::insertDoc(KLDoc* doc, int index) {
  if (doc == nullptr) return kZRBadArgumentErr;
  doc->AddRef();
  if (index < 0 || index > mDocs.size()) mDocs.append(doc);
  else mDocs.insert(index, doc);
  // Sent after the insertion, so a listener that looks the document up by its ID finds it.
  mDocServices.emitter().emitDocAdded(doc->docID());
  return 0;
}

// Does nothing for a document that is not in the list, null included. No successor is chosen:
// removing the current document leaves none current until setCurrent() is called.
void KLDocMgr::removeDoc(KLDoc* doc, bool notify) {
  const int index = indexForDoc(doc);
  if (index < 0) return;
  // Announced while the document is still listed and referenced, so listeners can still use it.
  // The release comes after the removal because it may destroy the document.
  mDocServices.emitter().emitDocWillBeRemoved(doc->docID());
  if (mCurrent == doc) mCurrent = nullptr;
  mDocs.removeAt(index);
  doc->Release();
  if (notify) mDocServices.emitter().emitTargetDocumentChanged(mCurrent);
}

// Takes no reference; the list keeps the document alive, and removeDoc() clears this pointer
// before releasing it. Setting the same document again sends no notification.
void KLDocMgr::setCurrent(KLDoc* doc, bool notify) {
  if (doc == mCurrent) return;
  mCurrent = doc;
  if (notify) mDocServices.emitter().emitTargetDocumentChanged(doc);
}

// Wraps around: with three documents and the first one current, the answer is the third. The last
// one is also the answer when nothing is current, as the index is then -1. Fewer than two
// documents give null.
KLDoc* KLDocMgr::previousOpenDoc() const {
  if (mDocs.size() < 2) return nullptr;
  const int index = indexForDoc(mCurrent);
  return index > 0 ? mDocs.at(index - 1) : mDocs.last();
}

QStringList KLDocMgr::openDocPaths() const {
  QStringList paths;
  for (KLDoc* doc : mDocs) {
    const QString path = doc->docPath();
    if (!path.isEmpty()) paths.append(path);
  }
  return paths;
}

void KLDocMgr::setHomePluginID(const QString& id) {
  for (KLDoc* doc : mDocs) doc->setHomePluginID(id);
}

// ---- Opening -----------------------------------------------------------------------------------

bool KLDocMgr::multipleFilesWarning(int count) {
  return MavrelMessageBox::warning(
             mDocServices.dialogParent(), tr("Multiple photo selection warning"),
             tr("There are %1 photos selected. Are you sure you want to work with all of them?").arg(count),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

// Removes the raw photos from the request itself, so the load that follows sees the shortened
// list. Answers false when nothing is left to load.
bool KLDocMgr::externalEditNeedLoadDoc(KLOpenInfo& request) {
  QStringList kept;
  for (const QString& path : request.mPhotoPaths)
    if (!ZRQtPath(path).isRawPhoto()) kept.append(path);
  request.mPhotoPaths = kept;
  return !kept.isEmpty();
}

// Settles how the photos are opened, asking the user where needed, and writes the choice into both
// the options and the request's render flag. False means that nothing is to be opened.
bool KLDocMgr::acquireEditOptions(KLOpenInfo& request, KLDocEditOptions& options) {
  const bool alt = (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
  const QString current = mModules != nullptr ? mModules->currentModuleID() : QString();
  const QString layersID = fromCF(kZRHBXPluginIDKestinLayers);
  const QString resizeID = fromCF(kZRHBXPluginIDKestinResize);
  bool showSetting = mDocServices.settings().showDocEditOptions();

  options.mEditKind = request.mEditKind;
  if (request.mUseLastOptions) options = mDocServices.settings().mDocEditOptions;
  else options = request.mEditOptions;
  if (!request.mHomePluginID.isEmpty()) options.mHomePluginID = request.mHomePluginID;

  // A non-destructive module works on the photo itself, so the options go back to their defaults
  // with the original as target. Turning the setting off here means the dialog needs one of the
  // other triggers below.
  if (isNonDestructive(request.mPluginID) && options.mEditKind != 2) {
    KLDocEditOptions defaults;
    options = defaults;
    options.mAction = kKLDocEditOriginal;
    options.mSmart = false;
    options.mFileFormat = 0;
    showSetting = false;
  }
  bool ask = request.mShowDialog;
  // With the setting off the dialog can still appear: when Alt is held, or when the Layers module
  // is current and has a document open. A request that does not allow a dialog is not affected by
  // either.
  if (ask && !showSetting) ask = alt || (current == layersID && count() > 0);

  // Covers the external editor kind and the modules other than Layers and Resize. Without a
  // question the options stand as they are and the request's render flag is not touched.
  if (options.mEditKind == 2 || (request.mPluginID != layersID && request.mPluginID != resizeID)) {
    if (!ask) return true;
    if (request.mPluginID != layersID && current != layersID) options.mHideDontAskAgain = false;
    const bool accepted = askEditOptions(request, options, 0);
    if (accepted) {
      request.mRender = options.mAction != kKLDocEditOriginal;
      request.mExternalEdit = true;
    }
    options.mHideDontAskAgain = true;
    mDocServices.settings().mDocEditOptions = options;
    // The remembered action is reset to a copy, so choosing the original applies to this request
    // alone and a later request that uses the last options starts from a copy.
    mDocServices.settings().mDocEditOptions.mAction = kKLDocEditCopy;
    return accepted;
  }
  // Tells whether there is a document the photo could be added to. A non-destructive current
  // module needs two open documents to count, other modules need one.
  const bool multi = isNonDestructive(current) ? count() > 1 : count() != 0;
  // Picks the question: 1 is add-as-layer, 2 is send-to. Two photos sent to Layers with nothing
  // open give 1 because of their number; a single photo in the same state gives 2.
  const int which = request.mPluginID == layersID && (multi || request.mPhotoPaths.size() >= 2) ? 1 : 2;
  // An opener that asks for the photo itself (a revert, the module wizard, a file the user
  // chose in the module) means that file: the send-to step would turn it into a copy. Only
  // where the user may still choose to add it as a layer, and the opener allows a
  // question, is the add-as-layer question asked.
  const bool itself = !request.mUseLastOptions && options.mAction == kKLDocEditOriginal;
  if (itself && (which == 2 || !request.mShowDialog)) {
    request.mRender = false;
    return true;
  }
  const bool accepted = askEditOptions(request, options, which);
  if (!accepted) return false;
  // "New Photo" for a file the user chose opens that file.
  if (itself && options.mAction != kKLDocEditAsLayer) options.mAction = kKLDocEditOriginal;
  request.mRender = options.mAction != kKLDocEditOriginal;
  return true;
}

// A dialog set on the manager wins over the one given to the constructor. With neither, the answer
// is a refusal, so loadDocs() opens nothing instead of going on with options nobody confirmed.
bool KLDocMgr::askEditOptions(KLOpenInfo& request, KLDocEditOptions& options, int which) {
  if (mEditOptionsDialog) return mEditOptionsDialog(request, options, which);
  if (mDialogsOverWindow) return mDialogsOverWindow(request, options, which);
  ZRLogUTF8("KLDocMgr::askEditOptions() no dialog to ask with; the photos are not opened\n");
  return false;
}

// Maps the question number to a dialog: 0 asks about an external application, 1 about adding as a
// layer, and other values lead to the send-to step.
bool KLDocMgr::askEditOptionsOverWindow(const KLAppContext& context, KLOpenInfo& request, KLDocEditOptions& options,
                                        int which) {
  KLDocMgr& docs = context.docMgr();
  const KLDocModules* modules = docs.modules();
  if (which == 0) {
    // The request names the module by its identifier; the title names it as the user knows it.
    KLSendToExternalAppDlg dialog(context, context.dialogParent());
    dialog.setTargetName(modules != nullptr ? modules->moduleName(request.mPluginID) : QString());
    return dialog.run(request.mPhotoPaths, request.mPluginID, options);
  }
  if (which == 1) {
    const QString current = modules != nullptr ? modules->currentModuleID() : QString();
    // Has to follow the same rule as in acquireEditOptions(), or the dialog would offer choices
    // that do not match the reason it was opened.
    const bool multi = docs.isNonDestructive(current) ? docs.count() > 1 : docs.count() != 0;
    return KLSendToAddAsLayerDlg(context, context.dialogParent())
        .run(request.mPhotoPaths, request.mPluginID, multi, options);
  }
  // Where the copies go (the user names another folder when the photos' own cannot be
  // written) and the module's copy defaults.
  return KLSendTo(context, context.dialogParent()).run(request.mPhotoPaths, request.mPluginID, options);
}

// Runs one open request from options to shown windows and answers how many documents were opened.
// It shows dialogs and spins event loops, so other threads go through loadDocsFromAnyThread().
int KLDocMgr::loadDocs(KLOpenInfo& request) {
  KLDocFileOp* job = new KLDocFileOp(mDocServices.progress(), mDocServices.windowHost);
  const int n = static_cast<int>(request.mPhotoPaths.size());
  MavrelProgressMgr* progress = &mDocServices.progress();
  const bool progressRunning = progress->progressRunning();
  const HBXPreviewer kind = previewerFor(request.mPluginID);
  KLDocEditOptions options;
  ZRPreviewSvc* previews = mPreviewsAddRef();
  bool paused = false;
  int opened = 0;
  int32_t lastError = 0;

  // Each way out below passes through here, so previews are resumed, the references to the preview
  // service and the job are given back, and the last error is logged. Previews are resumed only if
  // this call paused them.
  auto finish = [&](int answer) {
    if (previews != nullptr) {
      if (paused) previews->resume();
      previews->Release();
    }
    if (lastError != 0) ZRLogUTF8("KLDocMgr::loadDocs() %d\n", lastError);
    job->Release();
    return answer;
  };

  if (initialize() != 0) return finish(0);
  // From five photos on the user has to confirm; four open without a question.
  if (n >= 5 && !multipleFilesWarning(n)) return finish(0);
  if (!acquireEditOptions(request, options)) return finish(0);
  if (request.docContexts() != nullptr) options.setDocContexts(request.docContexts());

  bool compositeOnly = false;
  if (options.mAction == kKLDocEditOriginal) {
    // When an external edit consists of raw photos alone there is nothing to load, and the answer
    // is the full count, taken before the list was filtered. Five raw files therefore answer 5,
    // not 0.
    if (request.mExternalEdit && !externalEditNeedLoadDoc(request)) return finish(n);
  } else if (options.mAction == kKLDocEditCopy) {
    compositeOnly = options.mFileFormat != kZRImageFormatPSD;
  }

  // The job gets its settings before initializeLoad() and before it is run or pushed, since a
  // worker may start on it as soon as it is in the queue.
  job->setRenderWithSettings(request.mRender);
  job->setKeepPSDLayers(options.mKeepPSDLayers);
  job->setRawHint(request.mRawPhoto);
  job->setNonDestructiveComposite(request.mNonDestructivePlugin);
  job->setApplyLensCorrection(mDocServices.settings().mApplyLensCorrectionToRaw);
  if (options.mAction == kKLDocEditCopy) {
    job->setColorProfileName(options.mColorProfile);
    // The module's own copies (Layers) keep the photo's density; the copies for an editor
    // take the resolution the user set for them.
    job->setCopyFormat(options.mBitDepth, options.mModuleDefaults ? 0 : options.mResolution, options.mResolutionUnit);
  }

  if (previews != nullptr) paused = previews->pause() == 0;
  job->initializeLoad(request.mPhotoPaths, compositeOnly);

  // A progress window that is already up belongs to someone else, so the job runs in place on this
  // thread and no second modal loop is started.
  if (progressRunning) {
    job->Run();
  } else {
    progress->beginProgress(mDocServices.dialogParent(), nullptr);
    if (request.mProgressSetting != -1) progress->setDelay(request.mProgressSetting);
    push(job);
    // Blocks in the modal loop until taskCompleted() ends it or the user cancels.
    progress->runProgress();
    progress->endProgress();
    // A cancelled job completes on its worker thread with the queue's reference; its
    // results are dropped.
    if (progress->canceled()) return finish(0);
    // The modal loop can end before the job does, so the results are not read until the job
    // reports itself complete.
    waitForCompletion(job);
  }

  if (request.mPluginID == fromCF(kZRHBXPluginIDKestinResize)) options.mSmart = false;
  options.mNonDestructivePlugin = request.mNonDestructivePlugin;

  KLDocWindow* docs = window();
  // Photos are handled one by one: one that fails validation or cannot be shown is left out of the
  // count and does not stop the rest.
  for (KLDocMsg record : job->results()) {
    if (!validateDoc(mDocServices.dialogParent(), record, request.mQuiet, request.mPluginID)) continue;
    if (docs == nullptr) continue;
    const int32_t result =
        handleDocOpened(record.doc(), request.mOpenInTab, options, kind, record.profileConverted());
    if (result == 0) {
      ++opened;
      lastError = 0;
      trackDocOpened(record.doc(), record.path());
    } else {
      lastError = result;
    }
  }
  return finish(opened);
}

// The answer travels through a member because the signal returns nothing. On another thread the
// emit comes back only after loadDocsSlot() has stored the result.
int KLDocMgr::loadDocsFromAnyThread(KLOpenInfo& request) {
  mLoadResult = 0;
  if (ZRProcessGetIsMainThread()) mLoadResult = loadDocs(request);
  else emit loadDocsOnMainThread(&request);
  return mLoadResult;
}

// Shows a native document that is already loaded, skipping the job, the options dialogs and
// validateDoc().
int32_t KLDocMgr::loadProxyDoc(__ZRDoc* doc, const QString& pluginID) {
  KLDocWindow* docs = window();
  if (doc == nullptr || docs == nullptr) return kZRBadArgumentErr;
  KLDocEditOptions options;
  // The document is the host's own: edited as it is, never as a copy beside a file.
  options.mAction = kKLDocEditOriginal;
  const HBXPreviewer kind = previewerFor(pluginID);
  const int32_t result = handleDocOpened(doc, true, options, kind, false);
  if (result != 0) ZRLogUTF8("KLDocMgr::loadProxyDoc() %d\n", result);
  return result;
}

namespace {

// The extension an edited copy takes for its format; empty keeps the photo's own.
QString extensionOfFormat(ZRImageFormatType format) {
  switch (format) {
    case kZRImageFormatPSD: return QStringLiteral("psd");
    case 7: return QStringLiteral("psb");
    default: return QString();
  }
}

}  // namespace

// On success the caller owns the new document's reference; on failure the document is released and
// the out pointer stays null.
int32_t KLDocMgr::createKLDoc(__ZRDoc* doc, KLDocEditOptions& options, HBXPreviewer kind, KLDoc*& out) {
  out = nullptr;
  auto* document = new KLDoc(mDocServices);
  document->setPreviewType(kind);
  const int32_t result = document->loadNativeDoc(doc, kKLDocLoadFile, -1, kind, false);
  if (result != 0) {
    document->Release();
    return result;
  }
  const QString path = document->docPath();
  // Recorded now because handleDocOpened() may give the document a new path for a copy. The
  // context below is looked up under the photo's own path for the same reason.
  document->setOriginalPath(path);
  document->setHomePluginID(options.mHomePluginID);
  document->setEditKind(options.mEditKind);
  if (options.docContexts() != nullptr) document->setDocContext(options.docContexts()->context(path));
  out = document;
  return 0;
}

// The window only shows what it is handed: the document is named, added and made current
// here, so nothing during the hand-over reaches back into the manager.
int32_t KLDocMgr::handleDocOpened(__ZRDoc* doc, bool openInTab, KLDocEditOptions& options, HBXPreviewer kind,
                                  bool profileConverted) {
  KLDocWindow* docs = window();
  if (doc == nullptr || docs == nullptr) return kZRBadArgumentErr;
  KLDoc* target = mCurrent;
  // With no current document this branch is skipped and the photo becomes a new document, which is
  // then made current. Of three photos opened as layers into an empty window, the first becomes
  // the document and the other two are added to it.
  if (options.mAction == kKLDocEditAsLayer && target != nullptr) {
    // The photo's layers go on top of the current document's, as one undo step.
    const int before = target->layerCount();
    const int32_t result = target->loadNativeDoc(doc, kKLDocLoadAddLayers, 0, kind, false);
    if (result == 0) target->SetDirty(1);
    // The count is compared because a load can succeed without adding a layer, and an undo step
    // for that would be empty. Going from 3 layers to 5 pushes a command for 2 layers at index 0.
    if (result == 0 && target->layerCount() > before && target->undoStack() != nullptr)
      target->undoStack()->push(new AddLayersCommand(target, 0, target->layerCount() - before));
    return result;
  }
  KLDoc* document = nullptr;
  const int32_t result = createKLDoc(doc, options, kind, document);
  if (result != 0) {
    ZRLogUTF8("KLDocMgr::handleDocOpened: %d\n", result);
    return result;
  }
  if (options.mAction == kKLDocEditOriginal) {
    // The photo itself is open already: a second document of the same file would overwrite
    // the first one's saves, so the open one is only brought forward.
    if (KLDoc* open = docWithPath(document->docPath())) {
      // The document just built was needed to learn its path; it was never listed, so this drops
      // its creation reference.
      document->Release();
      docs->showOpenedDoc(open, openInTab);
      setCurrent(open, true);
      return 0;
    }
  }
  document->setProfileConverted(profileConverted);
  if (options.mAction == kKLDocEditOriginal) {
    document->setFileCount(1);
  } else {
    // An edited copy gets a free name beside the photo (or in the chosen folder) in the
    // format of the copy; it has no file yet.
    QString path = document->docPath();
    const QString ext = extensionOfFormat(options.mFileFormat);
    if (!ext.isEmpty()) path = QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                               QLatin1Char('.') + ext;
    // The name is chosen before the document is inserted, so the check against open paths does not
    // meet the document itself.
    document->setDocPath(createUniqueFileName(path, options.mSmart, options.mSaveFolder));
    document->SetDirty(1);
  }
  insertDoc(document, -1);
  docs->showOpenedDoc(document, openInTab);
  setCurrent(document, true);
  // Gives back the creation reference; the one taken by insertDoc() now keeps the document alive.
  document->Release();
  return 0;
}

// Builds a name from the key, the upper-case extension and a smart mark: a smart file called
// trip.psd is counted under the key followed by ".PSD (Smart Photo)". The document may be null,
// which leaves out the mark.
void KLDocMgr::trackDocFeature(CFStringRef key, __ZRDoc* doc, const QString& path) {
  if (mToolbox == nullptr) return;
  const QString ext = QFileInfo(path).suffix().toUpper();
  const QString smart =
      doc != nullptr && ext == QLatin1String("PSD") && ZRDocIsSmart(doc) ? QStringLiteral(" (Smart Photo)") : QString();
  mToolbox->trackFeature(fromCF(key) + QLatin1Char('.') + ext + smart);
}

void KLDocMgr::trackDocOpened(__ZRDoc* doc, const QString& path) {
  if (mToolbox == nullptr) return;
  trackDocFeature(kZRAnalyticsDocumentsOpened, doc, path);
  if (doc == nullptr) return;
  const ZRRect bounds = ZRDocGetBounds(doc);
  const long width = bounds.width, height = bounds.height;
  // The size is sent in units of 1048576 pixels, rounded: 4000 by 3000 gives 11.44 and is sent as
  // 11. Multiplying as doubles keeps a large image from overflowing a 32-bit long.
  mToolbox->trackFeatureValue(kZRAnalyticsDocumentSizesOpened, std::lround(double(width) * double(height) / 1048576.0));
  mToolbox->trackFeature(QStringLiteral("%1.%2x%3").arg(fromCF(kZRAnalyticsDocumentSizesOpened)).arg(width).arg(height));
}

void KLDocMgr::loadDocsSlot(KLOpenInfo* request) { mLoadResult = loadDocs(*request); }

// Runs on the main thread through the queued connection and releases the modal loop in which
// loadDocs() or saveDoc() is waiting.
void KLDocMgr::taskCompleted() { mDocServices.progress().endProgress(); }

void KLDocMgr::push(KLDocFileOp* job) {
  // Set before the push, because a worker could otherwise finish the job before there is anything
  // to call.
  job->setCompletion([this] { emit jobCompleted(); });
  mQueue->Push(job);
}

// Returns once the given job is complete. The signal does not say which job ended, so the handler
// checks this one and keeps waiting if it was another.
void KLDocMgr::waitForCompletion(const KLDocFileOp* job) {
  if (job->completed()) return;
  QEventLoop wait;
  // Connected before the second look: a completion sent after it is delivered to the loop,
  // one sent before it is seen by it.
  connect(this, &KLDocMgr::jobCompleted, &wait, [&wait, job] {
    if (job->completed()) wait.quit();
  }, Qt::QueuedConnection);
  // User input is held back during this wait, so a click cannot start another action in the middle
  // of a load or save. The loop is also the context of the connection, which therefore ends with
  // it.
  if (!job->completed()) wait.exec(QEventLoop::ExcludeUserInputEvents);
}

// The code was logged where the open failed; it means nothing to a user, who is told in words.
void KLDocMgr::showOpenErrorBox(QWidget* parent, const QString& name, int code) const {
  MavrelMessageBox::warning(parent, mHostConfig().productName(), KLOpenFailure::message(name, code),
                            QMessageBox::Ok);
}

// Decides whether a loaded photo may be shown, going from hard failures to questions. In quiet
// mode no box appears: failures still refuse the photo, but partly readable ones pass without a
// question.
bool KLDocMgr::validateDoc(QWidget* parent, KLDocMsg& record, bool quiet, const QString& pluginID) {
  const QString product = mHostConfig().productName();
  if (record.result() != 0 || record.doc() == nullptr) {
    // A result of zero with no document is still a failure, so -1 stands in for the missing error
    // code.
    if (!quiet) showOpenErrorBox(parent, record.path(), record.result() != 0 ? record.result() : -1);
    return false;
  }
  __ZRDoc* doc = record.doc();
  const int32_t depth = ZRDocGetDepth(doc);
  const ZRColorSpaceType space = ZRDocGetColorSpaceType(doc);
  bool staged = false;
  const int32_t result = ZRDocGetStagedForGPU(doc, &staged);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  // A document staged for the GPU skips the depth, colour and smart data checks below, so a 32-bit
  // one is accepted here while an ordinary 32-bit photo is refused.
  if (staged) return true;
  if (depth < 8 || depth > 16 || space != kZRColorSpaceRGB) {
    if (!quiet)
      MavrelMessageBox::warning(
          parent, tr("Unsupported Color Mode"),
          tr("Your photo is in an unsupported color mode.  %1 supports 8 and 16-bit RGB photos.").arg(product),
          QMessageBox::Ok);
    return false;
  }
  const ZRImageFormatType format = ZRDocGetImageFormat(doc);
  if (ZRDocGetStatus(doc) == 1 && (format == 7 || format == kZRImageFormatPSD) && !quiet) {
    MavrelMessageBox box(QMessageBox::Warning, product,
                         tr("The requested photo: %1 contains unsupported elements. These could include:")
                             .arg(record.path()),
                         QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setInformativeText(tr("SmartObjects\nText Layers\nAdjustment Layers and Styles\nAlpha Channels\n") +
                           tr("Unsupported Blending Modes\nUnsupported Masks\nLayer Groups\n\n") +
                           tr("Do you want to open a merged composite of the photo?"));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // Closing the box in another way counts as Cancel, because only the OK button lets the photo
    // through.
    if (box.clickedButton() != box.button(QMessageBox::Ok)) return false;
  }
  if (ZRDocGetStatus(doc) == 1 && format == kZRImageFormatJPEG && !quiet) {
    // A JPEG whose data ends early opens with the rows it holds; the user is told so, so
    // that the missing part is not taken for an edit.
    MavrelMessageBox::warning(parent, product,
                              tr("The requested photo: %1 ends early. Only the part of it that is there could be read.")
                                  .arg(record.path()),
                              QMessageBox::Ok);
  }
  return validateDocSmart(parent, doc, quiet, pluginID);
}

// Checks whether the smart edits in the photo can still be edited here. A photo without smart data
// passes at once; otherwise the document may be simplified in place before it is accepted.
bool KLDocMgr::validateDocSmart(QWidget* parent, __ZRDoc* doc, bool quiet, const QString& pluginID) {
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  __ZRSmartRSRC* smart = meta != nullptr ? ZRMetaDataGetSmartRSRC(meta) : nullptr;
  if (smart == nullptr) return true;
  bool ok = true;
  if (CFArrayRef ids = ZRDocGetAllSmartItemPluginIDsCopy(doc)) {
    // Stops at the first module that is not installed, since one is enough to make the edits
    // uneditable. The array is a copy owned by this method and is released after the loop.
    for (CFIndex i = 0; i < CFArrayGetCount(ids) && ok; ++i)
      if (mModules == nullptr ||
          !mModules->isModuleInstalled(fromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(ids, i)))))
        ok = false;
    CFRelease(ids);
  }
  const bool layers = pluginID == fromCF(kZRHBXPluginIDKestinLayers);
  // Data of another version is simplified without a question when the target is not Layers, with
  // the same flag as Discard below. For Layers it counts as not editable, so the user is asked.
  if (ZRSmartRSRCGetVersion(smart) != ZRSmartRSRCGetCurrentVersion()) {
    if (!layers) {
      ZRDocSimplifyAllLayers(doc, true);
      return true;
    }
    ok = false;
  }
  // In quiet mode there is nobody to choose between discarding and keeping, so an uneditable photo
  // is refused.
  if (ok || quiet) return ok;
  MavrelMessageBox box(QMessageBox::NoIcon, QString(), tr("Legacy Smart Photo"), QMessageBox::NoButton, parent);
  box.setInformativeText(
      tr("This Smart Photo contains unsupported legacy features. Its Smart Photo data can't be re-edited with this "
         "version. You can discard the edits and work on the original photo or you can keep the results of the "
         "edits."));
  QPushButton* discard = box.addButton(tr("Discard"), QMessageBox::ResetRole);
  QPushButton* keep = box.addButton(tr("Keep"), QMessageBox::AcceptRole);
  box.addButton(tr("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(keep);
  box.exec();
  if (box.clickedButton() == discard) {
    ZRDocSimplifyAllLayers(doc, true);
    return true;
  }
  if (box.clickedButton() == keep) {
    ZRDocSimplifyAllLayers(doc, false);
    return true;
  }
  return false;
}

// ---- Names of copies ----------------------------------------------------------------------------

QString KLDocMgr::createPathWithSmartInName(const QString& path) {
  const QFileInfo info(path);
  const QString word = tr("smart");
  const QString name = info.completeBaseName();
  const QString ext = info.suffix().toLower();
  // The word is added only once: "Beach.PSD" becomes "Beach smart.psd", and "Beach Smart.psd"
  // keeps its name. The extension is put in lower case either way.
  const QString fileName = name.contains(word, Qt::CaseInsensitive) ? QStringLiteral("%1.%2").arg(name, ext)
                                                                   : QStringLiteral("%1 %2.%3").arg(name, word, ext);
  return QDir(info.path()).filePath(fileName);
}

// Finds a name that neither a file nor an open document uses. For "trip.jpg" it tries "trip
// copy.jpg", then "trip copy 1.jpg", then "trip copy 2.jpg". The given folder is used only when
// the photo's own cannot be written.
QString KLDocMgr::createUniqueFileName(const QString& path, bool smart, const QString& folder) const {
  const QString base = smart ? createPathWithSmartInName(path) : path;
  const QFileInfo info(base);
  QString dir = info.path();
  if (!KLUtils::isPathWriteable(dir) && !folder.isEmpty()) dir = folder;
  const QStringList open = openDocPaths();
  const QString word = tr("copy");
  const QString name = info.completeBaseName();
  const QString ext = info.suffix();
  for (int counter = 0;; ++counter) {
    QString candidate = counter == 0 ? QStringLiteral("%1 %2").arg(name, word)
                                     : QStringLiteral("%1 %2 %3").arg(name, word).arg(counter);
    if (!ext.isEmpty()) candidate += QLatin1Char('.') + ext;
    const QString full = QDir(dir).filePath(candidate);
    // Open documents are checked as well as the disk, because an unsaved copy has a path but no
    // file yet; two copies made in a row would otherwise get the same name.
    if (!QFileInfo::exists(full) && !open.contains(full)) return full;
  }
}

// ---- Saving and closing ------------------------------------------------------------------------

int32_t KLDocMgr::saveDoc(QWidget* parent, KLDoc* doc, QString& path, ZRImageFormatType format, int32_t quality,
                          bool asCopy, ZRNDPresetWrapper* preset) {
  // Runs the save on the queue behind a modal progress window and returns the job's result. If the
  // queue cannot start, no window is shown and the job is just released.
  KLDocFileOp* job = new KLDocFileOp(mDocServices.progress(), mDocServices.windowHost);
  mSavingDoc = doc;
  int32_t result = initialize();
  if (result == 0) {
    if (doc != nullptr) trackDocFeature(kZRAnalyticsDocumentsSaved, doc->nativeDoc(), path);
    MavrelProgressMgr* progress = &mDocServices.progress();
    progress->beginProgress(parent, nullptr);
    job->initializeSave(doc, path, asCopy, format, quality, preset);
    push(job);
    progress->runProgress();
    // There is no early way out on cancel as in loadDocs(): the result is read only after the job
    // has really ended, so the caller learns what happened to the file.
    waitForCompletion(job);
    result = job->saveResult();
    progress->endProgress();
  }
  mSavingDoc = nullptr;
  if (result != 0) ZRLogUTF8("KLDocMgr::saveDoc() %d\n", result);
  // The document is the written file's now (its name, type and size); a copy leaves it
  // the file it was.
  if (result == 0 && !asCopy && doc != nullptr)
    if (KLDocWindow* docs = window()) docs->reloadNavigatorInfo(doc);
  job->Release();
  return result;
}

// Leaves the info unchanged when the document can be saved in place, and otherwise asks for a new
// name. That is the case for an untitled document, a folder that is gone, or a file that has
// disappeared.
void KLDocMgr::createSaveInfo(KLDoc* doc, KLSaveInfo& info) const {
  if (doc == nullptr) return;
  if (doc->untitled()) {
    info.mSaveAs = true;
    return;
  }
  const QFileInfo file(doc->docPath());
  // A file count of zero means that no file is expected yet, so a missing file matters only for a
  // nonzero count. The missing folder matters for both.
  if (!QFileInfo(file.path()).isDir() || (doc->fileCount() != 0 && !file.exists())) {
    info.mSaveAs = true;
    info.mSaveCopy = true;
  }
}

int32_t KLDocMgr::save(KLDoc* doc) {
  KLDocWindow* docs = window();
  if (docs == nullptr || doc == nullptr) return kZRObjectNotObtainedErr;
  KLSaveInfo info;
  createSaveInfo(doc, info);
  return docs->DoSave(doc, info);
}

int32_t KLDocMgr::saveAs(KLDoc* doc, ZRNDPresetWrapper* preset, bool asCopy) {
  KLDocWindow* docs = window();
  if (docs == nullptr || doc == nullptr) return kZRObjectNotObtainedErr;
  KLSaveInfo info;
  info.mSaveAs = true;
  info.mSaveCopy = asCopy;
  info.mAsCopy = asCopy;
  info.mSettingsPreset = preset;
  return docs->DoSave(doc, info);
}

// Acts on the current document through the window. False means it stays open, because there is no
// window, the save did not succeed or the user declined.
bool KLDocMgr::close(KLCloseOption option) {
  KLDocWindow* docs = window();
  if (docs == nullptr) return false;
  switch (option) {
    case kKLCloseWithoutSaving:
      docs->DoClose();
      return true;
    case kKLCloseSave: {
      KLDoc* doc = mCurrent;
      if (doc == nullptr) return true;
      KLSaveInfo info;
      createSaveInfo(doc, info);
      // A document whose save failed (or was cancelled) stays open: closing it would lose
      // the work that could not be written.
      if (docs->DoSave(doc, info) != 0) return false;
      docs->DoClose();
      return true;
    }
    default:
      return docs->verifyWithUser();
  }
}

bool KLDocMgr::closeAll(KLCloseOption option) {
  // The count is read once, as the list may shrink while the loop runs. The first refusal ends the
  // loop, and documents closed before it stay closed.
  const int open = count();
  for (int i = 0; i < open; ++i)
    if (!close(option)) return false;
  return true;
}

void KLDocMgr::closeMarkedDoc() {
  // The marked documents are collected first because closing can change the open list, which must
  // not happen while it is being walked.
  QList<KLDoc*> marked;
  for (KLDoc* doc : mDocs)
    if (doc->closeMark()) marked.append(doc);
  KLDocWindow* docs = window();
  for (KLDoc* doc : marked) {
    // An earlier close may have taken this document out of the list too. The check comes before
    // any use of the pointer, which may no longer be valid.
    if (indexForDoc(doc) < 0) continue;
    if (doc != mCurrent) setCurrent(doc, true);
    if (docs != nullptr) docs->DoClose();
  }
}

void KLDocMgr::closeCurrentDocSlot() {
  KLDocWindow* docs = window();
  if (mCurrent == nullptr || docs == nullptr) return;
  // Removes the tab directly, without the question that close() can ask. A document that has no
  // tab is left alone.
  const int index = docs->tabIndexOfDoc(mCurrent);
  if (index >= 0) docs->RemoveTab(index);
}

// Returns after the tab has been dealt with on either path, since the signal is delivered with a
// blocking connection.
void KLDocMgr::unloadCurrentDocFromAnyThread() {
  if (ZRProcessGetIsMainThread()) closeCurrentDocSlot();
  else emit closeCurrentDocOnMainThread();
}
