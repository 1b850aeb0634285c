/*
 * Turns the start module's commands into calls on the module manager, the batch runner and the
 * host's window. Opening goes from the file chooser through switchRequest() to a module switch.
 * The host arrives later through setHost(); until then dialogs have no parent and quitting does
 * nothing.
 */
#include "BLCtrlr.h"

#include "BRPlugin.h"
#include "KLBatchParams.h"
#include "KLHostConfig.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFileDialog>
#include <QWidget>

namespace {

// Returns a reference so that setFileChooser() can assign through it. An empty function tests as
// false, which makes open() use QFileDialog.
BLCtrlr::FileChooser& fileChooser() {
  static BLCtrlr::FileChooser chooser;
  return chooser;
}

}  // namespace

void BLCtrlr::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

QWidget* BLCtrlr::window() const { return mHost != nullptr ? mHost->hostWindow() : nullptr; }

void BLCtrlr::open() {
  const QString title = tr("Open Photos");
  const QString start = KLSettings::lastOpenedDir();
  const QString filter = SupportedImageTypes::filterString();
  const QStringList chosen = fileChooser() ? fileChooser()(window(), title, start, filter)
                                           : QFileDialog::getOpenFileNames(window(), title, start, filter);
  if (chosen.isEmpty()) return;
  KLPluginSwitchInfo request = switchRequest(mConfig, chosen);
  mModules.switchToPluginID(request);
}

KLPluginSwitchInfo BLCtrlr::switchRequest(const KLHostConfig& config, const QStringList& chosen) {
  // With a, b and c chosen, only a is handed over. An empty list gives a request that names the
  // module but carries no file.
  KLPluginSwitchInfo request(config.ownModuleID());
  // One photo goes: the module of the product edits one at a time.
  if (!chosen.isEmpty()) request.filesToHand.append(chosen.first());
  return request;
}

void BLCtrlr::exportBatch() {
  // The batch export's runner, as the browse module uses it.
  const BRPlugin::BatchRunner& runner = BRPlugin::batchRunner();
  auto* params = new KLBatchParams();
  const int32_t result = runner(params, window());
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  // Drops this function's reference after the runner has returned, whatever its result.
  params->Release();
}

void BLCtrlr::quit() {
  if (QWidget* main = window()) main->close();
}
