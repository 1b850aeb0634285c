// Logging. One log manager per process composes each line and hands it to every
// registered logger (the file logger and external loggers). Messages above level 4 are
// dropped before they are formatted. No logging call reports a result.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stddef.h>
#include <stdint.h>

struct ZRLogStyle {
  uint8_t newLine;           // end the line with "\n"
  uint8_t timeStamp;         // date, time and source
  uint8_t threadMark;        // "[m123] " on the main thread, "[ 123] " elsewhere
  uint8_t indentation;       // the calling thread's indentation
  uint8_t indentationWrap;   // hand out indentation 1 again after 100
  int32_t level;             // 1 errors ... 4 plain messages
};

struct ZRLoggerProcs {
  void (*log)(void* refcon, CFStringRef line);
  void (*startup)(void* refcon);
  void (*shutdown)(void* refcon);
};

class CBaseLogger;
typedef class CBaseLogger __ZRLogger;

// String, style and URL arguments are borrowed unless a comment says otherwise.
ZRCORE_EXPORT ZRLogStyle ZRLogGetDefaultLogStyle();  // new line and time stamp on, level 4
ZRCORE_EXPORT void ZRLogWithStyle(const ZRLogStyle* style, CFStringRef format, ...);
ZRCORE_EXPORT void ZRLog(CFStringRef format, ...);
// The text is logged as it stands, never read as a format.
ZRCORE_EXPORT void ZRLogNoArgs(CFStringRef text);
ZRCORE_EXPORT void ZRLogWithParams(int32_t level, CFStringRef source, int32_t errorNumber, CFStringRef format, ...);
// printf formatting into one shared buffer; text over 1,048,574 bytes is cut there, back
// to the last whole UTF-8 character. Logged with time stamp, thread mark and wrapping
// indentation, without a new line.
ZRCORE_EXPORT void ZRLogUTF8(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "Event (code) on line line of file" at level 1 with the given source. The file name is
// text, never a format.
ZRCORE_EXPORT void ZRLogError(CFStringRef source, int32_t code, const char* file, int32_t line);
// "Event (code) on line line of file" at level 4: the standard report of a failed check.
ZRCORE_EXPORT void ZRLogEvent(int32_t code, const char* file, int32_t line);

// The manager retains the logger and starts it.
ZRCORE_EXPORT void ZRLogAddLogger(__ZRLogger* logger);
// Shuts the logger down and releases it; an unknown logger changes nothing.
ZRCORE_EXPORT void ZRLogRemoveLogger(__ZRLogger* logger);
// Releases every logger without shutting any down.
ZRCORE_EXPORT void ZRLogRemoveAllLoggers();
ZRCORE_EXPORT void ZRLogSetSource(CFStringRef source);  // retained; the time stamps' name
// A file logger for the URL, owned by the manager alone; with null, the default
// "mavrelLog.txt" in the user's software folder when no logger is registered yet.
ZRCORE_EXPORT void ZRLogAddFileLogger(CFURLRef url);
// The user's software folder with the subfolder (may be null) appended and created, then
// the file name: 0 and *url (+1), or the platform's errno of the folder creation with
// *url untouched.
ZRCORE_EXPORT int32_t ZRLogGetLogFilePathCopy(CFStringRef subfolder, CFStringRef fileName, CFURLRef* url);

ZRCORE_EXPORT __ZRLogger* ZRLoggerCreate();  // +1, an external logger without procedures
ZRCORE_EXPORT int32_t ZRLoggerRetain(__ZRLogger* logger);
ZRCORE_EXPORT void ZRLoggerRelease(__ZRLogger* logger);
// Copies the procedures (procs borrowed) and keeps refcon for them.
ZRCORE_EXPORT void ZRLoggerSetProcs(__ZRLogger* logger, const ZRLoggerProcs* procs, void* refcon);

// Text that came from outside the process (a request, an argument, a file) made safe to
// log: at most kZRLogOutsideTextChars characters of it, control characters (and the line
// separators U+2028 and U+2029, bytes that are no UTF-8 and the backslash) escaped as \n,
// \r, \t, \\, \xNN or \u{NNNN}, so that one logged value is one line of bounded length;
// cut text ends in "...". Writes into `out` (always terminated when outSize > 0; a buffer of
// kZRLogOutsideTextBufferSize bytes always holds the whole result) and returns its length.
enum : size_t { kZRLogOutsideTextChars = 256, kZRLogOutsideTextBufferSize = 256 * 8 + 8 };
ZRCORE_EXPORT size_t ZRLogEscapeOutsideText(const char* utf8, size_t length, char* out, size_t outSize);

// Reports a failed check where it is detected.
#define ZR_LOG_EVENT(code) ZRLogEvent((code), __FILE__, __LINE__)
