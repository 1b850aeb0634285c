/*
 * Runs a test bench for filters: it loads a photo into a stack, shows a pane for each filter
 * bundle and lets the user paint masks, reorder, save and reload the chain. startup must come
 * first, since it creates the stack, the view and the overlays that the other methods use. Menu
 * inserts, resets and brush strokes go through mUndoStack to the stack, whose change messages
 * return through stackModelDidChange and update the panes and the preview. mPanes follows the
 * order of the main group's bundles, and mTargetIndex is used as an index into both. Methods that
 * return a code give kZRNoErr when the user cancels a dialog.
 */
#include "FTCtrlr.h"

#include "FTModel.h"
#include "FTPane.h"
#include "FTTestPictures.h"
#include "FTView.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXUndoStack.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackBundleInfoMgr.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCmdBundleDelete.h>
#include <ZRQtStack/ZRCoreStackCmdBundleInsert.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>
#include <ZRQtView/ZRCoreViewOverlayTool.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelPaneBase.h>
#include <ZRWidgets/MavrelPanes.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Hands the code back unchanged so that it can wrap a return or a condition. Success and a user's
// cancel are not logged.
int32_t logged(int32_t code) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZR_LOG_EVENT(code);
  return code;
}

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

}  // namespace

// The default choosers open Qt's file dialogs. An empty list or string means the user cancelled,
// and the callers test for just that.
FTCtrlr::Choosers FTCtrlr::fileDialogChoosers() {
  Choosers choosers;
  choosers.openFiles = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
  };
  choosers.openFile = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
  };
  choosers.saveFile = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
  };
  return choosers;
}

// The undo stack and the choosers exist from construction; the stack, view, view controller and
// overlays come with startup, which is why so many methods test them for null.
FTCtrlr::FTCtrlr(const FTServices& services) : mServices(services), mUndoStack(new HBXUndoStack()), mChoosers(fileDialogChoosers()) {}

// The order of the teardown matters: panes go first because they were given the stack and the undo
// stack, then the undo commands, then the stack, and the view last because the view controller
// still points at its preview.
FTCtrlr::~FTCtrlr() {
  // Cut before the panes are removed, so a change of target during the removal does not call into
  // a controller that is being destroyed.
  if (mView && mView->paneStack()) disconnect(mView->paneStack(), nullptr, this, nullptr);
  for (FTPane* pane : mPanes) {
    if (mView) mView->removePane(pane);
    delete pane;
  }
  mPanes.clear();
  // The commands hold the stack's bundles: they go before the stack.
  delete mUndoStack;
  if (mStackCtrlr) {
    // The stack is reference counted and may outlive this Release, so it must not keep a listener
    // that is about to disappear.
    mStackCtrlr->removeListener(this);
    mStackCtrlr->Release();
  }
  if (mViewController) {
    // The preview belongs to mView, which may be deleted below, so the view controller lets go of
    // it first.
    mViewController->setView(nullptr);
    mViewController->Release();
  }
  for (ZRCoreViewLayer* layer : std::initializer_list<ZRCoreViewLayer*>{mBrushOverlay, mToolOverlay1, mToolOverlay2})
    if (layer) layer->Release();
  // A window no host took is the controller's.
  if (mView && !mView->parent()) delete mView;
}

void FTCtrlr::initializeStack() {
  mStackCtrlr = new FTStackCtrlr();
  mStackCtrlr->addListener(this);
}

// Builds the window once: a second call finds mStackCtrlr set and returns success without doing
// anything. The host may be null, in which case the view is not registered and the destructor
// deletes it if it still has no parent.
int32_t FTCtrlr::startup(HBXHost* host) {
  if (mStackCtrlr) return kZRNoErr;
  initializeStack();
  mView = new FTView();
  mView->initialize(this);
  mViewController = new ZRCoreViewController();
  mViewController->setDataProvider(mStackCtrlr, true);
  // The preview exists only after mView->initialize, so the view controller is wired after it.
  mViewController->setView(mView->previewView());
  connect(mView->paneStack(), &MavrelPanes::targetPaneChanged, this, &FTCtrlr::onTargetPaneChanged);
  mHost = host;
  if (mHost) mHost->registerEnvironment(QString::fromLatin1(kFilterTesterEnvironment), mView);
  mBrushOverlay = new ZRCoreViewOverlayRoundBrush();
  mBrushOverlay->setMouseHandler([this](QMouseEvent* event) { brushMouseEvent(event); });
  mToolOverlay1 = new ZRCoreViewOverlayTool(QStringLiteral("filter tester tool 1"));
  mToolOverlay1->setMouseHandler([this](QMouseEvent* event) { toolMouseEvent(event); });
  mToolOverlay2 = new ZRCoreViewOverlayTool(QStringLiteral("filter tester tool 2"));
  mToolOverlay2->setMouseHandler([this](QMouseEvent* event) { toolMouseEvent(event); });
  // The overlay has just been created, so the current brush size and feather still have to be
  // passed to it.
  updateBrushRings();
  return kZRNoErr;
}

