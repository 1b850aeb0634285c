/*
 * Implements decompression and file queries over a reader and a decoder. Input is set whole or
 * appended, and GetFileInfo stores the frame count and multi-frame flag that the frame checks and
 * StartDecompress rely on. Decompress then drives Step, a state machine: 0 finds the next frame to
 * compose, 1 starts it, 2 builds the caller's views, 3 decodes, 4 and 5 copy the composed picture
 * out unscaled or scaled. Single-frame files enter at 2 and decode straight into the caller's
 * memory; multi-frame files enter at 0 and go through mFrameCache.
 */
#include "DecodeInstance.h"

#include "CurveCalculator.h"
#include "KWAVResults.h"
#include "ScaleImageCopierFactory.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/StaticDataBuffer.h>

#include <algorithm>
#include <new>

namespace {

// Logs the code with the line of the failing check, since __LINE__ is expanded where Fail is
// called. Results from the engine go through Mapped and are not logged here.
int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}

int32_t Mapped(uint32_t result) { return CoreToAPIError(int(result)); }

// Goes from x, y, width, height to top, left, bottom, right: x 10, y 20, 300 by 40 becomes (20,
// 10, 60, 310).
GRectangle FromPublic(const STRectangle& r) {
  return GRectangle(r.y, r.x, int32_t(int64_t(r.y) + r.height), int32_t(int64_t(r.x) + r.width));
}

STRectangle ToPublic(const GRectangle& r) { return STRectangle{r.mLeft, r.mTop, r.Width(), r.Height()}; }

GRectangle Moved(const GRectangle& r, int32_t dy, int32_t dx) {
  return GRectangle(r.mTop + dy, r.mLeft + dx, r.mBottom + dy, r.mRight + dx);
}

bool Indexed(EImageColorFormat f) { return f == ColorRGB_Index || f == ColorRGB_Index_Dither; }

// The public format of a stored colour space's engine format, or -1.
int32_t PublicFormatOf(EImageColorFormat format) {
  switch (format) {
    case ColorNone_8: return 17;
    case ColorGray_8: return 14;
    case ColorGray_12: return 15;
    case ColorGray_16: return 21;
    case ColorRGB_Index: return 12;
    case ColorRGB_8: return 0;
    case ColorCMYK_8: return 16;
    case ColorLab_8: return 18;
    case ColorRGB_16: return 19;
    case ColorCMYK_16: return 20;
    case ColorLab_16: return 22;
    default: return -1;
  }
}

}  // namespace

// The decoder was started on mReader, so it is ended while the other members still exist.
DecodeInstance::~DecodeInstance() { mDecoder.End(); }

// ---- Input -----------------------------------------------------------------------------

int32_t DecodeInstance::Parse(STSetInputBufferStruct& record, uint32_t parsed) {
  // Running out of data is normal while input is still arriving, so it is not passed on as an
  // error.
  if (parsed != 0 && parsed != kKWAVNotEnoughData) return Mapped(parsed);
  const uint32_t header = mReader.HeaderSize();
  record.HeaderSize = header;
  if (!mReader.HeaderComplete()) {
    record.InputState = header != 0 ? 1 : 0;
  } else {
    // With a header of 200 bytes and a total of 5000, 3000 bytes present give state 2 and 5000
    // give state 3. A total still unknown (0) keeps the state at 1.
    const uint32_t total = mReader.TotalSize(), present = mReader.ActualSize();
    if (total == 0 || present < header) record.InputState = 1;
    else if (total <= present) record.InputState = 3;
    else record.InputState = 2;
  }
  return 0;
}

int32_t DecodeInstance::SetInputBuffer(STSetInputBufferStruct& record) {
  if (record.Bytes == nullptr) return Fail(kSTNullArgument, __LINE__);
  // A decode that reads the old input ends before the input goes.
  mDecoder.EndFrame();
  mStarted = false;
  if (!mDecoder.Started()) mDecoder.Start(&mReader);
  // The buffer wraps the caller's bytes, which have to stay valid for as long as this input is in
  // use.
  std::unique_ptr<StaticDataBuffer> input(
      new (std::nothrow) StaticDataBuffer(const_cast<void*>(record.Bytes), record.Length, record.Length));
  if (!input) return Fail(kSTOutOfMemory, __LINE__);
  // The reader moves to the new buffer before the assignment below frees the old one, so it is not
  // left pointing at freed memory.
  const uint32_t parsed = mReader.SetBuffer(input.get());
  mInput = std::move(input);
  // Frames composed from the old input must not be carried into a decode of the new one.
  mNextFrame = 0;
  mFrameCache.Reset();
  return Parse(record, parsed);
}

