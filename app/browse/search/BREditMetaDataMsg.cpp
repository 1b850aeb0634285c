/*
 * Converts between one edited value and a ZRExploreMetadataProperties record.
 * createMetaDataProperties writes a value into a new record and getValueForMetaDataType reads it
 * back, through two switches that must name the same property for each type. A message keeps its
 * type and value and builds the record only when metaData() asks for it; copies made after that
 * share it by reference count. makeList prepares the keyword and creator lists.
 */
#include "BREditMetaDataMsg.h"

#include "BRUtils.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Keeps the first of equal entries and their order. The comparison is case-sensitive, so "Sea",
// "sea", "Sea" becomes "Sea", "sea".
QStringList withoutDuplicates(const QStringList& list) {
  QStringList out;
  for (const QString& entry : list) {
    if (!out.contains(entry)) out.append(entry);
  }
  return out;
}

}  // namespace

BREditMetaDataMsg::BREditMetaDataMsg(BREditMetaDataType type, const QVariant& value) : mType(type), mValue(value) {}

// mRecord stays null, so a later metaData() builds a new record from the value read here instead
// of handing out the photo's own.
BREditMetaDataMsg::BREditMetaDataMsg(BREditMetaDataType type, const ZRExploreMetadataProperties* record)
    : mType(type), mValue(getValueForMetaDataType(type, record)) {}

// Each later test overwrites the earlier choice, which is what puts the rating before the flag and
// the flag before the label. With a label, an unchanged flag and rating 3, the type is first
// kBREditLabel and ends as kBREditRating with value 3. When none of the three applies, the message
// stays at type -1 with a null value.
BREditMetaDataMsg::BREditMetaDataMsg(const BItemMetadataParams& params) {
  // Null means no label change. An empty label that is not null is a change, and
  // createMetaDataProperties turns it into setLabelToNull().
  if (!params.colorLabel.isNull()) {
    mType = kBREditLabel;
    mValue = params.colorLabel;
  }
  if (params.userFlag != kBrowserItemUserFlagUnchanged) {
    mType = kBREditUserFlag;
    mValue = static_cast<int>(BRUtils::convertUserFlag(static_cast<BrowserItemUserFlag>(params.userFlag)));
  }
  // The grid speaks -1 for "no rating change" and the catalogue its invalid rating; both
  // are below every real rating, and neither may reach a photo as a rating.
  if (params.rating >= 0) {
    mType = kBREditRating;
    mValue = params.rating;
  }
}

// A copy made before metaData() has run finds no record to share and builds its own when asked.
BREditMetaDataMsg::BREditMetaDataMsg(const BREditMetaDataMsg& other)
    : mType(other.mType), mValue(other.mValue), mRecord(other.mRecord) {
  if (mRecord != nullptr) mRecord->AddRef();
}

BREditMetaDataMsg& BREditMetaDataMsg::operator=(const BREditMetaDataMsg& other) {
  if (this == &other) return *this;
  // Taking the new reference before dropping the old one keeps the count of a record that both
  // messages share from dipping on the way.
  if (other.mRecord != nullptr) other.mRecord->AddRef();
  if (mRecord != nullptr) mRecord->Release();
  mType = other.mType;
  mValue = other.mValue;
  mRecord = other.mRecord;
  return *this;
}

BREditMetaDataMsg::~BREditMetaDataMsg() {
  if (mRecord != nullptr) mRecord->Release();
}

// The pointer is good only while a reference is held, so a caller that outlives the message needs
// its own AddRef(). A change made to the record shows in all copies that share it, and mValue does
// not follow.
ZRExploreMetadataProperties* BREditMetaDataMsg::metaData() {
  if (mRecord == nullptr) mRecord = createMetaDataProperties(mType, mValue);
  return mRecord;
}

QStringList BREditMetaDataMsg::makeList(const QVariant& value) {
  // A list skips the splitting below, so an entry such as "Paris, France" stays one keyword.
  if (value.userType() == QMetaType::QStringList) return withoutDuplicates(value.toStringList());
  // Keywords and names are parted by commas (and the semicolons other programs write),
  // with the white space around them; every other character belongs to the keyword, so
  // "C++" and "café" stay whole. Composed form, so that one keyword typed two ways is one.
  static const QRegularExpression separator(QStringLiteral("[,;]"));
  QStringList parts;
  // For "sea, Sea;sea,," the split gives "sea", " Sea", "sea" and two empty parts. Trimming and
  // dropping the empty ones leaves "sea", "Sea", "sea", and the duplicate check leaves "sea",
  // "Sea".
  for (const QString& part : value.toString().normalized(QString::NormalizationForm_C).split(separator)) {
    const QString keyword = part.trimmed();
    if (!keyword.isEmpty()) parts.append(keyword);
  }
  return withoutDuplicates(parts);
}