QWidget* FTCtrlr::dialogParent() const {
  if (QWidget* window = mServices.dialogParent()) return window;
  return mView;
}

void FTCtrlr::updateView() {
  if (mViewController) mViewController->update(nullptr);
}

// Photos --------------------------------------------------------------------------------

int32_t FTCtrlr::open() {
  QWidget* parent = mHost ? mHost->hostWindow() : dialogParent();
  const QStringList files = mChoosers.openFiles(parent, tr("Open Photos"), KLSettings::lastOpenedDir(),
                                                SupportedImageTypes::filterString());
  // Cancelling is no error. The dialog allows several files, but the first one is what gets
  // loaded.
  if (files.isEmpty()) return kZRNoErr;
  const int32_t result = loadOrigImage(ZRQtPath(files.first()));
  if (result == kZRNoErr) updateView();
  return result;
}

// An empty path means the test picture was not found; that is logged here, since no load follows
// that could report it.
int32_t FTCtrlr::openSmall() {
  const QString path = FTTestPictures::picturePath(QString::fromLatin1(FTTestPictures::kSmallName));
  return path.isEmpty() ? logged(kZRNotFoundErr) : createCoreImageSmall(ZRQtPath(path));
}

int32_t FTCtrlr::openBig() {
  const QString path = FTTestPictures::picturePath(QString::fromLatin1(FTTestPictures::kBigName));
  return path.isEmpty() ? logged(kZRNotFoundErr) : createCoreImageSmall(ZRQtPath(path));
}

// Loads a picture and puts a box blur behind it as a ready test case. While mTestPicture is set,
// didAddBundleAtIndex skips its redraw, so the preview is updated once at the end instead of once
// more with the chain half built. The flag is cleared on failure too.
int32_t FTCtrlr::createCoreImageSmall(const ZRQtPath& path) {
  mTestPicture = true;
  int32_t result = loadOrigImage(path);
  if (result == kZRNoErr) result = insertFilterWithParams(CFSTR("ZRCoreFilterBoxBlur"), nullptr, -1);
  if (result == kZRNoErr) updateView();
  mTestPicture = false;
  return result;
}

// On success doc is not null and the caller must release it; on failure doc is null. The raw data
// is an extra: trouble in getting it leaves the result unchanged.
int32_t FTCtrlr::createDocFromFile(const ZRQtPath& path, __ZRDoc*& doc) {
  doc = nullptr;
  CFURLRef url = path.makeCFUrl();
  if (!url) return kZRBadArgumentErr;
  int32_t result = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  // A reader that reports success without a document counts as a failure, so callers need not test
  // both.
  if (result == kZRNoErr && !doc) result = kZRObjectNotObtainedErr;
  // A camera raw photo also brings its raw data, which the chain's raw decode stage develops:
  // the reader hands it over when asked for the development data. A reader that has none
  // (a camera the raw engine does not know) leaves the developed photo alone.
  if (result == kZRNoErr && path.isRawPhoto()) {
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    __ZRDoc* rawDoc = nullptr;
    CImageDocRawData* raw = nullptr;
    if (options) {
      ZRImageFormatOptionsSetLoadGPUData(options, true);
      // The same file is read a second time, now with the development data requested. The
      // conditions run in order, so the raw data is asked for only when this read gave a document.
      if (ZRImageFormatCreateDocFromFile(url, nullptr, options, &rawDoc) == kZRNoErr && rawDoc &&
          ZRDocGetRawData(rawDoc, &raw) == kZRNoErr && raw)
        ZRDocSetRawData(doc, raw);
      ZRImageFormatOptionsRelease(options);
    }
    // raw was obtained from rawDoc, so rawDoc is kept until the hand-over to doc is done.
    if (rawDoc) ZRDocRelease(rawDoc);
  }
  CFRelease(url);
  if (result != kZRNoErr && doc) {
    ZRDocRelease(doc);
    doc = nullptr;
  }
  return result;
}

// Replaces the photo and starts with an empty chain. The old panes and bundles go before the file
// is read, whatever the read then gives, and the image controls are enabled only after both
// loading and configuring succeeded.
int32_t FTCtrlr::loadOrigImage(const ZRQtPath& path) {
  if (!mStackCtrlr) return logged(kZRObjectNotObtainedErr);
  removeAllPanes();
  __ZRDoc* doc = nullptr;
  int32_t result = createDocFromFile(path, doc);
  if (result == kZRNoErr) {
    auto* params = new ZRCoreStackImageParams();
    params->setDoc(doc);
    result = mStackCtrlr->loadImage(params);
    params->Release();
  }
  // Drops the reference createDocFromFile gave to this method, after the load has either taken the
  // document or failed.
  if (doc) ZRDocRelease(doc);
  if (result == kZRNoErr) result = mStackCtrlr->configure();
  if (result != kZRNoErr) return logged(result);
  createPanels();
  if (mView) mView->setImageControlsEnabled(true);
  return kZRNoErr;
}

