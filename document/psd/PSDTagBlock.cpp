/*
 * Writes a tagged block around data the caller streams between Begin and End, which works because
 * Begin remembers where the length field lies and End measures back from the current position.
 */
#include "PSDTagBlock.h"

#include "PSDSupport.h"
#include "PSDTypes.h"

#include <ZRCore/ZRStream.h>

int32_t PSDTagBlock::Begin(bool padTo4) {
  mPadTo4 = padTo4;
  int32_t result = ZRStreamWriteUInt32(mStream, psd::kTagBlockSignature);
  if (result == 0) result = ZRStreamWriteUInt32(mStream, mKey);
  if (result == 0) result = ZRStreamGetPos2(mStream, mLengthPosition);
  if (result == 0) result = ZRStreamWriteUInt32(mStream, 0);
  return result;
}

int32_t PSDTagBlock::End() {
  // Without a recorded length position there is no header to patch, so this does nothing and
  // succeeds.
  if (mLengthPosition < 0) return 0;
  int64_t end = 0;
  int32_t result = ZRStreamGetPos2(mStream, end);
  if (result != 0) return result;
  uint64_t length = static_cast<uint64_t>(end - mLengthPosition - 4);
  if (length & 1) {
    if ((result = ZRStreamWritePad(mStream, 1)) != 0) return result;
    ++length;
  }
  if (length > UINT32_MAX) return kZRStreamEndOfDataErr;
  if ((result = PSDSupport::UpdateUInt32(mStream, mLengthPosition, static_cast<uint32_t>(length))) != 0) return result;
  // Five data bytes give length 6, then two uncounted zeros.
  if (mPadTo4) result = ZRStreamWritePad(mStream, static_cast<uint32_t>((4 - length % 4) % 4));
  return result;
}