// Installs an empty, growing buffer for AppendInputBuffer to fill, ending any decode that used the
// old input.
int32_t DecodeInstance::ResetInputBuffer() {
  mDecoder.EndFrame();
  mStarted = false;
  if (!mDecoder.Started()) mDecoder.Start(&mReader);
  std::unique_ptr<DynamicDataBuffer> input(new (std::nothrow) DynamicDataBuffer());
  if (!input) return Fail(kSTOutOfMemory, __LINE__);
  const uint32_t parsed = mReader.SetBuffer(input.get());
  mInput = std::move(input);
  mNextFrame = 0;
  mFrameCache.Reset();
  // An empty buffer cannot hold a header, so the shortage of data is expected here.
  return parsed == 0 || parsed == kKWAVNotEnoughData ? 0 : Mapped(parsed);
}

int32_t DecodeInstance::AppendInputBuffer(STSetInputBufferStruct& record) {
  if (record.Bytes == nullptr) return Fail(kSTNullArgument, __LINE__);
  // An unlimited capacity marks the growing buffer from ResetInputBuffer; the caller's own memory
  // set by SetInputBuffer cannot be appended to.
  if (!mInput || mInput->Capacity() != DynamicDataBuffer::kUnlimited) return Fail(kSTHeaderIncomplete, __LINE__);
  if (!mDecoder.Started()) mDecoder.Start(&mReader);
  // Unlike setting or resetting the input, appending does not end a decode in progress, so data
  // can arrive between Decompress calls.
  return Parse(record, mReader.Append(mInput.get(), record.Bytes, record.Length));
}

// ---- Queries ---------------------------------------------------------------------------

int32_t DecodeInstance::CheckFrame(uint32_t frame) const {
  if (!const_cast<KWAVFormatReader&>(mReader).HeaderComplete()) return Fail(kSTHeaderIncomplete, __LINE__);
  if (frame >= mNumFrames) return Fail(kSTIndexOutOfRange, __LINE__);
  return 0;
}

// Differs from CheckFrame in also accepting kFileLevel, which selects the user data of the file as
// a whole.
int32_t DecodeInstance::CheckUserFrame(uint32_t frame) const {
  if (!const_cast<KWAVFormatReader&>(mReader).HeaderComplete()) return Fail(kSTHeaderIncomplete, __LINE__);
  if (frame != KWAVFormatReader::kFileLevel && frame >= mNumFrames) return Fail(kSTIndexOutOfRange, __LINE__);
  return 0;
}

int32_t DecodeInstance::GetFileInfo(STGetFileInfoStruct& record) {
  if (!mReader.HeaderComplete()) return Fail(kSTHeaderIncomplete, __LINE__);
  KWAVImage image;
  uint32_t result = mReader.GetImage(image);
  if (result != 0) return Mapped(result);
  uint32_t userData = 0;
  if ((result = mReader.GetNumUserDataTags(KWAVFormatReader::kFileLevel, userData)) != 0) return Mapped(result);
  record.NumFrames = image.frameCount;
  record.NumColorTables = mReader.NumColorTables();
  record.MultiFrame = image.multiFrame ? 1 : 0;
  record.FileValue = image.imageValue;
  record.NumUserData = userData;
  // Kept for later calls: frame numbers are checked against mNumFrames, and mMultiFrame chooses
  // the decoding path.
  mNumFrames = image.frameCount;
  mMultiFrame = image.multiFrame != 0;
  return 0;
}

