#include "Deinterleaver.h"

#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <algorithm>
#include <vector>

// What a walk over the interleaved layout does with the pieces it meets.
struct Deinterleaver::Sink {
  virtual ~Sink() = default;
  // False skips the whole segment (its bytes are passed over).
  virtual bool WantsSegment(const std::vector<uint32_t>& left) { return true; }
  // n bytes of `strand` lie at input offset pos.
  virtual uint32_t Piece(uint32_t strand, uint64_t pos, uint32_t n) = 0;
  // `cycles` whole turns from pos: in each, every active strand moves its full chunk.
  virtual uint32_t Cycles(const std::vector<uint32_t>& chunk, const std::vector<uint32_t>& left,
                          uint64_t pos, uint64_t cycleBytes, uint64_t cycles) {
    for (uint64_t c = 0; c < cycles; ++c) {
      uint64_t at = pos + c * cycleBytes;
      for (uint32_t s = 0; s < chunk.size(); ++s) {
        if (!left[s]) continue;
        if (uint32_t r = Piece(s, at, chunk[s])) return r;
        at += chunk[s];
      }
      if (Done()) return 0;
    }
    return 0;
  }
  virtual bool Done() const { return false; }
};

namespace {

// Copies from the interleaved input at an offset into a strand's output.
uint32_t CopyAt(DataBuffer& input, uint64_t pos, DataBuffer& out, uint32_t n, uint32_t& moved) {
  input.mPosition = uint32_t(pos);
  moved = n;
  return out.Copy(input, moved);
}

}  // namespace

uint32_t Deinterleaver::Walk(uint64_t start, uint64_t end, Sink& sink) const {
  if (!mStrands || mNumStrands == 0) return kKWAVDataError;
  std::vector<uint32_t> left(mNumStrands), chunk(mNumStrands);
  uint64_t pos = start;
  for (uint16_t k = 0; k < mNumSegments && pos < end; ++k) {
    uint64_t total = 0;
    for (uint32_t s = 0; s < mNumStrands; ++s) {
      left[s] = GetSegmentSize(s, k);
      chunk[s] = GetChunk(s, k);
      if (left[s] && !chunk[s]) return kKWAVDataError;  // would never move
      total += left[s];
    }
    if (total == 0) continue;
    if (!sink.WantsSegment(left)) {
      pos += total;
      continue;
    }
    for (;;) {
      uint64_t cycleBytes = 0, cycles = UINT64_MAX;
      for (uint32_t s = 0; s < mNumStrands; ++s) {
        if (!left[s]) continue;
        cycleBytes += chunk[s];
        cycles = std::min<uint64_t>(cycles, left[s] / chunk[s]);
      }
      if (cycleBytes == 0) break;  // segment done
      cycles = std::min<uint64_t>(cycles, (end - pos) / cycleBytes);
      if (cycles > 0) {
        if (uint32_t r = sink.Cycles(chunk, left, pos, cycleBytes, cycles)) return r;
        if (sink.Done()) return 0;
        pos += cycles * cycleBytes;
        for (uint32_t s = 0; s < mNumStrands; ++s)
          if (left[s]) left[s] -= uint32_t(cycles * chunk[s]);
      }
      // One turn, which finishes every strand with less than a chunk left.
      for (uint32_t s = 0; s < mNumStrands; ++s) {
        if (!left[s]) continue;
        const uint32_t n = std::min(chunk[s], left[s]);
        const uint32_t m = uint32_t(std::min<uint64_t>(n, end - pos));
        if (m) {
          if (uint32_t r = sink.Piece(s, pos, m)) return r;
          if (sink.Done()) return 0;
        }
        pos += m;
        left[s] -= m;
        if (m < n) return 0;  // the input ends here
      }
    }
  }
  return 0;
}

