/*
 * Stores a photo's metadata fields with two bit masks, one for fields that are set and one for
 * those the user changed, and merges such records field by field. The field number picks the
 * storage: texts, integers and reals lie in arrays by range, while the two lists and the capture
 * date have members of their own. Setters end in markSet(), which keeps the masks and the modified
 * flag in step with the value. The merging methods lock the other record but not this one.
 */
#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <ZRQtExplore/ZRExploreMetadataLocker.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Needs a field from 0 to 63, as a shift outside that is undefined; public methods check the range
// first.
constexpr uint64_t bit(int32_t field) { return uint64_t{1} << field; }

bool isText(int32_t field) { return field >= 0 && field < ZRExploreMetadataProperties::kTextFieldCount; }
bool isList(int32_t field) {
  return field == ZRExploreMetadataProperties::kKeywords || field == ZRExploreMetadataProperties::kArtists;
}
// Relies on the order of the enum: integers run up to the first real field, and reals up to
// kCaptureDate. A new field has to go inside its own range, or it is sent to the wrong storage.
bool isInteger(int32_t field) {
  return field >= ZRExploreMetadataProperties::kFirstIntegerField && field < ZRExploreMetadataProperties::kFirstRealField;
}
bool isReal(int32_t field) {
  return field >= ZRExploreMetadataProperties::kFirstRealField && field < ZRExploreMetadataProperties::kCaptureDate;
}

}  // namespace

// Outside any rating a user can give, so an edit message can say "no rating change".
const int32_t ZRExploreMetadataProperties::kInvalidRating = std::numeric_limits<int32_t>::min();

ZRExploreMetadataProperties::ZRExploreMetadataProperties() = default;

ZRExploreMetadataProperties::~ZRExploreMetadataProperties() = default;

// The caller owns the copy. Both masks go along with the values, so the copy still knows which
// fields are the user's.
ZRExploreMetadataProperties* ZRExploreMetadataProperties::createCopy() const {
  ZRExploreMetadataLocker lock(this);
  auto* copy = new ZRExploreMetadataProperties();
  copy->mSet = mSet;
  copy->mUserChanged = mUserChanged;
  std::copy(std::begin(mTexts), std::end(mTexts), std::begin(copy->mTexts));
  copy->mKeywords = mKeywords;
  copy->mArtists = mArtists;
  std::copy(std::begin(mIntegers), std::end(mIntegers), std::begin(copy->mIntegers));
  std::copy(std::begin(mReals), std::end(mReals), std::begin(copy->mReals));
  copy->mCaptureDate = mCaptureDate;
  copy->mDate = mDate;
  return copy;
}

void ZRExploreMetadataProperties::clear() {
  mSet = 0;
  mUserChanged = 0;
  for (QString& text : mTexts) text.clear();
  mKeywords.clear();
  mArtists.clear();
  std::fill(std::begin(mIntegers), std::end(mIntegers), 0);
  std::fill(std::begin(mReals), std::end(mReals), 0.0);
  mCaptureDate = QDateTime();
  mDate = QDateTime();
  mModified = true;
}

bool ZRExploreMetadataProperties::isSet(Field field) const {
  return field >= 0 && field < kFieldCount && (mSet & bit(field)) != 0;
}

bool ZRExploreMetadataProperties::isUserChanged(Field field) const {
  return field >= 0 && field < kFieldCount && (mUserChanged & bit(field)) != 0;
}

void ZRExploreMetadataProperties::markSet(int32_t field, bool userChanged) {
  mSet |= bit(field);
  // A value that is not the user's takes away an earlier user mark, so the mark speaks for the
  // current value only.
  if (userChanged) mUserChanged |= bit(field);
  else mUserChanged &= ~bit(field);
  mModified = true;
}

void ZRExploreMetadataProperties::unset(Field field) {
  if (field < 0 || field >= kFieldCount) return;
  // The value is reset along with its bit because getters such as text() and integer() do not look
  // at mSet, and mergeMixed() compares what they return.
  if (isText(field)) mTexts[field].clear();
  else if (field == kKeywords) mKeywords.clear();
  else if (field == kArtists) mArtists.clear();
  else if (isInteger(field)) mIntegers[field - kFirstIntegerField] = 0;
  else if (isReal(field)) mReals[field - kFirstRealField] = 0.0;
  else mCaptureDate = QDateTime();
  mSet &= ~bit(field);
  mUserChanged &= ~bit(field);
  mModified = true;
}

QString ZRExploreMetadataProperties::text(Field field) const { return isText(field) ? mTexts[field] : QString(); }

void ZRExploreMetadataProperties::setText(Field field, const QString& value, bool userChanged) {
  // A field of another kind is ignored without a word; the check also keeps the array index in
  // range.
  if (!isText(field)) return;
  mTexts[field] = value;
  markSet(field, userChanged);
}

QStringList ZRExploreMetadataProperties::list(Field field) const {
  if (field == kKeywords) return mKeywords;
  if (field == kArtists) return mArtists;
  return QStringList();
}

