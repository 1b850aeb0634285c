/*
 * Walks back from the target frame, cutting each frame's rectangle out of the part of the region
 * still uncovered, and keeps the frames that covered something in mTable. Build is meant to be
 * called repeatedly with next one past the frame it last returned; the table is built on the first
 * call that needs it and searched afterwards. Visibility is decided in file pixels, while the
 * stored rectangles are in output pixels. The three setters clear the table, so a changed input
 * leads to a new walk.
 */
#include "FrameCalculator.h"

#include "KWAVFormatReader.h"
#include "KWAVResults.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

GRectangle Intersect(const GRectangle& a, const GRectangle& b) {
  // Rectangles that do not meet give an inverted result, such as top 20 with bottom 10, so callers
  // must test IsEmpty() before using it.
  return GRectangle(std::max(a.mTop, b.mTop), std::max(a.mLeft, b.mLeft), std::min(a.mBottom, b.mBottom),
                    std::min(a.mRight, b.mRight));
}

bool Meets(const GRectangle& a, const GRectangle& b) { return !Intersect(a, b).IsEmpty(); }

// The parts of r outside cut, as at most four disjoint rectangles.
void Subtract(const GRectangle& r, const GRectangle& cut, std::vector<GRectangle>& out) {
  const GRectangle overlap = Intersect(r, cut);
  if (overlap.IsEmpty()) {
    out.push_back(r);
    return;
  }
  // The top and bottom strips take the full width of r and the side pieces only the overlap's
  // height, which keeps them disjoint. Cutting (2, 3, 5, 6) from (0, 0, 10, 10) leaves (0, 0, 2,
  // 10), (5, 0, 10, 10), (2, 0, 5, 3) and (2, 6, 5, 10). If cut covers r, nothing is added.
  if (r.mTop < overlap.mTop) out.emplace_back(r.mTop, r.mLeft, overlap.mTop, r.mRight);
  if (overlap.mBottom < r.mBottom) out.emplace_back(overlap.mBottom, r.mLeft, r.mBottom, r.mRight);
  if (r.mLeft < overlap.mLeft) out.emplace_back(overlap.mTop, r.mLeft, overlap.mBottom, overlap.mLeft);
  if (overlap.mRight < r.mRight) out.emplace_back(overlap.mTop, overlap.mRight, overlap.mBottom, r.mRight);
}

}  // namespace

int32_t FrameCalculator::Scale(int32_t x, double s) {
  // For example, 3 at scale 1.5 gives trunc(4.5 + 0.5) = 5, and 3 at 0.5 gives trunc(3.5 * 0.5) =
  // 1. Equal edges map to equal results, so frames that touch in the file also touch in the
  // output.
  if (s >= 1.0) return int32_t(std::trunc(double(float(x) * float(s)) + 0.5));
  return int32_t(std::trunc((double(x) + 0.5) * s));
}

uint32_t FrameCalculator::SetReader(KWAVFormatReader* reader) {
  mTable.clear();
  mTableBuilt = false;
  if (!reader) return kKWAVNoFormatReader;
  KWAVImage image;
  const uint32_t result = reader->GetImage(image);
  if (result != 0) return result;
  if (!image.multiFrame) return kKWAVNotMultiFrame;
  // Assigned only after all checks, so a failed call keeps the previous reader, canvas and frame
  // count.
  mReader = reader;
  mImage = image.bounds;
  mNumFrames = image.frameCount;
  return 0;
}

void FrameCalculator::SetDimensions(const GRectangle& output, const GRectangle& region) {
  mOutput = output;
  mRegion = region.IsEmpty() ? output : region;
  mTable.clear();
  mTableBuilt = false;
}

void FrameCalculator::SetFrame(uint32_t target) {
  mTarget = target;
  mTable.clear();
  mTableBuilt = false;
}

uint32_t FrameCalculator::GetFrameDimensions(uint32_t frame, GRectangle& rect) {
  if (!mReader) return kKWAVNoFormatReader;
  KWAVFrame record;
  const uint32_t result = mReader->GetFrame(frame, record);
  if (result == 0) rect = record.bounds;
  return result;
}

GRectangle FrameCalculator::ToOutput(const GRectangle& r) const {
  // Divides by the canvas size, so mImage must not be empty; both callers check that first.
  const double sx = double(mOutput.Width()) / mImage.Width(), sy = double(mOutput.Height()) / mImage.Height();
  return GRectangle(Scale(r.mTop, sy), Scale(r.mLeft, sx), Scale(r.mBottom, sy), Scale(r.mRight, sx));
}

