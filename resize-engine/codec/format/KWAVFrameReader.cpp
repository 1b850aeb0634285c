/*
 * Parses a frame's header, chosen by its first byte, and answers for its panels through a few
 * reusable panel readers. SetBuffer comes first: it resets the reader slots, reads the header and
 * hands the colour space and default panel size to the readers. Later queries go through
 * SetSubComponent, which points mCurrentReader at the panel asked for, so what that pointer shows
 * changes with each call. Sizes and segments come from mSubCache when there are two or more
 * panels, and from the panel's own reader when there is one.
 */
#include "KWAVFrameReader.h"

#include "KWAVFormatLimits.h"
#include "KWAVHeaderTags.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <algorithm>
#include <new>

void KWAVFrameReader::Reset() {
  KWAVComponentReader::Reset();
  mUserData.Clear();
  mPanelTable.clear();
  mFilledRows = 0;
  mDefaultWidth = mDefaultHeight = 0;
  mExpectedScreens = 0;
  mFrame.bounds = GRectangle();
  mFrame.panelCount = 0;
  mFrame.colorSpace = KWAVColorSpace();
  mFrame.colorTableIndex = kNoColorTableIndex;
  mFrame.frameValue = 0;
  mFrame.availableFraction = 1.0f;
}

// Creates the readers on the first parse and reuses them later. The slots are emptied each time
// because the panels they held belong to the previous parse. mPanelCaching is at least 1, so
// reader 0 exists.
uint32_t KWAVFrameReader::PreparePanelCache() {
  if (mPanelReaders.empty()) {
    try {
      for (uint32_t i = 0; i < mPanelCaching; ++i)
        mPanelReaders.push_back(std::make_unique<KWAVPanelReader>(mPanelCaching > 1));
    } catch (const std::bad_alloc&) {
      // A partly filled list would pass the empty() test next time and leave fewer readers than
      // mPanelCaching asks for.
      mPanelReaders.clear();
      return kKWAVAllocationFailed;
    }
  }
  mSlotPanel.assign(mPanelReaders.size(), -1);
  mOrder.resize(mPanelReaders.size());
  for (uint32_t i = 0; i < mOrder.size(); ++i) mOrder[i] = i;
  mCurrentReader = mPanelReaders[0].get();
  // Drop what the panel readers refer to of the previous parse: the frame's colour space
  // they were given has just been released.
  for (auto& reader : mPanelReaders) {
    reader->SetHeaderTagProxy(nullptr);
    reader->SetOnlyPanel(false);
    reader->SetFrameColorSpace(KWAVColorSpace());
    reader->SetDefaultPanelSize(0, 0);
  }
  return 0;
}