int32_t DecodeInstance::GetFrameInfo(STGetFrameInfoStruct& record) {
  int32_t checked = CheckFrame(record.Frame);
  if (checked != 0) return checked;
  KWAVFrame frame;
  uint32_t result = mReader.GetFrame(record.Frame, frame);
  if (result != 0) return Mapped(result);
  frame.colorSpace.labels = nullptr;
  const int32_t format = PublicFormatOf(KWAVColorSpace::ColorSpaceToFormat(frame.colorSpace.colorSpaceCode));
  if (format < 0 || frame.colorSpace.colorSpaceCode >= kNumColorSpaceCodes) return Fail(kSTColorFormat, __LINE__);
  GRectangle bounds = frame.bounds;
  uint32_t userData = 0;
  if ((result = mReader.GetNumUserDataTags(record.Frame, userData)) != 0) return Mapped(result);
  // In a multi-frame file, whichever frame is asked for, the bounds reported are those of frame 0.
  if (mMultiFrame) {
    KWAVFrame first;
    if ((result = mReader.GetFrame(0, first)) != 0) return Mapped(result);
    first.colorSpace.labels = nullptr;
    bounds = first.bounds;
  }
  GRectangle showable;
  // Without a curve showable stays empty. With one, the picture at its own size serves as display
  // and region, and the calculator returns the part worth showing.
  if (mReader.HasCurve() && !bounds.IsEmpty()) {
    CurveCalculator calculator;
    if ((result = calculator.SetReader(&mReader)) != 0) return Mapped(result);
    calculator.mDisplay = GRectangle(0, 0, int32_t(bounds.Height()), int32_t(bounds.Width()));
    calculator.mRegion = calculator.mDisplay;
    calculator.mFrame = record.Frame;
    GRectangle display;
    if ((result = calculator.BestDimensions(display, showable)) != 0) return Mapped(result);
  }
  record.Bounds = ToPublic(bounds);
  record.Showable = ToPublic(showable);
  record.PixelFormat = uint32_t(format);
  record.GenericCount = frame.colorSpace.labelCount;
  record.ColorTableIndex = frame.colorTableIndex;
  record.FrameValue = frame.frameValue;
  record.NumUserData = userData;
  return 0;
}

int32_t DecodeInstance::GetColorTableSize(STGetColorTableSizeStruct& record) {
  // Zeroed first, so a failed call reports no colours.
  record.NumColors = 0;
  if (!mReader.HeaderComplete()) return Fail(kSTHeaderIncomplete, __LINE__);
  if (record.Index >= mReader.NumColorTables()) return Fail(kSTIndexOutOfRange, __LINE__);
  ImageColorTable table;
  const uint32_t result = mReader.GetColorTable(record.Index, table);
  if (result != 0) return Mapped(result);
  record.NumColors = table.mNumColors;
  return 0;
}

int32_t DecodeInstance::GetStoredColorTable(STGetStoredColorTableStruct& record) {
  if (!mReader.HeaderComplete()) return Fail(kSTHeaderIncomplete, __LINE__);
  if (record.Index >= mReader.NumColorTables()) return Fail(kSTIndexOutOfRange, __LINE__);
  ImageColorTable table;
  const uint32_t result = mReader.GetColorTable(record.Index, table);
  if (result != 0) return Mapped(result);
  const int32_t converted = ConvertFromColorTable(table, record.Destination, record.Kind);
  if (converted != 0) return converted;
  record.IndexValue = table.mIndexValue;
  return 0;
}

int32_t DecodeInstance::GetLabelLengths(const STGetLabelLengthsStruct& record) {
  const int32_t checked = CheckFrame(record.Frame);
  if (checked != 0) return checked;
  KWAVFrame frame;
  const uint32_t result = mReader.GetFrame(record.Frame, frame);
  if (result != 0) return Mapped(result);
  // A null array is accepted only when the frame has no labels to measure.
  if (frame.colorSpace.labelCount != 0 && record.Lengths == nullptr) return Fail(kSTNullArgument, __LINE__);
  frame.colorSpace.GetGenericLabelLengths(record.Lengths);
  frame.colorSpace.labels = nullptr;
  return 0;
}

int32_t DecodeInstance::GetLabels(const STGetLabelsStruct& record) {
  const int32_t checked = CheckFrame(record.Frame);
  if (checked != 0) return checked;
  KWAVFrame frame;
  uint32_t result = mReader.GetFrame(record.Frame, frame);
  if (result != 0) return Mapped(result);
  const KWAVColorSpace& space = frame.colorSpace;
  const uint64_t total = space.TotalLabelLength();
  // A destination may be null for a label of length 0, but not for one that has bytes to deliver.
  bool missing = space.labelCount != 0 && record.Destinations == nullptr;
  for (uint32_t j = 0; !missing && j < space.labelCount; ++j)
    missing = space.labelLengths[j] != 0 && record.Destinations[j] == nullptr;
  // The labels are fetched back to back into one block and then dealt out by length: lengths 5, 0
  // and 7 make a block of 12, read as 5 bytes, nothing, and 7 bytes.
  StaticDataBuffer all;
  if (!missing && total > 0) {
    if (total > UINT32_MAX || all.Allocate(uint32_t(total)) != 0) {
      frame.colorSpace.labels = nullptr;
      return Fail(kSTOutOfMemory, __LINE__);
    }
    result = space.GetGenericLabels(&all);
  }
  // Once GetFrame has succeeded, the pointer is cleared on each path before the local frame is
  // destroyed, but not before the labels have been fetched.
  frame.colorSpace.labels = nullptr;
  if (missing) return Fail(kSTNullArgument, __LINE__);
  if (result != 0) return Mapped(result);
  // Fetching moved the position to the end of the block; reading has to start at the front again.
  all.Rewind();
  for (uint32_t j = 0; j < space.labelCount; ++j) {
    uint32_t count = space.labelLengths[j];
    if (count != 0 && all.Read(record.Destinations[j], count) != 0) return Fail(kSTBufferOrData, __LINE__);
  }
  return 0;
}

