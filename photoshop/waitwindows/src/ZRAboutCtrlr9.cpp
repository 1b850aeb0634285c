#include "ZRAboutCtrlr9.h"

#include "ZRProxyStrings.h"

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QApplication>
#include <QMessageBox>

namespace {

// The bundle with the identifier: the process's own, or one made earlier in the process
// (the host makes the plug-in's when it loads it).
CFBundleRef bundleWithIdentifier(const QString& bundleID) {
  if (bundleID.isEmpty()) return nullptr;
  CFStringRef identifier = ZRQtStringUtils::createCFStringRefFromQString(bundleID);
  if (!identifier) return nullptr;
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(identifier);
  CFRelease(identifier);
  return bundle;
}

QString stringEntry(CFBundleRef bundle, CFStringRef key) {
  if (!bundle) return QString();
  CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, key);
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return QString();
  return ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value));
}

}  // namespace

QString ZRAboutCtrlr9::informativeText(const void* shortVersion) {
  QString text = ZRProxyStrings::localized(QStringLiteral("AboutDlgVersionString"));
  const auto version = static_cast<CFTypeRef>(shortVersion);
  if (version && CFGetTypeID(version) == CFStringGetTypeID())
    text += QLatin1Char(' ') + ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(version));
  text += QChar(0x2028);
  text += ZRProxyStrings::localized(QStringLiteral("AboutDlgCopyrightInfo"));
  return text;
}

void ZRAboutCtrlr9::doAbout() {
  CFBundleRef bundle = bundleWithIdentifier(mBundleID);
  const QString name = stringEntry(bundle, CFSTR("CFBundleName"));
  const QString text = informativeText(
      bundle ? CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleShortVersionString")) : nullptr);
  if (ZRAlertAnswerer::answer({QStringLiteral("message"), name, text, {QStringLiteral("OK")}}, nullptr)) return;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QMessageBox box(QMessageBox::Information, name, name, QMessageBox::Ok);
  box.setInformativeText(text);
  box.exec();
}