uint32_t KWAVFrameReader::SetBuffer(DataBuffer* buffer, uint32_t offset) {
  Begin(buffer, offset);
  uint32_t r = PreparePanelCache();
  if (r != 0) return r;
  uint8_t marker = 0;
  if ((r = KWAVPackedNumber::ReadByte(*mBuffer, marker)) != 0) return r;
  if (marker == 'F' || marker == 'f') {
    KWAVColorSpace colorSpace;
    if ((r = ReadColorSpace(colorSpace)) != 0) return r;
    uint32_t index = 0, left = 0, top = 0, width = 0, height = 0, panels = 0;
    if ((r = KWAVPackedNumber::Read(*mBuffer, index)) != 0) return r;
    if (marker == 'f' &&
        ((r = KWAVPackedNumber::Read(*mBuffer, left)) != 0 || (r = KWAVPackedNumber::Read(*mBuffer, top)) != 0))
      return r;
    if ((r = KWAVPackedNumber::Read(*mBuffer, width)) != 0 || (r = KWAVPackedNumber::Read(*mBuffer, height)) != 0 ||
        (r = KWAVPackedNumber::Read(*mBuffer, mDefaultWidth)) != 0)
      return r;
    // The height follows only a non-zero width; a width of 0 means no default size, and the height
    // then stays out of the stream.
    if (mDefaultWidth && (r = KWAVPackedNumber::Read(*mBuffer, mDefaultHeight)) != 0) return r;
    if (mDefaultWidth > kMaxPanelSide || mDefaultHeight > kMaxPanelSide) return kKWAVDataError;
    if ((r = KWAVPackedNumber::Read(*mBuffer, panels)) != 0) return r;
    // Refuses a count the data cannot back before anything is sized by it: 1000 panels with 40
    // bytes left end here. A single panel passes even with no byte left.
    if (panels > 1 && panels > mBuffer->Remaining()) return kKWAVNotEnoughData;
    if ((r = SetNumSubComponents(panels)) != 0) return r;
    if ((r = mSubCache->ReadInterleaveInfo(*mBuffer)) != 0) return r;
    if ((r = ReadHeaderTags()) != 0) return r;
    // The panels' data begins where the header tags end, so this must follow ReadHeaderTags.
    mSubCache->SetBuffer(mBuffer, mBuffer->mPosition);
    mFrame.colorSpace = colorSpace;
    mFrame.colorSpace.ownsLabels = colorSpace.ownsLabels;
    // Only one record may own the labels. Ownership moves to mFrame, and the local copy gives it
    // up before it goes out of scope.
    colorSpace.ownsLabels = false;
    // Every reader is told, not just the current one, since a panel can land in any slot.
    for (auto& reader : mPanelReaders) {
      reader->SetFrameColorSpace(mFrame.colorSpace);
      if (mDefaultWidth) reader->SetDefaultPanelSize(mDefaultWidth, mDefaultHeight);
      else reader->SetDefaultPanelSize(0, 0);
    }
    // Edges below 2^30 each: their sums stay within 32-bit signed range.
    mFrame.bounds = GRectangle(int32_t(top), int32_t(left), int32_t(top + height), int32_t(left + width));
    mFrame.panelCount = panels;
    // The index is stored plus one: 0 means no table, 1 means table 0.
    mFrame.colorTableIndex = index == 0 ? kNoColorTableIndex : index - 1;
    mExpectedScreens = mFrame.colorSpace.NumScreens();
  } else if (marker == 'N') {
    if ((r = ReadHeaderTags()) != 0) return r;
    for (auto& reader : mPanelReaders) reader->SetFrameColorSpace(KWAVColorSpace(uint8_t(0), uint8_t(0)));
  } else {
    // A single panel without a frame header: it carries the frame's data.
    if ((r = SetNumSubComponents(1)) != 0) return r;
    // The byte read as marker is the panel's own first byte, so the panel starts at offset and not
    // behind it.
    mSubCache->SetBuffer(mBuffer, offset);
    mFrame.panelCount = 1;
    // Whichever cache slot the panel lands in reads it as the frame's only panel.
    for (auto& reader : mPanelReaders) {
      reader->SetHeaderTagProxy(this);
      reader->SetOnlyPanel(true);
    }
    if ((r = SetSubComponent(0, false)) != 0) return r;
    if (!mCurrentReader->HeaderComplete()) return kKWAVNotEnoughData;
    mFrame.bounds = GRectangle(0, 0, int32_t(mCurrentReader->mHeight), int32_t(mCurrentReader->mWidth));
    mFrame.colorSpace = mCurrentReader->mColorSpace;
    if ((r = mFrame.colorSpace.CloneGenericLabels()) != 0) return r;
    mFrame.colorTableIndex = mCurrentReader->mColorTableIndex;
    mFrameValue = 0;
    // Known only now, so the screen count check in SetSubComponent did not apply to the load
    // above.
    mExpectedScreens = mCurrentReader->mNumScreens;
  }
  mFrame.frameValue = mFrameValue;
  // Must precede TotalSize, which answers 0 while the header is incomplete and would make the
  // fraction 1.0.
  mHeaderComplete = true;
  const uint32_t total = TotalSize();
  const uint32_t present = mBuffer->mLength > offset ? mBuffer->mLength - offset : 0;
  // With 3000 of 12000 bytes present this is 0.25. All bytes behind offset count, so data
  // following the frame can take it above 1.
  mFrame.availableFraction = total == 0 ? 1.0f : float(present) / float(total);
  return 0;
}

// The packed bit is masked off, so user data is accepted deflated or plain; another id is a data
// error. A second user data tag replaces the first.
uint32_t KWAVFrameReader::ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) {
  if ((id & ~kTagPackedBit) != kTagUserData) return kKWAVDataError;
  return mUserData.SetTag(id, length, &buffer);
}

// Shifts the slots before orderIndex back by one and puts that slot first: {2, 0, 1} with index 2
// becomes {1, 2, 0}.
void KWAVFrameReader::MoveToFront(size_t orderIndex) {
  const uint32_t slot = mOrder[orderIndex];
  for (size_t i = orderIndex; i > 0; --i) mOrder[i] = mOrder[i - 1];
  mOrder[0] = slot;
}