int32_t FTCtrlr::save() {
  // Saving with no photo loaded quietly does nothing, whereas savePhotoTo treats the same state as
  // an error.
  if (!mStackCtrlr || !mStackCtrlr->imageLoaded()) return kZRNoErr;
  const QString path = mChoosers.saveFile(mServices.dialogParent(), tr("Save Photo"), QString(), tr("Photoshop (*.psd)"));
  if (path.isEmpty()) return kZRNoErr;
  return savePhotoTo(path);
}

// Renders the whole chain at 100 percent, turns the result into pixels, wraps them in a new
// document with a single layer and writes that as PSD. The preview's current zoom plays no part.
int32_t FTCtrlr::savePhotoTo(const QString& path) {
  if (!mStackCtrlr || !mStackCtrlr->imageLoaded()) return logged(kZRInvalidDataErr);
  ZRCoreStackCreateImageParams params;
  params.magnification = 1.0f;
  params.name = QStringLiteral("temp");
  ZRCoreImage* image = nullptr;
  int32_t result = mStackCtrlr->createImage(params, image);
  __ZRImage* pixels = nullptr;
  // Filter path 2: 16-bit samples, rendered on the processor like every render (no
  // OpenGL context is needed).
  if (result == kZRNoErr)
    result = ZRCoreContext::createZRImageFromRect(image, mStackCtrlr->origImageRectAt100(), 2, 0, nullptr, pixels);
  // The rendered image is no longer needed once pixels holds its samples, and it may be null when
  // createImage failed.
  if (image) image->Release();
  if (result != kZRNoErr) return logged(result);

  const ZRRect bounds = ZRImageGetBounds(pixels);
  __ZRDoc* doc = ZRDocCreateWithParams(bounds, ZRImageGetColorSpaceType(pixels), ZRImageGetDepth(pixels),
                                       ZRImageGetNumPlanes(pixels), 1, 300, 300);
  if (!doc) {
    ZRImageRelease(pixels);
    return logged(kZRAllocationErr);
  }
  // The render is in the working space, whatever the photo's own profile was.
  __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  if (working) {
    ZRDocSetColorProfile(doc, working);
    ZRColorProfileRelease(working);
  }
  // Both conditions must hold: four planes with transparency give 1, while three planes give 0
  // even if the pixels report transparency.
  const int32_t transparency = ZRImageGetTransparency(pixels) > 0 && ZRImageGetNumPlanes(pixels) > 3 ? 1 : 0;
  __ZRLayer* layer = ZRDocAddLayerParams(doc, CFSTR(""), bounds, false, transparency, 0, -1);
  // A missing layer does not return at once, so the pixels and the document are still released
  // below.
  if (!layer) result = kZRAllocationErr;
  if (result == kZRNoErr) {
    ZRLayerSetImage(layer, pixels);
    CFURLRef url = ZRQtPath(path).makeCFUrl();
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    // The document library writes beside the file and renames: a failed save keeps it.
    result = url ? ZRImageFormatSaveDoc(url, kZRImageFormatPSD, options, doc, nullptr) : kZRBadArgumentErr;
    if (options) ZRImageFormatOptionsRelease(options);
    if (url) CFRelease(url);
  }
  ZRImageRelease(pixels);
  ZRDocRelease(doc);
  return logged(result);
}

// Chains --------------------------------------------------------------------------------

int32_t FTCtrlr::filterChainPath(ZRQtPath& path) const {
  path = ZRQtPathUtils::getUserAppDataPathForProduct(mServices.hostConfig().productKey(), QString());
  if (path.text().isEmpty()) return logged(kZRNotFoundErr);
  path.append(QStringLiteral("Filter Chains"), true);
  // The folder is created on first use, so the dialogs that follow have a place to start in.
  if (!path.exists()) return logged(ZRQtPathUtils::createFolder(path));
  return kZRNoErr;
}

// Adds the chain extension unless the answer already ends with it. The comparison is
// case-sensitive, so the extension must match exactly to be recognised.
QString FTCtrlr::chainFileName(const QString& answer) {
  const QString extension = QString::fromLatin1(kChainExtension);
  return answer.endsWith(extension) ? answer : answer + extension;
}

int32_t FTCtrlr::saveChain() {
  ZRQtPath folder;
  const int32_t result = filterChainPath(folder);
  // filterChainPath has logged its own failure, so the code is passed on without logging it twice.
  if (result != kZRNoErr) return result;
  const QString answer = mChoosers.saveFile(mView, tr("Save the filter chain"), folder.text(),
                                            QString::fromLatin1(kChainExtension));
  if (answer.isEmpty()) return kZRNoErr;
  return saveChainTo(chainFileName(answer));
}

