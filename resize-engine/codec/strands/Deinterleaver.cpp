#include "Deinterleaver.h"

#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <algorithm>
#include <vector>

// The layout of one segment: in turn t (from 1), strand s moves
//   piece(s, t) = clamp(left(s) - (t - 1) * chunk(s), 0, chunk(s))
// bytes, strands in order. A strand's piece changes at most twice (to its remainder in
// its last turn, to 0 after it), so between those events every turn looks the same and
// is handled with arithmetic: the work per segment grows with the number of strands (and
// the pieces actually copied), never with their product.

namespace {

struct Segment {
  std::vector<uint32_t> left, chunk;
  uint64_t total = 0;
};

struct Event {
  uint64_t turn;
  uint32_t strand;
  uint32_t piece;  // the strand's piece from this turn on
};

// Events of a segment in turn order; pieces[s] is each strand's piece in turn 1.
std::vector<Event> EventsOf(const Segment& seg, std::vector<uint32_t>& pieces) {
  std::vector<Event> events;
  pieces.assign(seg.left.size(), 0);
  for (uint32_t s = 0; s < seg.left.size(); ++s) {
    if (!seg.left[s]) continue;
    const uint64_t turns = (uint64_t(seg.left[s]) + seg.chunk[s] - 1) / seg.chunk[s];
    const uint32_t last = uint32_t(seg.left[s] - (turns - 1) * seg.chunk[s]);
    pieces[s] = turns == 1 ? last : seg.chunk[s];
    if (turns > 1 && last != seg.chunk[s]) events.push_back({turns, s, last});
    events.push_back({turns + 1, s, 0});
  }
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.turn < b.turn; });
  return events;
}

uint32_t CopyAt(DataBuffer& input, uint64_t pos, DataBuffer& out, uint32_t n, uint32_t& moved) {
  input.mPosition = uint32_t(pos);
  moved = n;
  return out.Copy(input, moved);
}

}  // namespace

// Loads segment k's sizes and chunks; 4 when a non-empty segment has no chunk.
static uint32_t LoadSegment(const StrandContainer& c, uint16_t k, Segment& seg) {
  const uint32_t n = c.NumStrands();
  seg.left.assign(n, 0);
  seg.chunk.assign(n, 0);
  seg.total = 0;
  for (uint32_t s = 0; s < n; ++s) {
    seg.left[s] = c.GetSegmentSize(s, k);
    seg.chunk[s] = c.GetChunk(s, k);
    if (seg.left[s] && !seg.chunk[s]) return kKWAVDataError;  // would never move
    seg.total += seg.left[s];
  }
  return 0;
}

uint32_t Deinterleaver::operator()(DataBuffer** outs, uint32_t maxBytes) {
  if (!mBuffer || !outs || !mStrands) return kKWAVDataError;
  for (uint32_t s = 0; s < mNumStrands; ++s) {
    if (!outs[s]) return kKWAVDataError;
    outs[s]->Empty();
  }
  auto full = [&](uint32_t s) { return maxBytes && outs[s]->mLength >= maxBytes; };
  auto allFull = [&]() {
    if (!maxBytes) return false;
    for (uint32_t s = 0; s < mNumStrands; ++s)
      if (!full(s)) return false;
    return true;
  };
  const uint64_t end = mBuffer->mLength;
  uint64_t pos = mBuffer->mPosition;
  Segment seg;
  std::vector<uint32_t> active;
  for (uint16_t k = 0; k < mNumSegments && pos < end; ++k) {
    if (uint32_t r = LoadSegment(*this, k, seg)) return r;
    active.clear();
    for (uint32_t s = 0; s < mNumStrands; ++s)
      if (seg.left[s]) active.push_back(s);
    // Every piece holds at least one byte: this loop is as long as the data it moves.
    while (!active.empty()) {
      size_t kept = 0;
      for (uint32_t s : active) {
        const uint32_t n = std::min(seg.chunk[s], seg.left[s]);
        const uint32_t m = uint32_t(std::min<uint64_t>(n, end - pos));
        if (m && !full(s)) {
          const uint32_t want = maxBytes ? std::min(m, maxBytes - outs[s]->mLength) : m;
          uint32_t moved = 0;
          const uint32_t r = CopyAt(*mBuffer, pos, *outs[s], want, moved);
          // A full output only stops filling that strand.
          if (r != 0 && r != kKWAVBufferFull) return r;
        }
        pos += m;
        seg.left[s] -= m;
        if (m < n) return 0;  // the input ends here
        if (seg.left[s]) active[kept++] = s;
      }
      active.resize(kept);
      if (allFull()) return 0;
    }
  }
  return 0;
}

