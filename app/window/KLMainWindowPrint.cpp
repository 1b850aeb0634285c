/*
 * Sends the print command down one of three paths, depending on the current module: a browse
 * module's selected photos, the document for the layers module or no module, or another module's
 * own image. With no document and no usable canvas, nothing is printed.
 */
#include "KLMainWindow.h"

#include "BRPlugin.h"
#include "KLDocMgr.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLPrintCommands.h"

#include <HBX/HBXPluginInterface.h>

void KLMainWindowHost::printActiveContent() {
  KLPlugin* current = mWindow.pluginMgr() != nullptr ? mWindow.pluginMgr()->currentPlugin() : nullptr;
  if (current != nullptr && current->isBrowseOrBrowseLite()) {
    QStringList paths;
    // Without an existing browse instance the list stays empty, and printPhotos is still called
    // with it.
    if (BRPlugin* browse = BRPlugin::existingInstance()) browse->selectedPaths(paths);
    KLPrintCommands::printPhotos(mContext, paths, &mWindow);
    return;
  }
  KLDoc* doc = mContext.docMgr().current();
  if (doc != nullptr && (current == nullptr || current->isLayers())) {
    KLPrintCommands::printDocument(mContext, *doc, &mWindow);
    return;
  }
  // A module that shows no photo of its own (an empty canvas) prints the document.
  if (current != nullptr && current->instance() != nullptr && current->instance()->canvasSize().width > 0 &&
      current->instance()->canvasSize().height > 0) {
    KLPrintCommands::printModuleImage(mContext, current->instance(), &mWindow);
    return;
  }
  if (doc != nullptr) KLPrintCommands::printDocument(mContext, *doc, &mWindow);
}
