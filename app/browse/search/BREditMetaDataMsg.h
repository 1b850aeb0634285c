// BREditMetaDataMsg: one edit of one catalogue metadata field: which field (its edit type)
// and the new value. The metadata pane sends one per finished field, the grid and the
// filmstrip one per rating, label or like-flag change. The record built from it holds just
// that one change, ready to be merged into each photo's record; the same message type,
// built from a photo's record, keeps the value the photo had before an edit.
//
// A message is a value: copies share the record (each holding a reference). Main thread or
// the edit command's job, one at a time.
#pragma once

#include <ZRWidgets/BItemMetadataParams.h>

#include <QStringList>
#include <QVariant>

#include <stdint.h>

class ZRExploreMetadataProperties;

enum BREditMetaDataType : int32_t {
  kBREditAddKeywords = 0,
  kBREditNoField = 1,
  kBREditKeywords = 2,
  kBREditUserComment = 3,
  kBREditGPS = 4,
  kBREditCreator = 5,
  kBREditJobTitle = 6,
  kBREditContactAddress = 7,
  kBREditContactCity = 8,
  kBREditContactState = 9,
  kBREditContactPostalCode = 10,
  kBREditContactCountry = 11,
  kBREditContactPhone = 12,
  kBREditContactEmail = 13,
  kBREditContactWebsite = 14,
  kBREditHeadline = 15,
  kBREditDescription = 16,
  kBREditSubjectCode = 17,
  kBREditDescriptionWriter = 18,
  kBREditIntellectualGenre = 19,
  kBREditSceneCode = 20,
  kBREditSublocation = 21,
  kBREditLocationCity = 22,
  kBREditLocationState = 23,
  kBREditRating = 24,
  kBREditLabel = 25,
  kBREditUserFlag = 26,
  kBREditCaptureDate = 27,
  kBREditCaptureDate2 = 28,
  kBREditLocationCountry = 29,
  kBREditLocationCountryCode = 30,
  kBREditTitle = 31,
  kBREditJobIdentifier = 32,
  kBREditInstructions = 33,
  kBREditCreditLine = 34,
  kBREditSource = 35,
  kBREditCopyright = 36,
  kBREditUsageTerms = 37,
  kBREditCopyrightURL = 38,
};

class BREditMetaDataMsg {
 public:
  // An empty message: type -1, null value, no record.
  BREditMetaDataMsg() = default;
  BREditMetaDataMsg(BREditMetaDataType type, const QVariant& value);
  // The value of the type's property in `record` (a snapshot for undo); the record itself
  // is not kept.
  BREditMetaDataMsg(BREditMetaDataType type, const ZRExploreMetadataProperties* record);
  // A grid item's change: the rating when it carries one, else the like flag, else the
  // label. A rating below 0 (the grid's -1, or the catalogue's invalid rating) carries
  // no rating change.
  explicit BREditMetaDataMsg(const BItemMetadataParams& params);
  BREditMetaDataMsg(const BREditMetaDataMsg& other);
  BREditMetaDataMsg& operator=(const BREditMetaDataMsg& other);
  virtual ~BREditMetaDataMsg();

  BREditMetaDataType metaDataType() const { return mType; }
  const QVariant& value() const { return mValue; }
  // The record of the change, built on first use and kept; lent to the caller.
  ZRExploreMetadataProperties* metaData();

  // +1: a new record holding only the change of the type (empty for type 1 and for types
  // outside 0 to 38).
  static ZRExploreMetadataProperties* createMetaDataProperties(BREditMetaDataType type, const QVariant& value);
  // The type's property of the record, read under its lock; null for a null record and
  // for type 1.
  static QVariant getValueForMetaDataType(BREditMetaDataType type, const ZRExploreMetadataProperties* record);
  // The keyword and creator lists of a value: a string list as it stands (duplicates
  // removed); a text in composed (NFC) form split at commas and semicolons, each part
  // trimmed of white space, empty parts dropped and duplicates removed.
  static QStringList makeList(const QVariant& value);

 private:
  BREditMetaDataType mType = static_cast<BREditMetaDataType>(-1);
  QVariant mValue;
  ZRExploreMetadataProperties* mRecord = nullptr;  // one reference, shared by copies
};