// Takes a full file name and adds no extension; saveChain does that before calling. The archive is
// created for this method, which releases it after the write whether or not the write succeeded.
int32_t FTCtrlr::saveChainTo(const QString& path) {
  if (!mStackCtrlr) return logged(kZRObjectNotObtainedErr);
  CFDataRef data = nullptr;
  const int32_t result = mStackCtrlr->createArchive(nullptr, data);
  if (result != kZRNoErr) return logged(result);
  // Written beside the old file and renamed over it: a failed write keeps the old chain.
  const QByteArray file = QFile::encodeName(path);
  const int32_t written =
      CBaseSafeFileReplace::ReplaceContents(file.constData(), CFDataGetBytePtr(data), size_t(CFDataGetLength(data)));
  CFRelease(data);
  return written;
}

int32_t FTCtrlr::loadChain() {
  ZRQtPath folder;
  const int32_t result = filterChainPath(folder);
  if (result != kZRNoErr) return result;
  const QString path = mChoosers.openFile(mView, tr("Pick a filter chain to load."), folder.text(),
                                          QStringLiteral("Chains (*%1)").arg(QString::fromLatin1(kChainExtension)));
  if (path.isEmpty()) return kZRNoErr;
  return loadChainFrom(path);
}

int32_t FTCtrlr::loadChainFrom(const QString& path) {
  if (!mStackCtrlr) return logged(kZRObjectNotObtainedErr);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return logged(kZRNotFoundErr);
  // The size is tested before reading so that a huge file is not pulled into memory.
  if (file.size() > kMaxChainBytes) return logged(kZRMalformedData1Err);
  // Reading one byte past the limit catches a file that grew after the size test: exactly
  // kMaxChainBytes passes, one byte more is refused below.
  const QByteArray bytes = file.read(kMaxChainBytes + 1);
  if (bytes.size() > kMaxChainBytes) return logged(kZRMalformedData1Err);
  // CFDataCreate copies the bytes, so data does not depend on the QByteArray.
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return logged(kZRAllocationErr);
  // The stack reads the archive beside the current chain and swaps only when all of it is
  // valid: a bad file leaves the chain, its panes and the undo history untouched.
  int32_t result = mStackCtrlr->loadArchive(data);
  CFRelease(data);
  if (result != kZRNoErr) return logged(result);
  // From here the new chain is in place. The old panes show bundles of the replaced chain and the
  // undo commands refer to them, so both are dropped before new panes are made.
  dropPanes();
  mUndoStack->clear();
  result = mStackCtrlr->configure();
  // The panes are rebuilt even when configure failed, because the new chain is already in the
  // stack; the failure is still returned.
  createPanels();
  updateView();
  return logged(result);
}

// Empties the chain as a single undoable step. Bundles marked non-deletable or permanent stay.
int32_t FTCtrlr::resetChain() {
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr;
  if (!group) return kZRNoErr;
  // Gathered first and deleted afterwards, since removing a bundle during the walk would shift the
  // indexes of those behind it.
  QVector<ZRCoreStackBundle*> deletable;
  for (int32_t i = 0; i < group->bundleCount(); ++i) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(i);
    if (bundle && !bundle->isNonDeletable() && !bundle->isPermanent()) deletable.append(bundle);
  }
  // Leaves before the macro is opened, so a reset with nothing to delete adds no empty step to the
  // undo history.
  if (deletable.isEmpty()) return kZRNoErr;
  mUndoStack->beginMacro(tr("Reset"));
  for (ZRCoreStackBundle* bundle : deletable) mUndoStack->push(new ZRCoreStackCmdBundleDelete(mStackCtrlr, group, bundle));
  mUndoStack->endMacro();
  return kZRNoErr;
}

// Filters and panes ---------------------------------------------------------------------

