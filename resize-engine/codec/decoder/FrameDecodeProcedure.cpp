/*
 * Decodes panels one at a time as a state machine in which each Process call performs one bounded
 * Step. A partition is one panel's share of the output: NewPartition computes its rectangles,
 * SetImage supplies its views, and each screen is then unpacked, joined to its neighbours' edges,
 * optionally filtered, and zoomed or squished as the path demands. Colour screens collect until
 * the last one and render together, while extra screens render singly. Settings, errors, edge
 * bands and panel numbering live in the reference-counted shared object, through which several
 * workers keep in step.
 */
#include "FrameDecodeProcedure.h"

#include "KWAVFormatReader.h"
#include "KWAVResults.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Disjoint inputs give an inverted rectangle, for example top 20 and bottom 10 for rows 0 to 10
// and 20 to 30.
GRectangle Intersect(const GRectangle& a, const GRectangle& b) {
  return GRectangle(std::max(a.mTop, b.mTop), std::max(a.mLeft, b.mLeft), std::min(a.mBottom, b.mBottom),
                    std::min(a.mRight, b.mRight));
}

GRectangle Moved(const GRectangle& r, int32_t dy, int32_t dx) {
  return GRectangle(r.mTop + dy, r.mLeft + dx, r.mBottom + dy, r.mRight + dx);
}

// Deallocates before deleting, and deletes only objects that report NonStatic; the others just
// give up their buffers. The pointer ends as null, so releasing it again does nothing.
template <typename T>
void Release(T*& object) {
  if (object != nullptr) {
    object->Deallocate();
    if (object->NonStatic()) delete object;
  }
  object = nullptr;
}

// A rectangle that lies inside a view of width x height at the origin.
bool Inside(const GRectangle& r, uint32_t width, uint32_t height) {
  return r.mTop >= 0 && r.mLeft >= 0 && r.mBottom >= r.mTop && r.mRight >= r.mLeft &&
         uint32_t(r.mBottom) <= height && uint32_t(r.mRight) <= width;
}

}  // namespace

// The table follows the numeric order of the states, and the longest names need a buffer of 24
// bytes with the terminator.
void FrameDecodeStatesToString(uint32_t state, char* buffer) {
  static const char* const kNames[] = {"StateEvaluateColorTable", "StateGenerateColorTable", "StateGetPartition",
                                       "StateUnpackPanel", "StatePanelFilter", "StateZoom", "StateSquish",
                                       "StateRender", "StateComplete"};
  std::strcpy(buffer, state < 9 ? kNames[state] : "UNKNOWN STATE!!!");
}

// Null means that this procedure works alone and Init creates the shared object. A shared object
// passed in gets a reference of its own, which the destructor gives back.
FrameDecodeProcedure::FrameDecodeProcedure(SharedFrameDecodeProcedure* shared) : mShared(shared) {
  if (mShared) mShared->AddRef();
}

FrameDecodeProcedure::~FrameDecodeProcedure() {
  // Deallocate still calls into the shared object, so the reference can be dropped only
  // afterwards.
  Deallocate();
  if (mShared) mShared->DeleteRef();
}

DecodeState FrameDecodeProcedure::State() const {
  switch (mState.load()) {
    case StateGetPartition: return DecodePartition;
    case StateComplete: return DecodeComplete;
    default: return mState.load() > StateComplete ? DecodeComplete : DecodeProcess;
  }
}

