// Export as the modules ask the host for it: File > Export of what the user looks at, and
// the export of a document a module made (its quick export). Both open the Export dialog
// and run the batch it fills.
#include "KLMainWindow.h"

#include "BRPlugin.h"
#include "KLBatchMgr.h"
#include "KLBatchParams.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"

#include <HBX/HBXPluginInterface.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QFileInfo>

namespace {

// Runs the export of the parameters with the window as the dialog's parent; a refusal or
// a failure is logged where the batch manager found it, a cancel is not.
void runExport(KLBatchMgr& batches, KLBatchParams* params, QWidget* parent) {
  params->isExport = true;
  const int32_t result = batches.run(*params, parent);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
}

// The photo's file as a source of the export, when it is one: the dialog then offers its
// folder and leaves out "Same as Source" for a raw photo.
void addSourceFile(KLBatchParams* params, const QString& path) {
  if (!path.isEmpty() && QFileInfo(path).isFile()) params->files.append(ZRQtPath(path));
}

}  // namespace

void KLMainWindowHost::exportActiveContent() {
  KLPlugin* current = mWindow.pluginMgr() != nullptr ? mWindow.pluginMgr()->currentPlugin() : nullptr;
  auto* params = new KLBatchParams();
  KLDoc* doc = mContext.docMgr().current();
  if (current != nullptr && current->isBrowseOrBrowseLite()) {
    // The photos chosen in the browser.
    if (BRPlugin* browse = BRPlugin::existingInstance()) browse->selectedPaths(params->files);
    if (!params->files.isEmpty()) params->origPath = params->files.first();
  } else if (doc != nullptr && (current == nullptr || current->isLayers())) {
    // The document in front, with its layers as they are.
    params->sourceDoc = doc;
  } else if (current != nullptr && current->instance() != nullptr) {
    // A module's photo goes out as the module renders it (its edits applied) at full size.
    params->sourceModule = current->instance();
    QString input;
    if (current->instance()->inputFilePath(input)) addSourceFile(params, input);
  }
  if (params->files.isEmpty() && params->sourceDoc == nullptr && params->sourceModule == nullptr) {
    params->Release();
    return;
  }
  runExport(mContext.batchMgr(), params, &mWindow);
  params->Release();
}

void KLMainWindowHost::exportNativeDoc(__ZRDoc* native) {
  if (native == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // The export works on an open-document copy of what the module made; the module keeps
  // its own reference.
  auto* doc = new KLDoc(mContext);
  const int32_t loaded = doc->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false);
  if (loaded != 0) {
    if (loaded != kUserCancelledErr) ZR_LOG_EVENT(loaded);
    doc->Release();
    return;
  }
  QString source;
  if (CFURLRef url = ZRDocGetPath(native)) source = ZRQtPath(url, false).text();
  // The output is named after the photo it was made from.
  if (!source.isEmpty()) doc->setOriginalPath(source);
  auto* params = new KLBatchParams();
  params->sourceDoc = doc;
  addSourceFile(params, source);
  runExport(mContext.batchMgr(), params, &mWindow);
  params->Release();
  doc->Release();
}
