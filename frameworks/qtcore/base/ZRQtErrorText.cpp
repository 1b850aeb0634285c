#include <ZRQtBase/ZRQtErrorText.h>

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

ZRQtErrorText* ZRQtErrorText::instance() {
  static ZRQtErrorText* const sInstance = new ZRQtErrorText();
  return sInstance;
}

QString ZRQtErrorText::getFileSystemErrorText(int32_t code) const {
  int error = code;
  switch (code) {
    case 4:   // no such file
      error = ENOENT;
      break;
    case 257:  // no permission to read
    case 513:  // no permission to write
      error = EACCES;
      break;
    case 516:  // the name is taken
      error = EEXIST;
      break;
    default:
      break;
  }
  if (error == 0) return QString();
  if (error > 0 && error < 1000) {
    char buffer[256];
    // The GNU strerror_r returns the text, in the buffer or static.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    return QString::fromLocal8Bit(text);
  }
  return QCoreApplication::translate("ZRQtErrorText", "An unexpected error occurred (%1).").arg(code);
}