int32_t DecodeInstance::GetUserIDCount(STGetUserIDCountStruct& record) {
  record.Count = 0;
  const int32_t checked = CheckUserFrame(record.Frame);
  if (checked != 0) return checked;
  return Mapped(mReader.GetNumUserDataTagsByID(record.Frame, record.ID, record.Count));
}

int32_t DecodeInstance::GetUserIDList(const STGetUserIDListStruct& record) {
  if (record.Indices == nullptr) return Fail(kSTNullArgument, __LINE__);
  const int32_t checked = CheckUserFrame(record.Frame);
  if (checked != 0) return checked;
  return Mapped(mReader.GetUserDataIndexListByID(record.Frame, record.ID, record.Indices));
}

int32_t DecodeInstance::GetUserInfo(STGetUserInfoStruct& record) {
  const int32_t checked = CheckUserFrame(record.Frame);
  if (checked != 0) return checked;
  return Mapped(mReader.GetUserInfo(record.Frame, record.Index, record.ID, record.Length));
}

int32_t DecodeInstance::GetUserData(const STGetUserDataStruct& record) {
  const int32_t checked = CheckUserFrame(record.Frame);
  if (checked != 0) return checked;
  uint32_t id = 0, length = 0;
  uint32_t result = mReader.GetUserInfo(record.Frame, record.Index, id, length);
  if (result != 0) return Mapped(result);
  // An empty item succeeds even with a null destination.
  if (length == 0) return 0;
  if (record.Destination == nullptr) return Fail(kSTNullArgument, __LINE__);
  // Wraps the caller's memory with a capacity of length bytes and none filled. The destination has
  // to hold at least the length that GetUserInfo reports.
  StaticDataBuffer destination(record.Destination, length, 0);
  return Mapped(mReader.GetUserData(record.Frame, record.Index, destination));
}

int32_t DecodeInstance::GetVisuallyLosslessLength(STVisuallyLosslessStruct& record) {
  record.Length = 0;
  const int32_t checked = CheckFrame(record.Frame);
  if (checked != 0) return checked;
  // A file without a curve is no error: the length stays 0.
  if (!mReader.HasCurve()) return 0;
  if (record.DisplayWidth < 1 || record.DisplayHeight < 1) return Fail(kSTBadOutputSize, __LINE__);
  CurveCalculator calculator;
  uint32_t result = calculator.SetReader(&mReader);
  if (result != 0) return Mapped(result);
  calculator.mDisplay = GRectangle(0, 0, record.DisplayHeight, record.DisplayWidth);
  calculator.mRegion = calculator.mDisplay;
  calculator.mFrame = record.Frame;
  return Mapped(calculator.BestLength(record.Length));
}

// ---- Decompressing ---------------------------------------------------------------------

int32_t DecodeInstance::ComputeBestSize() {
  CurveCalculator calculator;
  uint32_t result = calculator.SetReader(&mReader);
  if (result != 0) return Mapped(result);
  calculator.mDisplay = mOutput;
  calculator.mRegion = mRegion;
  calculator.mFrame = mFrame;
  if ((result = calculator.BestDimensions(mDecodeRect, mDecodeRegion)) != 0) return Mapped(result);
  // Centres the smaller picture in the region: a region 1000 wide with 800 decoded gives an offset
  // of 100. The min keeps the difference from going below zero, so a decode wider than the region
  // gets offset 0.
  mHorizontalOffset = (mRegion.Width() - std::min(mRegion.Width(), mDecodeRegion.Width())) / 2;
  mVerticalOffset = (mRegion.Height() - std::min(mRegion.Height(), mDecodeRegion.Height())) / 2;
  return 0;
}

