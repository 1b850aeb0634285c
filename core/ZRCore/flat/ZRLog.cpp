#include "ZRLog.h"

#include "CBaseLogMgr.h"
#include "CBaseLogger.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"

#include <cstdio>
#include <mutex>

namespace {

CBaseLogMgr* Manager() { return CBaseLogMgr::GetSharedInstance(); }

// The shared buffer of ZRLogUTF8: its text is at most one byte shorter.
constexpr size_t kUTF8BufferSize = 1048575;

// The length of the longest prefix of `text` (of `length` bytes) that does not end
// inside a UTF-8 sequence, so that a cut never turns the whole line invalid.
size_t CutAtCharacterBoundary(const char* text, size_t length) {
  if (length == 0) return 0;
  // Step back over at most three continuation bytes to the start of the last sequence.
  size_t start = length - 1;
  while (start > 0 && length - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const unsigned char lead = static_cast<unsigned char>(text[start]);
  size_t needed = 1;
  if (lead >= 0xF0 && lead <= 0xF7)
    needed = 4;
  else if (lead >= 0xE0)
    needed = 3;
  else if (lead >= 0xC0)
    needed = 2;
  return start + needed > length ? start : length;
}

// Logs "Event (code) on line line of file". The file name goes in as an argument of a
// fixed format and the composed text is sent unformatted, so a "%" in the name prints
// as it stands.
void LogEventText(const ZRLogStyle& style, CFStringRef source, int32_t code, const char* file, int32_t line) {
  const char* name = file ? file : "(null)";
  // A name that is not UTF-8 still reads, byte for character.
  CFStringRef fileName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  if (!fileName) fileName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingISOLatin1);
  CFStringRef text = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Event (%d) on line %d of %@"),
                                              static_cast<int>(code), static_cast<int>(line), fileName);
  if (fileName) CFRelease(fileName);
  if (!text) return;
  Manager()->LogNoArgs(&style, source, 0, text);
  CFRelease(text);
}

}  // namespace

ZRLogStyle ZRLogGetDefaultLogStyle() try {
  const ZRLibraryCall call;
  return ZRLogStyle{1, 1, 0, 0, 0, 4};
} ZR_CATCH_RETURN({})

void ZRLogWithStyle(const ZRLogStyle* style, CFStringRef format, ...) try {
  const ZRLibraryCall call;
  va_list arguments;
  va_start(arguments, format);
  Manager()->LogWithArguments(style, nullptr, 0, format, arguments);
  va_end(arguments);
} ZR_CATCH_VOID

void ZRLog(CFStringRef format, ...) try {
  const ZRLibraryCall call;
  const ZRLogStyle style = ZRLogGetDefaultLogStyle();
  va_list arguments;
  va_start(arguments, format);
  Manager()->LogWithArguments(&style, nullptr, 0, format, arguments);
  va_end(arguments);
} ZR_CATCH_VOID

void ZRLogNoArgs(CFStringRef text) try {
  const ZRLibraryCall call;
  const ZRLogStyle style = ZRLogGetDefaultLogStyle();
  Manager()->LogNoArgs(&style, nullptr, 0, text);
} ZR_CATCH_VOID

void ZRLogWithParams(int32_t level, CFStringRef source, int32_t errorNumber, CFStringRef format, ...) try {
  const ZRLibraryCall call;
  const ZRLogStyle style{1, 1, 0, 0, 0, level};
  va_list arguments;
  va_start(arguments, format);
  Manager()->LogWithArguments(&style, source, errorNumber, format, arguments);
  va_end(arguments);
} ZR_CATCH_VOID

void ZRLogUTF8(const char* format, ...) try {
  const ZRLibraryCall call;
  if (!format) return;
  const ZRLogStyle style{0, 1, 1, 1, 1, 4};
  // One buffer for the process, guarded by its own lock; the manager's mutex is taken
  // inside it (never the other way round), when the line is sent.
  static std::mutex sBufferLock;
  static char sBuffer[kUTF8BufferSize];
  std::lock_guard<std::mutex> guard(sBufferLock);
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(sBuffer, kUTF8BufferSize, format, arguments);
  va_end(arguments);
  if (written < 0) return;
  size_t length = static_cast<size_t>(written);
  if (length > kUTF8BufferSize - 1) length = CutAtCharacterBoundary(sBuffer, kUTF8BufferSize - 1);
  CFStringRef text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(sBuffer),
                                             static_cast<CFIndex>(length), kCFStringEncodingUTF8, false);
  if (!text) return;  // not UTF-8: the line is lost, as for any logger that cannot write
  // The format names the call site: its lines are one kind whatever their values.
  Manager()->LogNoArgsFromSite(&style, nullptr, 0, text, CBaseLogRepeatLimit::SiteKind(format));
  CFRelease(text);
} ZR_CATCH_VOID

void ZRLogError(CFStringRef source, int32_t code, const char* file, int32_t line) try {
  const ZRLibraryCall call;
  LogEventText(ZRLogStyle{1, 1, 0, 0, 0, 1}, source, code, file, line);
} ZR_CATCH_VOID

void ZRLogEvent(int32_t code, const char* file, int32_t line) try {
  const ZRLibraryCall call;
  LogEventText(ZRLogGetDefaultLogStyle(), nullptr, code, file, line);
} ZR_CATCH_VOID

void ZRLogAddLogger(__ZRLogger* logger) try {
  const ZRLibraryCall call;
  Manager()->AddLogger(logger);
} ZR_CATCH_VOID
void ZRLogRemoveLogger(__ZRLogger* logger) try {
  const ZRLibraryCall call;
  Manager()->RemoveLogger(logger);
} ZR_CATCH_VOID
void ZRLogRemoveAllLoggers() try {
  const ZRLibraryCall call;
  Manager()->RemoveAllLoggers();
} ZR_CATCH_VOID
void ZRLogSetSource(CFStringRef source) try {
  const ZRLibraryCall call;
  Manager()->SetSource(source);
} ZR_CATCH_VOID
void ZRLogAddFileLogger(CFURLRef url) try {
  const ZRLibraryCall call;
  Manager()->AddFileLogger(url);
} ZR_CATCH_VOID

int32_t ZRLogGetLogFilePathCopy(CFStringRef subfolder, CFStringRef fileName, CFURLRef* url) try {
  const ZRLibraryCall call;
  return Manager()->GetLogFilePathCopy(subfolder, fileName, url);
} ZR_CATCH_RESULT

__ZRLogger* ZRLoggerCreate() try {
  const ZRLibraryCall call;
  return new CBaseLoggerExternal();
} ZR_CATCH_RETURN(nullptr)
int32_t ZRLoggerRetain(__ZRLogger* logger) { return logger->AddRef(); }
void ZRLoggerRelease(__ZRLogger* logger) { logger->Release(); }

void ZRLoggerSetProcs(__ZRLogger* logger, const ZRLoggerProcs* procs, void* refcon) try {
  const ZRLibraryCall call;
  // Only loggers made by ZRLoggerCreate take procedures.
  auto* external = dynamic_cast<CBaseLoggerExternal*>(logger);
  if (!external) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  external->SetProcs(procs, refcon);
} ZR_CATCH_VOID
