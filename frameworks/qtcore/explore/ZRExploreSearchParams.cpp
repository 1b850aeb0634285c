#include <ZRQtCore/ZRExploreSearchParams.h>

ZRExploreSearchParams::ZRExploreSearchParams(const ZRExploreSearchParams& other) : CBaseCore() { *this = other; }

ZRExploreSearchParams& ZRExploreSearchParams::operator=(const ZRExploreSearchParams& other) {
  if (this == &other) return *this;
  mParents = other.mParents;
  mRecursive = other.mRecursive;
  mFavorite = other.mFavorite;
  mItemType = other.mItemType;
  mText = other.mText;
  mName = other.mName;
  return *this;
}

ZRExploreSearchParams::~ZRExploreSearchParams() = default;

void ZRExploreSearchParams::clear() {
  const QString name = mName;
  *this = ZRExploreSearchParams();
  mName = name;
}

bool ZRExploreSearchParams::operator==(const ZRExploreSearchParams& other) const {
  return mParents == other.mParents && mRecursive == other.mRecursive && mFavorite == other.mFavorite &&
         mItemType == other.mItemType && mText == other.mText && mName == other.mName;
}
