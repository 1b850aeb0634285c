/*
 * Routes the core library's alerts to the alert answerer, then to a message box, or to the log
 * when there is no widgets application. The installed handler may be called on any thread and
 * picks the way to show the box from the thread it runs on.
 */
#include <ZRAppKit/ZRAppKitMessageBox.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

void showBox(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), title, QMessageBox::Ok);
  box.setInformativeText(text);
  box.exec();
}

void coreAlert(CFStringRef titleRef, CFStringRef textRef) {
  const QString title = ZRQtStringUtils::createQStringFromCFStringRef(titleRef);
  const QString text = ZRQtStringUtils::createQStringFromCFStringRef(textRef);
  if (ZRAlertAnswerer::answer({QStringLiteral("message"), title, text, {QStringLiteral("OK")}}, nullptr)) return;
  // A box needs the widgets' application object; a plain core application cannot show one.
  QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) {
    ZRLog(CFSTR("Alert without a window: %@ - %@"), titleRef, textRef);
    return;
  }
  if (QThread::currentThread() == app->thread()) {
    showBox(title, text);
  } else {
    // The blocking connection would deadlock if used on the application's own thread, hence the
    // thread check above. It also holds this thread until the box closes.
    QMetaObject::invokeMethod(app, [title, text]() { showBox(title, text); }, Qt::BlockingQueuedConnection);
  }
}

}  // namespace

void ZRAppKitMessageBox::installCoreAlertHandler(bool install) {
  ZRUtilsSetMessageBoxHandler(install ? &coreAlert : nullptr);
}