// Progress counts whole panel screens plus the steps within the current one. With 4 screens per
// partition, 20 steps per screen, partition 2 and screen 1, the base is (1 + 4 * 2) * 20 = 180.
// The result stays below the total, even when complete.
uint32_t FrameDecodeProcedure::CurrentStep() const {
  const uint32_t total = mShared->TotalSteps();
  const uint32_t state = mState.load();
  if (state >= StateComplete) return total ? total - 1 : 0;
  if (state == StateGenerateColorTable) return total / 2;
  if (!mPanelProcedure) return 0;
  const uint32_t s = mShared->StepsPerPanelScreen(), p = mShared->PanelSteps();
  uint32_t within = 0;
  switch (state) {
    case StateEvaluateColorTable: within = p + 5; break;
    case StateGetPartition: within = 0; break;
    case StateUnpackPanel: within = 1 + mPanelProcedure->CurrentStep(); break;
    default: within = (state - 2) + p; break;
  }
  uint64_t step = (uint64_t(mScreen) + uint64_t(mShared->DecodedTotalScreens()) * mPartition) * s + within;
  // With a palette to choose, evaluation fills the first half of the range and rendering the
  // second: of 400 steps, rendering starts at 200.
  if (mShared->HasColorSelector() && !mShared->Evaluating()) step += total / 2;
  return uint32_t(std::min<uint64_t>(step, total ? total - 1 : 0));
}

// This and the next three setters write to the shared object, so Init must come first.
void FrameDecodeProcedure::SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) {
  mShared->SetScalingMethods(zoom, squish);
}

void FrameDecodeProcedure::SetColorInfo(EImageColorFormat format, uint16_t extraCount, const uint16_t* order,
                                        ImageColorTable* table) {
  mShared->SetColorInfo(format, extraCount, order, table);
}

void FrameDecodeProcedure::SetDimensions(const GRectangle& output, const GRectangle& region) {
  mShared->SetDimensions(output, region);
}

void FrameDecodeProcedure::SetFrame(uint32_t frameIndex, const KWAVFrame& frame) { mShared->SetFrame(frameIndex, frame); }

void FrameDecodeProcedure::SetImage(const ImageView& colorView, const ImageView& extraView) {
  // Views are accepted only while a partition is waiting for them; at other times the call is
  // ignored, so views cannot change in the middle of a partition.
  if (mState != StateGetPartition) return;
  mColorView = colorView;
  mExtraView = extraView;
  mState = StateUnpackPanel;
}

uint32_t FrameDecodeProcedure::Init(KWAVFormatReader* reader) {
  if (!mShared) {
    mShared = new (std::nothrow) SharedFrameDecodeProcedure(reader);
    if (!mShared) return 1;
  }
  return 0;
}

uint32_t FrameDecodeProcedure::Allocate() {
  uint32_t result = mShared->Allocate();
  if (result != 0) return result;
  // The shared object fills this procedure's members through these pointers, mEvaluate included.
  // They are matched by position, so their order must follow the declaration of Components.
  SharedFrameDecodeProcedure::Components c{&mPanelProcedure, &mEdgeFilter,       &mZoomStore,       &mSquishStore,
                                           &mZoomCopier,     &mSquishCopier,     &mColorTranslator, &mExtraTranslator,
                                           &mEvaluate};
  return mShared->AllocateComponents(c);
}

void FrameDecodeProcedure::Deallocate() {
  // Both End and the destructor come here. The panel procedure marks that components exist, so the
  // second call skips the release and mShared->Deallocate runs once per allocation.
  if (mPanelProcedure) {
    mPanelProcedure.reset();
    mEdgeFilter.reset();
    mZoomStore.Deallocate();
    mSquishStore.Deallocate();
    Release(mZoomCopier);
    Release(mSquishCopier);
    Release(mColorTranslator);
    Release(mExtraTranslator);
    mShared->Deallocate();
  }
  mState = StateComplete;
}

uint32_t FrameDecodeProcedure::Start() {
  mPreviousPartition = SharedFrameDecodeProcedure::kNone;
  uint32_t result = mShared->Start();
  if (result == 0) result = NewPartition();
  // A failure goes into the shared object too, so that other workers stop at their next Process
  // call.
  if (result != 0) mShared->SetError(result);
  return result;
}

uint32_t FrameDecodeProcedure::End() {
  Deallocate();
  return mShared->End();
}

