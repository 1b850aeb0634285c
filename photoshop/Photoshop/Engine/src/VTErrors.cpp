/*
 * Turns a numeric error code into a short text and shows that text to the user in a message box.
 */
#include <PSEngine/VTErrors.h>

#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFString.h>

#include <cstdio>

// Returns either a string literal or buffer itself, so the result must not outlive buffer.
const char* VTErrors::messageFor(int32_t code, char* buffer, int bufferSize) {
  switch (code) {
    case kVTErrBadParam:
    case kVTErrBadParamAlt:
    case kVTErrBadArgument:
    case -18014:
    case -18015:
    case -30100:
      return "Bad Param Error";
    case kVTErrNoMemory:
    case -148:
    case kVTErrMemory:
    case -18004:
      return "Memory Error";
    case kVTErrUnsupported:
    case -18005:
    case -18008:
      return "Unsupported Format Error";
    default:
      std::snprintf(buffer, static_cast<size_t>(bufferSize), "Error %d", static_cast<int>(code));
      return buffer;
  }
}

void VTErrors::report(int32_t code) {
  // The longest text, "Error -2147483648", takes 18 bytes with its terminator.
  char buffer[32];
  const char* text = messageFor(code, buffer, sizeof buffer);
  CFStringRef message = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
  ZRUtilsMessageBoxOK(CFSTR("Corvane Resize"), CFSTR("%@"), message);
  if (message) CFRelease(message);
}