uint32_t FrameCalculator::BuildTable() {
  if (!mReader) return kKWAVNoFormatReader;
  if (mTarget == 0xFFFFFFFF) return kKWAVNoFrameSelected;
  if (mOutput.IsEmpty() || mImage.IsEmpty()) return kKWAVEmptyRectangle;
  if (mTarget >= mNumFrames) return kKWAVDataError;
  // The region in file pixels, at least one pixel each way.
  const double sx = double(mOutput.Width()) / mImage.Width(), sy = double(mOutput.Height()) / mImage.Height();
  GRectangle region(Scale(mRegion.mTop, 1 / sy), Scale(mRegion.mLeft, 1 / sx), Scale(mRegion.mBottom, 1 / sy),
                    Scale(mRegion.mRight, 1 / sx));
  // Enlarging can collapse a small region: at scale 2 the output rows 50 to 51 both map to file
  // row 25, so bottom is raised to 26.
  if (region.mBottom <= region.mTop) region.mBottom = region.mTop + 1;
  if (region.mRight <= region.mLeft) region.mRight = region.mLeft + 1;

  // From the target back to its key frame: a frame is needed when part of it inside the
  // region is not painted over by a later frame.
  std::vector<GRectangle> uncovered{region}, next;
  std::vector<Entry> needed;
  // The decrement inside the condition lets the unsigned counter reach frame 0 and stop there:
  // target 2 visits 2, 1, 0.
  for (uint32_t f = mTarget + 1; f-- > 0;) {
    GRectangle bounds;
    uint32_t result = GetFrameDimensions(f, bounds);
    if (result != 0) return result;
    // An empty frame is exempt because it paints nothing; it is neither rejected nor added.
    if (!bounds.IsEmpty() && Intersect(bounds, mImage) != bounds) return kKWAVDataError;
    if (!bounds.IsEmpty() && std::any_of(uncovered.begin(), uncovered.end(),
                                         [&](const GRectangle& u) { return Meets(u, bounds); })) {
      needed.push_back(Entry{f, ToOutput(bounds)});
      // Subtract appends, so next has to be emptied first. Once uncovered is empty no earlier
      // frame is added, though the walk still checks the records back to the key frame.
      next.clear();
      for (const GRectangle& u : uncovered) Subtract(u, bounds, next);
      uncovered.swap(next);
    }
    if (bounds == mImage) break;  // the key frame
  }
  // Collected newest first and stored in reverse, because Build relies on ascending frame numbers
  // and frames must be painted oldest first.
  mTable.assign(needed.rbegin(), needed.rend());
  mTableBuilt = true;
  return 0;
}

uint32_t FrameCalculator::Build(uint32_t next, uint32_t& frame, GRectangle& frameRect, GRectangle& clipRect,
                                signed char& done) {
  done = 0;
  if (next > mTarget || mTarget == 0xFFFFFFFF) {
    if (mTarget == 0xFFFFFFFF) return kKWAVNoFrameSelected;
    done = 1;
    return 0;
  }
  if (!mTableBuilt) {
    // Asking for the target itself means the caller needs no earlier frame, so one record is read
    // instead of walking back.
    if (next == mTarget) {
      // Only the target is left: no table needed.
      if (!mReader) return kKWAVNoFormatReader;
      if (mOutput.IsEmpty() || mImage.IsEmpty()) return kKWAVEmptyRectangle;
      GRectangle bounds;
      const uint32_t result = GetFrameDimensions(mTarget, bounds);
      if (result != 0) return result;
      const GRectangle out = ToOutput(bounds);
      const GRectangle clipped = Intersect(out, mRegion);
      if (bounds.IsEmpty() || clipped.IsEmpty()) {
        done = 1;
        return 0;
      }
      frame = mTarget;
      frameRect = out;
      clipRect = clipped;
      return 0;
    }
    const uint32_t result = BuildTable();
    if (result != 0) return result;
  }
  // Frame numbers may have gaps: with entries 0, 2 and 5, a next of 1 returns frame 2.
  for (const Entry& e : mTable) {
    if (e.frame >= next) {
      frame = e.frame;
      frameRect = e.rect;
      clipRect = Intersect(e.rect, mRegion);
      return 0;
    }
  }
  done = 1;
  return 0;
}
