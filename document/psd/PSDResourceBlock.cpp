#include "PSDResourceBlock.h"

#include "PSDSupport.h"
#include "PSDTypes.h"

#include <ZRCore/ZRStream.h>

int32_t PSDResourceBlock::Begin(__ZRStream* stream, int16_t id) {
  mStream = stream;
  int32_t result = ZRStreamWriteUInt32(stream, psd::kTagBlockSignature);
  if (result == 0) result = ZRStreamWriteInt16(stream, id);
  if (result == 0) result = ZRStreamWriteUInt16(stream, 0);  // empty name and its pad
  if (result == 0) result = ZRStreamGetPos2(stream, mLengthPosition);
  if (result == 0) result = ZRStreamWriteUInt32(stream, 0);
  return result;
}

int32_t PSDResourceBlock::End() {
  if (!mStream || mLengthPosition < 0) return 0;
  int64_t end = 0;
  int32_t result = ZRStreamGetPos2(mStream, end);
  if (result != 0) return result;
  const uint64_t length = static_cast<uint64_t>(end - mLengthPosition - 4);
  if (length > UINT32_MAX) return kZRStreamEndOfDataErr;
  if ((result = PSDSupport::UpdateUInt32(mStream, mLengthPosition, static_cast<uint32_t>(length))) != 0) return result;
  return ZRStreamWritePad(mStream, static_cast<uint32_t>(length & 1));
}
