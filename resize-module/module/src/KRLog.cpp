/*
 * Turns a text and a code into one leveled line, sent to the installed receiver or else, as a
 * CFString, to the product log.
 */
#include "KRLog.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CoreFoundation.h>

#include <atomic>

namespace {

constexpr int32_t kCanceled = 1007;
std::atomic<KRLogSink> gSink{nullptr};

}  // namespace

void KRSetLogSink(KRLogSink sink) { gSink.store(sink); }

void KRLog(const QString& text, int32_t code) {
  if (code == kCanceled) return;
  const int32_t level = code != 0 ? 1 : 3;
  // The pointer is loaded once, so a receiver removed by another thread after the test cannot turn
  // this into a call through null.
  if (KRLogSink sink = gSink.load()) {
    sink(level, code, text);
    return;
  }
  const QByteArray utf8 = text.toUtf8();
  CFStringRef string = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()), utf8.size(),
                                               kCFStringEncodingUTF8, false);
  if (string == nullptr) return;
  // A fixed format: the text is an argument, so nothing in it is read as a directive.
  ZRLogWithParams(level, kZRProductKestinResize, code, CFSTR("%@"), string);
  CFRelease(string);
}

void KRLog(const char* text, int32_t code) { KRLog(QString::fromUtf8(text ? text : ""), code); }
