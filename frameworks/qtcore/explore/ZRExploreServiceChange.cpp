/*
 * Compares two changes member by member; a new member must be added here, or changes differing
 * only in it would count as equal.
 */
#include <ZRQtExplore/ZRExploreServiceChange.h>

bool ZRExploreServiceChange::operator==(const ZRExploreServiceChange& other) const {
  return mKind == other.mKind && mItemType == other.mItemType && mKey == other.mKey && mGuid == other.mGuid &&
         mPreviousKey == other.mPreviousKey && mFlags == other.mFlags && mHintKey == other.mHintKey &&
         mHintGuid == other.mHintGuid && mContext == other.mContext && mName == other.mName &&
         mProgress == other.mProgress && mMarker == other.mMarker && mKeys == other.mKeys;
}