// Decoded screens number the colour screens first, then the requested extras, whereas the panel
// stores its extras after all its own colour screens. With 3 colour screens in both and a second
// requested extra of 2, decoded screen 4 is panel screen 3 + 2 = 5.
uint16_t FrameDecodeProcedure::OriginalScreen(uint16_t screen) const {
  const uint16_t colors = mShared->DecodedColorScreens();
  if (screen < colors) return screen;
  return uint16_t(mPanelProcedure->NumColorScreens() + mShared->ExtraOrder(uint16_t(screen - colors)));
}

// Takes the next panel from the shared object and derives every rectangle its later steps use. It
// ends in one of four ways: palette generation, completion, a partition ready to go, or an error.
uint32_t FrameDecodeProcedure::NewPartition() {
  bool done = false;
  uint32_t result = mShared->NewPartition(mEvaluate, mPartition, mPreviousPartition, done);
  if (result != 0) return result;
  if (done) {
    mState = StateGenerateColorTable;
    return 0;
  }
  if (mPartition >= mShared->NumPanels()) {
    mState = StateComplete;
    return 0;
  }
  KWAVPanel record;
  if ((result = mShared->Reader()->GetPanel(mShared->FrameIndex(), mPartition, record)) != 0) return result;
  const GRectangle frame(0, 0, int32_t(mShared->FrameBoundsHeight()), int32_t(mShared->FrameBoundsWidth()));
  GRectangle p = record.bounds;
  // A panel must be non-empty and lie wholly inside the frame, since buffers and margins are
  // worked out from its bounds.
  if (p.IsEmpty() || Intersect(p, frame) != p) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  const GRectangle& region = mShared->Region();
  // p is in frame pixels, o and q in output pixels. A panel that contributes nothing to the region
  // is treated as a data error, so each partition handed out has something to render.
  const GRectangle o = mShared->OutputRect(p);
  const GRectangle q = Intersect(o, region);
  if (o.IsEmpty() || q.IsEmpty()) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  // An edge on the region's boundary has no neighbour to exchange pixels with, so it gets no
  // margin and does not move.
  mTopBorder = q.mTop == region.mTop;
  mLeftBorder = q.mLeft == region.mLeft;
  mBottomBorder = q.mBottom == region.mBottom;
  mRightBorder = q.mRight == region.mRight;

  // Pixels beyond the right and bottom edges belong to panels not yet decoded, so the rendered
  // area shifts up and left instead. When enlarging, an inner panel covering columns 64 to 128
  // keeps 56 to 128 and renders 60 to 124, which leaves 4 columns of context on both sides; the
  // next panel continues at 124.
  const int16_t scale = mShared->DecodeScale();
  int32_t move = 0, margin = 0;
  if (scale >= 1) {
    move = 4;
    margin = 8;
  } else if (mShared->PanelFiltering()) {
    move = margin = int32_t(mShared->EdgeFilterWidth());
  }
  GRectangle moved = p;
  if (margin != 0) {
    if (!mTopBorder) moved.mTop -= move;
    if (!mLeftBorder) moved.mLeft -= move;
    if (!mBottomBorder) moved.mBottom -= move;
    if (!mRightBorder) moved.mRight -= move;
  }
  mTopMargin = mTopBorder ? 0 : uint32_t(margin);
  mLeftMargin = mLeftBorder ? 0 : uint32_t(margin);
  mEdgeRect = GRectangle(p.mTop - int32_t(mTopMargin), p.mLeft - int32_t(mLeftMargin), p.mBottom, p.mRight);
  // The panel's view reserves the full margin even at a border. A panel starting at row 0 with
  // margin 8 has origin -8, so its first row is view row 8 and the rows above stay unused.
  const int32_t originTop = p.mTop - margin, originLeft = p.mLeft - margin;
  const GRectangle qq = Intersect(mShared->OutputRect(moved), region);

  mScreen = 0;
  if ((result = mPanelProcedure->Start(mPartition, OriginalScreen(0))) != 0) return result;
  mPartitionRect = Moved(qq, -region.mTop, -region.mLeft);

  const float sx = mShared->XScale(), sy = mShared->YScale();
  const auto M = SharedFrameDecodeProcedure::M;
  // The edge rectangle in pixels after the doublings: scale 1 turns columns 56 to 128 into 112 to
  // 256. Negative scales leave it unchanged, and the 64-bit shift keeps large coordinates from
  // overflowing midway.
  const GRectangle ze(int32_t(int64_t(mEdgeRect.mTop) << std::max<int16_t>(scale, 0)),
                      int32_t(int64_t(mEdgeRect.mLeft) << std::max<int16_t>(scale, 0)),
                      int32_t(int64_t(mEdgeRect.mBottom) << std::max<int16_t>(scale, 0)),
                      int32_t(int64_t(mEdgeRect.mRight) << std::max<int16_t>(scale, 0)));
  const ImageView partitionView = mPanelProcedure->PartitionView();
  // Prepares a squish that produces exactly the partition's output pixels, so rendering later
  // takes the whole view. The source is clipped to the pixels that exist; an empty source or a
  // store too small for the result is refused.
  const auto squishFrom = [&](const GRectangle& source, uint32_t width, uint32_t height) -> bool {
    mSquishSource = Intersect(source, GRectangle(0, 0, int32_t(height), int32_t(width)));
    if (qq.Width() * qq.Height() > mSquishStore.BufferSize(0) || mSquishSource.IsEmpty()) return false;
    mSquishView = ImageView(GRectangle(0, 0, int32_t(qq.Height()), int32_t(qq.Width())), &mSquishStore);
    mRenderRect = GRectangle(0, 0, int32_t(qq.Height()), int32_t(qq.Width()));
    return true;
  };
  bool fits = true;
  switch (mShared->Path()) {
    case PathOneToOne:
      // Rendering reads straight from the panel's view. With a filter width of 2, a panel at row
      // 64 renders from row 62, which is view row 0.
      mRenderRect = Moved(qq, -originTop, -originLeft);
      fits = Inside(mRenderRect, partitionView.Width(), partitionView.Height());
      break;
    case PathZoom:
    case PathZoomSquish: {
      // The zoom reads the margins as well, so that pixels near a seam are computed from both
      // panels.
      mZoomSource = GRectangle(mEdgeRect.mTop - originTop, mEdgeRect.mLeft - originLeft, p.mBottom - originTop,
                               p.mRight - originLeft);
      fits = Inside(mZoomSource, partitionView.Width(), partitionView.Height());
      if (mShared->Path() == PathZoom) {
        const GRectangle zoomed(0, 0, M(ze.mBottom, sy) - M(ze.mTop, sy), M(ze.mRight, sx) - M(ze.mLeft, sx));
        fits = fits && uint64_t(zoomed.Width()) * zoomed.Height() <= mZoomStore.BufferSize(0);
        mZoomView = ImageView(zoomed, &mZoomStore);
        // The zoomed view includes the enlarged margins; this rectangle leaves them out when
        // rendering.
        mRenderRect = GRectangle(qq.mTop - M(ze.mTop, sy), qq.mLeft - M(ze.mLeft, sx), qq.mBottom - M(ze.mTop, sy),
                                 qq.mRight - M(ze.mLeft, sx));
        fits = fits && Inside(mRenderRect, zoomed.Width(), zoomed.Height());
      } else {
        // This path doubles exactly, so the view has the size of ze, and the squish source is
        // measured from the corner of ze.
        const GRectangle zoomed(0, 0, int32_t(ze.Height()), int32_t(ze.Width()));
        fits = fits && uint64_t(zoomed.Width()) * zoomed.Height() <= mZoomStore.BufferSize(0);
        mZoomView = ImageView(zoomed, &mZoomStore);
        const GRectangle source(M(qq.mTop, 1 / sy) - ze.mTop, M(qq.mLeft, 1 / sx) - ze.mLeft,
                                M(qq.mBottom, 1 / sy) - ze.mTop, M(qq.mRight, 1 / sx) - ze.mLeft);
        fits = fits && squishFrom(source, zoomed.Width(), zoomed.Height());
      }
      break;
    }
    case PathSquish: {
      // The panel may not be able to drop as many levels as the scale asks for, and the squish
      // makes up the rest. With scale -3 and a permitted -2, e is -2 and shift is 1, so
      // coordinates at scale -3 double to match the panel's pixels.
      const int16_t e = std::max<int16_t>(scale, mPanelProcedure->PermittedSubscale());
      const int shift = e - scale;
      const auto atPanelScale = [e](int32_t x) {
        if (e >= 0) return int32_t(int64_t(x) << e);
        // Rounds to the nearest pixel: with e at -2, 5 becomes (5 + 2) >> 2 = 1 and 6 becomes 2.
        return int32_t((int64_t(x) + (int64_t(1) << (-e - 1))) >> -e);
      };
      const int32_t a = M(qq.mTop, 1 / sy) << shift, b = M(qq.mLeft, 1 / sx) << shift;
      const int32_t c = M(qq.mBottom, 1 / sy) << shift, d = M(qq.mRight, 1 / sx) << shift;
      const int32_t ot = atPanelScale(originTop), ol = atPanelScale(originLeft);
      fits = squishFrom(GRectangle(a - ot, b - ol, c - ot, d - ol), partitionView.Width(), partitionView.Height());
      break;
    }
  }
  if (!fits) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  // An evaluation pass over several panels writes no output, so it skips the request for views. A
  // single panel asks for them even then.
  mState = mEvaluate && mShared->NumPanels() >= 2 ? StateUnpackPanel : StateGetPartition;
  return 0;
}

