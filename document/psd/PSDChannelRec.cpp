/*
 * Reads and writes one channel entry, whose length field is as wide as mVersion requires. Write
 * leaves a zero length and notes its position; mDataLength must hold the real length by the time
 * Update goes back and fills it in.
 */
#include "PSDChannelRec.h"

#include "PSDSupport.h"

#include <ZRCore/ZRStream.h>

int32_t PSDChannelRec::Read(__ZRStream* stream) {
  int32_t result = ZRStreamReadInt16(stream, mID);
  if (result == 0) result = PSDSupport::ReadPSDValue(stream, mVersion, mDataLength);
  return result;
}

int32_t PSDChannelRec::Write(__ZRStream* stream) {
  int32_t result = ZRStreamWriteInt16(stream, mID);
  if (result == 0) result = ZRStreamGetPos2(stream, mLengthPosition);
  if (result == 0) result = PSDSupport::WritePSDValue(stream, mVersion, 0);
  return result;
}

uint32_t PSDChannelRec::GetLength() const { return 2 + PSDSupport::GetPSDValueLength(mVersion); }

int32_t PSDChannelRec::Update(__ZRStream* stream) const {
  // The position is still -1 when Write has not recorded one, so there is nothing to patch.
  if (mLengthPosition < 0) return 0;
  return PSDSupport::UpdatePSDValue(stream, mVersion, mLengthPosition, mDataLength);
}

void PSDChannelRec::SetChannelIDFromPSDType(int32_t hostType) {
  switch (hostType) {
    case 1: case 4: mID = 0; break;
    case 2: case 5: mID = 1; break;
    case 3: case 6: mID = 2; break;
    case 7: mID = 3; break;
    case 16: mID = -1; break;
    case 17: mID = -2; break;
    default: mID = 0; break;
  }
}