QMenu* FTCtrlr::createFiltersMenu() {
  // The menu has no parent, so whoever receives it has to take care of its lifetime.
  auto* menu = new QMenu();
  auto* manager = new ZRCoreStackBundleInfoMgr();
  QList<const ZRCoreFilterInfo*> infos;
  // If the filters cannot be listed, the menu stays empty and an empty manager is registered.
  if (logged(mServices.filterMgr().sortedFilterInfos(infos)) != kZRNoErr) infos.clear();
  for (const ZRCoreFilterInfo* info : infos) {
    const QString className = info->className();
    // A filter's name is no mnemonic: "Black & White" would show as "Black White" with the
    // W underlined.
    QAction* action = menu->addAction(QString(info->name()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The filter's class name serves as the bundle's class ID and as its one filter, so
    // addFilterFromMenu can find this row again by the name alone.
    auto* row = new ZRCoreStackBundleInfo();
    row->setBundleClassID(className);
    row->setGroupClassID(FTModel::kFTGroupName);
    row->setFilters(QStringList{className});
    manager->add(row);
    row->Release();
    connect(action, &QAction::triggered, this, [this, className] { addFilterFromMenu(className); });
  }
  // Registered under the group name that addFilterFromMenu looks up; without it a triggered action
  // would find no bundle info.
  ZRCoreStackCtrlr::registerBundleInfoMgr(FTModel::kFTGroupName, manager);
  manager->Release();
  return menu;
}

// Goes through the undo stack, unlike insertFilterWithParams. No pane is made here: it follows
// when the stack reports the inserted bundle.
void FTCtrlr::addFilterFromMenu(const QString& className) {
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr;
  if (!group) return;
  auto* command = new ZRCoreStackCmdBundleInsert(mStackCtrlr, group, nullptr);
  command->setBundleInfo(ZRCoreStackCtrlr::bundleInfoWithClassID(FTModel::kFTGroupName, className));
  command->setClassID(className);
  // Index 0 puts the new filter at the start of the chain, ahead of the bundles already there.
  command->setIndex(0);
  mUndoStack->push(command);
}

// Builds a bundle around one filter and inserts it straight into the main group, without an undo
// command. The index is the bundle's place in the group; the -1 further down is the filter's place
// inside its bundle.
int32_t FTCtrlr::insertFilterWithParams(CFStringRef className, CFDictionaryRef params, int index) {
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr;
  if (!group) return logged(kZRNotFoundErr);
  const QString name = q(className);
  auto* bundle = new ZRCoreStackBundle();
  bundle->setClassID(name);
  int32_t result = bundle->insertFilterWithClassNameAtIndex(name, params, -1);
  if (result == kZRNoErr) result = mStackCtrlr->insertBundleAtIndex(group, index, bundle);
  // Drops the creating reference on success and failure alike.
  bundle->Release();
  return logged(result);
}

// Appends a pane for each bundle in order, which is what makes pane and bundle indexes agree. It
// does not look for panes that already exist, so callers clear the old ones first.
void FTCtrlr::createPanels() {
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr;
  if (!group) return;
  for (int32_t i = 0; i < group->bundleCount(); ++i) insertPaneForBundleAtIndex(group->bundleAtIndex(i), -1);
}

void FTCtrlr::insertPaneForBundleAtIndex(ZRCoreStackBundle* bundle, int index) {
  if (!bundle) return;
  auto* pane = new FTPane(mServices.filterMgr);
  ZRCoreStackPaneParams params;
  params.bundle = bundle;
  params.stackCtrlr = mStackCtrlr;
  params.undoStack = mUndoStack;
  // Passed on before initialize, so a new pane starts with the current setting; setAllowDownSample
  // reaches the panes that exist by then.
  pane->setAllowDownSample(mAllowDownSample);
  pane->initialize(params);
  // With three panes, index 1 inserts before the second pane, while 3 or -1 appends. The view gets
  // -1 for an append, so list and view place the pane alike.
  const bool inside = !mPanes.isEmpty() && index >= 0 && index <= mPanes.size() - 1;
  mPanes.insert(inside ? index : mPanes.size(), pane);
  connect(pane, &FTPane::targetPaneTool1Changed, this, &FTCtrlr::onTargetPaneTool1Changed);
  connect(pane, &FTPane::targetPaneTool2Changed, this, &FTCtrlr::onTargetPaneTool2Changed);
  if (mView) mView->insertPane(pane, inside ? index : -1);
}

// The panes go before their bundles. When the stack then reports the removals,
// willRemoveBundleAtIndex finds no pane and returns.
void FTCtrlr::removeAllPanes() {
  dropPanes();
  if (ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr) group->removeAllChildren();
}

// Removes the panes and leaves the stack's bundles alone, as loadChainFrom needs once the new
// chain is in place.
void FTCtrlr::dropPanes() {
  for (FTPane* pane : mPanes) {
    if (mView) mView->removePane(pane);
    delete pane;
  }
  mPanes.clear();
  // mTargetPane may point at one of the panes just deleted, so it must be reset here.
  clearTarget();
}

// Resets the target and switches off the brush and both tools, so no overlay keeps taking the
// mouse without a pane behind it. The layers stay registered; they are hidden and disabled.
void FTCtrlr::clearTarget() {
  mTargetPane = nullptr;
  setTargetIndex(-1);
  for (ZRCoreViewLayer* layer : std::initializer_list<ZRCoreViewLayer*>{mBrushOverlay, mToolOverlay1, mToolOverlay2}) {
    if (!layer) continue;
    layer->setVisible(false);
    layer->setEnabled(false);
  }
}

// Compares bundle pointers, not class IDs, because two bundles in a chain can use the same filter.
// Returns -1 when no pane shows the bundle.
int FTCtrlr::paneIndexOfBundle(const ZRCoreStackBundle* bundle) const {
  for (int i = 0; i < mPanes.size(); ++i)
    if (mPanes.at(i)->bundle() == bundle) return i;
  return -1;
}

// Stack changes -------------------------------------------------------------------------

void FTCtrlr::stackModelDidChange(ZRCoreStackChangeMsg* message) {
  if (!message || !mStackCtrlr) return;
  for (int32_t i = 0; i < message->changeCount(); ++i) {
    const ZRCoreStackChange& change = message->changeAtIndex(i);
    // Changes in other groups have no panes here and are skipped, as are changes without a node.
    if (change.groupClassID != FTModel::kFTGroupName || !change.node) continue;
    if (change.node->nodeType() == kZRCoreStackNodeTypeGroup) {
      if (change.kind == kZRCoreStackChangeChanged) groupDidChange(static_cast<ZRCoreStackGroup*>(change.node));
      continue;
    }
    if (change.node->nodeType() != kZRCoreStackNodeTypeBundle) continue;
    // The cast relies on the node type test just above.
    auto* bundle = static_cast<ZRCoreStackBundle*>(change.node);
    switch (change.kind) {
      case kZRCoreStackChangeInserted:
        didAddBundleAtIndex(bundle, change.index);
        break;
      case kZRCoreStackChangeRemoved:
        // The stack sends one message for a removal; the first call takes the pane away, the
        // second redraws the preview.
        willRemoveBundleAtIndex(bundle, change.index);
        didRemoveBundle(bundle);
        break;
      case kZRCoreStackChangeChanged:
        bundleDidChangeAtIndex(bundle, change.index);
        break;
      case kZRCoreStackChangeMoved:
        // The message's index is used as the destination. The starting place is looked up in
        // mPanes, which has not moved yet.
        didMoveBundle(bundle, paneIndexOfBundle(bundle), change.index);
        break;
      default:
        break;
    }
  }
}

void FTCtrlr::didAddBundleAtIndex(ZRCoreStackBundle* bundle, int index) {
  // A bundle that has its pane already (the panes of a load are made in one go) gets none.
  if (!bundle || paneIndexOfBundle(bundle) >= 0) return;
  insertPaneForBundleAtIndex(bundle, index);
  // createCoreImageSmall redraws by itself once its picture and filter are both in.
  if (!mTestPicture) updateView();
}

void FTCtrlr::willRemoveBundleAtIndex(ZRCoreStackBundle* bundle, int index) {
  // The reported index counts only if the pane there shows this very bundle; otherwise the list is
  // searched.
  int at = index >= 0 && index < mPanes.size() && mPanes.at(index)->bundle() == bundle ? index : paneIndexOfBundle(bundle);
  if (at < 0) return;
  FTPane* pane = mPanes.at(at);
  if (mView) mView->removePane(pane);
  mPanes.removeAt(at);
  // Removing a pane in front of the target shifts the target down: with the target at 3, removing
  // pane 1 makes its index 2. If the target itself goes, the overlays go with it.
  if (pane == mTargetPane) clearTarget();
  else if (mTargetPane) setTargetIndex(indexOfPane(mTargetPane));
  delete pane;
}

void FTCtrlr::didRemoveBundle(ZRCoreStackBundle* bundle) {
  (void)bundle;
  updateView();
}

void FTCtrlr::bundleDidChangeAtIndex(ZRCoreStackBundle* bundle, int index) {
  const int at = index >= 0 && index < mPanes.size() && mPanes.at(index)->bundle() == bundle ? index : paneIndexOfBundle(bundle);
  // The pane may be missing, but the preview is redrawn either way because the rendered result may
  // have changed.
  if (at >= 0) mPanes.at(at)->reload();
  updateView();
}

void FTCtrlr::groupDidChange(ZRCoreStackGroup* group) {
  if (!group) return;
  // Stops at the shorter of the two counts, since panes may not yet exist for all of the group's
  // children.
  for (int i = 0; i < std::min<int>(group->childCount(), mPanes.size()); ++i) mPanes.at(i)->reload();
  updateView();
}

void FTCtrlr::didMoveBundle(ZRCoreStackBundle* bundle, int from, int to) {
  (void)bundle;
  if (from < 0 || from >= mPanes.size() || to < 0) return;
  FTPane* pane = mPanes.at(from);
  mPanes.removeAt(from);
  // The list is one shorter after removeAt, so the index is capped to its new size. Of four panes,
  // moving 0 to 3 leaves three, and inserting at 3 puts the pane last.
  mPanes.insert(std::min<int>(to, mPanes.size()), pane);
  if (mView) mView->movePane(pane, to);
  if (mTargetPane) setTargetIndex(indexOfPane(mTargetPane));
  updateView();
}

// A change to the whole stack and a smaller one ask for the same view update.
void FTCtrlr::stackDidChange(bool wholeStack) {
  if (!mViewController) return;
  auto* info = new ZRCoreViewUpdateInfo(false, -1, true, 0);
  (void)wholeStack;
  mViewController->update(info);
  info->Release();
}

// Target pane, brush and tools ----------------------------------------------------------

void FTCtrlr::setTargetIndex(int index) {
  mTargetIndex = index;
  // The target controls work on a bundle, so they are enabled only while an index is set.
  if (mView) mView->setTargetControlsEnabled(index >= 0);
}

FTPane* FTCtrlr::paneForID(int paneID) const {
  for (FTPane* pane : mPanes)
    if (pane->paneID() == paneID) return pane;
  return nullptr;
}

int FTCtrlr::indexOfPane(FTPane* pane) const { return mPanes.indexOf(pane); }

// Moves the bundle and leaves mPanes alone; didMoveBundle reorders the panes when the stack
// reports the move.
void FTCtrlr::onTargetPaneMoved(int from, int to) {
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr;
  ZRCoreStackBundle* bundle = group ? group->bundleAtIndex(from) : nullptr;
  if (bundle) mStackCtrlr->moveBundleToIndex(bundle, to);
}

// Choosing a target makes the brush the active overlay and takes both tools away. Without a
// target, or with an ID no pane has, the brush is removed and the index becomes -1.
void FTCtrlr::onTargetPaneChanged(MavrelPaneBase* pane) {
  mTargetPane = pane ? paneForID(pane->id()) : nullptr;
  ZRCoreView* preview = mView ? mView->previewView() : nullptr;
  if (mTargetPane && mBrushOverlay && mViewController) {
    for (ZRCoreViewOverlayTool* tool : {mToolOverlay1, mToolOverlay2}) {
      // selectTool may have added a tool to the preview or to the view controller, so it is
      // removed from both.
      if (preview) preview->removeLayer(tool);
      mViewController->removeToolLayer(tool);
      tool->setVisible(false);
      tool->setEnabled(false);
    }
    const QSize size = mViewController->viewSize();
    mBrushOverlay->setFrame(ZRRectF{0, 0, float(size.width()), float(size.height())});
    mBrushOverlay->setVisible(true);
    mBrushOverlay->setEnabled(true);
    mBrushOverlay->setRadii(mInnerRing, mOuterRing);
    // Removed before it is added, so choosing one target after another does not register the brush
    // twice.
    mViewController->removeToolLayer(mBrushOverlay);
    mViewController->addToolLayer(mBrushOverlay);
    mTargetIndex = indexOfPane(mTargetPane);
  } else {
    if (mViewController && mBrushOverlay) mViewController->removeToolLayer(mBrushOverlay);
    mTargetIndex = -1;
  }
  setTargetIndex(mTargetIndex);
  if (preview) preview->setNeedsDisplay(true);
}

// The outer ring is the brush size and the feather shrinks the inner one: size 50 with feather 20
// gives 50 + 50 * -0.2 = 40. Feather 0 makes the rings equal, and 100 brings the inner one to 0.
void FTCtrlr::updateBrushRings() {
  mInnerRing = float(double(mBrushSize) + double(mBrushSize) * (double(mFeatherPercent) / -100.0));
  mOuterRing = mBrushSize;
  if (mBrushOverlay) {
    mBrushOverlay->setRadii(mInnerRing, mOuterRing);
    mBrushOverlay->setNeedsDisplay();
  }
}

void FTCtrlr::setBrushSize(float size) {
  mBrushSize = size;
  updateBrushRings();
}

void FTCtrlr::setFeatherPercent(float percent) {
  mFeatherPercent = percent;
  updateBrushRings();
}

// Any mode other than kZRCorePaintModeIn is drawn as painting out.
void FTCtrlr::setPaintMode(ZRCorePaintMode mode) {
  mPaintMode = mode;
  if (mBrushOverlay)
    mBrushOverlay->setDrawingMode(mode == kZRCorePaintModeIn ? ZRCoreViewOverlayRoundBrush::kPaintIn
                                                             : ZRCoreViewOverlayRoundBrush::kPaintOut);
  updateBrushRings();
}

// Converts the mouse position to overlay pixels and then to image coordinates at 100 percent, so a
// stroke lands on the same part of the photo at any zoom. It needs mBrushOverlay, whose mouse
// handler leads here.
StrokeElement FTCtrlr::strokeElement(QMouseEvent* event) const {
  StrokeElement element;
  element.position = mBrushOverlay->localToWorld100(mBrushOverlay->pointToPix(event->localPos()));
  element.innerRadius = mInnerRing;
  element.outerRadius = mOuterRing;
  element.opacity = 1.0f;
  element.modifiers = event->modifiers();
  return element;
}

// A press begins a stroke on the target's mask, moves extend it and the release turns it into one
// undo command. Without a target bundle the event is ignored.
void FTCtrlr::brushMouseEvent(QMouseEvent* event) {
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr;
  ZRCoreStackBundle* bundle = group && mTargetIndex >= 0 ? group->bundleAtIndex(mTargetIndex) : nullptr;
  if (!event || !bundle) return;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      mStroking = true;
      ZRCoreFilterBrushMaskParams params;
      params.paintMode = mPaintMode;
      params.imageRect = mStackCtrlr->origImageRectAt100();
      // The opacity is kept in percent, so 50 is passed as 0.5.
      params.opacity = float(mOpacity) / 100.0f;
      logged(bundle->beginStroke(params, strokeElement(event)));
      updateView();
      break;
    }
    case QEvent::MouseMove:
      // A move without a preceding press is mere hovering and must not paint.
      if (!mStroking) return;
      logged(bundle->addToStroke(strokeElement(event)));
      updateView();
      break;
    case QEvent::MouseButtonRelease: {
      if (!mStroking) return;
      mStroking = false;
      // A stroke that failed to end adds nothing to the undo history.
      if (logged(bundle->endStroke()) != kZRNoErr) return;
      auto* command = new ZRCoreStackCmdBundleChange(mStackCtrlr, group, bundle);
      command->setOrigMask(bundle->strokeBefore());
      command->setMask(bundle->strokeAfter());
      // The mask was already painted while the mouse moved, so the command is marked as applied
      // before it is pushed and does not apply it again.
      command->applied = true;
      mUndoStack->push(command);
      // The command has been given both masks, so the bundle's references are cleared ready for
      // the next stroke.
      bundle->setStrokeBefore(nullptr);
      bundle->setStrokeAfter(nullptr);
      break;
    }
    default:
      break;
  }
}