uint32_t FrameDecodeProcedure::NewScreen(uint16_t screen) {
  mScreen = screen;
  // Past the last screen the partition is finished, and NewPartition resets mScreen to 0.
  if (screen >= mShared->DecodedTotalScreens()) return NewPartition();
  const uint32_t result = mPanelProcedure->Start(mPartition, OriginalScreen(screen));
  if (result != 0) return result;
  mState = StateUnpackPanel;
  return 0;
}

void FrameDecodeProcedure::NextScreenOrRender() {
  const uint16_t colors = mShared->DecodedColorScreens();
  // The colour translator needs all colour screens at once. With three, screens 0 and 1 lead to
  // the next screen and screen 2 to rendering; an extra screen 3 renders directly.
  if (colors >= 2 && mScreen + 1 < colors) {
    const uint32_t result = NewScreen(uint16_t(mScreen + 1));
    // There is no return value here, so the failure is recorded and the next Process call returns
    // it.
    if (result != 0) mShared->SetError(result);
    return;
  }
  // Only colours feed the palette. Step moves to a new partition after evaluating, so extra
  // screens are not decoded in that pass.
  mState = mScreen < colors && mShared->Evaluating() ? StateEvaluateColorTable : StateRender;
}

uint32_t FrameDecodeProcedure::AfterUnpack() {
  // The filter works across seams, so it runs after the neighbours' margins have been copied in
  // and before scaling.
  if (mShared->PanelFiltering()) {
    mState = StatePanelFilter;
    return 0;
  }
  switch (mShared->Path()) {
    case PathOneToOne: NextScreenOrRender(); break;
    case PathSquish: mState = StateSquish; break;
    default: mState = StateZoom; break;
  }
  return 0;
}

