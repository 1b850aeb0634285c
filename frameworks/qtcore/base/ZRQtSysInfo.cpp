#include <ZRQtBase/ZRQtSysInfo.h>

#include <QGuiApplication>

bool ZRQtSysInfo::isDebugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

QKeySequence ZRQtSysInfo::minimizeScreenKeySequence() { return QKeySequence(QStringLiteral("Ctrl+M")); }

QKeySequence ZRQtSysInfo::fullScreenKeySequence() {
  const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::FullScreen);
  return keys.isEmpty() ? QKeySequence(Qt::Key_F11) : keys.first();
}

bool ZRQtSysInfo::windowOpacitySupported() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}
