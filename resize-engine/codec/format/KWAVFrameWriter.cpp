/*
 * Writes a frame's header and passes panel records and coded planes on to one panel writer per
 * panel. SetFrame comes first, since it creates those writers and the colour space they refer to;
 * SetPanel and SetScreen then fill them, and WriteHeader needs the panel records in place to
 * derive the default size. The fields go out in the order KWAVFrameReader::SetBuffer reads them.
 */
#include "KWAVFrameWriter.h"

#include "KWAVPackedNumber.h"
#include "KWAVPanelWriter.h"
#include "KWAVResults.h"

#include <new>

KWAVComponentWriter* KWAVFrameWriter::AllocateSubItem() { return new (std::nothrow) KWAVPanelWriter(); }

// Only panel 0 of a one-panel frame can be told it stands alone; with more panels each one gets
// false.
void KWAVFrameWriter::SetOnly(bool only) {
  mOnly = only;
  for (uint32_t i = 0; i < NumSubComponents(); ++i)
    static_cast<KWAVPanelWriter*>(SubComponent(i))->SetOnly(i == 0 && only && NumSubComponents() == 1);
}

uint32_t KWAVFrameWriter::SetFrame(const KWAVFrame& frame, bool only) {
  mFrame.bounds = frame.bounds;
  mFrame.panelCount = frame.panelCount;
  mFrame.colorTableIndex = frame.colorTableIndex;
  mFrame.frameValue = frame.frameValue;
  mFrame.colorSpace = frame.colorSpace;
  mColorSpace = frame.colorSpace;
  // Checked before the labels are cloned and before the code is used for writing.
  if (mColorSpace.labelCount > kMaxImageComponents || mColorSpace.colorSpaceCode >= kNumColorSpaceCodes)
    return kKWAVDataError;
  uint32_t r = mColorSpace.CloneGenericLabels();
  // The caller's labels need not outlive the call: the record refers to our copy.
  mFrame.colorSpace = mColorSpace;
  if (r == 0) r = MakeSubArray(frame.panelCount);
  if (r != 0) return r;
  // Comes after MakeSubArray because it walks the panel writers created there.
  SetOnly(only);
  return 0;
}

// Refuses an unknown panel and one already rendered. The panel gets a pointer to mColorSpace, not
// to the caller's record, so SetFrame must have run.
uint32_t KWAVFrameWriter::SetPanel(uint32_t panel, const KWAVPanel& record) {
  auto* writer = static_cast<KWAVPanelWriter*>(SubComponent(panel));
  if (!writer || writer->IsRendered()) return kKWAVDataError;
  return writer->SetPanel(record, mOnly && NumSubComponents() == 1, &mColorSpace);
}

uint32_t KWAVFrameWriter::SetScreen(uint32_t panel, uint32_t screen, DataBuffer* plane, uint16_t segments,
                                    const uint32_t* sizes, uint16_t preserve) {
  auto* writer = static_cast<KWAVPanelWriter*>(SubComponent(panel));
  if (!writer || writer->IsRendered()) {
    // The plane was handed over with the call, so a refusal has to free it.
    delete plane;
    return kKWAVDataError;
  }
  return writer->SetScreen(screen, plane, segments, sizes, preserve);
}

// Offers the first panel's size as default if that panel has no padding: 512 x 512 padded to 512 x
// 512 qualifies, 500 x 512 padded to 512 x 512 gives 0 x 0. Zeros are passed on too, which clears
// an earlier default.
void KWAVFrameWriter::ComputeDefaultPanelSize() {
  mDefaultWidth = mDefaultHeight = 0;
  if (NumSubComponents() > 0) {
    const KWAVPanel& first = static_cast<KWAVPanelWriter*>(SubComponent(0))->Panel();
    const uint32_t w = first.bounds.Width(), h = first.bounds.Height();
    if (first.paddedWidth == w && first.paddedHeight == h) {
      mDefaultWidth = w;
      mDefaultHeight = h;
    }
  }
  for (uint32_t i = 0; i < NumSubComponents(); ++i)
    static_cast<KWAVPanelWriter*>(SubComponent(i))->SetDefaultPanelSize(mDefaultWidth, mDefaultHeight);
}


uint32_t KWAVFrameWriter::WriteHeader(DataBuffer& target) {
  uint32_t r = 0;
  if (NumSubComponents() == 0) {
    mNumPreserveSegments = 1;
    if ((r = KWAVPackedNumber::WriteByte(target, 'N')) != 0) return r;
    return WriteHeaderTags(target);
  }
  // Nothing is written to target here; the panel's own header takes the place of the frame's.
  if (mOnly && NumSubComponents() == 1) {
    // The only panel writes the frame's colour space, colour table and user data.
    HandTagToChild();
    static_cast<KWAVPanelWriter*>(SubComponent(0))->SetColorTableIndex(mFrame.colorTableIndex);
    return 0;
  }
  // Runs before any field is written, as the default size is part of this header and the panels
  // must know it too.
  ComputeDefaultPanelSize();
  if ((r = KWAVPackedNumber::WriteByte(target, mOnly ? 'F' : 'f')) != 0 || (r = WriteColorSpace(mColorSpace, target)) != 0 ||
      (r = KWAVPackedNumber::Write(target, mFrame.colorTableIndex + 1)) != 0)
    return r;
  if (!mOnly) {
    // Negative edges are written as 0, because the packed numbers are read back as unsigned.
    const uint32_t left = mFrame.bounds.mLeft > 0 ? uint32_t(mFrame.bounds.mLeft) : 0;
    const uint32_t top = mFrame.bounds.mTop > 0 ? uint32_t(mFrame.bounds.mTop) : 0;
    if ((r = KWAVPackedNumber::Write(target, left)) != 0 || (r = KWAVPackedNumber::Write(target, top)) != 0) return r;
  }
  if ((r = KWAVPackedNumber::Write(target, mFrame.bounds.Width())) != 0 ||
      (r = KWAVPackedNumber::Write(target, mFrame.bounds.Height())) != 0 ||
      (r = KWAVPackedNumber::Write(target, mDefaultWidth)) != 0)
    return r;
  if (mDefaultWidth && (r = KWAVPackedNumber::Write(target, mDefaultHeight)) != 0) return r;
  if ((r = KWAVPackedNumber::Write(target, NumSubComponents())) != 0) return r;
  if ((r = WriteInterleaveInfo(target)) != 0) return r;
  return WriteHeaderTags(target);
}
