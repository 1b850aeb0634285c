/*
 * Turns the merged metadata record of the selection into display texts. The setter swaps the one
 * held reference and then calls the module's changed callback, during which the pane reads the
 * accessors. Each accessor goes through readSelectionText, which deals with a missing record and
 * holds the record's lock while the text is built. The file name takes a separate path:
 * updateFileName reads it from the catalogue and calls no callback, so it has to run before the
 * setter if the pane is to pick up the new name in that same round.
 */
#include "BRSelectionMetadata.h"

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtDateUtils.h>

#include <utility>

BRSelectionMetadata::BRSelectionMetadata(const BRSearchServices& services, Module module)
    : mServices(services), mModule(std::move(module)) {}

// Drops the reference without calling changed, so the module is not called back while this object
// goes away.
BRSelectionMetadata::~BRSelectionMetadata() { releaseSelectedMetaDataProperties(); }

// ---- The merged metadata ---------------------------------------------------------------------------

void BRSelectionMetadata::setSelectedMetaDataProperties(ZRExploreMetadataProperties* properties) {
  // The new reference is taken before the old one is dropped. With the same record passed again
  // and no other holder, the reverse order would destroy it before it is stored.
  if (properties != nullptr) properties->AddRef();
  if (mSelectedMetadata != nullptr) mSelectedMetadata->Release();
  mSelectedMetadata = properties;
  // Called last, so that texts read from inside the callback come from the new record. The
  // callback must be set, because calling an empty std::function throws.
  mModule.changed();
}

void BRSelectionMetadata::releaseSelectedMetaDataProperties() {
  if (mSelectedMetadata != nullptr) mSelectedMetadata->Release();
  // Clearing the pointer makes a second call harmless, such as the destructor's after an explicit
  // release.
  mSelectedMetadata = nullptr;
}

void BRSelectionMetadata::updateFileName(const QList<ZRExploreKey>& keys) {
  // Cleared first, so a failed read or an item that is neither folder nor photo leaves the name
  // empty instead of keeping the previous one.
  mFileName.clear();
  if (keys.isEmpty()) return;
  // The catalogue is asked only while its service runs and is not about to shut down.
  if (keys.size() == 1 && keys.first().isValid() && ZRExploreService::sRunning.load() &&
      !ZRExploreService::sAboutToShutdown.load()) {
    ZRExploreService* service = mServices.catalogue();
    ZRExploreBaseItem* item = nullptr;
    if (service != nullptr && service->readCopy(keys.first(), kExploreReadItemOnly, item) == 0 && item != nullptr) {
      if (item->type() == kExploreItemTypeFolder || item->type() == kExploreItemTypePhoto) mFileName = item->name();
    }
    // Released apart from the checks above, so an item handed out along with an error code is let
    // go too.
    if (item != nullptr) item->Release();
    return;
  }
  mFileName = tr("<Mixed>");
}

// ---- Accessors --------------------------------------------------------------------------------------

namespace {

// Reads one text of the merged metadata under its lock; empty without metadata.
template <typename Read>
QString readSelectionText(ZRExploreMetadataProperties* properties, Read read) {
  if (properties == nullptr) return QString();
  // The lock lasts until the returned text has been made, so a reader that combines several
  // values, such as exposure or lens, sees them all from one state of the record.
  ZRExploreMetadataLocker lock(properties);
  return read(*properties);
}

}  // namespace

// Defines an accessor that passes the record's text on unchanged; a "<Mixed>" shown by one of
// these comes from the record itself. The two arguments are separate because accessor and getter
// names can differ, as with focalLength and focalLengthString.
#define BR_SELECTION_TEXT(name, getter)                                                                        \
  QString BRSelectionMetadata::name() const {                                                                         \
    return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) { return p.getter(); });      \
  }

