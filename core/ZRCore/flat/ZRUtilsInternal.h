// Internal helpers of the ZRUtils implementation, exposed for its tests. Not part of the
// libraries' interface: nothing outside core/ZRCore includes this header.
#pragma once

#include <stdint.h>

// The version number of a dotted version text ("10.9.5", "22.04", "6.1.0-18-amd64"), one
// hexadecimal digit per decimal digit: major version in the high byte (capped at 99), minor
// and patch in one digit each (capped at 9); 0.0.0 or text that does not start with a digit
// gives 0. Reading stops at the first character that is neither a digit nor a dot.
uint32_t ZRUtilsVersionNumberFromText(const char* text);

// The VERSION_ID value of an os-release file's text (quotes removed) into `buffer`; false
// when the text has no such line or the value does not fit.
bool ZRUtilsOSReleaseVersionID(const char* osReleaseText, char* buffer, unsigned long bufferSize);
