/*
 * Sends one error line to the process log with the product name as its source. The text goes in as
 * an argument of the fixed "%@" format, so percent signs in it print as they are.
 */
#include "KLErrorLog.h"

#include "KLHostConfig.h"
#include "KLUtils.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

void KLErrorLog::write(int32_t code, const QString& text) {
  CFStringRef source = ZRQtStringUtils::createCFStringRefFromQString(KLHostConfig::sharedInstance()->productName());
  CFStringRef message = ZRQtStringUtils::createCFStringRefFromQString(text);
  ZRLogWithParams(1, source, code, CFSTR("%@"), message);
  if (source) CFRelease(source);
  if (message) CFRelease(message);
}

QString KLErrorLog::outside(const QString& name) { return QString::fromUtf8(KLUtils::logText(name)); }