BR_SELECTION_TEXT(userComment, userComments)
BR_SELECTION_TEXT(gps, gps)
BR_SELECTION_TEXT(exposureBias, exposureBias)
BR_SELECTION_TEXT(focalLength, focalLengthString)
BR_SELECTION_TEXT(exposureProgram, exposureProgram)
BR_SELECTION_TEXT(flashMode, flashMode)
BR_SELECTION_TEXT(meteringMode, meteringMode)
BR_SELECTION_TEXT(whiteBalance, whiteBalance)
BR_SELECTION_TEXT(model, model)
BR_SELECTION_TEXT(jobTitle, jobTitle)
BR_SELECTION_TEXT(contactAddress, contactAddress)
BR_SELECTION_TEXT(contactCity, contactCity)
BR_SELECTION_TEXT(contactState, contactState)
BR_SELECTION_TEXT(contactPostalCode, contactPostalCode)
BR_SELECTION_TEXT(contactCountry, contactCountry)
BR_SELECTION_TEXT(contactPhone, contactPhone)
BR_SELECTION_TEXT(contactEmail, contactEmail)
BR_SELECTION_TEXT(contactWebsite, contactWebsite)
BR_SELECTION_TEXT(headline, headline)
BR_SELECTION_TEXT(description, description)
BR_SELECTION_TEXT(subjectCode, subjectCode)
BR_SELECTION_TEXT(descriptionWriter, descriptionWriter)
BR_SELECTION_TEXT(intellectualGenre, intellectualGenre)
BR_SELECTION_TEXT(sceneCode, sceneCode)
BR_SELECTION_TEXT(sublocation, sublocation)
BR_SELECTION_TEXT(locationCity, locationCity)
BR_SELECTION_TEXT(locationState, locationState)
BR_SELECTION_TEXT(locationCountry, locationCountry)
BR_SELECTION_TEXT(title, title)
BR_SELECTION_TEXT(jobIdentifier, jobIdentifier)
BR_SELECTION_TEXT(instructions, instructions)
BR_SELECTION_TEXT(creditline, creditLine)
BR_SELECTION_TEXT(source, source)
BR_SELECTION_TEXT(copyright, copyright)
BR_SELECTION_TEXT(usageTerms, usageTerms)
BR_SELECTION_TEXT(copyrightURL, copyrightURL)

#undef BR_SELECTION_TEXT

QString BRSelectionMetadata::dimensions() const {
  return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    // Both sides at -1 mark a merge of differing sizes. This has to be tested before the next
    // line, which would turn the same values into an empty text.
    if (p.width() == -1 && p.height() == -1) return tr("<Mixed>");
    if (p.width() <= 0 || p.height() <= 0) return QString();
    QString text = tr("%1x%2").arg(p.width()).arg(p.height());
    // The cast cuts off the fraction: 6000 by 4000 at 300.7 gives "6000x4000 @ 300 ppi".
    const float ppi = p.ppi();
    // An unknown resolution (none stored, or the -1 of a merge) is left out.
    if (ppi > 0) text += tr(" @ %1 ppi").arg(static_cast<int>(ppi));
    return text;
  });
}

QString BRSelectionMetadata::captureDate() const {
  return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    const QDateTime date = p.captureDate();
    // Invalid dates leave here, so the marker compared on the next line has to be a valid date.
    if (!date.isValid()) return QString();
    if (date == ZRExploreMetadataProperties::mixedDate()) return tr("<Mixed>");
    return ZRQtDateUtils::toLocaleDateTimeString(date, false);
  });
}

QString BRSelectionMetadata::exposure() const {
  return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    const QString shutter = p.shutterSpeed();
    const QString aperture = p.apertureString();
    // One differing half makes the whole text mixed, as a shutter speed beside an unknown aperture
    // would mislead. The match is against this class's translation of the word.
    if (shutter == tr("<Mixed>") || aperture == tr("<Mixed>")) return tr("<Mixed>");
    // Avoids a doubled unit: "1/250" with "f/2.8" becomes "1/250 sec @ f/2.8", while "2 s" stays
    // "2 s @ f/2.8".
    const QString unit =
        shutter.endsWith(QLatin1String(" s")) ? QString() : tr(" sec", "Metadata Exposure shutter speed units");
    if (!shutter.isEmpty() && !aperture.isEmpty()) return tr("%1%2 @ %3").arg(shutter, unit, aperture);
    if (!shutter.isEmpty()) return tr("%1%2").arg(shutter, unit);
    return aperture;
  });
}

QString BRSelectionMetadata::iso() const {
  return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    QString text = p.iso();
    // "ISO 400" becomes " 400" and, once trimmed, "400". Only the upper-case form is removed.
    text.remove(QStringLiteral("ISO"), Qt::CaseSensitive);
    return text.trimmed();
  });
}

QString BRSelectionMetadata::lens() const {
  return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    const QString mixed = tr("<Mixed>");
    // The lens text is checked only for the mixed marker; the shown text is built from make and
    // model.
    if (p.lens() == mixed || p.lensMake() == mixed || p.lensModel() == mixed) return mixed;
    const QString make = p.lensMake();
    const QString lensModel = p.lensModel();
    QString text;
    // The make is left out when the model already begins with it: "Acme" and "50mm" give "Acme
    // 50mm", and "Acme" with "Acme 50mm" gives the same. The comparison is case-sensitive.
    if (!make.isEmpty() && !lensModel.startsWith(make)) text = make + QLatin1Char(' ');
    if (!lensModel.isEmpty()) text += lensModel;
    return text;
  });
}

QString BRSelectionMetadata::creator() const {
  return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    // An empty list joins to an empty text, the same as having no record. The separator is
    // translatable, so the result is for display and not for splitting again.
    return p.artists().join(tr(", ", "artists separator"));
  });
}

QString BRSelectionMetadata::keywords() const {
  return readSelectionText(mSelectedMetadata, [](const ZRExploreMetadataProperties& p) {
    return p.keywords().join(tr(", ", "keywords separator"));
  });
}

