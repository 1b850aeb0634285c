#include "CPSDescriptorCodec.h"

#include "CPSReference.h"

#include <PSHostAPI/PIErrors.h>

#include <cstring>
#include <new>

namespace CPSDescriptorCodec {
namespace {

constexpr uint8_t kMagic[4] = {'P', 'S', 'D', '1'};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  const auto* p = static_cast<const uint8_t*>(bytes);
  out.insert(out.end(), p, p + size);
}

void EncodeDescriptor(const CPSDescriptor& descriptor, std::vector<uint8_t>& out);

void EncodeReference(const CPSReference& reference, std::vector<uint8_t>& out) {
  PutU32(out, static_cast<uint32_t>(reference.Forms().size()));
  for (const CPSReferenceForm& form : reference.Forms()) {
    PutU32(out, form.form);
    PutU32(out, form.classID);
    PutU32(out, form.key);
    PutU32(out, form.enumValue);
    PutU64(out, static_cast<uint64_t>(form.number));
    PutBytes(out, form.name.data(), form.name.size());
  }
}

void EncodeValue(const CPSValue& value, std::vector<uint8_t>& out) {
  PutU32(out, value.type);
  switch (value.type) {
    case typeInteger:
    case typeBoolean:
      PutU32(out, static_cast<uint32_t>(value.integer));
      break;
    case typeLargeInteger:
      PutU64(out, static_cast<uint64_t>(value.integer));
      break;
    case typeFloat: {
      uint64_t bits;
      std::memcpy(&bits, &value.number, sizeof bits);
      PutU64(out, bits);
      break;
    }
    case typeUnitFloat: {
      uint64_t bits;
      std::memcpy(&bits, &value.number, sizeof bits);
      PutU32(out, value.code);
      PutU64(out, bits);
      break;
    }
    case typeEnumerated:
      PutU32(out, value.code);
      PutU32(out, static_cast<uint32_t>(value.integer));
      break;
    case typeChar:
      PutU32(out, static_cast<uint32_t>(value.text.size()));
      for (char16_t unit : value.text) {
        out.push_back(static_cast<uint8_t>(unit));
        out.push_back(static_cast<uint8_t>(unit >> 8));
      }
      break;
    case typeObject:
      PutU32(out, value.code);
      EncodeDescriptor(*value.object, out);
      break;
    case typeType:
      PutU32(out, value.code);
      break;
    case typeObjectReference:
      EncodeReference(*value.reference, out);
      break;
    default:  // typeAlias, typeRawData
      PutBytes(out, value.bytes.data(), value.bytes.size());
      break;
  }
}

void EncodeDescriptor(const CPSDescriptor& descriptor, std::vector<uint8_t>& out) {
  PutU32(out, static_cast<uint32_t>(descriptor.Count()));
  for (const auto& [key, value] : descriptor.Entries()) {
    PutU32(out, key);
    EncodeValue(value, out);
  }
}

class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

