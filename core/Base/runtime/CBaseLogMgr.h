// The log manager: one per process. It composes every log line (indentation, thread
// mark, time stamp, text, error number, new line) and hands it to each registered
// logger in the order they were added.
#pragma once

#include "CBaseLogRepeatLimit.h"
#include "CBaseLogger.h"
#include "CBaseMutex.h"
#include "ZRLog.h"

#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <map>
#include <stdarg.h>
#include <vector>

class CBaseLogMgr {
 public:
  // Messages of a level above this are dropped before anything is formatted.
  static constexpr int32_t kThreshold = 4;
  // The name in the time stamp when neither the message nor the manager has a source.
  static CFStringRef DefaultSource();  // "Corvane"
  // Indentation counts handed out to new threads go back to 1 after this one when the
  // style asks for the wrap.
  static constexpr int32_t kIndentationWrap = 100;

  // The process's manager, created on the first call (safe against concurrent first
  // callers) and never destroyed.
  static CBaseLogMgr* GetSharedInstance();

  virtual ~CBaseLogMgr();

  // The manager's source for time stamps (retained; null clears it).
  void SetSource(CFStringRef source);

  // Appends the logger (retained) and starts it.
  void AddLogger(CBaseLogger* logger);
  // Shuts the logger down and drops it; a logger that is not registered changes nothing.
  void RemoveLogger(CBaseLogger* logger);
  // Drops every logger without shutting any down.
  void RemoveAllLoggers();

  // Formats `format` with the arguments ("%@" allowed) and sends the line. `style`,
  // `source` (may be null) and `format` are borrowed; a null style means the default.
  void Log(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef format, ...);
  void LogWithArguments(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef format,
                        va_list arguments);
  // Sends `text` as it stands: it is never read as a format.
  void LogNoArgs(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef text);
  // The same for a text made from a format elsewhere (ZRLogUTF8's): `site` is the
  // format's CBaseLogRepeatLimit::SiteKind, so that its lines count as one call site's.
  void LogNoArgsFromSite(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef text,
                         uint64_t site);

  // The composed line (+1), or null when it cannot be composed. These compose whatever
  // the level; the level check belongs to sending.
  CFStringRef CreateMessage(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef format, ...);
  CFStringRef CreateMessageNoArgs(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef text);

  // A file logger for `url` (borrowed), which the manager alone then owns. With null:
  // nothing when any logger is registered, else the default "mavrelLog.txt" in the
  // user's software folder, if that path can be made.
  void AddFileLogger(CFURLRef url);
  // The user's software folder, with `subfolder` (may be null) appended and created,
  // and `fileName` appended: 0 and a new URL in *url (+1), or the errno of the failed
  // folder creation (1005 for a null fileName or url, 1003 when the system has no such
  // folder), *url then untouched.
  int32_t GetLogFilePathCopy(CFStringRef subfolder, CFStringRef fileName, CFURLRef* url);

  // The clock of the time stamps and of the repeat limit: null restores the system
  // clock (a steady one for the limit). For tests, which need a known time in a line.
  typedef CFAbsoluteTime (*Clock)();
  void SetClock(Clock clock);

  // Every line is weighed once by the bound on repeated lines (CBaseLogRepeatLimit);
  // loggers that ask for it (CBaseLogger::HoldsBackRepeats, the log file) get only the
  // lines it lets through and its reports of those left out, the others every line.
  // Forgets what the bound has counted, reports owed included. For tests, which must not
  // inherit the counts of the tests before them.
  void ForgetRepeats();

  // The time-stamp seconds as printed: whole seconds, so that 59.7 prints as 59, never
  // as 60 of the same minute.
  static double StampSeconds(double seconds);

 private:
  CBaseLogMgr();

  CFStringRef CreateLineLocked(const ZRLogStyle& style, CFStringRef source, int32_t errorNumber, CFStringRef text);
  int32_t IndentationLocked(bool wrap);
  CFStringRef CreateTimeStampLocked(CFStringRef source);
  // To every logger, or (`admitted` false) only to those that take every line.
  void SendLocked(CFStringRef line, bool admitted = true);
  void SendFromSiteLocked(const ZRLogStyle& style, CFStringRef source, int32_t errorNumber, CFStringRef text,
                          uint64_t site);
  void SendRepeatReportsLocked(double now);
  double LimitNowLocked() const;

  // Recursive: taken around composing and sending every line, and around adding,
  // removing, starting and shutting down loggers, so each logger gets whole lines one
  // at a time and all loggers get them in one order. A logger may log from inside its
  // own procedures on the same thread.
  __ZRMutex* mMutex;
  std::vector<CBaseLogger*> mLoggers;  // one reference each, in the order of addition
  CFStringRef mSource = nullptr;       // retained; guarded by mMutex
  std::map<int32_t, int32_t> mIndentation;  // thread id -> spaces; guarded by mMutex
  int32_t mNextIndentation = 0;              // guarded by mMutex
  Clock mClock = nullptr;                    // guarded by mMutex
  CBaseLogRepeatLimit* mRepeatLimit;         // guarded by mMutex
};