uint32_t Deinterleaver::operator()(uint32_t strand, DataBuffer& out, uint32_t maxBytes) {
  if (!mBuffer || strand >= mNumStrands || !mStrands) return kKWAVDataError;
  out.mPosition = 0;
  const uint64_t end = mBuffer->mLength;
  const uint64_t allowance = maxBytes ? maxBytes : UINT64_MAX;
  uint64_t copied = 0, pos = mBuffer->mPosition;
  Segment seg;
  std::vector<uint32_t> pieces;
  for (uint16_t k = 0; k < mNumSegments && pos < end && copied < allowance; ++k) {
    if (uint32_t r = LoadSegment(*this, k, seg)) return r;
    if (!seg.left[strand]) {
      pos += seg.total;
      continue;
    }
    const std::vector<Event> events = EventsOf(seg, pieces);
    uint64_t turnBytes = 0, before = 0;
    for (uint32_t s = 0; s < mNumStrands; ++s) {
      turnBytes += pieces[s];
      if (s < strand) before += pieces[s];
    }
    const uint64_t segmentEnd = pos + seg.total;
    uint64_t turn = 1;
    for (size_t e = 0; e <= events.size() && pieces[strand] > 0; ++e) {
      const uint64_t until = e < events.size() ? events[e].turn : turn;
      // Turns turn .. until - 1 all look alike: the strand's piece stands at a fixed
      // place in each.
      for (; turn < until; ++turn) {
        const uint64_t at = pos + before;
        if (at >= end || copied >= allowance) return 0;
        const uint32_t want = uint32_t(std::min<uint64_t>({pieces[strand], end - at, allowance - copied}));
        uint32_t moved = 0;
        if (uint32_t r = CopyAt(*mBuffer, at, out, want, moved)) return r;
        copied += moved;
        pos += turnBytes;
      }
      if (e == events.size()) break;
      // Apply every event of this turn.
      const uint64_t t = events[e].turn;
      for (; e < events.size() && events[e].turn == t; ++e) {
        const Event& ev = events[e];
        turnBytes = turnBytes - pieces[ev.strand] + ev.piece;
        if (ev.strand < strand) before = before - pieces[ev.strand] + ev.piece;
        pieces[ev.strand] = ev.piece;
      }
      --e;
    }
    pos = segmentEnd;  // the other strands' rest of the segment
  }
  return 0;
}

void Deinterleaver::GetCurrentStrandLengths(uint32_t available, uint32_t* lengths) const {
  for (uint32_t s = 0; s < mNumStrands; ++s) lengths[s] = 0;
  if (!mStrands) return;
  uint64_t pos = 0;
  Segment seg;
  std::vector<uint32_t> pieces;
  for (uint16_t k = 0; k < mNumSegments && pos < available; ++k) {
    if (LoadSegment(*this, k, seg) != 0) return;
    if (pos + seg.total <= available) {
      for (uint32_t s = 0; s < mNumStrands; ++s) lengths[s] += seg.left[s];
      pos += seg.total;
      continue;
    }
    // The input ends inside this segment: find the turn it ends in.
    const std::vector<Event> events = EventsOf(seg, pieces);
    uint64_t turnBytes = 0;
    for (uint32_t p : pieces) turnBytes += p;
    uint64_t turn = 1, done = 0;  // turns completed
    const uint64_t room = available - pos;
    uint64_t used = 0;
    for (size_t e = 0;; ) {
      const uint64_t until = e < events.size() ? events[e].turn : UINT64_MAX;
      const uint64_t span = until - turn;
      if (turnBytes == 0) {
        done = turn - 1;
        break;
      }
      const uint64_t fit = (room - used) / turnBytes;
      if (fit < span) {
        done = turn - 1 + fit;
        used += fit * turnBytes;
        break;
      }
      used += span * turnBytes;
      turn = until;
      const uint64_t t = events[e].turn;
      for (; e < events.size() && events[e].turn == t; ++e) {
        turnBytes = turnBytes - pieces[events[e].strand] + events[e].piece;
        pieces[events[e].strand] = events[e].piece;
      }
    }
    // After `done` whole turns each strand holds min(left, done * chunk); the next turn
    // is cut where the input ends.
    uint64_t rest = room - used;
    for (uint32_t s = 0; s < mNumStrands; ++s) {
      if (!seg.left[s]) continue;
      const uint64_t have = std::min<uint64_t>(seg.left[s], done * seg.chunk[s]);
      const uint64_t next = std::min<uint64_t>(seg.chunk[s], seg.left[s] - have);
      const uint64_t part = std::min(next, rest);
      rest -= part;
      lengths[s] += uint32_t(have + part);
    }
    return;
  }
}

void Deinterleaver::CurrentMaximumStrandLength(uint32_t& maximum) const {
  maximum = 0;
  if (!mBuffer || mNumStrands == 0) return;
  const uint32_t available = mBuffer->mLength > mBuffer->mPosition ? mBuffer->mLength - mBuffer->mPosition : 0;
  std::vector<uint32_t> lengths(mNumStrands, 0);
  GetCurrentStrandLengths(available, lengths.data());
  for (uint32_t v : lengths) maximum = std::max(maximum, v);
}
