/*
 * Finds the viewable images inside a TIFF structure and judges its raw ones. Find flattens the
 * directories, offers the JPEG ranges and plain RGB bitmaps it meets, and returns the candidates
 * from smallest to largest; ReadBitmap later joins the strips of a bitmap candidate into pixels.
 * RawPixelsInside and RawSize walk the same list for raw directories, which IsRaw tells by
 * photometric value. Strip and tile tables are read from the entries' cached values, so the size
 * limit of that cache shapes the results.
 */
#include "TiffPreviews.h"

#include "ExifTagTable.h"

#include <algorithm>
#include <set>

namespace tiffpreviews {

namespace {

constexpr uint16_t kTagJpgFromRaw = 0x002E;
constexpr uint16_t kTagDefaultCropSize = 50720;
constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTagTileByteCounts = 325;
constexpr uint32_t kPhotometricCFA = 32803;
constexpr uint32_t kPhotometricLinearRaw = 34892;
// No camera makes an image a million pixels wide; larger sizes are damage.
constexpr double kMaxSide = 1000000;

// Every directory of the file: the first chain and, below each, its sub-directories.
void Collect(const TiffIFD* ifd, std::vector<const TiffIFD*>* out) {
  if (!ifd) return;
  out->push_back(ifd);
  // Only SubIFDs is followed, so EXIF and GPS directories are not in the list. The recursion ends
  // because TiffDoc limits the depth of sub-directories.
  if (const TiffIFDEntry* sub = ifd->GetEntry(exiftags::kTagSubIFDs))
    for (size_t i = 0; i < sub->GetSubIFDCount(); ++i) Collect(sub->GetSubIFD(i), out);
}

std::vector<const TiffIFD*> Directories(const TiffDoc& doc) {
  std::vector<const TiffIFD*> out;
  for (size_t i = 0; i < doc.GetIFDCount(); ++i) Collect(doc.GetIFD(i), &out);
  return out;
}

bool IsRaw(const TiffIFD& ifd) {
  const uint32_t photometric = ifd.GetUInt32(exiftags::kTagPhotometric, 0);
  return photometric == kPhotometricCFA || photometric == kPhotometricLinearRaw;
}

void Offer(StreamBytes& file, uint64_t offset, uint64_t length, std::set<uint64_t>& seen,
           std::vector<Candidate>* out) {
  // The offset is marked before the probe, so a range named by two directories is probed and
  // listed at most once.
  if (length == 0 || !seen.insert(offset).second) return;
  Candidate candidate;
  candidate.offset = offset;
  candidate.length = length;
  if (jpegprobe::Probe(file, offset, length, &candidate.info) && candidate.info.decodable) out->push_back(candidate);
}

// An uncompressed 8-bit RGB image of whole strips inside the file.
void OfferBitmap(StreamBytes& file, const TiffIFD& ifd, std::set<uint64_t>& seen, std::vector<Candidate>* out) {
  // A missing Compression entry counts as uncompressed, while a missing Photometric or
  // SamplesPerPixel fails the test.
  if (IsRaw(ifd) || ifd.GetUInt32(exiftags::kTagCompression, 1) != 1 ||
      ifd.GetUInt32(exiftags::kTagPhotometric, 0) != 2 || ifd.GetUInt32(exiftags::kTagSamplesPerPixel, 1) != 3 ||
      ifd.GetUInt32(284, 1) != 1)
    return;
  const TiffIFDEntry* bits = ifd.GetEntry(exiftags::kTagBitsPerSample);
  uint32_t depth = 0;
  for (uint32_t i = 0; bits && i < 3; ++i)
    if (!bits->GetUInt32At(i < bits->GetCount() ? i : 0, &depth) || depth != 8) return;
  const uint32_t width = ifd.GetUInt32(exiftags::kTagImageWidth, 0);
  const uint32_t height = ifd.GetUInt32(exiftags::kTagImageLength, 0);
  const int64_t pixels = static_cast<int64_t>(width) * height;
  if (width == 0 || height == 0 || pixels > kMaxBitmapPixels) return;
  const TiffIFDEntry* offsets = ifd.GetEntry(exiftags::kTagStripOffsets);
  const TiffIFDEntry* counts = ifd.GetEntry(exiftags::kTagStripByteCounts);
  if (!offsets || !counts || offsets->GetCount() != counts->GetCount() || offsets->GetCount() == 0) return;
  Candidate candidate;
  uint64_t total = 0;
  for (uint32_t i = 0; i < offsets->GetCount(); ++i) {
    uint32_t offset = 0, count = 0;
    // The cache is all or nothing: 1024 LONG offsets (4096 bytes) can be read, but with 1025 the
    // first lookup already fails and no bitmap is offered.
    if (!offsets->GetUInt32At(i, &offset) || !counts->GetUInt32At(i, &count)) return;  // beyond the cached values
    if (offset > file.Length() || count > file.Length() - offset) return;
    candidate.strips.emplace_back(offset, count);
    total += count;
  }
  // 160 × 120 pixels need 57600 bytes. More is accepted, since ReadBitmap cuts the excess; the
  // first strip's offset stands for the image in seen.
  if (total < static_cast<uint64_t>(pixels) * 3 || !seen.insert(candidate.strips.front().first).second) return;
  candidate.info.width = static_cast<int32_t>(width);
  candidate.info.height = static_cast<int32_t>(height);
  candidate.info.components = 3;
  out->push_back(std::move(candidate));
}

}  // namespace

bool ReadBitmap(StreamBytes& file, const Candidate& candidate, std::vector<uint8_t>* rgb) {
  const size_t size = static_cast<size_t>(candidate.info.width) * candidate.info.height * 3;
  rgb->clear();
  std::vector<uint8_t> strip;
  for (const auto& [offset, count] : candidate.strips) {
    if (rgb->size() >= size) break;
    if (!file.Read(offset, count, &strip)) return false;
    // The last strip may run past the image: with 57600 bytes wanted and 50000 held, only 7600 of
    // a 10000-byte strip are taken.
    const size_t take = std::min(strip.size(), size - rgb->size());
    rgb->insert(rgb->end(), strip.begin(), strip.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return rgb->size() == size;
}

// False means a strip or tile runs past the end of the file; directories whose tables are missing,
// unequal or not cached do not count against it.
bool RawPixelsInside(const TiffDoc& doc) {
  const uint64_t length = doc.GetFileLength();
  for (const TiffIFD* ifd : Directories(doc)) {
    if (!IsRaw(*ifd)) continue;
    const bool tiled = ifd->GetEntry(kTagTileOffsets) != nullptr;
    const uint16_t offsetsTag = tiled ? kTagTileOffsets : static_cast<uint16_t>(exiftags::kTagStripOffsets);
    const uint16_t countsTag = tiled ? kTagTileByteCounts : static_cast<uint16_t>(exiftags::kTagStripByteCounts);
    const TiffIFDEntry* offsets = ifd->GetEntry(offsetsTag);
    const TiffIFDEntry* counts = ifd->GetEntry(countsTag);
    if (!offsets || !counts || offsets->GetCount() != counts->GetCount()) continue;
    for (uint32_t i = 0; i < offsets->GetCount(); ++i) {
      uint32_t offset = 0, count = 0;
      if (!offsets->GetUInt32At(i, &offset) || !counts->GetUInt32At(i, &count)) break;  // beyond the cached values
      if (offset > length || count > length - offset) return false;
    }
  }
  return true;
}

std::vector<Candidate> Find(const TiffDoc& doc, StreamBytes& file) {
  std::vector<Candidate> out;
  // Shared by all directories and kinds of candidate; the first to name an offset gets it.
  std::set<uint64_t> seen;
  for (const TiffIFD* ifd : Directories(doc)) {
    const TiffIFDEntry* jpegOffset = ifd->GetEntry(exiftags::kTagJpegOffset);
    const TiffIFDEntry* jpegLength = ifd->GetEntry(exiftags::kTagJpegLength);
    // The cast back to unsigned keeps offsets from 2 GiB up: 0x80000000 is negative as int32_t and
    // would widen to a huge uint64_t.
    if (jpegOffset && jpegLength)
      Offer(file, static_cast<uint32_t>(jpegOffset->GetInt32()), static_cast<uint32_t>(jpegLength->GetInt32()), seen,
            &out);
    const uint32_t compression = ifd->GetUInt32(exiftags::kTagCompression, 1);
    const TiffIFDEntry* strips = ifd->GetEntry(exiftags::kTagStripOffsets);
    const TiffIFDEntry* counts = ifd->GetEntry(exiftags::kTagStripByteCounts);
    // Offer takes one continuous range, so a JPEG split over several strips is passed over. Raw
    // directories are excluded because DNG uses compression 7 for raw data too.
    if ((compression == 6 || compression == 7) && !IsRaw(*ifd) && strips && counts && strips->GetCount() == 1 &&
        counts->GetCount() == 1)
      Offer(file, static_cast<uint32_t>(strips->GetInt32()), static_cast<uint32_t>(counts->GetInt32()), seen, &out);
    // Here the entry's value is itself the JPEG, so its place in the file is passed, not its
    // cached bytes.
    if (const TiffIFDEntry* whole = ifd->GetEntry(kTagJpgFromRaw))
      if (whole->GetType() == exiftags::kTypeUndefined || whole->GetType() == exiftags::kTypeByte)
        Offer(file, whole->GetValueOffset(), whole->GetByteCount(), seen, &out);
    OfferBitmap(file, *ifd, seen, &out);
  }
  // Areas are compared in 64 bits; 160 × 120 (19200) comes before 1920 × 1080 (2073600).
  std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    return static_cast<int64_t>(a.info.width) * a.info.height < static_cast<int64_t>(b.info.width) * b.info.height;
  });
  return out;
}

ZRSize RawSize(const TiffDoc& doc) {
  ZRSize best{0, 0};
  for (const TiffIFD* ifd : Directories(doc)) {
    if (!IsRaw(*ifd)) continue;
    const uint32_t width = ifd->GetUInt32(exiftags::kTagImageWidth, 0);
    const uint32_t height = ifd->GetUInt32(exiftags::kTagImageLength, 0);
    if (width >= kMaxSide || height >= kMaxSide) continue;
    ZRSize size{static_cast<int32_t>(width), static_cast<int32_t>(height)};
    // DNG: the crop the raw is shown at.
    if (const TiffIFDEntry* crop = ifd->GetEntry(kTagDefaultCropSize)) {
      double width = 0, height = 0;
      // The crop replaces the full size only when both numbers are usable; fractions are cut, so
      // 6000.5 gives 6000.
      if (crop->GetDoubleAt(0, &width) && crop->GetDoubleAt(1, &height) && width >= 1 && height >= 1 &&
          width < kMaxSide && height < kMaxSide)
        size = ZRSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
    }
    if (static_cast<int64_t>(size.width) * size.height > static_cast<int64_t>(best.width) * best.height) best = size;
  }
  if (best.width > 0 && best.height > 0) return best;
  // Without a usable raw directory the size comes from the EXIF directory of the first IFD, and is
  // 0 × 0 if that gives none.
  if (const TiffIFD* exif = doc.GetIFD(0) ? doc.GetIFD(0)->GetPointedIFD(exiftags::kTagExifIfd) : nullptr) {
    const uint32_t width = exif->GetUInt32(40962, 0), height = exif->GetUInt32(40963, 0);
    if (width > 0 && height > 0 && width < kMaxSide && height < kMaxSide)
      return ZRSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  }
  return ZRSize{0, 0};
}

}  // namespace tiffpreviews