int32_t DecodeInstance::SetOutputParameters(const GRectangle& rect, const GRectangle& region) {
  // Only the first scaling method follows the caller's choice; the second is fixed.
  mDecoder.SetScalingMethods(mFirstMethod, BicubicScaler);
  uint32_t result = mDecoder.SetOutputColorFormat(mFormat.mFormat, mGenericCount, mGenericIndices.data(),
                                                  mOutputTable.mNumColors ? &mOutputTable : nullptr);
  if (result != 0) return Mapped(result);
  GRectangle decodeRect = rect, decodeRegion = region;
  // Multi-frame files skip this because their frames are composed in the cache at the requested
  // size; Step works out the best size once all are in.
  if (mBestSize && !mMultiFrame) {
    const int32_t best = ComputeBestSize();
    if (best != 0) return best;
    decodeRect = mDecodeRect;
    decodeRegion = mDecodeRegion;
  }
  // Both rectangles move by the corner of decodeRect, so the output starts at (0, 0) and the
  // region keeps its place in it: a rectangle at top 10, left 20 with a region at 15, 30 gives a
  // region at 5, 10.
  result = mDecoder.SetOutputDimensions(Moved(decodeRect, -decodeRect.mTop, -decodeRect.mLeft),
                                        Moved(decodeRegion, -decodeRect.mTop, -decodeRect.mLeft));
  return Mapped(result);
}

// All arguments are checked before any state changes, so a call refused by these checks leaves the
// earlier decode running.
int32_t DecodeInstance::StartDecompress(STStartDecompressStruct& record) {
  if (!mReader.HeaderComplete()) return Fail(kSTHeaderIncomplete, __LINE__);
  if (record.Frame >= mNumFrames) return Fail(kSTIndexOutOfRange, __LINE__);
  if (record.GenericCount > 0 && record.GenericIndices == nullptr) return Fail(kSTNullArgument, __LINE__);
  if (record.OutputWidth < 1 || record.OutputHeight < 1 || record.OutputWidth > 0x7FFFFFFF ||
      record.OutputHeight > 0x7FFFFFFF)
    return Fail(kSTBadOutputSize, __LINE__);
  const GRectangle output(0, 0, int32_t(record.OutputHeight), int32_t(record.OutputWidth));
  GRectangle region = FromPublic(record.Region);
  // An empty region stands for the whole output.
  if (region.IsEmpty()) region = output;
  // Right and bottom are checked on the record's own numbers in 64 bits, because region has
  // already been narrowed to 32 bits.
  if (region.mLeft < 0 || region.mTop < 0 || int64_t(record.Region.x) + record.Region.width > record.OutputWidth ||
      int64_t(record.Region.y) + record.Region.height > record.OutputHeight)
    return Fail(kSTRegionOutside, __LINE__);
  EScaleCopierType first;
  switch (record.Scaling) {
    case 0: first = ReductionScaler; break;
    case 15: first = FractalScalerWithPenalty; break;
    case 16: first = IntegerBicubicScaler; break;
    case 32: first = ZozedScaler; break;
    default: return Fail(kSTScalingChoice, __LINE__);
  }
  STConvertedFormat format;
  if (ConvertColorFormat(record.PixelFormat, format) != 0) return Fail(kSTColorFormat, __LINE__);
  if (uint32_t(format.mColorComponents) + record.GenericCount >= kMaxImageComponents ||
      !CallerViews::GenericLayoutSupported(format, record.GenericCount))
    return Fail(kSTColorFormat, __LINE__);
  if (Indexed(format.mFormat)) {
    // Only the low 16 bits count, so 0x10000 colours are refused as none.
    if ((record.ColorTable.NumColors & 0xFFFF) == 0) return Fail(kSTColorTable, __LINE__);
    if (record.ColorTable.pColorTable == nullptr) return Fail(kSTNullArgument, __LINE__);
  }
  // Multi-frame pictures are composed in the cache and copied out whole, so there are no bands to
  // hand over.
  if (mMultiFrame && record.BandOutput == 1) return Fail(kSTBandsMultiFrame, __LINE__);

  // Everything checked: the new decode replaces the one before.
  mDecoder.EndFrame();
  // Stays false until the setup below has succeeded; if a step fails, Decompress answers
  // kSTNotStarted.
  mStarted = false;
  mOutput = output;
  mRegion = region;
  mBestSize = record.Progressive == 0 && mReader.HasCurve();
  mFirstMethod = first;
  mBandOutput = record.BandOutput == 1;
  mFormat = format;
  mGenericCount = record.GenericCount;
  mGenericIndices.assign(record.GenericCount, 0);
  // Copied and narrowed to 16 bits, so the caller's index array is not needed after this call.
  for (uint16_t j = 0; j < record.GenericCount; ++j) mGenericIndices[j] = uint16_t(record.GenericIndices[j]);
  mOutputTable.Deallocate();
  mOutputTable.mNumColors = 0;
  mTableMemory = nullptr;
  if (Indexed(format.mFormat)) {
    const int32_t converted = ConvertToColorTable(record.ColorTable, &mOutputTable);
    if (converted != 0) return converted;
    // The address is kept because HandPaletteBack writes the final colours there; the caller's
    // table has to stay valid until the decode is done.
    mTableMemory = record.ColorTable.pColorTable;
    mTableKind = record.ColorTable.Kind;
  }
  mFrame = record.Frame;
  // Full-size defaults; ComputeBestSize replaces them when the best size applies.
  mHorizontalOffset = mVerticalOffset = 0;
  mDecodeRect = mOutput;
  mDecodeRegion = mRegion;
  mBand = GRectangle();
  mDone = GRectangle();
  uint32_t result = 0;
  if (mMultiFrame) {
    if ((result = mCalculator.SetReader(&mReader)) != 0) return Mapped(result);
    mCalculator.SetDimensions(mOutput, mRegion);
    mCalculator.SetFrame(mFrame);
    // Frames already composed are reused if region size, format and generic count still match and
    // the wanted frame lies ahead. After frame 4 was shown mNextFrame is 5: asking for frame 7
    // goes on from 5, while asking for frame 2, or for 4 again, starts over at 0.
    if (mNextFrame == 0 || !mFrameCache.Allocated() || mFrameCache.Rect().Width() != mRegion.Width() ||
        mFrameCache.Rect().Height() != mRegion.Height() || mFrameCache.Format() != mFormat.mFormat ||
        mFrameCache.GenericCount() != mGenericCount || mFrame < mNextFrame) {
      mNextFrame = 0;
      mFrameCache.Reset();
      mFrameCache.SetColorFormat(mFormat.mFormat, mGenericCount);
      mFrameCache.SetDimension(mRegion);
      if ((result = mFrameCache.Allocate()) != 0) return Mapped(result);
    }
    mState = 0;
  } else {
    mNextFrame = mFrame;
    const int32_t set = SetOutputParameters(mOutput, mRegion);
    if (set != 0) return set;
    if ((result = mDecoder.StartFrame(mFrame, mBand)) != 0) return Mapped(result);
    mState = 2;
  }
  mStarted = true;
  if (mBandOutput) {
    // mBand counts from the decoded area, so the centring offsets are added to place it in the
    // caller's region.
    record.FirstBand = ToPublic(Moved(mBand, int32_t(mVerticalOffset), int32_t(mHorizontalOffset)));
    // The largest partition lets the caller allocate one buffer that fits each band.
    const GRectangle largest = mDecoder.MaxPartition();
    record.MaxBandWidth = largest.Width();
    record.MaxBandHeight = largest.Height();
  } else {
    record.FirstBand = STRectangle{0, 0, mRegion.Width(), mRegion.Height()};
    record.MaxBandWidth = mRegion.Width();
    record.MaxBandHeight = mRegion.Height();
  }
  mFrameFinished = false;
  return 0;
}

