// ZRQtStringUtils: conversions between Qt strings and URLs, CoreFoundation strings and
// URLs, ZRString and byte strings, and a few text helpers. Stateless; every function may
// be called from any thread. Arguments are borrowed; results named create...Ref or
// createFileSystemRepresentation... are the caller's (+1, release with CFRelease).
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/ZRString.h>

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <QString>
#include <QStringList>
#include <QUrl>

#include <string>

class ZRQTBASE_EXPORT ZRQtStringUtils {
 public:
  ZRQtStringUtils() = delete;

  // A null string gives the null QString.
  static QString createQStringFromCFStringRef(CFStringRef string);
  // +1; the null QString gives an empty string (never null, so callers can store it).
  static CFStringRef createCFStringRefFromQString(const QString& string);
  static QString createQStringFromZRString(const ZRString& string);
  static ZRString createZRStringFromQString(const QString& string);

  // +1: a file URL for the path text (relative paths are taken from the current folder);
  // null for an empty path.
  static CFURLRef createFileSystemRepresentationFromQString(const QString& path, bool isFolder);
  // The platform path of a file URL; empty for null or a URL without a local path.
  static QString createQStringFromFileSystemRepresentation(CFURLRef url);
  // +1: the URL as a CoreFoundation URL; null for an invalid QUrl.
  static CFURLRef createCFURLRefFromQUrl(const QUrl& url);
  static QUrl createQUrlFromCFURLRef(CFURLRef url);

  // The text as UTF-8 bytes, the form file-system calls and databases take.
  static std::string createUnicodeStdString(const QString& string);

  // Each word (a run of letters and digits) with its first letter in upper case and the
  // rest in lower case: "CANON eos" gives "Canon Eos". Two names that differ only in case
  // give the same text.
  static QString capitalizeString(const QString& string);

  // A new random identifier: a UUID's 36 characters in lower case, without braces.
  static QString createUniqueID();

  static QStringList createQStringListFromZRStringList(const ZRStringList& list);
  static ZRStringList createZRStringListFromQStringList(const QStringList& list);
};
