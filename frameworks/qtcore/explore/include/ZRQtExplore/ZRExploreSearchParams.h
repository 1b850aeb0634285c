// ZRExploreSearchParams: the criteria of one catalogue search. Every criterion that is set
// must hold.
//
// Scope: the parent keys (directly inside one of them, or anywhere below them when
// recursive; the members of an album or container for a key without a path), the album
// whose members are searched, the catalogued folders (favourites), the watched folders,
// the item type, and whether only items whose file is there count (exists).
//
// User criteria (isUserCriteriaEmpty): the text found anywhere (name, search text,
// keywords, creators, title, description, camera, lens); the rating with its comparison
// (0 equal, 2 at most, 4 at least), a criterion once set (setRating(0) with "at most" or
// "equal" finds the unrated photos) until cleared; like flags (0 not set, 2
// disliked, 4 liked; any of the list); colour labels (any of the list, "None" for no
// label); the capture-date range (date-range type 0-3 are recomputed from the present
// day whenever the search runs, so a saved "Created Today" means the day it runs; type 5
// uses the stored start and end; type 4 is no criterion; photos without a capture date
// count by their modification date); keywords (every one); author (one of the creators);
// description and focal length (contained); camera (the model), lens, aperture, shutter
// speed and ISO (the display text, equal); the file name and the file path with a
// comparison (0 equal, 1 contains, 2 begins with, 3 ends with); width and height in
// pixels (equal; 0 is no criterion); orientation (1 landscape, 2 portrait, 3 square, as
// the photo is shown, so EXIF orientations 5-8 swap width and height).
// File criteria (isFileCriteriaEmpty): the item type and the file type (1 camera raw
// other than DNG, 2 TIFF, 3 PNG, 4 JPEG, 5 PSB, 6 PSD, 7 DNG).
//
// Texts are matched literally ("%", "_" and every other character stand for themselves)
// ignoring case for ASCII letters; empty texts are no criteria (callers trim what the
// user typed). Criteria on metadata only ever match photos.
//
// A saved search (smart album) carries its name, its catalogue id (guid, given by the
// catalogue when first saved) and its published flag.
//
// Reference counted (CBaseCore) where a search is shared (smart albums), and a plain value
// as well: copies take the criteria, never the count. Used by one thread at a time.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtExplore/ZRQtExploreExport.h>

#include <ZRCore/CBaseCore.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdint.h>

class ZRQTEXPLORE_EXPORT ZRExploreSearchParams : public CBaseCore {
 public:
  // Comparisons of the rating (ZRMetaDataCompareTypeFlags).
  enum : int32_t {
    kRatingEqual = 0,
    kRatingAtMost = 2,
    kRatingAtLeast = 4,
  };
  // Comparisons of the file name and path texts.
  enum : int32_t {
    kTextEquals = 0,
    kTextContains = 1,
    kTextBeginsWith = 2,
    kTextEndsWith = 3,
  };
  // File types.
  enum : int32_t {
    kFileTypeNone = 0,
    kFileTypeRaw = 1,
    kFileTypeTIFF = 2,
    kFileTypePNG = 3,
    kFileTypeJPEG = 4,
    kFileTypePSB = 5,
    kFileTypePSD = 6,
    kFileTypeDNG = 7,
  };
  // Orientations.
  enum : int32_t {
    kOrientationNone = 0,
    kOrientationLandscape = 1,
    kOrientationPortrait = 2,
    kOrientationSquare = 3,
  };

  ZRExploreSearchParams() = default;
  ZRExploreSearchParams(const ZRExploreSearchParams& other);
  ZRExploreSearchParams& operator=(const ZRExploreSearchParams& other);
  ~ZRExploreSearchParams() override;

  // Every criterion and the scope cleared; the name, id and published flag are kept.
  void clear();

  // ---- Scope -------------------------------------------------------------------------------
  const QList<ZRExploreKey>& parents() const { return mParents; }
  void setParents(const QList<ZRExploreKey>& parents) { mParents = parents; }
  // One parent in place of the list (an invalid key clears it).
  void setParent(const ZRExploreKey& parent);
  void clearParents() { mParents.clear(); }
  // Only the members of this album (the invalid key: any item).
  const ZRExploreKey& album() const { return mAlbum; }
  void setAlbum(const ZRExploreKey& album) { mAlbum = album; }
  bool recursive() const { return mRecursive; }
  void setRecursive(bool recursive) { mRecursive = recursive; }
  // Only items inside the catalogued folders (favourites).
  bool favorite() const { return mFavorite; }
  void setFavorite(bool favorite) { mFavorite = favorite; }
  // Only items inside watched folders.
  bool searchWatchedContent() const { return mWatchedContent; }
  void setSearchWatchedContent(bool watched) { mWatchedContent = watched; }
  void clearSearchWatchedContent() { mWatchedContent = false; }
  // Only items whose file or folder is there.
  bool exists() const { return mExists; }
  void setExists(bool exists) { mExists = exists; }
  // kExploreItemTypeUnknown (0) for any type.
  ExploreItemType itemType() const { return mItemType; }
  void setType(ExploreItemType type) { mItemType = type; }
  void clearType() { mItemType = kExploreItemTypeUnknown; }

