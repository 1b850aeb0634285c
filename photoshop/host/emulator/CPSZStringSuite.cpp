/*
 * Lets plug-ins make, share and read host Unicode strings through one function table. Both makers
 * end in Make, which puts the string into the shared host's mZStrings with one reference and hands
 * back what Add returns. The other calls look that value up first and answer kSPBadParameterError
 * when it is not found. AddRef and Release move the count, and the string leaves the table when it
 * reaches zero.
 */
#include "CPSHost.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <cstring>
#include <new>

namespace {

// The suite's results are 32-bit: the kit's four-character codes.
ASErr Make(std::u16string text, ASZString* out) {
  try {
    auto zstring = std::make_unique<CPSZString>();
    zstring->text = std::move(text);
    *out = reinterpret_cast<ASZString>(CPSHost::Shared().mZStrings.Add(std::move(zstring)));
    return kSPNoError;
  } catch (const std::bad_alloc&) {
    *out = nullptr;
    return kSPOutOfMemoryError;
  }
}

ASErr MakeFromUnicode(const ASUnicode* src, size_t length, ASZString* newZString) {
  if (!newZString || (length > 0 && !src)) return kSPBadParameterError;
  // The string is built before Make is entered, so running out of memory here is outside Make's
  // own try and has to be caught again.
  try {
    return Make(std::u16string(reinterpret_cast<const char16_t*>(src), length), newZString);
  } catch (const std::bad_alloc&) {
    return kSPOutOfMemoryError;
  }
}

ASErr MakeFromCString(const char* src, size_t byteCount, ASZString* newZString) {
  if (!newZString || (byteCount > 0 && !src)) return kSPBadParameterError;
  try {
    return Make(PSEmuUtf16(std::string(src, byteCount)), newZString);
  } catch (const std::bad_alloc&) {
    return kSPOutOfMemoryError;
  }
}

ASErr AddRef(ASZString zstring) {
  CPSZString* text = CPSHost::Shared().mZStrings.Find(zstring);
  if (!text) return kSPBadParameterError;
  ++text->references;
  return kSPNoError;
}

ASErr Release(ASZString zstring) {
  CPSZString* text = CPSHost::Shared().mZStrings.Find(zstring);
  if (!text) return kSPBadParameterError;
  if (--text->references == 0) CPSHost::Shared().mZStrings.Remove(zstring);
  return kSPNoError;
}

ASErr LengthAsUnicodeCString(ASZString zstring, ASUInt32* length) {
  const CPSZString* text = CPSHost::Shared().mZStrings.Find(zstring);
  if (!text || !length) return kSPBadParameterError;
  *length = static_cast<ASUInt32>(text->text.size() + 1);
  return kSPNoError;
}

ASErr AsUnicodeCString(ASZString zstring, ASUnicode* str, ASUInt32 strSize, ASBoolean checkStrSize) {
  const CPSZString* text = CPSHost::Shared().mZStrings.Find(zstring);
  if (!text || !str || strSize == 0) return kSPBadParameterError;
  // strSize counts units with the closing zero. A text of 5 units and strSize 4 fails here when
  // checked; unchecked, it gives 3 units and the zero.
  if (checkStrSize && text->text.size() + 1 > strSize) return kSPBadParameterError;
  // Without the size check the text is cut to the buffer: nothing is written beyond it.
  const size_t units = std::min<size_t>(text->text.size(), strSize - 1);
  std::memcpy(str, text->text.data(), units * sizeof(ASUnicode));
  str[units] = 0;
  return kSPNoError;
}

const ASZStringSuite kSuite = {MakeFromUnicode, MakeFromCString, AddRef, Release, LengthAsUnicodeCString, AsUnicodeCString};

}  // namespace

const ASZStringSuite* CPSZStringSuite() { return &kSuite; }
