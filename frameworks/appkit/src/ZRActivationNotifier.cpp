/*
 * Turns Qt's application state changes into two signals, comparing each new state with a
 * remembered flag so that only a real change is announced. The flag is updated before the signal,
 * so a slot calling isActive() sees the new value.
 */
#include <ZRAppKit/ZRActivationNotifier.h>

#include <QGuiApplication>

ZRActivationNotifier::ZRActivationNotifier(QObject* parent)
    : QObject(parent), mActive(QGuiApplication::applicationState() == Qt::ApplicationActive) {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, &ZRActivationNotifier::onStateChanged);
  }
}

void ZRActivationNotifier::onStateChanged(Qt::ApplicationState state) {
  const bool active = state == Qt::ApplicationActive;
  if (active == mActive) return;  // hidden after inactive (or the like) is no new change
  mActive = active;
  if (active) {
    emit appActivating();
  } else {
    emit appDeactivating();
  }
}
