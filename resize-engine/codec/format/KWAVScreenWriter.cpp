/*
 * Packs one coded plane either as it stands or, when mOnly is set, behind a header. Without mOnly,
 * MakeBuffer turns the plane buffer itself into the rendering; with it, the base class renders and
 * the plane is released afterwards. Either way mScreen is empty after success while the segment
 * sizes stay readable. SetScreen and, for a standalone screen, SetStandaloneData must therefore
 * come before MakeBuffer.
 */
#include "KWAVScreenWriter.h"

#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <algorithm>

void KWAVScreenWriter::SetScreen(DataBuffer* plane, uint16_t segments, const uint32_t* sizes, uint16_t preserve) {
  mScreen.reset(plane);
  mScreenSegments = std::min<uint16_t>(segments, kMaxStrandSegments);
  for (uint16_t k = 0; k < mScreenSegments; ++k) mScreenSizes[k] = sizes[k];
  mNumPreserveSegments = preserve;
}

uint16_t KWAVScreenWriter::GetNumSegments() { return uint16_t(mScreenSegments + (mOnly ? 1 : 0)); }

void KWAVScreenWriter::GetSegmentSizes(uint32_t* sizes) {
  uint16_t k = 0;
  // The header is segment 0, so sizes needs room for GetNumSegments() entries.
  if (mOnly) sizes[k++] = mHeaderSize;
  for (uint16_t i = 0; i < mScreenSegments; ++i) sizes[k++] = mScreenSizes[i];
}

uint32_t KWAVScreenWriter::GetSubComponentSize(uint32_t& size) {
  // The plane's bytes are already part of the rendering, so counting them here would count them
  // twice.
  if (mRendered) {
    size = 0;
    return 0;
  }
  if (!mScreen) return kKWAVDataError;
  size = mScreen->mLength;
  return 0;
}

uint32_t KWAVScreenWriter::MakeBuffer() {
  if (mRendered) return 0;
  if (!mOnly) {
    // A plain coded plane is its own rendering: adopted, not copied.
    if (!mScreen) return kKWAVDataError;
    mRendered = std::move(mScreen);
    return 0;
  }
  const uint32_t r = KWAVComponentWriter::MakeBuffer();
  if (r != 0) return r;
  // The standalone rendering holds header and plane; keep the plane's segments after it.
  mScreen.reset();
  return 0;
}

uint32_t KWAVScreenWriter::WriteHeader(DataBuffer& target) {
  if (!mOnly) return 0;
  if (!mColorSpace || !mPanel || !mScreen) return kKWAVDataError;
  uint32_t r = 0;
  const uint8_t code = mColorSpace->colorSpaceCode;
  if ((r = KWAVPackedNumber::WriteByte(target, 'S')) != 0 || (r = KWAVPackedNumber::WriteByte(target, code)) != 0) return r;
  if (code == 0) {
    // A screen without colour is its frame's one generic component: its label follows.
    const uint32_t length = mColorSpace->labelCount ? mColorSpace->labelLengths[0] : 0;
    if ((r = KWAVPackedNumber::Write(target, length)) != 0) return r;
    if (length && (r = mColorSpace->GetGenericLabels(&target)) != 0) return r;
  }
  const uint32_t width = mPanel->bounds.Width(), height = mPanel->bounds.Height();
  const uint32_t dw = mPanel->paddedWidth > width ? mPanel->paddedWidth - width : 0;
  const uint32_t dh = mPanel->paddedHeight > height ? mPanel->paddedHeight - height : 0;
  // The table index is written plus one: index 0 becomes 1, and the default 0xFFFFFFFF wraps to 0.
  // Padding goes out as the excess, so width 100 padded to 104 writes 4.
  const uint32_t fields[] = {mColorTableIndex + 1, width, height, dw, dh, mPanel->panelKind, mScreen->mLength};
  for (uint32_t v : fields)
    if ((r = KWAVPackedNumber::Write(target, v)) != 0) return r;
  return WriteHeaderTags(target);
}

uint32_t KWAVScreenWriter::WriteSubComponents(DataBuffer& target) {
  // After MakeBuffer an absent plane is normal and there is nothing left to write; without a
  // rendering it is an error.
  if (!mScreen) return mRendered ? 0 : uint32_t(kKWAVDataError);
  mScreen->Rewind();
  uint32_t count = mScreen->mLength;
  const uint32_t r = target.Copy(*mScreen, count);
  // The target's status is returned as well, so a failure it recorded during an earlier write is
  // not lost.
  return r != 0 ? r : target.mStatus;
}
