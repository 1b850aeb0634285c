#include "KWAVImageWriter.h"

#include "KWAVFrameWriter.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <new>

KWAVComponentWriter* KWAVImageWriter::AllocateSubItem() { return new (std::nothrow) KWAVFrameWriter(); }

KWAVFrameWriter* KWAVImageWriter::Frame(uint32_t n) { return static_cast<KWAVFrameWriter*>(SubComponent(n)); }

uint32_t KWAVImageWriter::SetImage(const KWAVImage& image) {
  mImage = image;
  const uint32_t r = MakeSubArray(image.frameCount);
  if (r == 0) SetOnly(true);
  return r;
}

uint32_t KWAVImageWriter::AdditionalFrame() {
  std::unique_ptr<KWAVComponentWriter> frame(AllocateSubItem());
  if (!frame) return kKWAVAllocationFailed;
  try {
    mSubArray.push_back(std::move(frame));
  } catch (const std::bad_alloc&) {
    return kKWAVAllocationFailed;
  }
  mImage.frameCount = NumSubComponents();
  for (uint32_t i = 0; i < NumSubComponents(); ++i) Frame(i)->SetOnly(NumSubComponents() == 1);
  return 0;
}

uint32_t KWAVImageWriter::SetFrame(uint32_t frame, const KWAVFrame& record) {
  if (IsRendered()) return kKWAVDataError;
  if (frame == NumSubComponents()) {
    const uint32_t r = AdditionalFrame();
    if (r != 0) return r;
  }
  KWAVFrameWriter* writer = Frame(frame);
  if (!writer || writer->IsRendered()) return kKWAVDataError;
  return writer->SetFrame(record, NumSubComponents() == 1);
}

uint32_t KWAVImageWriter::SetPanel(uint32_t frame, uint32_t panel, const KWAVPanel& record) {
  KWAVFrameWriter* writer = Frame(frame);
  return writer && !writer->IsRendered() ? writer->SetPanel(panel, record) : uint32_t(kKWAVDataError);
}

uint32_t KWAVImageWriter::SetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer* plane,
                                    uint16_t segments, const uint32_t* sizes, uint16_t preserve) {
  KWAVFrameWriter* writer = Frame(frame);
  if (!writer || writer->IsRendered()) {
    delete plane;
    return kKWAVDataError;
  }
  return writer->SetScreen(panel, screen, plane, segments, sizes, preserve);
}

uint32_t KWAVImageWriter::SetUserData(uint32_t frame, uint32_t id, DataBuffer* content) {
  KWAVFrameWriter* writer = Frame(frame);
  if (!writer || writer->IsRendered()) {
    delete content;
    return kKWAVDataError;
  }
  return writer->AddUserDataTag(id, content);
}

uint32_t KWAVImageWriter::NumScreens(uint32_t frame) {
  KWAVFrameWriter* writer = Frame(frame);
  return writer ? writer->ColorSpace().NumScreens() : 0;
}

void KWAVImageWriter::ComputeRectangle(GRectangle& rect) {
  rect = GRectangle();
  for (uint32_t i = 0; i < NumSubComponents(); ++i) rect = rect.Union(Frame(i)->Frame().bounds);
}


uint32_t KWAVImageWriter::WriteHeader(DataBuffer& target) {
  if (NumSubComponents() < 2) return 0;
  GRectangle bounds;
  ComputeRectangle(bounds);
  uint32_t r = 0;
  const uint32_t right = bounds.mRight > 0 ? uint32_t(bounds.mRight) : 0;
  const uint32_t bottom = bounds.mBottom > 0 ? uint32_t(bounds.mBottom) : 0;
  if ((r = KWAVPackedNumber::WriteByte(target, 'I')) != 0 || (r = KWAVPackedNumber::Write(target, right)) != 0 ||
      (r = KWAVPackedNumber::Write(target, bottom)) != 0 ||
      (r = KWAVPackedNumber::Write(target, NumSubComponents())) != 0 ||
      (r = KWAVPackedNumber::WriteByte(target, mImage.multiFrame ? 1 : 0)) != 0)
    return r;
  if (mImage.multiFrame) {
    if ((r = KWAVPackedNumber::Write(target, mImage.imageValue)) != 0) return r;
    for (uint32_t i = 0; i < NumSubComponents(); ++i)
      if ((r = KWAVPackedNumber::Write(target, Frame(i)->Frame().frameValue)) != 0) return r;
  }
  return WriteInterleaveInfo(target);
}
