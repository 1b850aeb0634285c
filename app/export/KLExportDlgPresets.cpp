// KLExportDlg: export presets, the dialog's state kept under a name in the "Batch" store.
#include "KLExportDlg.h"

#include "KLExportResize.h"
#include "KLExportWatermark.h"

#include "KLBatchJob.h"
#include "KLBatchPreset.h"
#include "KLExportDestination.h"
#include "KLExportPresetNameDlg.h"
#include "KLExportPresetStepPane.h"
#include "KLHostConfig.h"

#include <ZRCore/ZRPresetManager.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>

#include <QAction>
#include <QDir>
#include <QPushButton>

namespace {

ZRString z(const QString& text) { return ZRQtStringUtils::createZRStringFromQString(text); }

}  // namespace

// createJob() calls this on each run; the early return keeps the one manager and the list it has
// loaded.
void KLExportDlg::initializePresets() {
  if (mPresetManager) return;
  const ZRQtPath data = ZRQtPathUtils::getUserAppDataPathForProduct(mServices.hostConfig().productKey());
  mPresetManager = new ZRPresetManager(z(QDir::toNativeSeparators(data.text())), z(QStringLiteral("Batch")),
                                       z(QStringLiteral("ZRBatch")));
  // The store makes its folder; the exclusion list has no meaning for export presets.
  mPresetManager->setUseCategoryExclusionList(false);
  updatePresetList();
}

// Reloads the presets and rebuilds the menu together, because each menu entry stores its preset's
// position in mPresets. An old menu left over a new list would pick the wrong preset.
void KLExportDlg::updatePresetList() {
  if (!mPresetManager) return;
  for (ZRPreset* preset : mPresets) mPresetManager->releasePreset(preset);
  mPresets.clear();
  const ZRPresetList loaded = mPresetManager->loadCategoryByCustomSortOrder(mPresetFactory, ZRString());
  mPresets.assign(loaded.begin(), loaded.end());

  QMenu* menu = mPresetButton->menu();
  if (menu) {
    menu->clear();
  } else {
    menu = new MavrelMenu(mPresetButton);
  }
  bool separated = false;
  for (size_t i = 0; i < mPresets.size(); ++i) {
    // Null entries get no menu item but keep their place in the numbering: for a list of A, null,
    // B the items carry 0 and 2.
    if (!mPresets[i]) continue;
    menu->addAction(ZRQtStringUtils::createQStringFromZRString(mPresets[i]->name()))->setData(int(i));
    separated = true;
  }
  if (separated) menu->addSeparator();
  menu->addAction(tr("Save New Preset with Current Settings..."))->setData(kPresetMenuSaveNew);
  // The button's text is the name of the current preset. When it is empty there is nothing to
  // update or delete, so those two entries are left out.
  if (!mPresetButton->text().isEmpty()) {
    menu->addAction(tr("Update with Current Settings"))->setData(kPresetMenuUpdate);
    menu->addAction(tr("Delete Current Preset"))->setData(kPresetMenuDelete);
  }
  if (separated) menu->addSeparator();
  menu->addAction(tr("Reset Export"))->setData(kPresetMenuReset);
  mPresetButton->setMenu(menu);
}

void KLExportDlg::onPresetMenuButtonTriggered(QAction* action) {
  if (action) presetSelected(action->data().toInt());
}

// The command codes are tried first, and other values are taken as positions in mPresets. The
// result is false for a position out of range, an entry of another type, or a load that fails.
bool KLExportDlg::presetSelected(int index) {
  switch (index) {
    case kPresetMenuSaveNew: addUpdatePreset(false); updatePresetList(); return true;
    case kPresetMenuUpdate: addUpdatePreset(true); updatePresetList(); return true;
    case kPresetMenuDelete: deletePreset(); updatePresetList(); return true;
    case kPresetMenuReset: resetExport(); updatePresetList(); return true;
    default: break;
  }
  if (index < 0 || size_t(index) >= mPresets.size()) return false;
  auto* preset = dynamic_cast<KLBatchPreset*>(mPresets[size_t(index)]);
  if (!preset) return false;
  // Copied now, because updatePresetList() below gives the preset back to the manager.
  const QString name = ZRQtStringUtils::createQStringFromZRString(preset->name());
  // load() switches on panes for the steps it finds but switches none off, so panes of the
  // previous state have to be cleared first.
  resetPanes();
  auto* job = new KLBatchJob(mServices);
  job->setPluginMgr(mPluginMgr);
  job->fromPreset = true;
  job->load(preset->batchInfo());
  // Set after job->load(), so the dialog's present sources and host values replace those the
  // preset was saved with.
  job->files = mFiles;
  job->sourceModule = mSourceModule;
  job->setSourceImage(mSourceDoc);
  job->hostRun = mHostRun;
  job->host = mHost;
  job->rememberSettings = mRememberSettings;
  const int32_t result = load(job);
  job->Release();
  if (result != 0) return false;
  // The name goes on the button before the menu is rebuilt, as the update and delete entries
  // depend on it.
  mPresetButton->setText(name);
  updatePresetList();
  return true;
}

