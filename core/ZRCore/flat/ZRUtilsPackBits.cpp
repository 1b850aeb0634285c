// PackBits run-length coding (the RLE of PSD and TIFF channel data) for the ZRUtils
// interface. A packet is a header byte h and its data: h 0..127 is a literal of h + 1
// bytes; h 129..255 (-127..-1 as a signed byte) repeats the one byte that follows 257 - h
// times; h 128 is a no-op.
#include "ZRUtils.h"

#include "ZRInterfaceExceptions.h"

#include <cstring>

namespace {

constexpr size_t kMaxPacketBytes = 128;

// Appends one literal packet of `count` (1..128) bytes.
uint8_t* PutLiteral(uint8_t* out, const uint8_t* bytes, size_t count) {
  *out++ = static_cast<uint8_t>(count - 1);
  std::memcpy(out, bytes, count);
  return out + count;
}

// Appends one repeat packet standing for `count` (2..128) copies of `value`.
uint8_t* PutRun(uint8_t* out, uint8_t value, size_t count) {
  *out++ = static_cast<uint8_t>(257 - count);
  *out++ = value;
  return out;
}

}  // namespace

size_t ZRUtilsRLECompress(const uint8_t* source, uint8_t* destination, size_t length) try {
  const ZRLibraryCall call;
  if (!source || !destination || length == 0) return 0;

  // The pending packet covers source[start, i). In literal mode `runStart` is where the
  // byte value last changed, the start of a run that may be worth a repeat packet.
  uint8_t* out = destination;
  size_t start = 0;
  size_t runStart = 0;
  bool inRun = false;

  for (size_t i = 1; i < length; ++i) {
    if (inRun) {
      if (source[i] == source[start] && i - start < kMaxPacketBytes) continue;
      out = PutRun(out, source[start], i - start);
      start = runStart = i;
      inRun = false;
      continue;
    }
    if (i - start == kMaxPacketBytes) {
      // A full literal goes out whatever the next byte is; that byte starts a new packet.
      out = PutLiteral(out, source + start, kMaxPacketBytes);
      start = runStart = i;
      continue;
    }
    if (source[i] != source[i - 1]) {
      runStart = i;
      continue;
    }
    // Two equal bytes already pay for a repeat packet at the start of the pending packet;
    // elsewhere it takes three, to make up for the literal header spent before them.
    const size_t runLength = i - runStart + 1;
    if ((runStart == start && runLength >= 2) || runLength >= 3) {
      if (runStart > start) out = PutLiteral(out, source + start, runStart - start);
      start = runStart;
      inRun = true;
    }
  }

  if (inRun) {
    out = PutRun(out, source[start], length - start);
  } else {
    out = PutLiteral(out, source + start, length - start);
  }
  return static_cast<size_t>(out - destination);
} ZR_CATCH_RETURN(0)

size_t ZRUtilsRLEDecompress(const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t capacity) try {
  const ZRLibraryCall call;
  if (!source || !destination) return 0;

  // Every length is checked against what remains before it is used, so hostile headers can
  // neither read past the source nor write past the capacity.
  size_t in = 0;
  size_t written = 0;
  while (in < sourceLength) {
    const uint8_t header = source[in];
    if (header == 128) {
      ++in;
      continue;
    }
    if (header < 128) {
      const size_t count = static_cast<size_t>(header) + 1;
      if (sourceLength - in - 1 < count) break;  // the source ends inside the literal
      if (capacity - written < count) break;     // the packet would not fit
      std::memcpy(destination + written, source + in + 1, count);
      written += count;
      in += 1 + count;
    } else {
      const size_t count = 257 - static_cast<size_t>(header);
      if (sourceLength - in < 2) break;       // the repeated byte is missing
      if (capacity - written < count) break;  // the packet would not fit
      std::memset(destination + written, source[in + 1], count);
      written += count;
      in += 2;
    }
  }
  return in;
} ZR_CATCH_RETURN(0)