  // ---- User criteria -------------------------------------------------------------------------
  const QString& text() const { return mText; }
  void setText(const QString& text) { mText = text; }
  int32_t rating() const { return mRating; }
  // Whether the rating is a criterion (set, 0 included, and not cleared since).
  bool ratingInUse() const { return mRatingInUse; }
  void setRating(int32_t rating) {
    mRating = rating;
    mRatingInUse = true;
  }
  void clearRating() {
    mRating = 0;
    mRatingInUse = false;
  }
  int32_t ratingCompareType() const { return mRatingCompare; }
  void setRatingCompareType(int32_t compare) { mRatingCompare = compare; }
  const QList<int32_t>& userFlags() const { return mUserFlags; }
  void setUserFlags(const QList<int32_t>& flags) { mUserFlags = flags; }
  void clearUserFlags() { mUserFlags.clear(); }
  const QStringList& labels() const { return mLabels; }
  void setLabels(const QStringList& labels) { mLabels = labels; }
  void clearLabels() { mLabels.clear(); }
  // ZRQtBrowseUtils' date-range types; 4 (all time) by default.
  int32_t dateRangeType() const { return mDateRangeType; }
  void setDateRangeType(int32_t type) { mDateRangeType = type; }
  const QDateTime& captureStart() const { return mCaptureStart; }
  const QDateTime& captureEnd() const { return mCaptureEnd; }
  void setCaptureDate(const QDateTime& start, const QDateTime& end);
  // The range a search uses now; false when the date sets no criterion.
  bool effectiveDateRange(QDateTime& start, QDateTime& end) const;
  const QStringList& keywords() const { return mKeywords; }
  void addKeyword(const QString& keyword) { mKeywords.append(keyword); }
  void setKeywords(const QStringList& keywords) { mKeywords = keywords; }
  void clearKeywords() { mKeywords.clear(); }
  const QString& author() const { return mAuthor; }
  void setAuthor(const QString& author) { mAuthor = author; }
  const QString& description() const { return mDescription; }
  void setDescription(const QString& description) { mDescription = description; }
  const QString& camera() const { return mCamera; }
  void setCamera(const QString& camera) { mCamera = camera; }
  const QString& lens() const { return mLens; }
  void setLens(const QString& lens) { mLens = lens; }
  const QString& focalLength() const { return mFocalLength; }
  void setFocalLength(const QString& focalLength) { mFocalLength = focalLength; }
  const QString& aperture() const { return mAperture; }
  void setAperture(const QString& aperture) { mAperture = aperture; }
  const QString& shutterSpeed() const { return mShutterSpeed; }
  void setShutterSpeed(const QString& shutterSpeed) { mShutterSpeed = shutterSpeed; }
  const QString& iso() const { return mISO; }
  void setISO(const QString& iso) { mISO = iso; }
  // The file-name criterion (setName with one argument names the saved search).
  const QString& fileName() const { return mFileName; }
  int32_t fileNameCompareType() const { return mFileNameCompare; }
  void setName(const QString& text, int32_t compareType) {
    mFileName = text;
    mFileNameCompare = compareType;
  }
  const QString& filePath() const { return mFilePath; }
  int32_t filePathCompareType() const { return mFilePathCompare; }
  void setFilePath(const QString& text, int32_t compareType) {
    mFilePath = text;
    mFilePathCompare = compareType;
  }
  int32_t width() const { return mWidth; }
  void setWidth(int32_t width) { mWidth = width; }
  int32_t height() const { return mHeight; }
  void setHeight(int32_t height) { mHeight = height; }
  int32_t orientation() const { return mOrientation; }
  void setOrientation(int32_t orientation) { mOrientation = orientation; }

  // ---- File criteria -----------------------------------------------------------------------------
  int32_t fileType() const { return mFileType; }
  void setFileType(int32_t type) { mFileType = type; }
  // Raised by whoever changed the criteria since they were last saved or run.
  bool changed() const { return mChanged; }
  void setChanged(bool changed) { mChanged = changed; }

  // ---- A saved search ------------------------------------------------------------------------------
  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  // The smart album's guid; empty until first saved.
  const QString& id() const { return mId; }
  void setId(const QString& id) { mId = id; }
  bool published() const { return mPublished; }
  void setPublished(bool published) { mPublished = published; }

  // No criterion a user typed or picked (the scope does not count).
  bool isUserCriteriaEmpty() const;
  // No item type and no file type.
  bool isFileCriteriaEmpty() const;
  // Some criterion reads a photo's metadata (the search then only finds photos).
  bool hasMetadataCriteria() const;

  bool operator==(const ZRExploreSearchParams& other) const;
  bool operator!=(const ZRExploreSearchParams& other) const { return !(*this == other); }

 private:
  QList<ZRExploreKey> mParents;
  ZRExploreKey mAlbum;
  bool mRecursive = false;
  bool mFavorite = false;
  bool mWatchedContent = false;
  bool mExists = false;
  ExploreItemType mItemType = kExploreItemTypeUnknown;
  QString mText;
  int32_t mRating = 0;
  bool mRatingInUse = false;
  int32_t mRatingCompare = kRatingAtLeast;
  QList<int32_t> mUserFlags;
  QStringList mLabels;
  int32_t mDateRangeType = 4;
  QDateTime mCaptureStart;
  QDateTime mCaptureEnd;
  QStringList mKeywords;
  QString mAuthor;
  QString mDescription;
  QString mCamera;
  QString mLens;
  QString mFocalLength;
  QString mAperture;
  QString mShutterSpeed;
  QString mISO;
  QString mFileName;
  int32_t mFileNameCompare = kTextContains;
  QString mFilePath;
  int32_t mFilePathCompare = kTextContains;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mOrientation = kOrientationNone;
  int32_t mFileType = kFileTypeNone;
  bool mChanged = false;
  QString mName;
  QString mId;
  bool mPublished = false;
};
