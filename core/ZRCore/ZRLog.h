// Logging. One log manager per process composes each line and hands it to every
// registered logger (the file logger and external loggers). Messages above level 4 are
// dropped before they are formatted. No logging call reports a result.
#pragma once

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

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

ZRLogStyle ZRLogGetDefaultLogStyle();
void ZRLogWithStyle(const ZRLogStyle* style, CFStringRef format, ...);
void ZRLog(CFStringRef format, ...);
// The text is logged as it stands, never read as a format.
void ZRLogNoArgs(CFStringRef text);
void ZRLogWithParams(int32_t level, CFStringRef source, int32_t errorNumber, CFStringRef format, ...);
void ZRLogUTF8(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "Event (code) on line line of file" at level 1 with the given source.
void ZRLogError(CFStringRef source, int32_t code, const char* file, int32_t line);
// "Event (code) on line line of file" at level 4: the standard report of a failed check.
void ZRLogEvent(int32_t code, const char* file, int32_t line);

void ZRLogAddLogger(__ZRLogger* logger);
void ZRLogRemoveLogger(__ZRLogger* logger);
void ZRLogRemoveAllLoggers();
void ZRLogSetSource(CFStringRef source);
// A file logger for the URL; with null, the default "mavrelLog.txt" when no logger is
// registered yet.
void ZRLogAddFileLogger(CFURLRef url);
int32_t ZRLogGetLogFilePathCopy(CFStringRef subfolder, CFStringRef fileName, CFURLRef* url);

__ZRLogger* ZRLoggerCreate();  // +1, an external logger without procedures
int32_t ZRLoggerRetain(__ZRLogger* logger);
void ZRLoggerRelease(__ZRLogger* logger);
void ZRLoggerSetProcs(__ZRLogger* logger, const ZRLoggerProcs* procs, void* refcon);

// Reports a failed check where it is detected.
#define ZR_LOG_EVENT(code) ZRLogEvent((code), __FILE__, __LINE__)