void ZRExploreMetadataProperties::setList(Field field, const QStringList& value, bool userChanged) {
  if (!isList(field)) return;
  (field == kKeywords ? mKeywords : mArtists) = value;
  markSet(field, userChanged);
}

int32_t ZRExploreMetadataProperties::integer(Field field) const {
  return isInteger(field) ? mIntegers[field - kFirstIntegerField] : 0;
}

void ZRExploreMetadataProperties::setInteger(Field field, int32_t value) {
  if (!isInteger(field)) return;
  mIntegers[field - kFirstIntegerField] = value;
  // Numbers are marked as the user's whoever sets them, so code that fills a record from a file
  // has to clear the marks afterwards, as fromZRMetadata() does.
  markSet(field, true);
}

double ZRExploreMetadataProperties::real(Field field) const {
  return isReal(field) ? mReals[field - kFirstRealField] : 0.0;
}

void ZRExploreMetadataProperties::setReal(Field field, double value) {
  if (!isReal(field)) return;
  mReals[field - kFirstRealField] = value;
  markSet(field, true);
}

// Leaves the field set, empty and the user's, unlike unset(), so that keepUserChanges() can carry
// the removal over to another record.
void ZRExploreMetadataProperties::clearArtists() { setList(kArtists, QStringList(), true); }

int32_t ZRExploreMetadataProperties::rating(bool* present) const {
  // An unset rating also reads as 0; present tells it from a rating of 0.
  if (present) *present = isSet(kRating);
  return integer(kRating);
}

void ZRExploreMetadataProperties::setRating(int32_t rating) { setInteger(kRating, rating); }

QString ZRExploreMetadataProperties::label(bool* present) const {
  // A label that is set but empty, as setLabelToNull() leaves it, is reported as not present.
  if (present) *present = isSet(kLabel) && !mTexts[kLabel].isEmpty();
  return text(kLabel);
}

void ZRExploreMetadataProperties::setLabelToNull() { setText(kLabel, QString(), true); }

int32_t ZRExploreMetadataProperties::userFlag(bool* present) const {
  if (present) *present = isSet(kUserFlag);
  return integer(kUserFlag);
}

void ZRExploreMetadataProperties::setUserFlag(int32_t flags) { setInteger(kUserFlag, flags); }

void ZRExploreMetadataProperties::setCaptureDate(const QDateTime& date) {
  mCaptureDate = date;
  markSet(kCaptureDate, true);
}

void ZRExploreMetadataProperties::setDimensions(int32_t width, int32_t height) {
  setInteger(kWidth, width);
  setInteger(kHeight, height);
}

void ZRExploreMetadataProperties::resolution(float& x, float& y) const {
  x = static_cast<float>(real(kXResolution));
  y = static_cast<float>(real(kYResolution));
}

void ZRExploreMetadataProperties::setResolution(float x, float y) {
  setReal(kXResolution, x);
  setReal(kYResolution, y);
}

void ZRExploreMetadataProperties::restoreMarks(uint64_t set, uint64_t userChanged) {
  // Drops bits beyond the last field, and user marks on fields that are not set: set 0011 with
  // userChanged 0110 leaves 0010. The shift needs kFieldCount to stay below 64.
  const uint64_t all = (uint64_t{1} << kFieldCount) - 1;
  mSet = set & all;
  mUserChanged = userChanged & mSet;
}

// ---- Merging -------------------------------------------------------------------------------

void ZRExploreMetadataProperties::takeField(const ZRExploreMetadataProperties& other, int32_t field) {
  if (isText(field)) mTexts[field] = other.mTexts[field];
  else if (field == kKeywords) mKeywords = other.mKeywords;
  else if (field == kArtists) mArtists = other.mArtists;
  else if (isInteger(field)) mIntegers[field - kFirstIntegerField] = other.mIntegers[field - kFirstIntegerField];
  else if (isReal(field)) mReals[field - kFirstRealField] = other.mReals[field - kFirstRealField];
  else mCaptureDate = other.mCaptureDate;
  mSet |= bit(field);
  // The other record's user mark is taken over whether on or off, as it belongs to the value.
  mUserChanged = (mUserChanged & ~bit(field)) | (other.mUserChanged & bit(field));
  mModified = true;
}

void ZRExploreMetadataProperties::mergeLocked(const ZRExploreMetadataProperties& other, bool takeDate) {
  // Comes before the lock, so the same record is not locked through both names.
  if (&other == this) return;
  ZRExploreMetadataLocker lock(&other);
  for (int32_t field = 0; field < kFieldCount; ++field)
    if (other.mSet & bit(field)) takeField(other, field);
  if (other.mSet != 0) {
    // Without takeDate the merge counts as a change made now. If the other record has no set
    // field, the date stays as it was.
    mDate = takeDate ? other.mDate : QDateTime::currentDateTimeUtc();
    mModified = true;
  }
}