// Passes the mouse on to the target pane. mStroking, shared with the brush, tells a drag with the
// button down from a plain move.
void FTCtrlr::toolMouseEvent(QMouseEvent* event) {
  if (!event || !mTargetPane) return;
  ZRCoreView* preview = mView ? mView->previewView() : nullptr;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      mStroking = true;
      mTargetPane->onMouseDown(preview, event);
      break;
    case QEvent::MouseMove:
      if (mStroking) mTargetPane->onMouseDrag(preview, event);
      else mTargetPane->onMouseMove(preview, event);
      break;
    case QEvent::MouseButtonRelease:
      mStroking = false;
      mTargetPane->onMouseUp(preview, event);
      break;
    default:
      break;
  }
}

// Makes one tool active for the pane and retires the brush and the other tool. With a null pane
// the tool is taken away too and nothing replaces it.
void FTCtrlr::selectTool(FTPane* pane, ZRCoreViewOverlayTool* tool, ZRCoreViewOverlayTool* other, bool asToolLayer) {
  if (!mViewController || !tool) return;
  mTargetPane = pane;
  ZRCoreView* preview = mView ? mView->previewView() : nullptr;
  mViewController->removeToolLayer(mBrushOverlay);
  mViewController->removeToolLayer(other);
  if (preview) preview->removeLayer(other);
  other->setVisible(false);
  other->setEnabled(false);
  // Taken out of both places first: this avoids a double registration when the tool is added
  // below, and is the whole deselection when pane is null.
  mViewController->removeToolLayer(tool);
  if (preview) preview->removeLayer(tool);
  if (pane) {
    mBrushOverlay->setVisible(false);
    mBrushOverlay->setEnabled(false);
    const QSize size = mViewController->viewSize();
    // The frame is set at selection time from the view's current size, so the tool covers the
    // whole view.
    tool->setFrame(ZRRectF{0, 0, float(size.width()), float(size.height())});
    tool->setVisible(true);
    tool->setEnabled(true);
    if (asToolLayer) mViewController->addToolLayer(tool);
    else if (preview) preview->addLayer(tool);
  }
  updateView();
}