// Saves the dialog into a temporary job and that job into a dictionary for the new preset. The
// result stays -1 if save() refuses. It can be 0 with a null preset when no dictionary came back,
// so the caller checks both.
int32_t KLExportDlg::createPreset(KLBatchPreset*& preset) {
  preset = nullptr;
  auto* job = new KLBatchJob(mServices);
  job->setPluginMgr(mPluginMgr);
  int32_t result = -1;
  if (save(job)) {
    CFMutableDictionaryRef dictionary = nullptr;
    result = job->save(dictionary);
    if (result == 0 && dictionary) {
      preset = new KLBatchPreset();
      preset->setBatchInfo(dictionary);
    }
    if (dictionary) CFRelease(dictionary);
  }
  job->Release();
  return result;
}

// Works on a new preset built from the dialog. For an update it is given the current name before
// the name dialog opens, and the button changes only when that dialog reports a save.
void KLExportDlg::addUpdatePreset(bool update) {
  if (!mPresetManager) return;
  KLBatchPreset* preset = nullptr;
  if (createPreset(preset) != 0 || !preset) return;
  if (update) preset->setName(z(mPresetButton->text()));
  auto* names = new KLExportPresetNameDlg(parentWidget(), *preset, mPresetManager, update);
  if (names->exec() == KLExportPresetNameDlg::kSaved) mPresetButton->setText(names->presetName());
  delete names;
  preset->deletePreset();
}

void KLExportDlg::saveExport() {
  addUpdatePreset(!mPresetButton->text().isEmpty());
  updatePresetList();
}

void KLExportDlg::deletePreset() {
  if (!mPresetManager) return;
  const QString name = mPresetButton->text();
  MavrelMessageBox box(QMessageBox::Question, tr("Delete Preset"),
                       tr("Are you sure you want to delete the preset \"%1\"?").arg(name),
                       MavrelMessageBox::Ok | MavrelMessageBox::Cancel, parentWidget());
  box.button(MavrelMessageBox::Ok)->setText(tr("Delete"));
  // Deleting cannot be undone: the safe answer is the default.
  box.setDefaultButton(MavrelMessageBox::Cancel);
  box.exec();
  if (box.clickedButton() != box.button(MavrelMessageBox::Ok)) return;
  // The empty category is the same one updatePresetList() loads from.
  mPresetManager->deletePreset(ZRString(), z(name));
  mPresetButton->setText(QString());
  updatePresetList();
}

// The pane states are read before resetPanes() switches everything off; read afterwards they would
// be false, and no pane would be reset.
void KLExportDlg::resetExport() {
  const bool developShown = isPaneEnable(ExportPaneDevelop);
  const bool effectsShown = isPaneEnable(ExportPaneEffects);
  const bool watermarkShown = isPaneEnable(ExportPaneWatermark);
  const bool photoSize = isPaneEnable(ExportPanePhotoSize), sharpening = isPaneEnable(ExportPaneSharpening),
             tiling = isPaneEnable(ExportPaneTiling), wrap = isPaneEnable(ExportPaneGalleryWrap);
  resetPanes();
  if (developShown) mEnhancePane->reset();
  if (effectsShown) mEffectsPane->reset();
  if (watermarkShown) mWatermark->reset();
  mResize->reset(photoSize, sharpening, tiling, wrap);
  mDestination->reset();
  mPresetButton->setText(QString());
}

// Walks the pane IDs from photo size to gallery wrap, both included, and passes over an ID that
// has no MavrelPane. A new pane has to have its ID inside this range to be cleared here.
void KLExportDlg::resetPanes() {
  for (int id = ExportPanePhotoSize; id <= ExportPaneGalleryWrap; ++id) {
    if (auto* pane = qobject_cast<MavrelPane*>(mPanes->paneWithID(id))) setEnabledPane(pane, false, false);
  }
}
