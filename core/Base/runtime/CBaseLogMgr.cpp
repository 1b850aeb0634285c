/*
 * Turns a format or a finished text into one composed line and hands it to the registered loggers
 * under a single mutex. Log and LogWithArguments format the text before taking the lock, then meet
 * LogNoArgs in LogNoArgsFromSite, which locks and calls SendFromSiteLocked. That step sends the
 * repeat reports that are due, asks the repeat limit about the text, composes the line and passes
 * it on. Methods whose names end in Locked rely on the caller to hold mMutex. The rest looks after
 * the logger list and builds the path of the default log file.
 */
#include "CBaseLogMgr.h"

#include "CBaseLoggerFile.h"
#include "ZRErrors.h"
#include "zrsys/ZRSysFolders.h"
#include "zrsys/ZRSysThread.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// The maker's folder inside the user's application-support folder.
CFStringRef SoftwareDirectoryName() { return CFSTR("Corvane"); }
// The file of a process that asks for a file logger without naming one.
CFStringRef DefaultLogFileName() { return CFSTR("mavrelLog.txt"); }

// Stands in wherever a caller passes a null style, and also shapes the repeat reports, so a change
// here alters both.
ZRLogStyle DefaultStyle() { return ZRLogStyle{1, 1, 0, 0, 0, 4}; }

// CoreFoundation counts seconds from 2001 and the system clock from 1970, hence the subtraction;
// CreateTimeStampLocked adds the same constant back.
CFAbsoluteTime SystemNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) - kCFAbsoluteTimeIntervalSince1970 + static_cast<double>(now.tv_nsec) / 1e9;
}

// The caller owns the result. It is null when the bytes are not valid UTF-8, which
// GetLogFilePathCopy ends up reporting as kZRAllocationErr.
CFStringRef CreateStringFromPath(const QByteArray& path) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(path.constData()), path.size(),
                                 kCFStringEncodingUTF8, false);
}

// Empty when the URL has no file-system form or its path does not fit in 4096 bytes with the
// terminating zero; callers take empty as failure.
QByteArray PathOfURL(CFURLRef url) {
  std::vector<UInt8> buffer(4096);
  if (!CFURLGetFileSystemRepresentation(url, true, buffer.data(), static_cast<CFIndex>(buffer.size())))
    return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(buffer.data()));
}

}  // namespace

CFStringRef CBaseLogMgr::DefaultSource() { return CFSTR("Corvane"); }

CBaseLogMgr* CBaseLogMgr::GetSharedInstance() {
  // Initialised once even when two threads log first together; never destroyed, so
  // logging keeps working while other statics are torn down at exit.
  static CBaseLogMgr* const sShared = new CBaseLogMgr();
  return sShared;
}

CBaseLogMgr::CBaseLogMgr() : mMutex(new CBaseMutex()), mRepeatLimit(new CBaseLogRepeatLimit()) {}

// Loggers are released without Shutdown, as in RemoveAllLoggers.
CBaseLogMgr::~CBaseLogMgr() {
  for (CBaseLogger* logger : mLoggers) logger->Release();
  delete mRepeatLimit;
  if (mSource) CFRelease(mSource);
  mMutex->Release();
}

void CBaseLogMgr::SetSource(CFStringRef source) {
  StMutexLocker lock(mMutex);
  // Retained before the old source is released, so that setting the string already held cannot
  // free it in between.
  if (source) CFRetain(source);
  if (mSource) CFRelease(mSource);
  mSource = source;
}

// Adding the same logger twice gives it two entries and two references: it is started twice and
// gets each line twice, and RemoveLogger takes away one entry at a time.
void CBaseLogMgr::AddLogger(CBaseLogger* logger) {
  if (!logger) return;
  StMutexLocker lock(mMutex);
  logger->AddRef();
  mLoggers.push_back(logger);
  // Started once it is in the list, so a line logged from inside Startup on this thread reaches it
  // too. The result is ignored: a file logger that could not open its file stays registered and
  // drops its lines.
  logger->Startup();
}

