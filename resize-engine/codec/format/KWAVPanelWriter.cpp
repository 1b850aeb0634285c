#include "KWAVPanelWriter.h"

#include "KWAVPackedNumber.h"
#include "KWAVResults.h"
#include "KWAVScreenWriter.h"

#include <new>

KWAVComponentWriter* KWAVPanelWriter::AllocateSubItem() { return new (std::nothrow) KWAVScreenWriter(); }

uint32_t KWAVPanelWriter::SetPanel(const KWAVPanel& panel, bool only, const KWAVColorSpace* colorSpace) {
  mPanel = panel;
  mColorSpace = colorSpace;
  if (panel.screenCount == 0 || panel.screenCount > kMaxImageComponents) return kKWAVDataError;
  const uint32_t r = MakeSubArray(panel.screenCount);
  if (r != 0) return r;
  SetOnly(only);
  return 0;
}

uint32_t KWAVPanelWriter::SetScreen(uint32_t screen, DataBuffer* plane, uint16_t segments, const uint32_t* sizes,
                                    uint16_t preserve) {
  auto* writer = static_cast<KWAVScreenWriter*>(SubComponent(screen));
  if (!writer || writer->IsRendered()) {
    delete plane;
    return kKWAVDataError;
  }
  writer->SetScreen(plane, segments, sizes, preserve);
  writer->SetOnly(mOnly && NumSubComponents() == 1);
  return 0;
}

uint32_t KWAVPanelWriter::GetHeaderSizeRecursive(uint32_t& size) {
  uint32_t r = GetHeaderSize(size);
  if (r == 0 && size == 0 && NumSubComponents() == 1) r = SubComponent(0)->GetHeaderSizeRecursive(size);
  return r;
}

uint32_t KWAVPanelWriter::WriteHeader(DataBuffer& target) {
  const uint32_t width = mPanel.bounds.Width(), height = mPanel.bounds.Height();
  const uint32_t dw = mPanel.paddedWidth > width ? mPanel.paddedWidth - width : 0;
  const uint32_t dh = mPanel.paddedHeight > height ? mPanel.paddedHeight - height : 0;
  uint32_t r = 0;
  if (mOnly && NumSubComponents() == 1) {
    // The standalone screen writes this panel's record and carries its tags.
    HandTagToChild();
    if (auto* screen = static_cast<KWAVScreenWriter*>(SubComponent(0)))
      screen->SetStandaloneData(mColorSpace, &mPanel, mColorTableIndex);
    return 0;
  }
  if (mOnly) {
    if (!mColorSpace) return kKWAVDataError;
    if ((r = KWAVPackedNumber::WriteByte(target, 'P')) != 0 || (r = WriteColorSpace(*mColorSpace, target)) != 0)
      return r;
    const uint32_t fields[] = {mColorTableIndex + 1, width, height, dw, dh, mPanel.panelKind};
    for (uint32_t v : fields)
      if ((r = KWAVPackedNumber::Write(target, v)) != 0) return r;
    if ((r = WriteInterleaveInfo(target)) != 0) return r;
    return WriteHeaderTags(target);
  }
  // Only a panel whose padded size equals its size can stand for the default size.
  if (mDefaultWidth != 0 && width == mDefaultWidth && height == mDefaultHeight && dw == 0 && dh == 0) {
    if ((r = KWAVPackedNumber::WriteByte(target, 'q')) != 0 || (r = KWAVPackedNumber::Write(target, mPanel.panelKind)) != 0)
      return r;
  } else {
    if ((r = KWAVPackedNumber::WriteByte(target, 'p')) != 0) return r;
    const uint32_t fields[] = {width, height, dw, dh, mPanel.panelKind};
    for (uint32_t v : fields)
      if ((r = KWAVPackedNumber::Write(target, v)) != 0) return r;
  }
  return WriteInterleaveInfo(target);
}
