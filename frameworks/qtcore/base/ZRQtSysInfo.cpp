#include <ZRQtBase/ZRQtSysInfo.h>

#include <QGuiApplication>

bool ZRQtSysInfo::isDebugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// On Linux the window manager minimises windows with keys of its own; an application key
// would take Ctrl+M, which the editing modules give to Show Mask.
QKeySequence ZRQtSysInfo::minimizeScreenKeySequence() {
  return isMacPlatform() ? QKeySequence(QStringLiteral("Ctrl+M")) : QKeySequence();
}

QKeySequence ZRQtSysInfo::fullScreenKeySequence() {
  const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::FullScreen);
  return keys.isEmpty() ? QKeySequence(Qt::Key_F11) : keys.first();
}

bool ZRQtSysInfo::windowOpacitySupported() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}