// Passes edge pixels between neighbouring panels through two shared bands. It waits for the
// previous partition's edges of the same screen and signals its own once they are stored, which
// keeps the exchange in partition order whichever worker holds a panel.
uint32_t FrameDecodeProcedure::SetupPartitionEdges() {
  const uint16_t screen = mScreen;
  uint32_t result = mShared->WaitForPartitionEdge(mPreviousPartition, screen);
  if (result != 0) return result;
  PartitionImageMaster& master = mShared->PartitionMaster();
  master.SetupPartition(mEdgeRect, screen);
  if (!(mTopBorder && mLeftBorder && mRightBorder && mBottomBorder)) {
    const int32_t m = int32_t(mShared->Margin());
    const ImageView view = mPanelProcedure->PartitionView();
    const int32_t w = int32_t(view.Width()), h = int32_t(view.Height());
    const ImageView hBand(master.HorizontalBand(screen), 1, &screen);
    const ImageView vBand(master.VerticalBand(screen), 1, &screen);
    // At a border the reserved margin holds no picture, so copying starts behind it: with m = 8
    // and a view 72 wide, columns 8 to 72 instead of 0 to 72.
    const int32_t firstColumn = mLeftBorder ? m : 0, firstRow = mTopBorder ? m : 0;
    // The top and left margins must be read before the right and bottom edges are stored, because
    // both use the same bands. The stored strips include the margins just read, so corner pixels
    // reach the diagonal neighbour too.
    if (!mTopBorder && result == 0) result = view.SubView(GRectangle(0, firstColumn, m, w)).Copy(hBand);
    if (!mLeftBorder && result == 0) result = view.SubView(GRectangle(firstRow, 0, h, m)).Copy(vBand);
    if (!mRightBorder && result == 0) result = vBand.Copy(view.SubView(GRectangle(firstRow, w - m, h, w)));
    if (!mBottomBorder && result == 0) result = hBand.Copy(view.SubView(GRectangle(h - m, firstColumn, h, w)));
    if (result != 0) return result;
  }
  mShared->SignalPartitionEdge(mPartition, screen);
  return 0;
}