// Looks for the panel in the slots and otherwise parses it into the least recently used one. After
// a header-only call mCurrentReader may hold just the header, so callers read its sizes at once
// and load the panel in full before asking for its data.
uint32_t KWAVFrameReader::SetSubComponent(uint32_t panel, bool headerOnly) {
  if (!mSubCache || panel >= mNumSubComponents || mPanelReaders.empty()) return kKWAVDataError;
  const uint32_t screens = mFrame.colorSpace.NumScreens() ? mFrame.colorSpace.NumScreens() : 1;
  const uint32_t limit = headerOnly ? mCurrentReader->EstimatedHeaderSize(screens) : 0;
  if (int32_t(panel) == mCurrentSubComponent) return 0;
  for (size_t i = 0; i < mOrder.size(); ++i) {
    if (mSlotPanel[mOrder[i]] == int32_t(panel)) {
      mCurrentReader = mPanelReaders[mOrder[i]].get();
      MoveToFront(i);
      mCurrentSubComponent = int32_t(panel);
      return 0;
    }
  }
  const size_t last = mOrder.size() - 1;
  const uint32_t slot = mOrder[last];
  mCurrentReader = mPanelReaders[slot].get();
  // Emptied before the load, so a failure cannot leave the slot claiming its old panel.
  mSlotPanel[slot] = -1;
  DataBuffer* stream = nullptr;
  uint32_t offset = 0;
  uint32_t r = mSubCache->GetComponentBuffer(panel, stream, offset, limit);
  if (r == 0) r = mCurrentReader->SetBuffer(stream, offset);
  // Every panel codes the screens of its frame's colour space; callers size their
  // screen arrays by it.
  if (r == 0 && mExpectedScreens && mCurrentReader->HeaderComplete() && mCurrentReader->mNumScreens != mExpectedScreens)
    r = kKWAVDataError;
  // A header-only parse is not recorded as cached, and its slot stays last in the order. The next
  // header therefore reuses it: with 4 readers, scanning 100 headers costs one cached panel, not
  // all four.
  if (r != 0 || headerOnly) {
    mCurrentSubComponent = -1;
    return r;
  }
  mSlotPanel[slot] = int32_t(panel);
  MoveToFront(last);
  mCurrentSubComponent = int32_t(panel);
  return 0;
}

// Clamps the count to 1 to kMaxPanelCaching, drops all readers and parses the frame again. Without
// a buffer the count is just kept for the first SetBuffer.
uint32_t KWAVFrameReader::SetPanelCaching(uint32_t count) {
  if (count == 0) count = 1;
  if (count > kMaxPanelCaching) count = kMaxPanelCaching;
  mPanelReaders.clear();
  mSlotPanel.clear();
  mOrder.clear();
  mCurrentReader = nullptr;
  mPanelCaching = count;
  mCurrentSubComponent = -1;
  if (!mBuffer) return 0;
  return SetBuffer(mBuffer, mOffset);
}

// A single panel has to be loaded to know its size. A result of 0 stands for no panels, an
// incomplete header or a failed load.
uint32_t KWAVFrameReader::TotalSize() {
  if (!mHeaderComplete || mFrame.panelCount == 0 || !mSubCache) return 0;
  if (mFrame.panelCount >= 2) return mSubCache->TotalSize(false);
  if (SetSubComponent(0, false) != 0) return 0;
  return mCurrentReader->TotalSize();
}

// A frame without panels still counts as one segment, which GetSegmentSize fills with everything
// from mOffset on.
uint32_t KWAVFrameReader::GetNumSegments() {
  if (mFrame.panelCount == 0) return 1;
  if (!mSubCache) return 0;
  if (mFrame.panelCount >= 2) return mSubCache->NumSegments();
  if (SetSubComponent(0, false) != 0) return 0;
  return mCurrentReader->GetNumSegments();
}

uint32_t KWAVFrameReader::GetSegmentSize(uint16_t segment) {
  if (!mHeaderComplete) return 0;
  if (mFrame.panelCount == 0) return mBuffer->mLength > mOffset ? mBuffer->mLength - mOffset : 0;
  if (mFrame.panelCount >= 2) return mSubCache->SegmentSize(segment);
  if (SetSubComponent(0, false) != 0) return 0;
  return mCurrentReader->GetSegmentSize(segment);
}

