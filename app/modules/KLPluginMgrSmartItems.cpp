// KLPluginMgr: smart items. A document module run on a smart layer keeps its work as a
// re-editable step of that layer: a new newest item, or, when the run re-edits an item, that
// item with its new settings. While an item is re-edited the layer shows what the older
// steps made; applying replays the newer steps on the module's result.
#include "KLPluginMgr.h"

#include "KLModuleWindow.h"

#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

int32_t logged(int32_t result) {
  if (result != kZRNoErr && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

void KLPluginMgr::updateSwitchInfoForReedit(KLPluginSwitchInfo& request) {
  if (request.layerEdit.isValid() || mDocs == nullptr) return;
  KLPlugin* target = request.plugin != nullptr ? request.plugin : pluginForID(request.pluginID);
  if (target == nullptr || !target->info().documentModule || !currentDoc().exists) return;
  // Items keep the identifier of the module that made them, a request may name one of its
  // personalities: either finds the module's item.
  QStringList ids{request.pluginID};
  if (!ids.contains(target->info().pluginID)) ids << target->info().pluginID;
  KLLayerEditInfo edit;
  if (!mDocs->findTargetSmartItem(ids, edit)) return;
  QString moduleID;
  HBXPreset* preset = nullptr;
  if (!mDocs->smartItemAt(edit, moduleID, preset)) return;
  request.layerEdit = edit;
  request.setPreset(preset);
  preset->Release();
  request.reedit = true;
}

int32_t KLPluginMgr::editSmartItem(int layer, int item) {
  if (mDocs == nullptr) return 0;
  KLPluginSwitchInfo request;
  request.layerEdit = KLLayerEditInfo{layer, item};
  HBXPreset* preset = nullptr;
  if (!mDocs->smartItemAt(request.layerEdit, request.pluginID, preset)) return 0;
  request.setPreset(preset);
  preset->Release();
  request.reedit = true;
  request.mode = kSwitchPluginModeQueued;
  switchToPluginID(request);
  return 0;
}

int32_t KLPluginMgr::prepareLayerForSmartEditing(KLPluginSwitchInfo& request) {
  if (!request.layerEdit.isValid() || mDocs == nullptr) return 0;
  QString moduleID;
  HBXPreset* preset = nullptr;
  if (!mDocs->smartItemAt(request.layerEdit, moduleID, preset)) return logged(kZRNotFoundErr);
  preset->Release();
  mSmartEdit = request.layerEdit;
  mSmartEditModuleID = moduleID;
  return mDocs->showStepsBeforeSmartItem(request.layerEdit, mainWindowWidget());
}

int32_t KLPluginMgr::postProcessTargetLayer(bool& written) {
  written = false;
  if (mCurrent == nullptr || mCurrent->isBrowseOrBrowseLite() || mCurrent->isLayers()) return 0;
  // A proxy session's result goes back to its host, which keeps its own record of it.
  if (mWindow != nullptr && mWindow->isProxyRunActive()) return 0;
  if (mDocs == nullptr || !isTargetLayerSmart()) return 0;
  HBXPreset* preset = mCurrent->runInfo().preset();
  // Without settings there is nothing an item could re-run.
  if (preset == nullptr) return 0;
  int32_t result = kZRNoErr;
  if (mSmartEdit.isValid()) {
    // A failed replay of the newer steps still leaves the re-edit on the undo stack.
    result = mDocs->commitSmartItemEdit(mSmartEdit, preset, mainWindowWidget(), written);
  } else {
    result = mDocs->addTargetSmartItem(q(kZRHBXPluginIDProcess), preset);
    written = result == kZRNoErr;
  }
  if (written) mDocs->setCurrentDirty();
  return result;
}

void KLPluginMgr::endSmartItemEdit() {
  mSmartEdit = KLLayerEditInfo();
  mSmartEditModuleID.clear();
}
