// Modal alerts of the core library, handed to the application's handler.
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <atomic>

namespace {
std::atomic<ZRUtilsMessageBoxHandler> gHandler{nullptr};
}  // namespace

void ZRUtilsSetMessageBoxHandler(ZRUtilsMessageBoxHandler handler) try {
  const ZRLibraryCall call;
  gHandler.store(handler);
} ZR_CATCH_VOID

void ZRUtilsMessageBoxOK(CFStringRef title, CFStringRef format, ...) try {
  const ZRLibraryCall call;
  CFStringRef text = nullptr;
  if (format) {
    va_list arguments;
    va_start(arguments, format);
    text = CFStringCreateWithFormatAndArguments(nullptr, nullptr, format, arguments);
    va_end(arguments);
  }
  if (ZRUtilsMessageBoxHandler handler = gHandler.load()) {
    handler(title, text ? text : CFSTR(""));
  } else {
    // No user interface in this process (a test, a command-line tool): keep the message.
    ZRLog(CFSTR("Alert without a handler: %@ - %@"), title, text);
  }
  if (text) CFRelease(text);
} ZR_CATCH_VOID
