/*
 * Collects the image with its frames, panels and screens, plus the file's tags, and serializes
 * them with the header in front. Tag contents and the tags block are measured by running the same
 * write routine on a counting buffer, so the size and the bytes come from one piece of code.
 * SetImage has to come before frames, panels and screens, because it creates the image writer they
 * are forwarded to. Colour tables stay separate objects until the header is written and then
 * become one tag. The ranged Write takes header bytes from a cached buffer and the rest from the
 * image's buffer.
 */
#include "KWAVFileWriter.h"

#include "CountingDataBuffer.h"
#include "Curve.h"
#include "KWAVHeaderTags.h"
#include "KWAVImageWriter.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"
#include "KWAVSignature.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/StaticDataBuffer.h>

#include <algorithm>
#include <new>

KWAVFileWriter::~KWAVFileWriter() { DeleteColorTables(); }

KWAVComponentWriter* KWAVFileWriter::AllocateSubItem() { return new (std::nothrow) KWAVImageWriter(); }

// The cast holds because AllocateSubItem makes nothing but KWAVImageWriter. Callers test for null,
// which is the answer while no image has been set.
KWAVImageWriter* KWAVFileWriter::Image() { return static_cast<KWAVImageWriter*>(SubComponent(0)); }

uint32_t KWAVFileWriter::SetImage(const KWAVImage& image) {
  std::unique_ptr<StaticDataBuffer> build(new (std::nothrow) StaticDataBuffer());
  if (!build || build->Allocate(KWAVPackedNumber::Length(image.buildNumber)) != 0) return kKWAVAllocationFailed;
  uint32_t r = KWAVPackedNumber::Write(*build, image.buildNumber);
  if (r != 0) return r;
  if ((r = AddHeaderTag(kTagBuildNumber, build.release())) != 0) return r;
  // Creates the single sub-item that Image() returns two lines below, so its result must be
  // checked before Image() is dereferenced.
  if ((r = MakeSubArray(1)) != 0) return r;
  SetOnly(true);
  return Image()->SetImage(image);
}

uint32_t KWAVFileWriter::SetFrame(uint32_t frame, const KWAVFrame& record) {
  return Image() ? Image()->SetFrame(frame, record) : uint32_t(kKWAVDataError);
}

uint32_t KWAVFileWriter::SetPanel(uint32_t frame, uint32_t panel, const KWAVPanel& record) {
  return Image() ? Image()->SetPanel(frame, panel, record) : uint32_t(kKWAVDataError);
}

uint32_t KWAVFileWriter::SetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer* plane,
                                   uint16_t segments, const uint32_t* sizes, uint16_t preserve) {
  if (!Image()) {
    // The call owns plane even when it refuses it, so the caller must not free it after an error.
    delete plane;
    return kKWAVDataError;
  }
  return Image()->SetScreen(frame, panel, screen, plane, segments, sizes, preserve);
}

uint32_t KWAVFileWriter::NumScreens(uint32_t frame) { return Image() ? Image()->NumScreens(frame) : 0; }

uint32_t KWAVFileWriter::SetUserData(uint32_t frame, uint32_t id, DataBuffer* content) {
  if (frame == 0xFFFFFFFF) return AddUserDataTag(id, content);
  if (!Image()) {
    delete content;
    return kKWAVDataError;
  }
  return Image()->SetUserData(frame, id, content);
}

uint32_t KWAVFileWriter::AddColorTable(ImageColorTable* table, uint32_t& index) {
  try {
    mColorTables.push_back(table);
  } catch (const std::bad_alloc&) {
    delete table;
    return kKWAVAllocationFailed;
  }
  // The position in the vector is also the table's position in the tag, so this index stays good
  // for reading the file back.
  index = uint32_t(mColorTables.size() - 1);
  return 0;
}

void KWAVFileWriter::DeleteColorTables() {
  for (ImageColorTable* table : mColorTables) {
    if (!table) continue;
    table->Deallocate();
    delete table;
  }
  mColorTables.clear();
}