// Smooths only the left and top seams; the right and bottom ones fall to the later panels, which
// receive both sides of them.
uint32_t FrameDecodeProcedure::FilterPanel() {
  const uint32_t f = mShared->EdgeFilterWidth();
  const ImageView view = mPanelProcedure->PartitionView();
  const int bits = view.Storage()->ComponentSize();
  // A negative component size means signed samples: -16 gives -32767 to 32767, while 8 gives 0 to
  // 255.
  if (bits < 0) {
    const int32_t limit = int32_t((int64_t(1) << (-bits - 1)) - 1);
    mEdgeFilter->SetValueRange(-limit, limit);
  } else {
    mEdgeFilter->SetValueRange(0, int32_t((int64_t(1) << bits) - 1));
  }
  const int32_t sample = int32_t(view.Increment());
  const int32_t row = int32_t(view.RowStep());
  // The pass starts two columns before the seam and runs down it, stepping by sample across and by
  // row along. A border has margin 0 and is skipped. The top seam below swaps the two steps.
  if (mLeftMargin >= f && view.Width() >= mLeftMargin + 2) {
    (*mEdgeFilter)(view.PixelAddress(0, view.mLeft + int32_t(mLeftMargin) - 2, view.mTop), sample, row, view.Height());
  }
  if (mTopMargin >= f && view.Height() >= mTopMargin + 2) {
    (*mEdgeFilter)(view.PixelAddress(0, view.mLeft, view.mTop + int32_t(mTopMargin) - 2), row, sample, view.Width());
  }
  return 0;
}

// Selects the buffer the path's last step wrote and cuts it down to the partition. Extra screens
// occupy plane 0 alone, whereas colour screens keep a plane each.
ImageView FrameDecodeProcedure::RenderInView() const {
  const bool color = mScreen < mShared->DecodedColorScreens();
  ImageView source;
  switch (mShared->Path()) {
    case PathOneToOne:
      source = color ? mPanelProcedure->ColorPartitionView() : mPanelProcedure->PartitionView();
      break;
    case PathZoom: source = mZoomView; break;
    default: source = mSquishView; break;
  }
  if (!color) source = source.ComponentView(0, 0);
  return source.SubView(mRenderRect);
}

