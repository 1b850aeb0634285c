/*
 * Converts text, lists, paths and URLs between Qt, Core Foundation and ZRString, and adds
 * capitalising and unique ids. Text crosses to Core Foundation and back as UTF-16 units, which
 * both sides use, and ZRString is reached through a CFString in between. A CFStringRef or CFURLRef
 * returned from here is a new reference that the caller must release.
 */
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFBase.h>

#include <QFileInfo>
#include <QUuid>

#include <vector>

QString ZRQtStringUtils::createQStringFromCFStringRef(CFStringRef string) {
  if (!string) return QString();
  const CFIndex length = CFStringGetLength(string);
  // The length counts UTF-16 units, so a character outside the basic plane takes two. The buffer
  // starts unfilled, and the next call writes all of it.
  QString text(static_cast<int>(length), Qt::Uninitialized);
  CFStringGetCharacters(string, CFRangeMake(0, length), reinterpret_cast<UniChar*>(text.data()));
  return text;
}

CFStringRef ZRQtStringUtils::createCFStringRefFromQString(const QString& string) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(string.utf16()),
                                      string.size());
}

QString ZRQtStringUtils::createQStringFromZRString(const ZRString& string) {
  return createQStringFromCFStringRef(string.toCFString());
}

ZRString ZRQtStringUtils::createZRStringFromQString(const QString& string) {
  CFStringRef text = createCFStringRefFromQString(string);
  ZRString out(text);
  // Ends the reference created above; CFRelease must not be given null.
  if (text) CFRelease(text);
  return out;
}

CFURLRef ZRQtStringUtils::createFileSystemRepresentationFromQString(const QString& path, bool isFolder) {
  if (path.isEmpty()) return nullptr;
  // A relative path is resolved against the current directory now, so the URL keeps its meaning if
  // that changes later.
  const QByteArray bytes = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()),
                                                 bytes.size(), isFolder);
}

QString ZRQtStringUtils::createQStringFromFileSystemRepresentation(CFURLRef url) {
  if (!url) return QString();
  // PATH_MAX bytes hold every path the kernel accepts.
  std::vector<UInt8> buffer(4097);
  // Passing true resolves a relative URL against its base. A path too long for the buffer gives a
  // null QString, not a cut one.
  if (!CFURLGetFileSystemRepresentation(url, true, buffer.data(), static_cast<CFIndex>(buffer.size()))) return QString();
  return QFile::decodeName(reinterpret_cast<const char*>(buffer.data()));
}

CFURLRef ZRQtStringUtils::createCFURLRefFromQUrl(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return nullptr;
  if (url.isLocalFile()) {
    const QString path = url.toLocalFile();
    return createFileSystemRepresentationFromQString(path, url.path().endsWith('/'));
  }
  // CFURLCreateWithString accepts only valid URL text, so spaces and non-ASCII characters must be
  // percent-encoded first.
  CFStringRef text = createCFStringRefFromQString(QString::fromUtf8(url.toEncoded()));
  CFURLRef out = CFURLCreateWithString(kCFAllocatorDefault, text, nullptr);
  CFRelease(text);
  return out;
}

QUrl ZRQtStringUtils::createQUrlFromCFURLRef(CFURLRef url) {
  if (!url) return QUrl();
  // CFURLGetString lends its string, so nothing is released here. It also leaves out the base of a
  // relative URL.
  return QUrl::fromEncoded(createQStringFromCFStringRef(CFURLGetString(url)).toUtf8());
}

std::string ZRQtStringUtils::createUnicodeStdString(const QString& string) { return string.toStdString(); }

// Lowers everything, then raises the first letter after each character that is neither letter nor
// digit: "O'NEIL 2ND" becomes "O'Neil 2nd". The digit counts as the start of its word, so the "n"
// stays small.
QString ZRQtStringUtils::capitalizeString(const QString& string) {
  QString out = string.toLower();
  bool wordStart = true;
  for (QChar& c : out) {
    if (c.isLetterOrNumber()) {
      if (wordStart) c = c.toUpper();
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return out;
}

QString ZRQtStringUtils::createUniqueID() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QStringList ZRQtStringUtils::createQStringListFromZRStringList(const ZRStringList& list) {
  QStringList out;
  out.reserve(static_cast<int>(list.size()));
  for (const ZRString& string : list) out.append(createQStringFromZRString(string));
  return out;
}

ZRStringList ZRQtStringUtils::createZRStringListFromQStringList(const QStringList& list) {
  ZRStringList out;
  for (const QString& string : list) out.push_back(createZRStringFromQString(string));
  return out;
}