uint32_t Deinterleaver::operator()(DataBuffer** outs, uint32_t maxBytes) {
  struct AllSink : Sink {
    DataBuffer* input;
    DataBuffer** outs;
    uint32_t count;
    uint32_t maxBytes;
    uint32_t Piece(uint32_t s, uint64_t pos, uint32_t n) override {
      DataBuffer& out = *outs[s];
      if (maxBytes) {
        if (out.mLength >= maxBytes) return 0;
        n = std::min(n, maxBytes - out.mLength);
      }
      uint32_t moved = 0;
      const uint32_t r = CopyAt(*input, pos, out, n, moved);
      // A full output only stops filling that strand.
      return r == kKWAVBufferFull ? 0 : r;
    }
    bool Done() const override {
      if (!maxBytes) return false;
      for (uint32_t s = 0; s < count; ++s)
        if (outs[s]->mLength < maxBytes) return false;
      return true;
    }
  } sink;
  if (!mBuffer || !outs) return kKWAVDataError;
  for (uint32_t s = 0; s < mNumStrands; ++s) {
    if (!outs[s]) return kKWAVDataError;
    outs[s]->Empty();
  }
  sink.input = mBuffer;
  sink.outs = outs;
  sink.count = mNumStrands;
  sink.maxBytes = maxBytes;
  return Walk(mBuffer->mPosition, mBuffer->mLength, sink);
}

uint32_t Deinterleaver::operator()(uint32_t strand, DataBuffer& out, uint32_t maxBytes) {
  struct OneSink : Sink {
    DataBuffer* input;
    DataBuffer* out;
    uint32_t strand;
    uint64_t allowance;
    uint64_t copied = 0;
    bool WantsSegment(const std::vector<uint32_t>& left) override { return left[strand] > 0; }
    uint32_t Piece(uint32_t s, uint64_t pos, uint32_t n) override {
      if (s != strand) return 0;
      const uint32_t want = uint32_t(std::min<uint64_t>(n, allowance - copied));
      uint32_t moved = 0;
      const uint32_t r = CopyAt(*input, pos, *out, want, moved);
      copied += moved;
      return r;
    }
    uint32_t Cycles(const std::vector<uint32_t>& chunk, const std::vector<uint32_t>& left,
                    uint64_t pos, uint64_t cycleBytes, uint64_t cycles) override {
      if (!left[strand]) return 0;
      uint64_t before = 0;
      for (uint32_t s = 0; s < strand; ++s)
        if (left[s]) before += chunk[s];
      for (uint64_t c = 0; c < cycles && copied < allowance; ++c)
        if (uint32_t r = Piece(strand, pos + c * cycleBytes + before, chunk[strand])) return r;
      return 0;
    }
    bool Done() const override { return copied >= allowance; }
  } sink;
  if (!mBuffer || strand >= mNumStrands) return kKWAVDataError;
  out.mPosition = 0;
  sink.input = mBuffer;
  sink.out = &out;
  sink.strand = strand;
  sink.allowance = maxBytes ? maxBytes : UINT64_MAX;
  return Walk(mBuffer->mPosition, mBuffer->mLength, sink);
}

void Deinterleaver::GetCurrentStrandLengths(uint32_t available, uint32_t* lengths) const {
  struct Counter : Sink {
    std::vector<uint64_t> counts;
    uint32_t Piece(uint32_t s, uint64_t, uint32_t n) override {
      counts[s] += n;
      return 0;
    }
    uint32_t Cycles(const std::vector<uint32_t>& chunk, const std::vector<uint32_t>& left, uint64_t,
                    uint64_t, uint64_t cycles) override {
      for (uint32_t s = 0; s < chunk.size(); ++s)
        if (left[s]) counts[s] += cycles * chunk[s];
      return 0;
    }
  } sink;
  sink.counts.assign(mNumStrands, 0);
  Walk(0, available, sink);
  for (uint32_t s = 0; s < mNumStrands; ++s)
    lengths[s] = uint32_t(std::min<uint64_t>(sink.counts[s], 0xFFFFFFFFu));
}

void Deinterleaver::CurrentMaximumStrandLength(uint32_t& maximum) const {
  maximum = 0;
  if (!mBuffer || mNumStrands == 0) return;
  const uint32_t available = mBuffer->mLength > mBuffer->mPosition ? mBuffer->mLength - mBuffer->mPosition : 0;
  std::vector<uint32_t> lengths(mNumStrands, 0);
  GetCurrentStrandLengths(available, lengths.data());
  for (uint32_t v : lengths) maximum = std::max(maximum, v);
}