// Tool 1 is added to the view controller as a tool layer, tool 2 directly to the preview as an
// ordinary layer.
void FTCtrlr::onTargetPaneTool1Changed(FTPane* pane) { selectTool(pane, mToolOverlay1, mToolOverlay2, true); }

void FTCtrlr::onTargetPaneTool2Changed(FTPane* pane) { selectTool(pane, mToolOverlay2, mToolOverlay1, false); }

// Acts on the target bundle directly; nothing is pushed on the undo stack here.
void FTCtrlr::invertMask() {
  ZRCoreStackGroup* group = mStackCtrlr ? mStackCtrlr->mainGroup() : nullptr;
  ZRCoreStackBundle* bundle = group && mTargetIndex >= 0 ? group->bundleAtIndex(mTargetIndex) : nullptr;
  if (!bundle) return;
  logged(bundle->invertMask());
  updateView();
}

void FTCtrlr::setFilterPath(int32_t path) {
  // One engine renders both paths on the processor; the stack keeps the choice.
  if (mStackCtrlr) mStackCtrlr->setRenderMode(path);
  if (mView) mView->previewView()->setNeedsDisplay(true);
}

// Stores the setting for panes made later and passes it to the present ones.
void FTCtrlr::setAllowDownSample(bool allow) {
  mAllowDownSample = allow;
  for (FTPane* pane : mPanes) pane->setAllowDownSample(allow);
}

void FTCtrlr::undo() {
  if (mUndoStack->canUndo()) mUndoStack->undo();
}

void FTCtrlr::redo() {
  if (mUndoStack->canRedo()) mUndoStack->redo();
}

// Closes the window the services name and, unlike dialogParent, does not fall back to mView.
void FTCtrlr::quit() {
  if (QWidget* window = mServices.dialogParent()) window->close();
}
