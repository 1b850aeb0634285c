// BRController: the metadata pane following the selection, single-field edits from the
// pane, and the GPS warning.
#include "BRController.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRUndoCmdEditMetaData.h"
#include "BRUndoCmdGetMetaData.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCheckBox>

// ---- The pane follows the selection ---------------------------------------------------------------

void BRController::onUpdateMetaDataInfo(const QList<ZRExploreKey>& keys) {
  // The info tab shows one photo: of several, the one the grid points at.
  ZRExploreKey shown;
  if (keys.size() == 1)
    shown = keys.first();
  else if (keys.size() > 1 && mGridController != nullptr)
    shown = mGridController->mostSelectedKey();
  loadInfoNavigator(shown);
  if (keys.isEmpty())
    updateMetadataEditPane();
  else
    updateMetadataEditPane(keys);
  if (mActive) bringBrowseNavigatorToFront();
}

void BRController::onItemImageReady(const ZRExploreKey& key) {
  if (!mInfoKey.isValid() || mInfoKey != key) return;
  // The info tab shows this photo again; the metadata pane stays on the whole selection the
  // photo belongs to (the pane's edits go to every selected photo), never on this one.
  const QList<ZRExploreKey> selected = getSelectedKeysForView(true);
  onUpdateMetaDataInfo(selected.contains(key) ? selected : QList<ZRExploreKey>{key});
}

void BRController::updateMetadataEditPane() {
  // The whole selection of the view: the pane's edits go to every selected photo, so it
  // shows their merged values ("<Mixed>" where they differ).
  updateMetadataEditPane(getSelectedKeysForView(true));
}

void BRController::updateMetadataEditPane(const QList<ZRExploreKey>& keys) {
  updateFileName(keys);
  QList<ZRExploreKey> photos;
  for (const ZRExploreKey& key : keys) {
    if (mModel != nullptr && mModel->getTypeByID(key) == kExploreItemTypePhoto) photos.append(key);
  }
  if (photos.isEmpty()) {
    setSelectedMetaDataProperties(nullptr);
    return;
  }
  BRUndoCmdGetMetaData command(mSearchServices, this, photos);
  command.redo();
}

// ---- Edits from the pane ---------------------------------------------------------------------------

void BRController::editMetaDataProperty(BREditMetaDataType type, const QVariant& value) {
  const QList<ZRExploreKey> keys = getSelectedKeysForView(true);
  if (!editMetaDataAllowed(keys)) {
    emit updateMetaDataPane();
    return;
  }
  auto* command = new BRUndoCmdEditMetaData(mSearchServices, this, keys, BREditMetaDataMsg(type, value));
  if (command->preflight()) {
    mServices.browsePlugin().pushUndoAction(command);
  } else {
    // Nothing was written (the snapshot is empty); undo refreshes what the pane shows.
    command->undo();
    delete command;
  }
}

bool BRController::editMetaDataAllowed(const QList<ZRExploreKey>& keys) {
  KLSettings* settings = &mServices.settings();
  if (!settings->browseShowEditMultipleMetaDataWarning()) return true;
  if (keys.size() < 2) return true;
  MavrelMessageBox box(tr("Edit Metadata"), tr("Change Metadata on all the selected photos?"),
                       tr("Metadata change will be applied to the %1 selected photos.").arg(keys.size()),
                       QMessageBox::Ok | QMessageBox::Cancel, hostWindow(), true);
  box.exec();
  if (box.isDontShowMeThisAgainChecked()) settings->setBrowseShowEditMultipleMetaDataWarning(false);
  return box.clickedButton() != box.button(QMessageBox::Cancel);
}

void BRController::showInvalidGPSWarningMessage() {
  MavrelMessageBox box(tr("Edit Metadata"),
                       tr("GPS field must be specified in degrees DMS (degrees\u00b0minute'seconds) format or left "
                          "blank."),
                       tr("e.g. 45\u00b024'33.778\" N 122\u00b044'51.677\" W"), QMessageBox::Ok, hostWindow());
  box.exec();
}

int32_t BRController::getImageBounds(const ZRExploreKey& key, ZRRect& bounds) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = service->readPhotoCopy(key, photo);
  if (result != 0) {
    if (result != kUserCancelledErr) ZRLogEvent(result, "BRController::getImageBounds", __LINE__);
    if (photo != nullptr) photo->Release();
    return result;
  }
  if (photo == nullptr) return 0;
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    {
      ZRExploreMetadataLocker lock(properties);
      bounds = ZRRect{0, 0, properties->width(), properties->height()};
    }
    properties->Release();
  }
  photo->Release();
  return 0;
}