// Narrows a view to the decoded area in the middle of the region. Offsets of 50 down and 100
// across with an 800 by 600 decode select rows 50 to 650 and columns 100 to 900; the border around
// it is not written.
ImageView DecodeInstance::Centred(const ImageView& view) const {
  if (view.Storage() == nullptr || (mHorizontalOffset == 0 && mVerticalOffset == 0)) return view;
  const int32_t top = int32_t(mVerticalOffset), left = int32_t(mHorizontalOffset);
  return view.SubView(
      GRectangle(top, left, top + int32_t(mDecodeRegion.Height()), left + int32_t(mDecodeRegion.Width())));
}

int32_t DecodeInstance::BuildViews(const STDecompressStruct& record) {
  // With band output the caller's planes hold just the current band, so the views take its size;
  // otherwise they cover the whole region.
  const GRectangle area = mBandOutput ? mBand : GRectangle(0, 0, int32_t(mRegion.Height()), int32_t(mRegion.Width()));
  if (mViews.Build(mFormat, mGenericCount, record.Planes, record.RowBytes, area.Width(), area.Height()) != 0)
    return Fail(kSTOutOfMemory, __LINE__);
  mColorView = mViews.mColor;
  mGenericView = mViews.mGeneric;
  // Bands are centred through the rectangles reported to the caller, and multi-frame pictures in
  // FinishedCopy, so neither is shifted here.
  if (!mMultiFrame && !mBandOutput) {
    mColorView = Centred(mColorView);
    mGenericView = Centred(mGenericView);
  }
  return 0;
}

