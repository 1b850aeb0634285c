// Text between descriptor keys (host Unicode strings) and UTF-8.
#include <PSCommon/MavrelFileUtils.h>
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

#include <cstring>
#include <new>
#include <vector>

using namespace PSActionKit;

// The result is appended to `text`, which is not cleared first, and `text` is only touched once
// both host calls have worked.
int GetUTF8String(PIActionDescriptor descriptor, unsigned key, std::string& text) {
  const PSActionDescriptorProcs* descriptors = Descriptors();
  const ASZStringSuite* zstrings = ZStrings();
  if (!descriptors || !zstrings) return -1;
  ZString string;
  int status = descriptors->GetZString(descriptor, key, string.out());
  if (status != 0) return status;
  ASUInt32 length = 0;
  status = zstrings->LengthAsUnicodeCString(string.get(), &length);
  if (status != 0) return status;
  try {
    // A reported length of 0 still gets one unit, because `units.back()` below needs an element to
    // write to.
    std::vector<ASUnicode> units(length > 0 ? length : 1, 0);
    // The buffer is exactly the length asked for, so the copy needs no size check.
    status = zstrings->AsUnicodeCString(string.get(), units.data(), static_cast<ASUInt32>(units.size()), false);
    if (status != 0) return status;
    // The last unit becomes 0 whatever the host wrote there, so the conversion always meets a
    // terminator inside the buffer.
    units.back() = 0;
    MavrelFileUtils::UTF16to8(text, units.data(), units.size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int PutUTF8String(PIActionDescriptor descriptor, unsigned key, const char* text) {
  const PSActionDescriptorProcs* descriptors = Descriptors();
  const ASZStringSuite* zstrings = ZStrings();
  if (!descriptors || !zstrings || !text) return -1;
  try {
    // Valid UTF-8 never decodes to more units than it has bytes: a 2-byte character gives 1 unit,
    // a 4-byte one gives 2. One extra unit holds the terminating 0.
    std::vector<ASUnicode> units(std::strlen(text) + 1);
    const size_t count = MavrelFileUtils::UTF8to16(units.data(), units.size(), text);
    ZString string;
    // `count` leaves out the terminating 0.
    int status = zstrings->MakeFromUnicode(units.data(), count, string.out());
    if (status != 0) return status;
    return descriptors->PutZString(descriptor, key, string.get());
  } catch (const std::bad_alloc&) {
    return -1;
  }
}
