// The plug-in's small logging facade over the core library's log manager. Every module of
// the engine, the scaler and the codec reports a failure where it arises with
// WriteErrorLogEntry (ENGINE_LOG_ERROR below) and passes the code up unchanged.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

class RESIZEENGINE_EXPORT MavrelErrors {
 public:
  MavrelErrors() = delete;

  // Logs "Event (code) on line line of sourceFile" at the error level under the source
  // "ZRImaging". sourceFile is borrowed text, never a format. Thread-safe.
  static void WriteErrorLogEntry(int code, const char* sourceFile, int line);

  // printf-style diagnostic line with a running number in front ("% 5d.) %s"). A text that
  // begins with a line feed keeps it in front of the number; after a text without a final
  // line feed (or an empty one) the next entry continues the line without a number. A
  // formatted line is cut at 2047 bytes. Thread-safe: one lock serialises the numbering.
  static void LogEntry(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // One numbered banner line when a plug-in starts; the flag is not used.
  static void LaunchMessage(const char* pluginName, bool flag);
};

#define ENGINE_LOG_ERROR(code) MavrelErrors::WriteErrorLogEntry(static_cast<int>(code), __FILE__, __LINE__)
