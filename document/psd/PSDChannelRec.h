// One channel entry of a layer record: the channel's id (0 and up a colour or alpha plane,
// -1 transparency, -2 the user mask), the length of its data including the 2-byte
// compression word, where that length lies in the stream (for patching), and the image
// plane it maps to. A plain value, copied field by field.
#pragma once

#include "PSDTypes.h"

#include <ZRCore/CBaseStream.h>

#include <stdint.h>

struct PSDChannelRec {
  int16_t mID = 0;
  uint64_t mDataLength = 0;
  int64_t mLengthPosition = -1;
  int32_t mPlane = 0;
  psd::PSDVersionType mVersion = psd::kVersionPSD;

  // The id, then the data length with the version's width.
  int32_t Read(__ZRStream* stream);
  // The id, then a placeholder length whose position is remembered.
  int32_t Write(__ZRStream* stream);
  // The bytes of the entry in the layer record.
  uint32_t GetLength() const;
  // Writes the data length at the remembered position and returns.
  int32_t Update(__ZRStream* stream) const;
  // The id of a host channel type: red, green, blue 0 .. 2; cyan, magenta, yellow, black
  // 0 .. 3; transparency -1; layer mask -2; anything else 0.
  void SetChannelIDFromPSDType(int32_t hostType);

  static bool CompareByChannelID(const PSDChannelRec& a, const PSDChannelRec& b) { return a.mID < b.mID; }
};