ZRExploreMetadataProperties* BREditMetaDataMsg::createMetaDataProperties(BREditMetaDataType type,
                                                                        const QVariant& value) {
  auto* record = new ZRExploreMetadataProperties();
  // Held through all the setters below and released on return, so the caller gets the record
  // unlocked.
  ZRExploreMetadataLocker lock(record);
  const QString text = value.toString();
  switch (type) {
    // Both keyword types give the same record; only the message's type tells them apart.
    case kBREditAddKeywords:
    case kBREditKeywords: record->setKeywords(makeList(value), true); break;
    case kBREditNoField: break;
    case kBREditUserComment: record->setUserComments(text, true); break;
    case kBREditGPS: record->setGPS(text); break;
    case kBREditCreator: {
      const QStringList creators = makeList(value);
      // No creators clears the field instead of writing an empty list.
      if (creators.isEmpty())
        record->clearArtists();
      else
        record->setArtists(creators, false);
      break;
    }
    case kBREditJobTitle: record->setJobTitle(text, true); break;
    case kBREditContactAddress: record->setContactAddress(text, true); break;
    case kBREditContactCity: record->setContactCity(text, true); break;
    case kBREditContactState: record->setContactState(text, true); break;
    case kBREditContactPostalCode: record->setContactPostalCode(text, true); break;
    case kBREditContactCountry: record->setContactCountry(text, true); break;
    case kBREditContactPhone: record->setContactPhone(text, true); break;
    case kBREditContactEmail: record->setContactEmail(text, true); break;
    case kBREditContactWebsite: record->setContactWebsite(text, true); break;
    case kBREditHeadline: record->setHeadline(text, true); break;
    case kBREditDescription: record->setDescription(text, true); break;
    case kBREditSubjectCode: record->setSubjectCode(text, true); break;
    case kBREditDescriptionWriter: record->setDescriptionWriter(text, true); break;
    case kBREditIntellectualGenre: record->setIntellectualGenre(text, true); break;
    case kBREditSceneCode: record->setSceneCode(text, true); break;
    case kBREditSublocation: record->setSublocation(text, true); break;
    case kBREditLocationCity: record->setLocationCity(text, true); break;
    case kBREditLocationState: record->setLocationState(text, true); break;
    // toInt() answers 0 for a value that is not a number, so a null value is written as rating 0.
    case kBREditRating: record->setRating(value.toInt()); break;
    case kBREditLabel:
      if (text.isEmpty())
        record->setLabelToNull();
      else
        record->setLabel(text);
      break;
    case kBREditUserFlag: record->setUserFlag(value.toInt()); break;
    case kBREditCaptureDate:
    case kBREditCaptureDate2: record->setCaptureDate(value.toDateTime()); break;
    case kBREditLocationCountry: record->setLocationCountry(text, true); break;
    case kBREditLocationCountryCode: record->setLocationISOCountryCode(text, true); break;
    case kBREditTitle: record->setTitle(text, true); break;
    case kBREditJobIdentifier: record->setJobIdentifier(text, true); break;
    case kBREditInstructions: record->setInstructions(text, true); break;
    case kBREditCreditLine: record->setCreditLine(text, true); break;
    case kBREditSource: record->setSource(text, true); break;
    case kBREditCopyright: record->setCopyright(text, true); break;
    case kBREditUsageTerms: record->setUsageTerms(text, true); break;
    case kBREditCopyrightURL: record->setCopyrightURL(text, true); break;
  }
  // The switch has no default, so a type without a case, such as -1, leaves the record as it was
  // constructed.
  return record;
}

QVariant BREditMetaDataMsg::getValueForMetaDataType(BREditMetaDataType type,
                                                    const ZRExploreMetadataProperties* record) {
  if (record == nullptr) return QVariant();
  // The QVariant to return is built before the lock is released, so the property is read wholly
  // under the lock.
  ZRExploreMetadataLocker lock(record);
  switch (type) {
    case kBREditAddKeywords:
    case kBREditKeywords: return record->keywords();
    case kBREditNoField: return QVariant();
    case kBREditUserComment: return record->userComments();
    case kBREditGPS: return record->gps();
    case kBREditCreator: return record->artists();
    case kBREditJobTitle: return record->jobTitle();
    case kBREditContactAddress: return record->contactAddress();
    case kBREditContactCity: return record->contactCity();
    case kBREditContactState: return record->contactState();
    case kBREditContactPostalCode: return record->contactPostalCode();
    case kBREditContactCountry: return record->contactCountry();
    case kBREditContactPhone: return record->contactPhone();
    case kBREditContactEmail: return record->contactEmail();
    case kBREditContactWebsite: return record->contactWebsite();
    case kBREditHeadline: return record->headline();
    case kBREditDescription: return record->description();
    case kBREditSubjectCode: return record->subjectCode();
    case kBREditDescriptionWriter: return record->descriptionWriter();
    case kBREditIntellectualGenre: return record->intellectualGenre();
    case kBREditSceneCode: return record->sceneCode();
    case kBREditSublocation: return record->sublocation();
    case kBREditLocationCity: return record->locationCity();
    case kBREditLocationState: return record->locationState();
    case kBREditRating: return record->rating();
    case kBREditLabel: return record->label();
    case kBREditUserFlag: return record->userFlag();
    case kBREditCaptureDate:
    case kBREditCaptureDate2: return record->captureDate();
    case kBREditLocationCountry: return record->locationCountry();
    case kBREditLocationCountryCode: return record->locationISOCountryCode();
    case kBREditTitle: return record->title();
    case kBREditJobIdentifier: return record->jobIdentifier();
    case kBREditInstructions: return record->instructions();
    case kBREditCreditLine: return record->creditLine();
    case kBREditSource: return record->source();
    case kBREditCopyright: return record->copyright();
    case kBREditUsageTerms: return record->usageTerms();
    case kBREditCopyrightURL: return record->copyrightURL();
  }
  return QVariant();
}
