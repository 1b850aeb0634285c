// Quick export: the one selected photo opened as a document and saved as a copy, carrying
// its develop settings, under a name the user chooses. The document the user was working on
// is current again afterwards, whatever happens.
#include "BRController.h"

#include "BRPreview.h"
#include "BRRecentPane.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocMsg.h"
#include "KLErrorLog.h"
#include "KLHostConfig.h"
#include "KLModuleWindow.h"
#include "KLPhotoBuilder.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QFileInfo>

namespace {

// A cancel by the user is an ordinary outcome here and leaves no log entry.
void logUnlessCancelled(int32_t code) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZR_LOG_EVENT(code);
}

// Releases what quick export holds on every path.
struct QuickExportHold {
  __ZRProgress* progress = nullptr;
  ZRNDService* settings = nullptr;
  ZRNDPresetWrapper* record = nullptr;
  KLDoc* doc = nullptr;
  // Null members are skipped, so the caller may return at any stage with only some of them filled.
  // The document goes first and the progress object, which was in use while it was built, goes
  // last.
  ~QuickExportHold() {
    if (doc != nullptr) doc->Release();
    if (record != nullptr) record->Release();
    if (settings != nullptr) settings->Release();
    if (progress != nullptr) ZRProgressRelease(progress);
  }
};

}  // namespace

// Returns 0 on success, -2 for an unsupported depth or colour space, and otherwise the code of the
// builder or the loader. The out pointer stays null until makeDocument runs, but after a failed
// load it is set along with a nonzero result, so the caller must release it on failure too.
int32_t BRController::createDocFromFile(const ZRQtPath& path, bool raw, __ZRProgress* progress, KLDoc*& out) {
  out = nullptr;
  KLPhotoBuilder builder;
  builder.setProgress(progress);
  builder.setThreadCount(ZRProcessGetNumProcessors());
  builder.setRawHint(raw);
  builder.setRenderWithSettings(true);
  __ZRDoc* native = nullptr;
  int32_t result = builder.createEditableDoc(path, progress, native);
  // The native document is held before the result is checked, so the early returns below need no
  // release of their own.
  const ZRHeld<__ZRDoc, ZRDocRelease> hold(native);
  if (result != 0) {
    logUnlessCancelled(result);
    return result;
  }
  const int32_t depth = ZRDocGetDepth(native);
  // Both ends of the depth range are accepted: 8 and 16 bits pass, while 1 or 32 are refused, as
  // is a 16-bit document that is not RGB.
  if (depth < 8 || depth > 16 || ZRDocGetColorSpaceType(native) != kZRColorSpaceRGB) {
    KLErrorLog::write(0, QStringLiteral("(Browse SaveAs) The file %1 is not supported").arg(KLErrorLog::outside(path.text())));
    return -2;
  }
  // Status and format are read before the load and written back after the path is set, so neither
  // step can leave the document with other values than the builder gave it.
  const int32_t status = ZRDocGetStatus(native);
  const ZRImageFormatType format = ZRDocGetImageFormat(native);
  out = makeDocument();
  result = out->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false);
  if (result != 0) return result;
  out->setDocPath(path.text());
  if (__ZRDoc* held = out->nativeDoc()) {
    ZRDocSetStatus(held, status);
    ZRDocSetImageFormat(held, format);
  }
  return 0;
}

void BRController::onQuickExport() {
  if (mBrowsePreview == nullptr) return;
  const QList<ZRQtPath> paths = mBrowsePreview->selectionPaths(true);
  // An empty selection and a selection of two or more both end here without a message.
  if (paths.size() != 1) return;
  const ZRQtPath& path = paths.front();
  // A folder is never exported as a photo.
  if (path.isFolder() || QFileInfo(path.text()).isDir()) return;

  QuickExportHold hold;
  hold.progress = ZRProgressCreate();
  hold.settings = mServices.photoSettingsAddRef();
  QString guid;
  if (ZRExploreService* catalogue = mServices.explore()) logUnlessCancelled(catalogue->guidFromPath(path, guid));
  if (!guid.isEmpty() && hold.settings != nullptr)
    logUnlessCancelled(hold.settings->getSettingForPhotoCopy(guid, hold.record, true));
  // The raw hint needs a settings record as well as a raw file: a raw photo for which no record
  // was obtained is built with the hint off.
  const bool raw = hold.record != nullptr && path.isRawPhoto();

  const int32_t result = createDocFromFile(path, raw, hold.progress, hold.doc);
  if (result == -2) {
    MavrelMessageBox::warning(hostWindow(), tr("Unsupported Color Mode"),
                              tr("Your photo is in an unsupported color mode.  %1 supports 8 and 16-bit RGB photos.")
                                  .arg(mServices.hostConfig().productName()),
                              QMessageBox::Ok);
    return;
  }
  // Only -2 is explained to the user; any other failure ends the export without a message box.
  if (result != 0 || hold.doc == nullptr) return;

  KLDocMgr* docs = &mServices.docMgr();
  KLDocMsg message;
  message.setDoc(hold.doc->nativeDoc());
  message.setPath(path.text());
  // Validation comes before the switch of documents, so a refusal leaves the current document
  // untouched.
  if (!docs->validateDoc(hostWindow(), message, false, QString())) return;

  KLDoc* previous = docs->current();
  // The extra reference keeps the user's document alive while the exported one is current. With no
  // document open, previous is null and the later setCurrent puts that empty state back.
  if (previous != nullptr) previous->AddRef();
  docs->setCurrent(hold.doc, true);
  // The result is logged rather than returned on, so the previous document is restored after a
  // failed or cancelled save as well.
  logUnlessCancelled(docs->saveAs(hold.doc, hold.record, true));
  docs->setCurrent(previous, true);
  if (previous != nullptr) previous->Release();

  if (KLModuleWindow* window = KLModuleWindow::installedModuleWindow()) window->setApplyButtonsEnabled(true);
  if (BRRecentPane* recent = recentPane()) recent->loadRecentItems();
  if (mHost != nullptr) mHost->trackFeature(kZRAnalyticsBrowseQuickExport);
}

// Each call gives a new document that the caller must release; quick export does so through its
// hold.
KLDoc* BRController::makeDocument() const { return new KLDoc(mDocServices); }
