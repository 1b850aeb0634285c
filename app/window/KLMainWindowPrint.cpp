#include "KLMainWindow.h"

#include "BRPlugin.h"
#include "KLDocMgr.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLPrintCommands.h"

#include <HBX/HBXPluginInterface.h>

void KLMainWindow::printActiveContent() {
  KLPlugin* current = pluginMgr() != nullptr ? pluginMgr()->currentPlugin() : nullptr;
  if (current != nullptr && current->isBrowseOrBrowseLite()) {
    QStringList paths;
    if (BRPlugin* browse = BRPlugin::existingInstance()) browse->selectedPaths(paths);
    KLPrintCommands::printPhotos(paths, this);
    return;
  }
  KLDoc* doc = mContext.docMgr().current();
  if (doc != nullptr && (current == nullptr || current->isLayers())) {
    KLPrintCommands::printDocument(*doc, this);
    return;
  }
  // A module that shows no photo of its own (an empty canvas) prints the document.
  if (current != nullptr && current->instance() != nullptr && current->instance()->canvasSize().width > 0 &&
      current->instance()->canvasSize().height > 0) {
    KLPrintCommands::printModuleImage(current->instance(), this);
    return;
  }
  if (doc != nullptr) KLPrintCommands::printDocument(*doc, this);
}