void CBaseLogMgr::RemoveLogger(CBaseLogger* logger) {
  StMutexLocker lock(mMutex);
  auto found = std::find(mLoggers.begin(), mLoggers.end(), logger);
  if (found == mLoggers.end()) return;
  // Shut down while still registered and referenced; the Release below may destroy it, so nothing
  // may touch the logger after that.
  logger->Shutdown();
  mLoggers.erase(found);
  logger->Release();
}

void CBaseLogMgr::RemoveAllLoggers() {
  StMutexLocker lock(mMutex);
  std::vector<CBaseLogger*> loggers;
  // The member list is emptied before any release, so a logger that logs while being destroyed
  // finds no half-released list.
  loggers.swap(mLoggers);
  for (CBaseLogger* logger : loggers) logger->Release();
}

void CBaseLogMgr::Log(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef format, ...) {
  va_list arguments;
  va_start(arguments, format);
  LogWithArguments(style, source, errorNumber, format, arguments);
  va_end(arguments);
}

void CBaseLogMgr::LogWithArguments(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber,
                                   CFStringRef format, va_list arguments) {
  const ZRLogStyle used = style ? *style : DefaultStyle();
  // Dropped before formatting: a debug message with costly "%@" arguments costs nothing
  // when its level is off.
  if (used.level > kThreshold || !format) return;
  CFStringRef text = CFStringCreateWithFormatAndArguments(nullptr, nullptr, format, arguments);
  if (!text) return;
  // The kind comes from the format, not from the text, so "unknown command %s" counts as one call
  // site whatever the command is.
  LogNoArgsFromSite(&used, source, errorNumber, text, CBaseLogRepeatLimit::SiteKind(format));
  CFRelease(text);
}

void CBaseLogMgr::LogNoArgs(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef text) {
  // Site 0 means no call site: only the repeat count of the text itself can hold the line back.
  LogNoArgsFromSite(style, source, errorNumber, text, 0);
}

void CBaseLogMgr::LogNoArgsFromSite(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber, CFStringRef text,
                                    uint64_t site) {
  const ZRLogStyle used = style ? *style : DefaultStyle();
  // Checked again because LogNoArgs and outside callers arrive here without passing
  // LogWithArguments. Level 4 goes out, level 5 does not.
  if (used.level > kThreshold || !text) return;
  StMutexLocker lock(mMutex);
  SendFromSiteLocked(used, source, errorNumber, text, site);
}

double CBaseLogMgr::LimitNowLocked() const {
  // A test clock drives the repeat windows as well as the time stamps, so moving it forward past a
  // window ends that window.
  if (mClock) return mClock();
  // Steady: a clock set back or forward changes no window.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void CBaseLogMgr::SendFromSiteLocked(const ZRLogStyle& style, CFStringRef source, int32_t errorNumber,
                                     CFStringRef text, uint64_t site) {
  // Read once, so that the reports and the admission below judge windows by the same instant.
  const double now = LimitNowLocked();
  // Reports of ended windows first, so that they stand before the lines of the new ones.
  SendRepeatReportsLocked(now);
  // Must follow the reports: a kind with lines left out gets a new window only after its report
  // has removed it, and until then its lines stay held back. The line is composed even when not
  // admitted, because some loggers take every line.
  const bool admitted = mRepeatLimit->Admit(text, site, now);
  CFStringRef line = CreateLineLocked(style, source, errorNumber, text);
  if (!line) return;
  SendLocked(line, admitted);
  CFRelease(line);
}

// Runs only when another line is sent, as there is no timer: after a flood and then silence, the
// report waits for the next line. With the default limits, 50 equal lines within 10 seconds give
// 20 lines and later one report of 30 left out. Reports bypass Admit, so they are neither counted
// nor held back.
void CBaseLogMgr::SendRepeatReportsLocked(double now) {
  std::vector<CFStringRef> reports;
  mRepeatLimit->TakeEndedReports(now, reports);
  for (CFStringRef report : reports) {
    CFStringRef line = CreateLineLocked(DefaultStyle(), nullptr, 0, report);
    if (line) {
      // Only the loggers that were spared the lines hear of them.
      for (CBaseLogger* logger : mLoggers)
        if (logger->HoldsBackRepeats()) logger->Log(line);
      CFRelease(line);
    }
    CFRelease(report);
  }
}

