// Loggers: the receivers of composed log lines. The log manager calls every operation
// of a logger under its own mutex, so a logger sees one call at a time.
#pragma once

#include "CBaseCore.h"
#include "ZRLog.h"

#include <CoreFoundation/CFString.h>

class CBaseLogger : public CBaseCore {
 public:
  // One whole composed line (borrowed; retain it to keep it).
  virtual void Log(CFStringRef line) = 0;
  // Called when the logger is added to the manager; the result is not acted on.
  virtual int32_t Startup() = 0;
  // Called when the logger is removed on its own (not by RemoveAllLoggers).
  virtual void Shutdown() = 0;
  // Whether the logger gets only the lines that the manager's bound on repeated lines
  // lets through, and its reports of the lines left out (CBaseLogMgr). Loggers that keep
  // lines where they cost (a file) say yes; by default a logger gets every line.
  virtual bool HoldsBackRepeats() const { return false; }
};

// A logger made of the caller's procedures; a null procedure is skipped.
class CBaseLoggerExternal : public CBaseLogger {
 public:
  // Copies the three procedures (procs is borrowed; null clears them) and keeps the
  // refcon, an untyped caller pointer handed back to every procedure.
  void SetProcs(const ZRLoggerProcs* procs, void* refcon);

  void Log(CFStringRef line) override;
  int32_t Startup() override;  // always 0
  void Shutdown() override;

 private:
  ZRLoggerProcs mProcs{nullptr, nullptr, nullptr};
  void* mRefcon = nullptr;
};
