// ZRQtLog: diagnostic lines of a component, switched per component by a LogParams record:
// a line of level L is written only when the record's level is at least L (level 0
// writes nothing). The record names how a line starts (its trace header) and where it
// goes (its output); the standard ones write through the process log of the core library.
//
// A record is a plain value; components keep one and copy it to their helpers. Writing
// may happen on any thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QString>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRQtLog {
 public:
  struct LogParams;
  // The text a line starts with.
  typedef QString (*TraceHeaderProc)(const LogParams& params);
  // Writes one finished line.
  typedef void (*OutputProc)(const LogParams& params, const QString& line);

  // Output modes.
  enum : int32_t {
    kModeLog = 1,          // the process log
    kModeLogAndTrace = 2,  // the process log and the standard error stream
  };

  struct LogParams {
    int32_t level = 0;
    int32_t mode = kModeLog;
    QString header;  // names the component at the start of each line
    TraceHeaderProc traceHeader = &ZRQtLog::stdTraceHeader;
    OutputProc output = &ZRQtLog::stdDoOutput;
  };

  ZRQtLog() = delete;

  // The header text followed by a blank, or nothing without one.
  static QString stdTraceHeader(const LogParams& params);
  // The line goes to the process log (ZRLogNoArgs, never read as a format); in mode 2 it
  // also goes to the standard error stream.
  static void stdDoOutput(const LogParams& params, const QString& line);

  // Writes the trace header and the text when the record's level is at least `level`;
  // returns whether it was written. A record without procedures writes nothing.
  static bool log(const LogParams& params, int32_t level, const QString& text);
};
