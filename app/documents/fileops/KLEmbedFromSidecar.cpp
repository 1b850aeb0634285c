/*
 * Writes XMP sidecars into the photos they belong to and removes each sidecar once its photo has
 * taken the data. burn opens the progress window and starts the job; run, on the worker, passes
 * the paths one by one to embed and leaves the outcome in mResult. embed chooses by format between
 * embedding the packet, merging it into a DNG and leaving the photo alone. Removing the sidecar is
 * the last step on both writing paths, so an earlier failure leaves it in place.
 */
#include "KLEmbedFromSidecar.h"

#include "KLUtils.h"

#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRMetaDataEmbed.h>

#include <QFileInfo>
#include <QPushButton>

namespace {

using MetaRef = ZRHeld<__ZRMetaData, ZRMetaDataRelease>;

// Whether the Photoshop file holds elements the document library's writer cannot keep: a
// file rewritten through it would lose them.
int32_t photoshopElementsKept(CFURLRef url, MavrelProgressMgr* progress, bool& kept) {
  // Set before anything can fail, so that a caller who gets an error never sees a stale true.
  kept = false;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetAlwaysLoadComposite(options, true);
  __ZRDoc* doc = nullptr;
  const int32_t result =
      ZRImageFormatCreateDocFromFile(url, progress != nullptr ? progress->progress() : nullptr, options, &doc);
  ZRImageFormatOptionsRelease(options);
  // Success without a document leaves nothing to ask for a status, so it is answered as an
  // allocation failure.
  if (result == 0 && doc == nullptr) return kZRAllocationErr;
  // embed turns a false value into kZRNotSupportedErr, which leaves the sidecar in place and lets
  // the batch go on.
  if (result == 0) kept = ZRDocGetStatus(doc) != 1;
  if (doc != nullptr) ZRDocRelease(doc);
  return result;
}

}  // namespace

KLEmbedFromSidecar::KLEmbedFromSidecar(const KLAppContext& context, const QStringList& paths)
    : ZRQtJob(nullptr),
      mProgress(context, &KLAppContext::progress),
      mDialogParent(context, &KLAppContext::dialogParent),
      mPaths(paths) {}

bool KLEmbedFromSidecar::preflight(bool ask) {
  for (const QString& path : mPaths) {
    // The folder holding the photo is tested, not the photo itself. The first folder that fails
    // ends the check for the whole list, before the user is asked to confirm.
    if (KLUtils::isPathWriteable(QFileInfo(path).absolutePath())) continue;
    MavrelMessageBox::warning(mDialogParent(), tr("Permission Denied"),
                              tr("You do not have permission to change the files in this folder."));
    return false;
  }
  return ask ? confirm(mDialogParent(), static_cast<int>(mPaths.size())) : true;
}

bool KLEmbedFromSidecar::confirm(QWidget* parent, int count) {
  MavrelMessageBox box(QMessageBox::Warning, tr("Embed Metadata"),
                       tr("You are going to embed metadata for %1 %2. This operation is not undoable. It will only be "
                          "performed on PSD, JPG, and TIFF files. All others will continue to use a sidecar file. "
                          "Please click OK if you wish to continue.")
                           .arg(count)
                           .arg(count < 2 ? tr("photo") : tr("photos")),
                       QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton(tr("OK"), QMessageBox::AcceptRole);
  box.addButton(tr("Cancel"), QMessageBox::RejectRole);
  box.exec();
  // Only a click on OK counts as consent; Cancel or closing the window answers false.
  return box.clickedButton() == ok;
}

int KLEmbedFromSidecar::burn() {
  MavrelProgressMgr* progress = &mProgress();
  progress->beginProgress(mDialogParent(), nullptr, static_cast<MavrelProgressType>(0));
  progress->setCancelEnabled(false);
  progress->setTitle(tr("Embed Metadata"));
  start();
  progress->runProgress();
  progress->endProgress();
  // run sets mResult after its own endProgress call, so the window can be finished before the
  // value is there. The wait has to come before the read.
  wait();
  return mResult;
}

void KLEmbedFromSidecar::run() {
  MavrelProgressMgr* progress = &mProgress();
  progress->beginStage(0, QString(), static_cast<int32_t>(mPaths.size()));
  int result = 0;
  for (int i = 0; i < mPaths.size(); ++i) {
    result = embed(mPaths.at(i), progress);
    // A photo that cannot take its packet does not end the batch; any other failure does. The next
    // photo overwrites the code: unsupported followed by 0 answers 0, while unsupported on the
    // last photo is what burn returns.
    if ((result != 0 && result != kZRNotSupportedErr) || progress->canceled()) break;
    progress->updateStage(i);
  }
  progress->endStage();
  progress->endProgress();
  mResult = result;
}

int KLEmbedFromSidecar::embed(const QString& path, MavrelProgressMgr* progress) {
  ZRCFRef<CFURLRef> image(ZRQtStringUtils::createFileSystemRepresentationFromQString(path, false));
  CFURLRef url = image.get();
  if (url == nullptr) return kZRBadArgumentErr;
  ZRCFRef<CFURLRef> sidecarRef;
  ZRFileMgrCreateSidecarPathForImage(url, *sidecarRef.out());
  CFURLRef sidecar = sidecarRef.get();
  // A photo without a sidecar has nothing to embed and counts as done.
  if (sidecar == nullptr || !ZRFileMgrPathExists(sidecar)) return 0;

  const ZRImageFormatType type = ZRImageFormatGetTypeFromPath(url);
  if (type == kZRImageFormatJPEG || type == kZRImageFormatTIFF || type == kZRImageFormatPSD ||
      type == kZRImageFormatPSB) {
    MetaRef meta(ZRMetaDataCreate());
    bool found = false;
    // Reading the sidecar first means that one that cannot be read stops the work before the photo
    // is touched. What is embedded further down is the sidecar's own bytes, not this parsed form.
    int32_t result = ZRMetaDataReadXMPSidecarForImage(meta.get(), url, 0, &found);
    if (result != 0) return result;
    if (!found) return 0;
    if (type == kZRImageFormatPSD || type == kZRImageFormatPSB) {
      bool kept = false;
      if ((result = photoshopElementsKept(url, progress, kept)) != 0) return result;
      if (!kept) return kZRNotSupportedErr;
    }
    ZRCFRef<CFDataRef> packetRef;
    if ((result = ZRFileMgrGetFileContentsCopy(sidecar, *packetRef.out())) != 0) return result;
    CFDataRef packet = packetRef.get();
    // The sidecar may go only once the packet is in the photo; in the reverse order a failed write
    // would lose the metadata.
    if ((result = ZRMetaDataEmbedXMPPacket(url, packet)) != 0) return result;
    return ZRMetaDataRemoveXMPSidecarForImage(meta.get(), url, 0);
  }
  if (type == kZRImageFormatDNG) {
    ZRCFRef<CFDataRef> packetRef;
    int32_t result = ZRFileMgrGetFileContentsCopy(sidecar, *packetRef.out());
    CFDataRef packet = packetRef.get();
    // The merge runs only with a packet in hand, and a failure of either the read or the merge
    // returns before the sidecar is removed.
    if (result == 0) result = ZRMetaDataMergeDng(url, packet);
    if (result != 0) return result;
    MetaRef meta(ZRMetaDataCreate());
    ZRMetaDataRemoveXMPSidecarForImage(meta.get(), url, 0);
    return 0;
  }
  return 0;  // the format keeps its sidecar
}
