// Bob Jenkins' lookup3 hash (public domain, May 2006), written from its published
// description, and ZRUtilsFastHash on top of it.
//
// Every function reads its input a byte (or a word) at a time: the results are those of the
// published aligned fast paths, without their reads past the end of the key.
#include "ZRUtils.h"

#include "ZRInterfaceExceptions.h"

namespace {

constexpr uint32_t Rot(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Mixes three 32-bit values reversibly.
inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= c; a ^= Rot(c, 4);  c += b;
  b -= a; b ^= Rot(a, 6);  a += c;
  c -= b; c ^= Rot(b, 8);  b += a;
  a -= c; a ^= Rot(c, 16); c += b;
  b -= a; b ^= Rot(a, 19); a += c;
  c -= b; c ^= Rot(b, 4);  b += a;
}

// Final mixing of three 32-bit values into c.
inline void Final(uint32_t& a, uint32_t& b, uint32_t& c) {
  c ^= b; c -= Rot(b, 14);
  a ^= c; a -= Rot(c, 11);
  b ^= a; b -= Rot(a, 25);
  c ^= b; c -= Rot(b, 16);
  a ^= c; a -= Rot(c, 4);
  b ^= a; b -= Rot(a, 14);
  c ^= b; c -= Rot(b, 24);
}

// Reads up to four bytes as one word, missing bytes counting as zero: byte i goes to bit
// 8 * i (little-endian) or 24 - 8 * i (big-endian).
inline uint32_t Word(const uint8_t* k, size_t count, bool bigEndian) {
  uint32_t word = 0;
  for (size_t i = 0; i < count && i < 4; ++i) {
    const int shift = bigEndian ? 24 - 8 * static_cast<int>(i) : 8 * static_cast<int>(i);
    word += static_cast<uint32_t>(k[i]) << shift;
  }
  return word;
}

// The byte hash shared by hashlittle, hashlittle2 and hashbig: *pc and *pb are the seeds in
// and the two results out.
void HashBytes(const void* key, size_t length, bool bigEndian, uint32_t& pc, uint32_t& pb) {
  uint32_t a = 0xdeadbeef + static_cast<uint32_t>(length) + pc;
  uint32_t b = a;
  uint32_t c = a + pb;
  const auto* k = static_cast<const uint8_t*>(key);

  while (length > 12) {
    a += Word(k, 4, bigEndian);
    b += Word(k + 4, 4, bigEndian);
    c += Word(k + 8, 4, bigEndian);
    Mix(a, b, c);
    length -= 12;
    k += 12;
  }
  if (length == 0) {  // nothing left to add, and no final mixing
    pc = c;
    pb = b;
    return;
  }
  a += Word(k, length, bigEndian);
  if (length > 4) b += Word(k + 4, length - 4, bigEndian);
  if (length > 8) c += Word(k + 8, length - 8, bigEndian);
  Final(a, b, c);
  pc = c;
  pb = b;
}

// The word hash shared by hashword and hashword2.
void HashWords(const uint32_t* k, size_t length, uint32_t& pc, uint32_t& pb) {
  uint32_t a = 0xdeadbeef + (static_cast<uint32_t>(length) << 2) + pc;
  uint32_t b = a;
  uint32_t c = a + pb;

  while (length > 3) {
    a += k[0];
    b += k[1];
    c += k[2];
    Mix(a, b, c);
    length -= 3;
    k += 3;
  }
  if (length > 0) {
    a += k[0];
    if (length > 1) b += k[1];
    if (length > 2) c += k[2];
    Final(a, b, c);
  }
  pc = c;
  pb = b;
}

}  // namespace

namespace ZRLookup3 {

uint32_t hashword(const uint32_t* k, size_t length, uint32_t initval) {
  uint32_t c = initval;
  uint32_t b = 0;
  HashWords(k, length, c, b);
  return c;
}

void hashword2(const uint32_t* k, size_t length, uint32_t* pc, uint32_t* pb) { HashWords(k, length, *pc, *pb); }

uint32_t hashlittle(const void* key, size_t length, uint32_t initval) {
  uint32_t c = initval;
  uint32_t b = 0;
  HashBytes(key, length, false, c, b);
  return c;
}

void hashlittle2(const void* key, size_t length, uint32_t* pc, uint32_t* pb) {
  HashBytes(key, length, false, *pc, *pb);
}

uint32_t hashbig(const void* key, size_t length, uint32_t initval) {
  uint32_t c = initval;
  uint32_t b = 0;
  HashBytes(key, length, true, c, b);
  return c;
}

uint32_t GenHash(const void* key, size_t length) { return hashbig(key, length, 0); }

}  // namespace ZRLookup3

uint32_t ZRUtilsFastHash(const void* bytes, size_t length) try {
  const ZRLibraryCall call;
  return ZRLookup3::GenHash(bytes, length);
} ZR_CATCH_RETURN(0)
