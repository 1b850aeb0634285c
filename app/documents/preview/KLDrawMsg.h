// KLDrawMsg: the document's drawing event (HBXDrawMsg): type -1 when made, 0 drawing
// started, 1 drawing finished, with the invalid rectangle, the display-mode facet and the
// mip level. A value type.
#pragma once

#include <HBX/HBXDrawMsg.h>

class KLDrawMsg : public HBXDrawMsg {
 public:
  KLDrawMsg() = default;
  KLDrawMsg(int32_t type, ZRRect rect, int32_t facet, int32_t mipLevel)
      : mType(type), mRect(rect), mFacet(facet), mMipLevel(mipLevel) {}
  KLDrawMsg(const KLDrawMsg&) = default;
  KLDrawMsg& operator=(const KLDrawMsg&) = default;

  int32_t msgType() const override { return mType; }
  ZRRect invalidRect() const override { return mRect; }
  int32_t displayModeFacet() const override { return mFacet; }
  int32_t mipLevel() const override { return mMipLevel; }

 private:
  int32_t mType = -1;
  ZRRect mRect{0, 0, 0, 0};
  int32_t mFacet = 0;
  int32_t mMipLevel = -1;
};
