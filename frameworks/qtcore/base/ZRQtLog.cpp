/*
 * Drops a line whose level is too high, then puts the optional header before the rest and passes
 * it to the output function held in LogParams.
 */
#include <ZRQtBase/ZRQtLog.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRLog.h>

#include <cstdio>

QString ZRQtLog::stdTraceHeader(const LogParams& params) {
  return params.header.isEmpty() ? QString() : params.header + QLatin1Char(' ');
}

void ZRQtLog::stdDoOutput(const LogParams& params, const QString& line) {
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(line);
  ZRLogNoArgs(text);
  if (text) CFRelease(text);
  if (params.mode == kModeLogAndTrace) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

bool ZRQtLog::log(const LogParams& params, int32_t level, const QString& text) {
  // With params.level 2, levels up to 2 pass and 3 is dropped; zero or less silences everything.
  if (params.level <= 0 || params.level < level || !params.output) return false;
  const QString header = params.traceHeader ? params.traceHeader(params) : QString();
  params.output(params, header + text);
  return true;
}