int32_t DecodeInstance::HandPaletteBack() {
  // A table without dynamic colours is not changed by decoding, so the caller's copy already holds
  // the right values.
  if (mOutputTable.NumDynamicColors() == 0) return 0;
  uint32_t result = mDecoder.GetColorTable(mOutputTable);
  if (result != 0) return Mapped(result);
  return ConvertFromColorTable(mOutputTable, mTableMemory, mTableKind);
}

// Copies the composed picture from the cache to the caller, either one to one or resized into the
// centred area.
int32_t DecodeInstance::FinishedCopy(bool scaled) {
  const GRectangle region = mRegion;
  const ImageView cacheColor = mFrameCache.ColorView(region), cacheGeneric = mFrameCache.GenericView(region);
  ImageView color = mViews.mColor, generic = mViews.mGeneric;
  if (scaled) {
    color = Centred(color);
    generic = Centred(generic);
  }
  const auto copy = [&](const ImageView& to, const ImageView& from) -> uint32_t {
    // A missing colour or generic part is skipped and counts as success.
    if (to.Storage() == nullptr || from.Storage() == nullptr) return 0;
    if (!scaled) return to.Copy(from);
    const uint16_t bytes = from.Storage()->ComponentSizeInBytes();
    ImageCopier* copier = ScaleImageCopierFactory::Create(BicubicScaler, bytes);
    if (copier == nullptr) return 1;
    // Deallocate runs even if Allocate failed, and only a copier that reports NonStatic is deleted
    // here.
    uint32_t r = copier->DoAllocate() ? copier->Allocate(from, to) : 0;
    if (r == 0) r = (*copier)(from, to);
    copier->Deallocate();
    if (copier->NonStatic()) delete copier;
    return r;
  };
  uint32_t result = copy(color, cacheColor);
  if (result == 0) result = copy(generic, cacheGeneric);
  // Has to follow the generic copy, which is what fills the temporary plane.
  if (result == 0) result = mViews.CopyAlphaOut();
  if (result != 0) return Mapped(result);
  const GRectangle& shown = scaled ? mDecodeRegion : mRegion;
  mDone = GRectangle(0, 0, int32_t(shown.Height()), int32_t(shown.Width()));
  // The rectangle is already shifted here, which is why Decompress leaves out states 4 and 5 when
  // it adds the offsets.
  if (scaled) mDone = Moved(mDone, int32_t(mVerticalOffset), int32_t(mHorizontalOffset));
  mFrameFinished = true;
  return 0;
}