// Layout: packed count, then for each table one byte with colours minus 1, the packed index value
// plus 1, and three bytes per colour.
uint32_t KWAVFileWriter::WriteColorTables(uint32_t count, ImageColorTable* const* tables, DataBuffer& target) {
  uint32_t r = KWAVPackedNumber::Write(target, count);
  for (uint32_t t = 0; r == 0 && t < count; ++t) {
    const ImageColorTable* table = tables[t];
    const uint32_t colors = table->mNumColors;
    // One byte holds colours minus 1, so 1 to 256 can be stored (256 as 255) and 0 has no
    // encoding.
    if (colors == 0 || colors > 256 || (!table->mTable && colors)) return kKWAVDataError;
    if ((r = KWAVPackedNumber::WriteByte(target, uint8_t(colors - 1))) != 0) return r;
    // The shift by one wraps within 16 bits: 0xFFFF is stored as 0 and index 5 as 6.
    if ((r = KWAVPackedNumber::Write(target, (uint32_t(table->mIndexValue) + 1) & 0xFFFF)) != 0) return r;
    for (uint32_t i = 0; i < colors; ++i) {
      const uint8_t rgb[3] = {table->mTable[i].mRed, table->mTable[i].mGreen, table->mTable[i].mBlue};
      // Write takes the count by reference and may change it, so it is set again for each colour.
      uint32_t n = 3;
      target.Write(rgb, n);
      if (target.mStatus) return target.mStatus;
    }
  }
  return r != 0 ? r : target.mStatus;
}

// Turns all the collected tables into one tag. The list is empty afterwards, so another call
// returns 0 and adds no second tag.
uint32_t KWAVFileWriter::MakeColorTablesTag() {
  if (mColorTables.empty()) return 0;
  CountingDataBuffer counter;
  uint32_t r = WriteColorTables(uint32_t(mColorTables.size()), mColorTables.data(), counter);
  std::unique_ptr<DynamicDataBuffer> content;
  if (r == 0) {
    content.reset(new (std::nothrow) DynamicDataBuffer());
    if (!content || content->Allocate(counter.mLength) != 0) r = kKWAVAllocationFailed;
  }
  if (r == 0) r = WriteColorTables(uint32_t(mColorTables.size()), mColorTables.data(), *content);
  // The tables go in every case: a failed header write is not retried with them.
  DeleteColorTables();
  if (r != 0) return r;
  return AddHeaderTag(kTagColormap, content.release());
}

// Stores the curve from its top point down, each further point as the difference from the one
// above. Points (1000, 20000) and (5000, 65535) give 1 pair, top 5000, then 4000 and 45535. The
// top scale itself is not stored, because it is 65535 by rule.
uint32_t KWAVFileWriter::WriteCurve(Curve* curve, DataBuffer& target) {
  const uint32_t count = curve ? curve->NumPoints() : 0;
  Fraction topFile = 0, topScale = 0;
  uint32_t r = curve ? curve->GetPoint(count ? count - 1 : 0, topFile, topScale) : uint32_t(kKWAVCurvePointMissing);
  if (r != 0) return r;
  uint32_t pairs = count - 1;
  // A curve ending below full scale gets a computed end point at 65535. Its own last point is then
  // no longer the start value and needs a pair too, hence count instead of count - 1.
  if (topScale < 65535) {
    if ((r = curve->InterpretFileSize(65535, topFile)) != 0) return r;
    topScale = 65535;
    pairs = count;
  }
  if ((r = KWAVPackedNumber::Write(target, pairs)) != 0 || (r = KWAVPackedNumber::Write(target, topFile)) != 0) return r;
  Fraction prevFile = topFile, prevScale = topScale;
  for (uint32_t i = pairs; i-- > 0;) {
    Fraction f = 0, d = 0;
    if ((r = curve->GetPoint(i, f, d)) != 0) return r;
    if ((r = KWAVPackedNumber::Write(target, uint16_t(prevFile - f))) != 0 ||
        (r = KWAVPackedNumber::Write(target, uint16_t(prevScale - d))) != 0)
      return r;
    prevFile = f;
    prevScale = d;
  }
  return target.mStatus;
}

uint32_t KWAVFileWriter::SetCurve(Curve* curve) {
  // Taken over at once, so the curve is freed on each return path.
  std::unique_ptr<Curve> owned(curve);
  CountingDataBuffer counter;
  uint32_t r = WriteCurve(owned.get(), counter);
  if (r != 0) return r;
  std::unique_ptr<DynamicDataBuffer> content(new (std::nothrow) DynamicDataBuffer());
  if (!content || content->Allocate(counter.mLength) != 0) return kKWAVAllocationFailed;
  // The new content is finished before the old tag is erased; a curve that can't be written leaves
  // the earlier one in place.
  if ((r = WriteCurve(owned.get(), *content)) != 0) return r;
  // A curve set again replaces the earlier one.
  for (auto it = mTags.begin(); it != mTags.end(); ++it) {
    if ((*it)->Id() == kTagCurve) {
      mTags.erase(it);
      break;
    }
  }
  return AddHeaderTag(kTagCurve, content.release());
}