// Fills only what is unset here; a field set to an empty value counts as filled and is kept. mDate
// is left alone.
void ZRExploreMetadataProperties::populateEmptyFields(const ZRExploreMetadataProperties& other) {
  if (&other == this) return;
  ZRExploreMetadataLocker lock(&other);
  for (int32_t field = 0; field < kFieldCount; ++field)
    if ((other.mSet & bit(field)) && !(mSet & bit(field))) takeField(other, field);
}

bool ZRExploreMetadataProperties::sameValue(const ZRExploreMetadataProperties& other, int32_t field) const {
  // Two unset fields do not count as the same, since there is no value to agree on.
  if (!(mSet & bit(field)) || !(other.mSet & bit(field))) return false;
  if (isText(field)) return mTexts[field] == other.mTexts[field];
  if (field == kKeywords) return mKeywords == other.mKeywords;
  if (field == kArtists) return mArtists == other.mArtists;
  if (isInteger(field)) return mIntegers[field - kFirstIntegerField] == other.mIntegers[field - kFirstIntegerField];
  if (isReal(field)) return mReals[field - kFirstRealField] == other.mReals[field - kFirstRealField];
  return mCaptureDate == other.mCaptureDate;
}

// Lays the user's stored edits over this record. Where changedInFile has the field's bit and the
// values differ, this record's value stands: a stored user rating of 4 against 2 here stays 2 with
// the bit on, and becomes 4 with it off.
void ZRExploreMetadataProperties::keepUserChanges(const ZRExploreMetadataProperties& stored, uint64_t changedInFile) {
  if (&stored == this) return;
  ZRExploreMetadataLocker lock(&stored);
  for (int32_t field = 0; field < kFieldCount; ++field) {
    if (!(stored.mSet & bit(field)) || !(stored.mUserChanged & bit(field))) continue;
    // A file that now says what the user said (an embedding wrote it there) leaves it the
    // user's: a later program that leaves it out of the file takes nothing away.
    if (!(changedInFile & bit(field)) || sameValue(stored, field)) takeField(stored, field);
  }
}

// One millisecond after the epoch, a valid date, so that mixed dates can be told from a missing
// one.
QDateTime ZRExploreMetadataProperties::mixedDate() { return QDateTime::fromMSecsSinceEpoch(1, Qt::UTC); }

bool ZRExploreMetadataProperties::sameTexts(const QStringList& a, const QStringList& b) {
  if (a.size() != b.size()) return false;
  // Sorted copies make the order irrelevant while repeats still count: a, b equals b, a, but a, a
  // differs from a, b.
  QStringList x = a, y = b;
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

// Made for folding in one photo after another: a text that already holds the marker differs from
// the next photo's text and gets it again, and a number unset earlier stays unset whether or not
// the next photo has one.
void ZRExploreMetadataProperties::mergeMixed(const ZRExploreMetadataProperties& next, const QString& marker) {
  if (&next == this) return;
  ZRExploreMetadataLocker lock(&next);
  // Every text a person reads takes the marker where the photos differ. The label is a
  // colour's stored name, so no common label is shown as none rather than as the marker.
  for (int32_t field = 0; field < kTextFieldCount; ++field) {
    if (mTexts[field] == next.mTexts[field]) continue;
    if (field == kLabel)
      unset(kLabel);
    else
      setText(static_cast<Field>(field), marker, false);
  }
  if (!sameTexts(mKeywords, next.mKeywords)) setList(kKeywords, {marker}, false);
  if (!sameTexts(mArtists, next.mArtists)) setList(kArtists, {marker}, false);
  // The numbers behind the aperture and focal length texts. Two photos that both lack one
  // agree (neither has an aperture); one that lacks it differs from one that has it.
  const auto sameNumber = [&](Field field) {
    if (!isSet(field) || !next.isSet(field)) return isSet(field) == next.isSet(field);
    return real(field) == next.real(field);
  };
  // Has to run before the loop below unsets kAperture. Afterwards, a value here against none in
  // the other would look like two photos that both lack one.
  if (!sameNumber(kAperture)) setApertureString(marker);
  if (!sameNumber(kFocalLength)) setFocalLengthString(marker);
  // A difference in ppi alone is enough to mark the dimensions as mixed.
  if (width() != next.width() || height() != next.height() || ppi() != next.ppi()) setDimensions(-1, -1);
  // Numbers with no marker of their own (rating, like flag, orientation, ISO, exposure):
  // where the photos differ the merged record holds none.
  const auto same = [&](Field field) {
    // Two unset fields go on to the comparison and pass, as unset() leaves 0 behind.
    if (isSet(field) != next.isSet(field)) return false;
    return isInteger(field) ? integer(field) == next.integer(field) : real(field) == next.real(field);
  };
  // One pass covers integers and reals, because the reals follow the integers and end just before
  // kCaptureDate.
  for (int32_t field = kFirstIntegerField; field < kCaptureDate; ++field) {
    const auto f = static_cast<Field>(field);
    if (f == kWidth || f == kHeight) continue;  // the dimensions' marker above
    if (!same(f)) unset(f);
  }
  if (mCaptureDate != next.mCaptureDate) setCaptureDate(mixedDate());
}