  bool U32(uint32_t& value) {
    if (mSize - mPos < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(mBytes[mPos + i]) << (8 * i);
    mPos += 4;
    return true;
  }
  bool U64(uint64_t& value) {
    if (mSize - mPos < 8) return false;
    value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(mBytes[mPos + i]) << (8 * i);
    mPos += 8;
    return true;
  }
  // A byte count and that many bytes, checked against what remains before anything is made.
  bool Bytes(std::vector<uint8_t>& bytes) {
    uint32_t size = 0;
    if (!U32(size) || size > mSize - mPos) return false;
    bytes.assign(mBytes + mPos, mBytes + mPos + size);
    mPos += size;
    return true;
  }
  bool Magic() {
    if (mSize < 4 || std::memcmp(mBytes, kMagic, 4) != 0) return false;
    mPos = 4;
    return true;
  }
  size_t Remaining() const { return mSize - mPos; }

  bool Descriptor(CPSDescriptor& descriptor, int depth);
  bool Reference(CPSReference& reference);
  bool Value(CPSValue& value, int depth);

 private:
  const uint8_t* mBytes;
  size_t mSize;
  size_t mPos = 0;
};

bool Reader::Reference(CPSReference& reference) {
  uint32_t count = 0;
  // Each form takes at least 28 bytes.
  if (!U32(count) || count > kMaxEntries || count > Remaining() / 28) return false;
  for (uint32_t i = 0; i < count; ++i) {
    CPSReferenceForm form;
    uint64_t number = 0;
    std::vector<uint8_t> name;
    if (!U32(form.form) || !U32(form.classID) || !U32(form.key) || !U32(form.enumValue) || !U64(number) ||
        !Bytes(name))
      return false;
    form.number = static_cast<int64_t>(number);
    form.name.assign(name.begin(), name.end());
    reference.Add(std::move(form));
  }
  return true;
}

bool Reader::Value(CPSValue& value, int depth) {
  if (!U32(value.type)) return false;
  uint32_t u32 = 0;
  uint64_t u64 = 0;
  switch (value.type) {
    case typeInteger:
      if (!U32(u32)) return false;
      value.integer = static_cast<int32_t>(u32);
      return true;
    case typeBoolean:
      if (!U32(u32) || u32 > 1) return false;
      value.integer = u32;
      return true;
    case typeLargeInteger:
      if (!U64(u64)) return false;
      value.integer = static_cast<int64_t>(u64);
      return true;
    case typeFloat:
      if (!U64(u64)) return false;
      std::memcpy(&value.number, &u64, sizeof u64);
      return true;
    case typeUnitFloat:
      if (!U32(value.code) || !U64(u64)) return false;
      std::memcpy(&value.number, &u64, sizeof u64);
      return true;
    case typeEnumerated:
      if (!U32(value.code) || !U32(u32)) return false;
      value.integer = u32;
      return true;
    case typeChar: {
      if (!U32(u32) || u32 > Remaining() / 2) return false;
      value.text.resize(u32);
      for (uint32_t i = 0; i < u32; ++i) {
        value.text[i] = static_cast<char16_t>(mBytes[mPos] | (mBytes[mPos + 1] << 8));
        mPos += 2;
      }
      return true;
    }
    case typeObject: {
      if (depth >= kMaxDepth || !U32(value.code)) return false;
      auto object = std::make_shared<CPSDescriptor>();
      if (!Descriptor(*object, depth + 1)) return false;
      value.object = std::move(object);
      return true;
    }
    case typeType:
      return U32(value.code);
    case typeObjectReference: {
      if (depth >= kMaxDepth) return false;
      auto reference = std::make_shared<CPSReference>();
      if (!Reference(*reference)) return false;
      value.reference = std::move(reference);
      return true;
    }
    case typeAlias:
    case typeRawData:
      return Bytes(value.bytes);
    default:
      return false;
  }
}

bool Reader::Descriptor(CPSDescriptor& descriptor, int depth) {
  uint32_t count = 0;
  // Each entry takes at least 8 bytes (key and type).
  if (!U32(count) || count > kMaxEntries || count > Remaining() / 8) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t key = 0;
    CPSValue value;
    // A key given twice is damage: putting it again would drop the first value unseen.
    if (!U32(key) || descriptor.Has(key) || !Value(value, depth)) return false;
    descriptor.Put(key, std::move(value));
  }
  return true;
}

}  // namespace

void Encode(const CPSDescriptor& descriptor, std::vector<uint8_t>& out) {
  out.insert(out.end(), kMagic, kMagic + 4);
  EncodeDescriptor(descriptor, out);
}

int32_t Decode(const uint8_t* bytes, size_t size, CPSDescriptor& descriptor) {
  if (!bytes) return paramErr;
  try {
    Reader reader(bytes, size);
    CPSDescriptor decoded;
    if (!reader.Magic() || !reader.Descriptor(decoded, 0) || reader.Remaining() != 0) return paramErr;
    descriptor = std::move(decoded);
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

}  // namespace CPSDescriptorCodec