uint32_t FrameDecodeProcedure::Render() {
  const uint16_t colors = mShared->DecodedColorScreens();
  uint32_t result = 0;
  if (mScreen >= colors) {
    // Extras fill the caller's planes in requested order: with 3 colour screens, decoded screen 4
    // goes to plane 1.
    const unsigned short component = uint16_t(mScreen - colors);
    result = (*mExtraTranslator)(RenderInView(), ImageView(mExtraView, 1, &component));
  } else if (ImageDitherMaster* dither = mShared->DitherMaster()) {
    // The dither master is shared and is pointed at this worker's translator, so dithered
    // partitions render strictly one after another.
    if ((result = mShared->WaitForRender(mPreviousPartition)) != 0) return result;
    dither->mColorTranslator = mColorTranslator;
    dither->SetupNextPartition(mPartitionRect);
    result = (*mColorTranslator)(RenderInView(), mColorView);
    // Signalled before the result is checked, so a failed render does not leave the next partition
    // waiting.
    mShared->SignalRender(mPartition);
  } else {
    result = (*mColorTranslator)(RenderInView(), mColorView);
  }
  if (result != 0) return result;
  mShared->UnionUpdateRect(mPartitionRect);
  return NewScreen(uint16_t(mScreen + 1));
}

uint32_t FrameDecodeProcedure::Step() {
  uint32_t result = 0;
  switch (mState.load()) {
    case StateEvaluateColorTable:
      if ((result = mShared->EvaluateColorTable(RenderInView())) == 0) result = NewPartition();
      return result;
    case StateGenerateColorTable:
      if ((result = mShared->GenerateColorTable()) != 0) return result;
      // The translator needs the new palette before the second pass. Clearing mEvaluate makes
      // NewPartition ask for output views from then on.
      if ((result = mShared->SetColorTables(mColorTranslator, mPanelProcedure->FrameColorTable())) != 0) return result;
      mEvaluate = false;
      return NewPartition();
    case StateUnpackPanel:
      // Unpacking takes many calls: each does one piece of the panel and stays in this state until
      // the panel procedure has finished.
      if (mPanelProcedure->State() == PStateProcess) return mPanelProcedure->Process();
      if ((result = mPanelProcedure->End()) != 0) return result;
      // These are the same conditions under which NewPartition sets a margin; without one there
      // are no edges to exchange.
      if (mShared->DecodeScale() >= 1 || mShared->PanelFiltering()) {
        if ((result = SetupPartitionEdges()) != 0) return result;
      }
      return AfterUnpack();
    case StatePanelFilter:
      if ((result = FilterPanel()) != 0) return result;
      switch (mShared->Path()) {
        case PathOneToOne: NextScreenOrRender(); break;
        case PathSquish: mState = StateSquish; break;
        default: mState = StateZoom; break;
      }
      return 0;
    case StateZoom: {
      const bool color = mScreen < mShared->DecodedColorScreens();
      // A direct zoom keeps each colour screen in its own plane for the translator. When a squish
      // follows, plane 0 serves every screen, because the squish consumes it before the next
      // screen is zoomed.
      const unsigned short plane = mShared->Path() == PathZoom && color ? mScreen : 0;
      result = (*mZoomCopier)(mPanelProcedure->PartitionView().SubView(mZoomSource), ImageView(mZoomView, 1, &plane));
      if (result != 0) return result;
      if (mShared->Path() == PathZoom)
        NextScreenOrRender();
      else
        mState = StateSquish;
      return 0;
    }
    case StateSquish: {
      const bool color = mScreen < mShared->DecodedColorScreens();
      const unsigned short plane = color ? mScreen : 0;
      const ImageView from =
          mShared->Path() == PathSquish ? mPanelProcedure->PartitionView() : mZoomView.ComponentView(0, 0);
      result = (*mSquishCopier)(from.SubView(mSquishSource), ImageView(mSquishView, 1, &plane));
      if (result != 0) return result;
      NextScreenOrRender();
      return 0;
    }
    case StateRender:
      return Render();
    // Waiting for views and being complete involve no work, so repeated calls change nothing.
    default:
      return 0;
  }
}

uint32_t FrameDecodeProcedure::Process() {
  // An error recorded by any procedure that shares this object stops this one before its next
  // step, and the same code is returned on every later call.
  const uint32_t recorded = mShared->Error();
  if (recorded != 0) return recorded;
  const uint32_t result = Step();
  mShared->SetError(result);
  return result;
}
