// BRFoldersPaneLog: the folders pane's diagnostic switch, shared by the folders tree, its
// scan thread and the albums pane. Its level starts at 0 (off); the folders pane sets it
// from the configuration group "folders_pane", key "log_level" (BRFoldersPaneUtils). A
// trace line is written only when the level is at least the line's own level, and its text
// is built only then, because the views ask the model for every visible row. Lines go to
// the process log; in output mode 2 ("log_to_trace") also to the standard error stream.
//
// Any thread: level and mode are atomic.
#pragma once

#include <QString>

#include <atomic>

class BRFoldersPaneLog {
 public:
  static int level() { return sLevel.load(std::memory_order_relaxed); }
  static void setLevel(int level) { sLevel.store(level, std::memory_order_relaxed); }
  static int mode() { return sMode.load(std::memory_order_relaxed); }
  static void setMode(int mode) { sMode.store(mode, std::memory_order_relaxed); }
  static bool enabled(int minimum) { return level() >= minimum; }
  // Writes the line when the level is at least `minimum` (1 for ordinary lines).
  static void trace(int minimum, const QString& text);

 private:
  static std::atomic<int> sLevel;
  static std::atomic<int> sMode;
};

// The line is only made when it will be written.
#define BR_FOLDERS_TRACE(minimum, text)                                      \
  do {                                                                       \
    if (BRFoldersPaneLog::enabled(minimum)) BRFoldersPaneLog::trace((minimum), (text)); \
  } while (false)