uint32_t KWAVFileWriter::GetHeaderSizeRecursive(uint32_t& size) {
  CountingDataBuffer tags;
  uint32_t r = WriteHeaderTags(tags);
  if (r != 0) return r;
  uint32_t image = 0;
  if (Image() && (r = Image()->GetHeaderSizeRecursive(image)) != 0) return r;
  uint64_t total = uint64_t(tags.mLength) + image + 9;
  // The size includes its own packed field, which grows with the value. The second test sees the
  // result of the first: 16383 becomes 16384 and then 16386, while 127 stays as it is.
  if (total >= 128) total += 1;
  if (total >= 16384) total += 2;
  if (total > KWAVPackedNumber::kMaxValue) return kKWAVBufferFull;
  size = uint32_t(total);
  return 0;
}

uint32_t KWAVFileWriter::WriteHeader(DataBuffer& target) {
  // Must come first: the header size below counts the tags, and the colour tables count only once
  // they are a tag.
  uint32_t r = MakeColorTablesTag();
  if (r != 0) return r;
  uint32_t headerSize = 0;
  if ((r = GetHeaderSizeRecursive(headerSize)) != 0) return r;
  uint32_t n = sizeof(kKWAVSignature);
  target.Write(kKWAVSignature, n);
  if (target.mStatus) return target.mStatus;
  if ((r = KWAVPackedNumber::Write(target, headerSize)) != 0) return r;
  return WriteHeaderTags(target);
}

uint32_t KWAVFileWriter::MakeHeaderBuffer() {
  // Built once and then reused, so successive ranged writes cut their pieces from the same bytes.
  // The size in mHeaderSize must be known by then, and a failed attempt leaves no buffer behind.
  if (mHeaderBuffer) return 0;
  std::unique_ptr<DynamicDataBuffer> header(new (std::nothrow) DynamicDataBuffer());
  if (!header || header->Allocate(mHeaderSize) != 0) return kKWAVAllocationFailed;
  const uint32_t r = WriteHeader(*header);
  if (r != 0) return r;
  mHeaderBuffer = std::move(header);
  return 0;
}

uint32_t KWAVFileWriter::Write(DataBuffer& target, uint32_t& n, uint32_t offset) {
  const uint32_t wanted = n;
  // Cleared first, so an early error reports no bytes copied.
  n = 0;
  uint32_t r = 0;
  // With the whole file already rendered, the range is cut from it directly; an offset past the
  // end is moved to the end.
  if (mRendered) {
    mRendered->mPosition = std::min(offset, mRendered->mLength);
    uint32_t count = wanted;
    r = target.Copy(*mRendered, count);
    n = count;
    return r;
  }
  uint32_t copied = 0;
  // A range may straddle the border. With a header of 100 bytes, offset 90 and 50 wanted, 10 bytes
  // come from here and 40 from the start of the image.
  if (offset < mHeaderSize) {
    if ((r = MakeHeaderBuffer()) != 0) return r;
    mHeaderBuffer->mPosition = offset;
    uint32_t count = std::min(mHeaderSize - offset, wanted);
    r = target.Copy(*mHeaderBuffer, count);
    copied = count;
    if (r != 0) {
      n = copied;
      return r;
    }
  }
  // Reaching the end of the header is a condition for the subtraction below, which would otherwise
  // wrap. The sum is taken in 64 bits so that a large offset can't wrap either.
  if (copied < wanted && uint64_t(offset) + copied >= mHeaderSize && Image()) {
    DataBuffer* image = nullptr;
    if ((r = Image()->GetBuffer(image)) != 0) return r;
    const uint32_t from = offset + copied - mHeaderSize;
    image->mPosition = std::min(from, image->mLength);
    // Cut to what the image still has; a start beyond its end gives 0 instead of an underflow.
    uint32_t count = std::min(image->mLength > from ? image->mLength - from : 0, wanted - copied);
    r = target.Copy(*image, count);
    copied += count;
  }
  n = copied;
  return r;
}
