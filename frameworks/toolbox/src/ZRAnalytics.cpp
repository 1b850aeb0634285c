/*
 * Turns feature names and values into lines of the process log, with the shared state below
 * deciding what is written. The public functions check the enabled flag, update the names and
 * timings under sMutex, and let go of it before report() writes, so a slow logger does not hold up
 * other threads.
 */
#include <ZRToolbox/ZRAnalytics.h>

#include <ZRCore/ZRLog.h>

#include <QHash>
#include <QMutex>
#include <QSet>

#include <chrono>

namespace {

QMutex sMutex;  // guards everything below
bool sEnabled = false;
QSet<QString> sReportedOnce;
QHash<QString, int64_t> sStarted;  // name -> start time in ms
std::function<int64_t()> sClock;

QString textOf(CFStringRef name) {
  if (!name) return QString();
  const CFIndex length = CFStringGetLength(name);
  QString text(static_cast<int>(length), Qt::Uninitialized);
  // QString and UniChar both hold 16-bit UTF-16 units, so the characters are copied straight into
  // the string's buffer.
  CFStringGetCharacters(name, CFRangeMake(0, length), reinterpret_cast<UniChar*>(text.data()));
  return text;
}

// Call with sMutex held, since it reads sClock. A clock given to setClock thus runs under the lock
// and must not call back into ZRAnalytics: the mutex is not recursive.
int64_t nowMs() {
  if (sClock) return sClock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Writes one line to the process log; the text is never read as a format.
void report(const QString& line) {
  CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(line.utf16()),
                                                  line.size());
  ZRLogWithParams(4, CFSTR("Analytics"), 0, CFSTR("%@"), text);
  CFRelease(text);
}

}  // namespace

void ZRAnalytics::setEnabled(bool enabled) {
  QMutexLocker lock(&sMutex);
  sEnabled = enabled;
}

bool ZRAnalytics::isEnabled() {
  QMutexLocker lock(&sMutex);
  return sEnabled;
}

void ZRAnalytics::trackFeature(CFStringRef name) {
  if (name) trackFeature(textOf(name));
}

void ZRAnalytics::trackFeature(const QString& name) {
  if (name.isEmpty() || !isEnabled()) return;
  report(QStringLiteral("Feature %1").arg(name));
}

void ZRAnalytics::trackFeatureOncePerRun(CFStringRef name) {
  if (!name) return;
  const QString text = textOf(name);
  {
    QMutexLocker lock(&sMutex);
    // Test and insert share one lock, so of several racing threads one reports. A name dropped
    // while disabled is not marked and can still be reported later.
    if (!sEnabled || sReportedOnce.contains(text)) return;
    sReportedOnce.insert(text);
  }
  report(QStringLiteral("Feature %1").arg(text));
}

void ZRAnalytics::trackFeatureStart(CFStringRef name) {
  if (!name) return;
  QMutexLocker lock(&sMutex);
  if (sEnabled) sStarted.insert(textOf(name), nowMs());
}

void ZRAnalytics::trackFeatureStop(CFStringRef name) {
  if (!name) return;
  const QString text = textOf(name);
  int64_t elapsed = 0;
  {
    QMutexLocker lock(&sMutex);
    auto it = sStarted.find(text);
    if (it == sStarted.end()) return;
    elapsed = nowMs() - it.value();
    // Erased even while disabled, so an old start cannot be paired with a later stop.
    sStarted.erase(it);
    if (!sEnabled) return;
  }
  // Both values go into one arg() call, so a "%2" inside a name stays as it is.
  report(QStringLiteral("Feature %1 took %2 ms").arg(text, QString::number(elapsed)));
}

void ZRAnalytics::trackFeatureValue(CFStringRef name, long value) {
  if (!name || !isEnabled()) return;
  report(QStringLiteral("Feature %1 = %2").arg(textOf(name), QString::number(value)));
}

void ZRAnalytics::setClock(const std::function<int64_t()>& clock) {
  QMutexLocker lock(&sMutex);
  sClock = clock;
}