// Carries out one state and sets the next. An error leaves mState as it was, except in state 0,
// which has already moved to 4 when ComputeBestSize fails.
int32_t DecodeInstance::Step(const STDecompressStruct& record) {
  uint32_t result = 0;
  switch (mState) {
    case 0: {
      signed char done = 0;
      uint32_t frame = 0;
      // Yields either the next frame to draw with its placement and clip rectangles, or done when
      // the wanted picture is complete.
      if ((result = mCalculator.Build(mNextFrame, frame, mFrameRect, mClipRect, done)) != 0) return Mapped(result);
      if (done) {
        mState = 4;
        if (mBestSize) {
          const int32_t best = ComputeBestSize();
          if (best != 0) return best;
          // Scaling is needed only if the best size differs from the region; otherwise the plain
          // copy of state 4 is enough.
          if (mDecodeRegion.Width() != mRegion.Width() || mDecodeRegion.Height() != mRegion.Height()) mState = 5;
        }
        return 0;
      }
      mNextFrame = frame;
      mState = 1;
      return 0;
    }
    case 1: {
      // A frame with nothing inside the region adds nothing to the picture, so it is passed over
      // without decoding.
      if (mClipRect.IsEmpty()) {
        ++mNextFrame;
        mState = 0;
        return 0;
      }
      const int32_t set = SetOutputParameters(mFrameRect, mClipRect);
      if (set != 0) return set;
      if ((result = mDecoder.StartFrame(mNextFrame, mBand)) != 0) return Mapped(result);
      mState = 2;
      return 0;
    }
    case 2: {
      const int32_t built = BuildViews(record);
      if (built != 0) return built;
      mState = 3;
      return 0;
    }
    case 3: {
      // An empty band means that the decoder has no pixels to deliver in this step, so no output
      // image is set.
      if (!mBand.IsEmpty()) {
        ImageView color, generic;
        if (mBandOutput) {
          color = mColorView;
          generic = mGenericView;
        } else if (mMultiFrame) {
          // The band counts from the corner of the clip rectangle, so the cache is cut to that
          // rectangle first and to the band second.
          color = mFrameCache.ColorView(mClipRect).SubView(mBand);
          generic = mFrameCache.GenericView(mClipRect);
          if (generic.Storage()) generic = generic.SubView(mBand);
        } else {
          color = mColorView.Storage() ? mColorView.SubView(mBand) : ImageView();
          generic = mGenericView.Storage() ? mGenericView.SubView(mBand) : ImageView();
        }
        if ((result = mDecoder.SetOutputImage(color, generic)) != 0) return Mapped(result);
      }
      GRectangle update;
      signed char finished = 0;
      // Process also replaces mBand with the area for the next step.
      if ((result = mDecoder.Process(mBand, update, finished)) != 0) return Mapped(result);
      if (finished) {
        // The palette is fetched while the frame is still open, before EndFrame below.
        if (!mMultiFrame) {
          const int32_t palette = HandPaletteBack();
          if (palette != 0) return palette;
        }
        mDecoder.EndFrame();
        if (mMultiFrame) {
          // Back to state 0, which either finds another frame to lay over this one or ends the
          // composing.
          ++mNextFrame;
          mBand = GRectangle();
          mState = 0;
        } else {
          // The first generic component may have been decoded into the temporary plane and has to
          // reach the colour buffer before the frame counts as finished.
          if ((result = mViews.CopyAlphaOut()) != 0) return Mapped(result);
          if (!mBandOutput) mDone = update;
          mFrameFinished = true;
        }
      } else if (mBandOutput && !mBand.IsEmpty()) {
        // The next band needs views of its own size over the buffers passed with the next call.
        mState = 2;
      }
      return 0;
    }
    case 4:
      return FinishedCopy(false);
    case 5:
      return FinishedCopy(true);
    default:
      return 0;
  }
}

int32_t DecodeInstance::Decompress(STDecompressStruct& record) {
  record.NextBand = STRectangle{0, 0, 0, 0};
  record.Done = STRectangle{0, 0, 0, 0};
  if (!mStarted) return Fail(kSTNotStarted, __LINE__);
  if (!mFrameFinished) {
    mDone = GRectangle();
    // StepMode 0 allows one step per call, 1 allows six, and other values run until the picture is
    // finished or the loop breaks.
    const uint32_t limit = record.StepMode == 0 ? 1 : record.StepMode == 1 ? 6 : UINT32_MAX;
    for (uint32_t steps = 0; steps < limit && !mFrameFinished;) {
      const int32_t result = Step(record);
      ++steps;
      if (result != 0) return result;
      // Returns to the caller before new views are built, so that the buffers for the next band
      // can be supplied. The test comes after the step, so a call that begins in state 2 still
      // moves on.
      if (mState == 2) break;
    }
  }
  if (!mDone.IsEmpty()) {
    // A single-frame result counts from the decoded area and still needs the centring offsets;
    // with bands there is no shift.
    const bool centred = !mBandOutput && mState != 4 && mState != 5;
    const GRectangle done =
        centred ? Moved(mDone, int32_t(mVerticalOffset), int32_t(mHorizontalOffset)) : mDone;
    record.Done = ToPublic(done);
    // Cleared so that the same area is not reported twice.
    mDone = GRectangle();
  }
  if (mFrameFinished) {
    record.PercentDone = 100;
    return 0;
  }
  if (mBandOutput && mState == 2)
    record.NextBand = ToPublic(Moved(mBand, int32_t(mVerticalOffset), int32_t(mHorizontalOffset)));
  // Step 37 of 80 gives 3700 / 80 = 46. The product is made in 64 bits, and a total of 0 counts as
  // 0 percent.
  const uint32_t total = mDecoder.TotalSteps();
  record.PercentDone = total ? uint32_t(uint64_t(mDecoder.CurrentStep()) * 100 / total) : 0;
  // 100 is kept for the finished picture, so callers can take it as the end of the decode.
  if (record.PercentDone > 99) record.PercentDone = 99;
  return 0;
}

// Drops the views over the caller's buffers and ends the decoder, while the frame cache and
// mNextFrame are left as they are.
int32_t DecodeInstance::EndDecompress() {
  mGenericIndices.clear();
  mViews.Clear();
  mStarted = false;
  return Mapped(mDecoder.End());
}
