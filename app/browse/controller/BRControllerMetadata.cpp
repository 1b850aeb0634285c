// BRController: the merged catalogue metadata of the selected photos as texts for the
// metadata pane, single-field edits from the pane, and the GPS warning.
#include "BRController.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRUndoCmdEditMetaData.h"
#include "BRUndoCmdGetMetaData.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtDateUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCheckBox>

// ---- The merged metadata ---------------------------------------------------------------------------

void BRController::setSelectedMetaDataProperties(ZRExploreMetadataProperties* properties) {
  if (properties != nullptr) properties->AddRef();
  if (mSelectedMetadata != nullptr) mSelectedMetadata->Release();
  mSelectedMetadata = properties;
  emit updateMetaDataPane();
}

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
  const ZRExploreKey shown = mInfoNavigator->infoNavigatorKey();
  if (!shown.isValid() || shown != key) return;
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

void BRController::updateFileName(const QList<ZRExploreKey>& keys) {
  mFileName.clear();
  if (keys.isEmpty()) return;
  if (keys.size() == 1 && keys.first().isValid() && ZRExploreService::sRunning.load() &&
      !ZRExploreService::sAboutToShutdown.load()) {
    ZRExploreService* service = mServices.explore();
    ZRExploreBaseItem* item = nullptr;
    if (service != nullptr && service->readCopy(keys.first(), kExploreReadItemOnly, item) == 0 && item != nullptr) {
      if (item->type() == kExploreItemTypeFolder || item->type() == kExploreItemTypePhoto) mFileName = item->name();
    }
    if (item != nullptr) item->Release();
    return;
  }
  mFileName = tr("<Mixed>");
}

// ---- Accessors --------------------------------------------------------------------------------------

namespace {

// Reads one text of the merged metadata under its lock; empty without metadata.
template <typename Read>
QString readText(ZRExploreMetadataProperties* properties, Read read) {
  if (properties == nullptr) return QString();
  ZRExploreMetadataLocker lock(properties);
  return read(*properties);
}

}  // namespace

#define BR_TEXT_ACCESSOR(name, getter)                                                                        \
  QString BRController::name() const {                                                                         \
    return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) { return p.getter(); });      \
  }

BR_TEXT_ACCESSOR(userComment, userComments)
BR_TEXT_ACCESSOR(gps, gps)
BR_TEXT_ACCESSOR(exposureBias, exposureBias)
BR_TEXT_ACCESSOR(focalLength, focalLengthString)
BR_TEXT_ACCESSOR(exposureProgram, exposureProgram)
BR_TEXT_ACCESSOR(flashMode, flashMode)
BR_TEXT_ACCESSOR(meteringMode, meteringMode)
BR_TEXT_ACCESSOR(whiteBalance, whiteBalance)
BR_TEXT_ACCESSOR(model, model)
BR_TEXT_ACCESSOR(jobTitle, jobTitle)
BR_TEXT_ACCESSOR(contactAddress, contactAddress)
BR_TEXT_ACCESSOR(contactCity, contactCity)
BR_TEXT_ACCESSOR(contactState, contactState)
BR_TEXT_ACCESSOR(contactPostalCode, contactPostalCode)
BR_TEXT_ACCESSOR(contactCountry, contactCountry)
BR_TEXT_ACCESSOR(contactPhone, contactPhone)
BR_TEXT_ACCESSOR(contactEmail, contactEmail)
BR_TEXT_ACCESSOR(contactWebsite, contactWebsite)
BR_TEXT_ACCESSOR(headline, headline)
BR_TEXT_ACCESSOR(description, description)
BR_TEXT_ACCESSOR(subjectCode, subjectCode)
BR_TEXT_ACCESSOR(descriptionWriter, descriptionWriter)
BR_TEXT_ACCESSOR(intellectualGenre, intellectualGenre)
BR_TEXT_ACCESSOR(sceneCode, sceneCode)
BR_TEXT_ACCESSOR(sublocation, sublocation)
BR_TEXT_ACCESSOR(locationCity, locationCity)
BR_TEXT_ACCESSOR(locationState, locationState)
BR_TEXT_ACCESSOR(locationCountry, locationCountry)
BR_TEXT_ACCESSOR(title, title)
BR_TEXT_ACCESSOR(jobIdentifier, jobIdentifier)
BR_TEXT_ACCESSOR(instructions, instructions)
BR_TEXT_ACCESSOR(creditline, creditLine)
BR_TEXT_ACCESSOR(source, source)
BR_TEXT_ACCESSOR(copyright, copyright)
BR_TEXT_ACCESSOR(usageTerms, usageTerms)
BR_TEXT_ACCESSOR(copyrightURL, copyrightURL)

#undef BR_TEXT_ACCESSOR

QString BRController::dimensions() const {
  return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    if (p.width() == -1 && p.height() == -1) return tr("<Mixed>");
    if (p.width() <= 0 || p.height() <= 0) return QString();
    QString text = tr("%1x%2").arg(p.width()).arg(p.height());
    const float ppi = p.ppi();
    // An unknown resolution (none stored, or the -1 of a merge) is left out.
    if (ppi > 0) text += tr(" @ %1 ppi").arg(static_cast<int>(ppi));
    return text;
  });
}

QString BRController::captureDate() const {
  return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    const QDateTime date = p.captureDate();
    if (!date.isValid()) return QString();
    if (date == ZRExploreMetadataProperties::mixedDate()) return tr("<Mixed>");
    return ZRQtDateUtils::toLocaleDateTimeString(date, false);
  });
}

QString BRController::exposure() const {
  return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    const QString shutter = p.shutterSpeed();
    const QString aperture = p.apertureString();
    if (shutter == tr("<Mixed>") || aperture == tr("<Mixed>")) return tr("<Mixed>");
    const QString unit =
        shutter.endsWith(QLatin1String(" s")) ? QString() : tr(" sec", "Metadata Exposure shutter speed units");
    if (!shutter.isEmpty() && !aperture.isEmpty()) return tr("%1%2 @ %3").arg(shutter, unit, aperture);
    if (!shutter.isEmpty()) return tr("%1%2").arg(shutter, unit);
    return aperture;
  });
}

QString BRController::iso() const {
  return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    QString text = p.iso();
    text.remove(QStringLiteral("ISO"), Qt::CaseSensitive);
    return text.trimmed();
  });
}

QString BRController::lens() const {
  return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    const QString mixed = tr("<Mixed>");
    if (p.lens() == mixed || p.lensMake() == mixed || p.lensModel() == mixed) return mixed;
    const QString make = p.lensMake();
    const QString lensModel = p.lensModel();
    QString text;
    if (!make.isEmpty() && !lensModel.startsWith(make)) text = make + QLatin1Char(' ');
    if (!lensModel.isEmpty()) text += lensModel;
    return text;
  });
}

QString BRController::creator() const {
  return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    return p.artists().join(tr(", ", "artists separator"));
  });
}

QString BRController::keywords() const {
  return readText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    return p.keywords().join(tr(", ", "keywords separator"));
  });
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
