/*
 * Holds the criteria of one catalogue search, along with the name, id and published flag it is
 * saved under. The copy constructor and clear both go through the assignment operator, so that is
 * the one place that copies members. The emptiness checks sort the criteria into groups: texts and
 * metadata on one side, item and file type on the other. A date range counts as metadata only when
 * effectiveDateRange finds that it narrows something.
 */
#include <ZRQtExplore/ZRExploreSearchParams.h>

#include <ZRQtBase/ZRQtBrowseUtils.h>

namespace {

// An empty text is no criterion; every other text is matched as it is.
bool blank(const QString& text) { return text.isEmpty(); }

// A list of empty texts is no criterion: {"", ""} gives false and {"", "sea"} gives true.
bool anyNotBlank(const QStringList& texts) {
  for (const QString& text : texts)
    if (!blank(text)) return true;
  return false;
}

}  // namespace

// The base starts with a reference count of its own; taking over the other's would break the
// lifetime of both objects.
ZRExploreSearchParams::ZRExploreSearchParams(const ZRExploreSearchParams& other) : CBaseCore() { *this = other; }

// Every member but the reference count.
ZRExploreSearchParams& ZRExploreSearchParams::operator=(const ZRExploreSearchParams& other) {
  // A new member has to be added to the list below, or copies and clear would silently miss it,
  // and to operator== if it should count there.
  if (this == &other) return *this;
  mParents = other.mParents;
  mAlbum = other.mAlbum;
  mRecursive = other.mRecursive;
  mFavorite = other.mFavorite;
  mWatchedContent = other.mWatchedContent;
  mExists = other.mExists;
  mItemType = other.mItemType;
  mText = other.mText;
  mRating = other.mRating;
  mRatingInUse = other.mRatingInUse;
  mRatingCompare = other.mRatingCompare;
  mUserFlags = other.mUserFlags;
  mLabels = other.mLabels;
  mDateRangeType = other.mDateRangeType;
  mCaptureStart = other.mCaptureStart;
  mCaptureEnd = other.mCaptureEnd;
  mKeywords = other.mKeywords;
  mAuthor = other.mAuthor;
  mDescription = other.mDescription;
  mCamera = other.mCamera;
  mLens = other.mLens;
  mFocalLength = other.mFocalLength;
  mAperture = other.mAperture;
  mShutterSpeed = other.mShutterSpeed;
  mISO = other.mISO;
  mFileName = other.mFileName;
  mFileNameCompare = other.mFileNameCompare;
  mFilePath = other.mFilePath;
  mFilePathCompare = other.mFilePathCompare;
  mWidth = other.mWidth;
  mHeight = other.mHeight;
  mOrientation = other.mOrientation;
  mFileType = other.mFileType;
  mChanged = other.mChanged;
  mName = other.mName;
  mId = other.mId;
  mPublished = other.mPublished;
  return *this;
}

ZRExploreSearchParams::~ZRExploreSearchParams() = default;

void ZRExploreSearchParams::clear() {
  // Saved first because the assignment below overwrites them; a cleared search thus stays the same
  // saved search, with its criteria back at their defaults.
  const QString name = mName, id = mId;
  const bool published = mPublished;
  *this = ZRExploreSearchParams();
  mName = name;
  mId = id;
  mPublished = published;
}

void ZRExploreSearchParams::setParent(const ZRExploreKey& parent) {
  // Replaces the whole list, so at most one parent is left; an invalid key leaves none.
  mParents.clear();
  if (parent.isValid()) mParents.append(parent);
}

void ZRExploreSearchParams::setCaptureDate(const QDateTime& start, const QDateTime& end) {
  mCaptureStart = start;
  mCaptureEnd = end;
}

bool ZRExploreSearchParams::effectiveDateRange(QDateTime& start, QDateTime& end) const {
  if (mDateRangeType == ZRQtBrowseUtils::kDateRangeCustom) {
    // One valid end is enough. With just an end date set, the function returns true and start is
    // an invalid date, so callers must check each end before using it.
    if (!mCaptureStart.isValid() && !mCaptureEnd.isValid()) return false;
    start = mCaptureStart;
    end = mCaptureEnd;
    return true;
  }
  // All time, and types no preset knows, narrow nothing.
  if (mDateRangeType == ZRQtBrowseUtils::kDateRangeAllTime) return false;
  // Presets are worked out at each call and the stored capture dates play no part in them.
  return ZRQtBrowseUtils::dateEnumToDateRange(mDateRangeType, start, end);
}

bool ZRExploreSearchParams::hasMetadataCriteria() const {
  // The dates are only there to receive the output; what counts is whether a range applies.
  QDateTime start, end;
  // A rating counts by its in-use flag, not its value, so searching for a rating of 0 is possible.
  // Width and height count from 1 upwards.
  return mRatingInUse || !mUserFlags.isEmpty() || !mLabels.isEmpty() || effectiveDateRange(start, end) ||
         anyNotBlank(mKeywords) || !blank(mAuthor) || !blank(mDescription) || !blank(mCamera) || !blank(mLens) ||
         !blank(mFocalLength) || !blank(mAperture) || !blank(mShutterSpeed) || !blank(mISO) || mWidth > 0 ||
         mHeight > 0 || mOrientation != kOrientationNone;
}

bool ZRExploreSearchParams::isUserCriteriaEmpty() const {
  // Where to look is left out: a search limited to a parent, an album or favourites still counts
  // as empty here. So do the item and file types, which isFileCriteriaEmpty covers.
  return blank(mText) && blank(mFileName) && blank(mFilePath) && !hasMetadataCriteria();
}

bool ZRExploreSearchParams::isFileCriteriaEmpty() const {
  return mItemType == kExploreItemTypeUnknown && mFileType == kFileTypeNone;
}

bool ZRExploreSearchParams::operator==(const ZRExploreSearchParams& other) const {
  // Compares the name, id and published flag too, so two searches with the same criteria but
  // different names are unequal. mChanged is copied by assignment but not compared.
  return mParents == other.mParents && mAlbum == other.mAlbum && mRecursive == other.mRecursive &&
         mFavorite == other.mFavorite && mWatchedContent == other.mWatchedContent && mExists == other.mExists &&
         mItemType == other.mItemType && mText == other.mText && mRating == other.mRating &&
         mRatingInUse == other.mRatingInUse &&
         mRatingCompare == other.mRatingCompare && mUserFlags == other.mUserFlags && mLabels == other.mLabels &&
         mDateRangeType == other.mDateRangeType && mCaptureStart == other.mCaptureStart &&
         mCaptureEnd == other.mCaptureEnd && mKeywords == other.mKeywords && mAuthor == other.mAuthor &&
         mDescription == other.mDescription && mCamera == other.mCamera && mLens == other.mLens &&
         mFocalLength == other.mFocalLength && mAperture == other.mAperture && mShutterSpeed == other.mShutterSpeed &&
         mISO == other.mISO && mFileName == other.mFileName && mFileNameCompare == other.mFileNameCompare &&
         mFilePath == other.mFilePath && mFilePathCompare == other.mFilePathCompare && mWidth == other.mWidth &&
         mHeight == other.mHeight && mOrientation == other.mOrientation && mFileType == other.mFileType &&
         mName == other.mName && mId == other.mId && mPublished == other.mPublished;
}