void CBaseLogMgr::ForgetRepeats() {
  StMutexLocker lock(mMutex);
  mRepeatLimit->Clear();
}

CFStringRef CBaseLogMgr::CreateMessage(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber,
                                       CFStringRef format, ...) {
  if (!format) return nullptr;
  va_list arguments;
  va_start(arguments, format);
  CFStringRef text = CFStringCreateWithFormatAndArguments(nullptr, nullptr, format, arguments);
  va_end(arguments);
  if (!text) return nullptr;
  CFStringRef line = CreateMessageNoArgs(style, source, errorNumber, text);
  CFRelease(text);
  return line;
}

// Neither sends the line nor counts it against the repeat limit, but it may assign the calling
// thread its indentation, which later log lines then share.
CFStringRef CBaseLogMgr::CreateMessageNoArgs(const ZRLogStyle* style, CFStringRef source, int32_t errorNumber,
                                             CFStringRef text) {
  const ZRLogStyle used = style ? *style : DefaultStyle();
  StMutexLocker lock(mMutex);
  return CreateLineLocked(used, source, errorNumber, text);
}

CFStringRef CBaseLogMgr::CreateLineLocked(const ZRLogStyle& style, CFStringRef source, int32_t errorNumber,
                                          CFStringRef text) {
  // Each optional part stays null when the style leaves it out or its creation fails, and then
  // prints as an empty string.
  CFStringRef indentation = nullptr;
  if (style.indentation) {
    const std::vector<UniChar> spaces(static_cast<size_t>(IndentationLocked(style.indentationWrap != 0)), ' ');
    indentation = CFStringCreateWithCharacters(nullptr, spaces.data(), static_cast<CFIndex>(spaces.size()));
  }
  CFStringRef threadMark = nullptr;
  if (style.threadMark)
    threadMark = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("[%c%d] "), zrsysIsMainThread() ? 'm' : ' ',
                                          static_cast<int>(zrsysCurrentThreadId()));
  CFStringRef timeStamp = style.timeStamp ? CreateTimeStampLocked(source) : nullptr;
  CFStringRef empty = CFSTR("");
  CFStringRef newLine = style.newLine ? CFSTR("\n") : empty;

  CFStringRef line;
  // The text goes in as a value, so a "%" inside it is harmless. For text "open failed" and error
  // 5 the line ends in "open failed Error Number = 5", then the new line if asked for.
  if (errorNumber != 0)
    line = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@%@%@%@ Error Number = %d%@"),
                                    indentation ? indentation : empty, threadMark ? threadMark : empty,
                                    timeStamp ? timeStamp : empty, text, static_cast<int>(errorNumber), newLine);
  else
    line = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@%@%@%@%@"), indentation ? indentation : empty,
                                    threadMark ? threadMark : empty, timeStamp ? timeStamp : empty, text, newLine);
  if (indentation) CFRelease(indentation);
  if (threadMark) CFRelease(threadMark);
  if (timeStamp) CFRelease(timeStamp);
  return line;
}

// A thread keeps the width it got at its first indented line. The first thread gets 0 spaces, the
// next 1, and so on.
int32_t CBaseLogMgr::IndentationLocked(bool wrap) {
  const int32_t thread = zrsysCurrentThreadId();
  auto found = mIndentation.find(thread);
  if (found != mIndentation.end()) return found->second;
  const int32_t spaces = mNextIndentation;
  // With the wrap, the thread that takes 100 is followed by one that takes 1, so 0 stays with the
  // first thread; without it the next takes 101. The wrap flag of the style in use at that moment
  // decides.
  mNextIndentation = (mNextIndentation >= kIndentationWrap && wrap) ? 1 : mNextIndentation + 1;
  mIndentation.emplace(thread, spaces);
  return spaces;
}

double CBaseLogMgr::StampSeconds(double seconds) { return std::trunc(seconds); }

