/*
 * Decides from the first eight bytes which container walker to run, then hands the packet that
 * walker finds to xmppacket::HoldsProperties. The JPEG, PSD and PNG walkers share one StreamBytes
 * reader and compute their own offsets, while the TIFF walker gives the stream itself to TiffDoc.
 * A failed read, a length that does not fit and an unknown format all end in false, so a caller
 * cannot tell a damaged file from one without XMP.
 */
#include "ImageXmpProbe.h"

#include "DocRefs.h"
#include "StreamBytes.h"
#include "TiffDoc.h"
#include "XmpPacket.h"

#include <cstring>
#include <new>
#include <vector>

namespace xmpprobe {

namespace {

// Containers are walked at most this many items deep.
constexpr int kMaxItems = 65536;

const char kJpegXmpSignature[] = "http://ns.adobe.com/xap/1.0/";  // followed by a zero byte
const char kPngXmpKeyword[] = "XML:com.adobe.xmp";

uint32_t Big32(const uint8_t* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }
uint16_t Big16(const uint8_t* b) { return static_cast<uint16_t>(b[0] << 8 | b[1]); }

bool Holds(const uint8_t* bytes, size_t length) { return xmppacket::HoldsProperties(bytes, length); }

bool JpegHoldsXmp(StreamBytes& file) {
  std::vector<uint8_t> head;
  uint64_t at = 2;
  for (int item = 0; item < kMaxItems && file.Read(at, 4, &head); ++item) {
    if (head[0] != 0xFF) return false;
    const uint8_t marker = head[1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;  // the scan: no more metadata
    // These markers stand alone, with no length field, so reading one would take the next marker's
    // bytes for a length.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    const uint16_t length = Big16(head.data() + 2);
    if (length < 2) return false;
    const size_t signature = sizeof(kJpegXmpSignature);  // with its zero byte
    // The segment length counts its own two bytes. At least one byte must follow the 29-byte
    // signature, which also keeps the memcmp below inside the payload. An APP1 segment that fails
    // the test, such as an EXIF one, is stepped over and the walk goes on.
    if (marker == 0xE1 && length - 2u > signature) {
      std::vector<uint8_t> payload;
      if (!file.Read(at + 4, length - 2u, &payload)) return false;
      if (std::memcmp(payload.data(), kJpegXmpSignature, signature) == 0 &&
          Holds(payload.data() + signature, payload.size() - signature))
        return true;
    }
    at += 2 + static_cast<uint64_t>(length);
  }
  return false;
}

bool PsdHoldsXmp(StreamBytes& file) {
  std::vector<uint8_t> bytes;
  // The 26-byte header, then the colour-mode data and the image-resource section, each
  // behind its 32-bit length.
  if (!file.Read(26, 4, &bytes)) return false;
  uint64_t at = 30 + static_cast<uint64_t>(Big32(bytes.data()));
  if (!file.Read(at, 4, &bytes)) return false;
  const uint64_t end = at + 4 + Big32(bytes.data());
  at += 4;
  if (end > file.Length()) return false;
  // Twelve bytes is the smallest resource: signature 4, id 2, empty padded name 2, size 4. Testing
  // at < end first matters, because the padding of a last odd-sized resource can carry at one past
  // end and the unsigned subtraction would wrap.
  for (int item = 0; item < kMaxItems && at < end && end - at >= 12 && file.Read(at, 7, &bytes); ++item) {
    const uint16_t id = Big16(bytes.data() + 4);
    const uint64_t nameLength = bytes[6];
    // The name's length byte and characters together take an even number of bytes: length 0 gives
    // 2, length 3 gives 4, length 4 gives 6.
    const uint64_t sizeAt = at + 6 + ((nameLength + 2) & ~uint64_t{1});  // padded Pascal string
    if (sizeAt + 4 > end || !file.Read(sizeAt, 4, &bytes)) return false;
    const uint64_t size = Big32(bytes.data());
    const uint64_t dataAt = sizeAt + 4;
    if (size > end - dataAt) return false;
    if (id == 1060) {
      if (size > xmppacket::kMaxPacketSize || !file.Read(dataAt, size, &bytes)) return false;
      return Holds(bytes.data(), bytes.size());
    }
    at = dataAt + size + (size & 1);
  }
  return false;
}

bool PngHoldsXmp(StreamBytes& file) {
  std::vector<uint8_t> head;
  uint64_t at = 8;
  for (int item = 0; item < kMaxItems && file.Read(at, 8, &head); ++item) {
    const uint64_t length = Big32(head.data());
    const uint64_t dataAt = at + 8;
    if (length > file.Length() - dataAt) return false;
    if (std::memcmp(head.data() + 4, "iTXt", 4) == 0 && length > sizeof(kPngXmpKeyword) &&
        length <= xmppacket::kMaxPacketSize) {
      std::vector<uint8_t> data;
      if (!file.Read(dataAt, length, &data)) return false;
      if (std::memcmp(data.data(), kPngXmpKeyword, sizeof(kPngXmpKeyword)) == 0) {
        // Keyword and zero, compression flag and method, language and translated keyword.
        size_t text = sizeof(kPngXmpKeyword);
        if (data.size() < text + 2 || data[text] != 0) return false;  // compressed: not read
        text += 2;
        // Each zero ends one string, so text stops just after the second. Two empty strings take
        // two bytes; if a zero is missing, text reaches the end and the answer is false.
        for (int zeros = 0; zeros < 2 && text < data.size(); ++text)
          if (data[text] == 0) ++zeros;
        return text < data.size() && Holds(data.data() + text, data.size() - text);
      }
    }
    if (std::memcmp(head.data() + 4, "IEND", 4) == 0) return false;
    at = dataAt + length + 4;  // and the CRC
  }
  return false;
}

bool TiffHoldsXmp(__ZRStream* stream) {
  docref::ScopedCore<TiffDoc> doc(new (std::nothrow) TiffDoc());
  if (!doc) return false;
  doc->SetStream(stream);
  if (doc->Read() != 0) return false;
  const TiffIFDEntry* xmp = doc->GetIFD(0)->GetEntry(700);
  std::vector<uint8_t> bytes;
  return xmp && doc->ReadValue(*xmp, xmppacket::kMaxPacketSize, &bytes) == 0 && Holds(bytes.data(), bytes.size());
}

}  // namespace

bool StreamHoldsXmp(__ZRStream* stream) {
  StreamBytes file(stream);
  std::vector<uint8_t> magic;
  if (!file.Read(0, 8, &magic)) return false;
  if (magic[0] == 0xFF && magic[1] == 0xD8) return JpegHoldsXmp(file);
  if (std::memcmp(magic.data(), "8BPS", 4) == 0) return PsdHoldsXmp(file);
  if (std::memcmp(magic.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return PngHoldsXmp(file);
  // Only the byte-order letters are tested here; TiffDoc::Read judges the rest of the header.
  if ((magic[0] == 'I' && magic[1] == 'I') || (magic[0] == 'M' && magic[1] == 'M')) return TiffHoldsXmp(stream);
  return false;
}

bool FileHoldsXmp(CFURLRef location) {
  __ZRStream* stream = ZRStreamCreateForFile(location, CFSTR("re"));
  if (!stream) return false;
  const bool holds = ZRStreamOpen(stream) == 0 && StreamHoldsXmp(stream);
  ZRStreamRelease(stream);
  return holds;
}

}  // namespace xmpprobe