// Positions are not stored in the file; each follows from the panel before it, left to right and
// then down. In a frame 1000 wide, panels 400, 400 and 200 wide end at 400, 800 and 1000, so the
// fourth starts at left 0, below the third. mFilledRows lets a later call resume after the last
// good row.
uint32_t KWAVFrameReader::ComputePanelDimensions(uint32_t count) {
  if (count > mFrame.panelCount) return kKWAVDataError;
  if (mPanelTable.size() < mFrame.panelCount) {
    try {
      mPanelTable.resize(mFrame.panelCount, PanelRow{0, 0, 0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
      return kKWAVAllocationFailed;
    }
  }
  const int64_t frameWidth = mFrame.bounds.Width();
  for (uint32_t i = mFilledRows; i < count; ++i) {
    uint32_t r = SetSubComponent(i, true);
    if (r != 0) return r;
    int64_t top = 0, left = 0;
    if (i > 0) {
      const PanelRow& prev = mPanelTable[i - 1];
      if (prev.right >= frameWidth) {
        top = prev.bottom;
      } else {
        top = prev.top;
        left = prev.right;
      }
    }
    // Summed in 64 bits, so that the range check sees the true value before it is narrowed to
    // int32_t.
    const int64_t bottom = top + mCurrentReader->mHeight, right = left + mCurrentReader->mWidth;
    if (bottom > INT32_MAX || right > INT32_MAX) return kKWAVDataError;
    mPanelTable[i] = PanelRow{int32_t(top), int32_t(left), int32_t(bottom), int32_t(right),
                              mCurrentReader->mPaddedWidth, mCurrentReader->mPaddedHeight};
    mFilledRows = i + 1;
  }
  return 0;
}

// The table is filled first because its header-only passes reuse slots and could push out a panel
// loaded before them.
uint32_t KWAVFrameReader::GetPanel(uint32_t panel, KWAVPanel& record) {
  uint32_t r = ComputePanelDimensions(panel + 1);
  if (r == 0) r = SetSubComponent(panel, false);
  if (r != 0) return r;
  const PanelRow& row = mPanelTable[panel];
  record.bounds = GRectangle(row.top, row.left, row.bottom, row.right);
  record.paddedWidth = row.paddedWidth;
  record.paddedHeight = row.paddedHeight;
  record.screenCount = uint16_t(mFrame.colorSpace.NumScreens());
  record.panelKind = mCurrentReader->mPanelKind;
  return 0;
}

// Width and height are maximised separately and may come from different panels: 512 x 256 and 256
// x 512 give 512 x 512.
uint32_t KWAVFrameReader::MaximumPanelSizes(uint32_t& width, uint32_t& height) {
  width = height = 0;
  if (mFrame.panelCount == 0) return 0;
  uint32_t r = ComputePanelDimensions(mFrame.panelCount);
  if (r != 0) return r;
  for (const PanelRow& row : mPanelTable) {
    width = std::max(width, row.paddedWidth);
    height = std::max(height, row.paddedHeight);
  }
  return 0;
}

uint32_t KWAVFrameReader::ScreenSizes(uint32_t panel, uint32_t* sizes) {
  uint32_t r = SetSubComponent(panel, false);
  if (r != 0) return r;
  mCurrentReader->ScreenSizes(sizes);
  return 0;
}

// sizes needs room for one entry per screen of the frame, up to kMaxImageComponents. After an
// error it holds zeros or the maxima so far.
uint32_t KWAVFrameReader::MaximumScreenSizes(uint32_t* sizes) {
  const uint32_t screens = std::min<uint32_t>(mFrame.colorSpace.NumScreens(), kMaxImageComponents);
  for (uint32_t i = 0; i < screens; ++i) sizes[i] = 0;
  if (mFrame.panelCount == 0) return 0;
  if (mFrame.panelCount == 1) return ScreenSizes(0, sizes);
  std::vector<uint32_t> present;
  try {
    present.assign(mFrame.panelCount, 0);
  } catch (const std::bad_alloc&) {
    return kKWAVAllocationFailed;
  }
  mSubCache->GetComponentSizes(present.data());
  uint32_t panelSizes[kMaxImageComponents];
  for (uint32_t p = 0; p < mFrame.panelCount; ++p) {
    uint32_t r = SetSubComponent(p, true);
    if (r != 0) return r;
    // SetSubComponent can succeed on a header that has not fully arrived, so completeness is
    // checked before the sizes are used.
    if (!mCurrentReader->HeaderComplete()) return kKWAVNotEnoughData;
    mCurrentReader->ScreenSizes(panelSizes, present[p]);
    for (uint32_t i = 0; i < screens && i < mCurrentReader->mNumScreens; ++i) sizes[i] = std::max(sizes[i], panelSizes[i]);
  }
  return 0;
}

// Asking for several screens of one panel in a row parses it once: SetSubComponent returns at once
// for the current panel.
uint32_t KWAVFrameReader::GetScreen(uint32_t panel, uint32_t screen, DataBuffer& target) {
  uint32_t r = SetSubComponent(panel, false);
  return r != 0 ? r : mCurrentReader->GetScreen(screen, target);
}

uint32_t KWAVFrameReader::GetScreens(uint32_t panel, DataBuffer** targets) {
  uint32_t r = SetSubComponent(panel, false);
  return r != 0 ? r : mCurrentReader->GetScreens(targets);
}