CFStringRef CBaseLogMgr::CreateTimeStampLocked(CFStringRef source) {
  const CFAbsoluteTime now = mClock ? mClock() : SystemNow();
  const double sinceEpoch = now + kCFAbsoluteTimeIntervalSince1970;
  // Floor, not a cast, keeps the fraction between 0 and 1 even for times before 1970: -0.3 becomes
  // second -1 plus 0.7.
  const double wholeSeconds = std::floor(sinceEpoch);
  const time_t time = static_cast<time_t>(wholeSeconds);
  tm local{};
  localtime_r(&time, &local);
  const double seconds = local.tm_sec + (sinceEpoch - wholeSeconds);
  // The message's own source wins, then the manager's, then the default. The name is only borrowed
  // here.
  CFStringRef name = source ? source : (mSource ? mSource : DefaultSource());
  return CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%4d-%02d-%02d %d:%02d:%02.0f %@ - "), local.tm_year + 1900,
                                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, StampSeconds(seconds),
                                  name);
}

void CBaseLogMgr::SendLocked(CFStringRef line, bool admitted) {
  for (CBaseLogger* logger : mLoggers)
    if (admitted || !logger->HoldsBackRepeats()) logger->Log(line);
}

void CBaseLogMgr::SetClock(Clock clock) {
  StMutexLocker lock(mMutex);
  mClock = clock;
}

void CBaseLogMgr::AddFileLogger(CFURLRef url) {
  // Held across the empty check and AddLogger, so two threads asking for the default file cannot
  // both add one; AddLogger locks again, which the recursive mutex allows.
  StMutexLocker lock(mMutex);
  CFURLRef path = nullptr;
  if (url) {
    // Retained so that both branches leave a reference to release at the end.
    path = static_cast<CFURLRef>(CFRetain(url));
  } else {
    // Only a process that has no logger yet gets the default file.
    if (!mLoggers.empty()) return;
    if (GetLogFilePathCopy(nullptr, DefaultLogFileName(), &path) != 0 || !path) return;
  }
  auto* logger = new CBaseLoggerFile();
  // Set before AddLogger, whose Startup call opens the file at this path.
  logger->SetPath(path);
  AddLogger(logger);
  logger->Release();  // the manager keeps the only reference
  CFRelease(path);
}

// Creates the folder but not the file, which appears when a logger opens it. The output is written
// only in the last step, so every failure leaves it alone.
int32_t CBaseLogMgr::GetLogFilePathCopy(CFStringRef subfolder, CFStringRef fileName, CFURLRef* url) {
  if (!fileName || !url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QString supportPath;
  zrsysGetFolderPath(kZRSysFolderUserApplicationSupport, false, &supportPath);
  if (supportPath.isEmpty()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  CFStringRef supportString = CreateStringFromPath(QFile::encodeName(supportPath));
  CFURLRef support = supportString ? CFURLCreateWithFileSystemPath(nullptr, supportString, kCFURLPOSIXPathStyle, true)
                                   : nullptr;
  if (supportString) CFRelease(supportString);
  CFURLRef folder = nullptr;
  if (support) {
    folder = CFURLCreateCopyAppendingPathComponent(nullptr, support, SoftwareDirectoryName(), true);
    CFRelease(support);
  }
  if (folder && subfolder) {
    CFURLRef inner = CFURLCreateCopyAppendingPathComponent(nullptr, folder, subfolder, true);
    CFRelease(folder);
    // May be null when appending failed; the empty path below then turns that into
    // kZRAllocationErr.
    folder = inner;
  }
  const QByteArray folderPath = folder ? PathOfURL(folder) : QByteArray();
  if (folderPath.isEmpty()) {
    if (folder) CFRelease(folder);
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // The platform's own error number, unchanged, when the folder cannot be made.
  const int32_t created = zrsysCreateFolder(QFile::decodeName(folderPath));
  if (created != 0) {
    CFRelease(folder);
    return created;
  }
  CFURLRef file = CFURLCreateCopyAppendingPathComponent(nullptr, folder, fileName, false);
  CFRelease(folder);
  if (!file) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  *url = file;
  return 0;
}
