// URLs: a URL is its text (escaped, as CFURLGetString gives it back) and an optional base
// URL it is relative to. File URLs are "file://" plus the percent-escaped absolute path;
// a directory's path ends with "/". Two URLs are equal when their texts and bases are.
#include "CFInternal.h"
#include "CFURLInternal.h"

#include <CoreFoundation/CFURL.h>

#include <QDir>
#include <QHash>

#include <cctype>
#include <cstring>
#include <optional>
#include <unistd.h>

struct __CFURL : __CFObject {
  __CFURL() : __CFObject(kZRCFTypeIDURL) {}
  ~__CFURL() override {
    if (string) CFRelease(string);
    if (base) CFRelease(base);
  }
  bool equalTo(const __CFObject& other) const override {
    const auto& url = static_cast<const __CFURL&>(other);
    if (text != url.text) return false;
    return base == url.base || (base && url.base && CFEqual(base, url.base));
  }
  CFHashCode hashValue() const override { return qHash(text); }
  QString description() const override { return base ? text + QStringLiteral(" -- ") + base->description() : text; }

  QString text;
  CFStringRef string = nullptr;  // text as a CF string (+1), lent by CFURLGetString
  CFURLRef base = nullptr;       // retained; null for an absolute URL
};

namespace {

// The generic parts of a URL text: scheme ":" "//" authority path "?" query "#" fragment.
struct URLParts {
  QString scheme;  // empty when there is none
  bool hasAuthority = false;
  QString authority;
  QString path;
  std::optional<QString> query;
  std::optional<QString> fragment;
};

bool isSchemeCharacter(QChar c, bool first) {
  const char16_t u = c.unicode();
  const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
  if (first) return letter;
  return letter || (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.';
}

URLParts splitURL(const QString& text) {
  URLParts parts;
  int at = 0;
  const int colon = text.indexOf(u':');
  if (colon > 0) {
    bool scheme = true;
    for (int i = 0; i < colon && scheme; ++i) scheme = isSchemeCharacter(text[i], i == 0);
    if (scheme) {
      parts.scheme = text.left(colon);
      at = colon + 1;
    }
  }
  if (text.midRef(at, 2) == QLatin1String("//")) {
    parts.hasAuthority = true;
    int end = at + 2;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#') ++end;
    parts.authority = text.mid(at + 2, end - at - 2);
    at = end;
  }
  int pathEnd = at;
  while (pathEnd < text.size() && text[pathEnd] != u'?' && text[pathEnd] != u'#') ++pathEnd;
  parts.path = text.mid(at, pathEnd - at);
  at = pathEnd;
  if (at < text.size() && text[at] == u'?') {
    int end = text.indexOf(u'#', at);
    if (end < 0) end = text.size();
    parts.query = text.mid(at + 1, end - at - 1);
    at = end;
  }
  if (at < text.size() && text[at] == u'#') parts.fragment = text.mid(at + 1);
  return parts;
}

QString joinURL(const URLParts& parts) {
  QString text;
  if (!parts.scheme.isEmpty()) text += parts.scheme + u':';
  if (parts.hasAuthority) text += QStringLiteral("//") + parts.authority;
  text += parts.path;
  if (parts.query) text += u'?' + *parts.query;
  if (parts.fragment) text += u'#' + *parts.fragment;
  return text;
}

// "." and ".." segments removed as relative references are resolved.
QString removeDotSegments(QString input) {
  QString output;
  while (!input.isEmpty()) {
    if (input.startsWith(QLatin1String("../"))) {
      input.remove(0, 3);
    } else if (input.startsWith(QLatin1String("./"))) {
      input.remove(0, 2);
    } else if (input.startsWith(QLatin1String("/./"))) {
      input.remove(0, 2);
    } else if (input == QLatin1String("/.")) {
      input = QStringLiteral("/");
    } else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
      input = input.size() == 3 ? QStringLiteral("/") : input.mid(3);
      const int slash = output.lastIndexOf(u'/');
      output.truncate(slash < 0 ? 0 : slash);
    } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
      input.clear();
    } else {
      int next = input.indexOf(u'/', input.startsWith(u'/') ? 1 : 0);
      if (next < 0) next = input.size();
      output += input.left(next);
      input.remove(0, next);
    }
  }
  return output;
}

// A reference resolved against its base's parts.
URLParts resolve(const URLParts& base, const URLParts& reference) {
  if (!reference.scheme.isEmpty()) {
    URLParts target = reference;
    target.path = removeDotSegments(reference.path);
    return target;
  }
  URLParts target;
  target.scheme = base.scheme;
  if (reference.hasAuthority) {
    target.hasAuthority = true;
    target.authority = reference.authority;
    target.path = removeDotSegments(reference.path);
    target.query = reference.query;
  } else {
    target.hasAuthority = base.hasAuthority;
    target.authority = base.authority;
    if (reference.path.isEmpty()) {
      target.path = base.path;
      target.query = reference.query ? reference.query : base.query;
    } else {
      if (reference.path.startsWith(u'/')) {
        target.path = removeDotSegments(reference.path);
      } else if (base.hasAuthority && base.path.isEmpty()) {
        target.path = removeDotSegments(u'/' + reference.path);
      } else {
        target.path = removeDotSegments(base.path.left(base.path.lastIndexOf(u'/') + 1) + reference.path);
      }
      target.query = reference.query;
    }
  }
  target.fragment = reference.fragment;
  return target;
}

const __CFURL* urlObject(CFURLRef url) { return zrcfIsType(url, kZRCFTypeIDURL) ? url : nullptr; }

// The URL's text with its base applied.
QString absoluteText(const __CFURL* url) {
  if (!url->base) return url->text;
  return joinURL(resolve(splitURL(absoluteText(url->base)), splitURL(url->text)));
}

// A new URL (+1); the base is retained.
CFURLRef makeURL(const QString& text, CFURLRef base) {
  auto* url = new __CFURL();
  url->text = text;
  url->string = zrcfCreateString(text);
  url->base = base ? static_cast<CFURLRef>(CFRetain(base)) : nullptr;
  return url;
}

CFURLRef makeWithParts(const __CFURL* from, const URLParts& parts) { return makeURL(joinURL(parts), from->base); }

// Trailing slashes follow isDirectory; the root keeps its one slash.
QByteArray withDirectorySlash(QByteArray path, bool isDirectory) {
  if (isDirectory) {
    if (!path.endsWith('/')) path.append('/');
  } else {
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  }
  return path;
}

CFURLRef makeFileURL(QByteArray path, bool isDirectory) {
  if (path.isEmpty() || path.contains('\0')) return nullptr;
  if (!path.startsWith('/')) {
    char buffer[4096];
    if (!getcwd(buffer, sizeof(buffer))) return nullptr;
    QByteArray folder(buffer);
    if (!folder.endsWith('/')) folder.append('/');
    path.prepend(folder);
  }
  return makeURL(QStringLiteral("file://") + zrcfEscapePathBytes(withDirectorySlash(path, isDirectory)), nullptr);
}

// The path bytes of the URL (resolved against its base when asked), unescaped, without a
// trailing slash except for the root. Empty when an escape is invalid or the path would
// hold a NUL byte, which would silently cut the path short wherever it is used.
std::optional<QByteArray> fileSystemBytes(const __CFURL* url, bool resolveAgainstBase) {
  const QString text = resolveAgainstBase ? absoluteText(url) : url->text;
  std::optional<QByteArray> bytes = zrcfUnescapeToBytes(splitURL(text).path);
  if (!bytes || bytes->contains('\0')) return std::nullopt;
  while (bytes->size() > 1 && bytes->endsWith('/')) bytes->chop(1);
  return bytes;
}

// The last path component as written (still escaped): "/" for the root, "" for no path.
QString lastComponentText(const QString& path) {
  if (path.isEmpty()) return QString();
  int end = path.size();
  while (end > 1 && path[end - 1] == u'/') --end;
  if (end == 1 && path[0] == u'/') return QStringLiteral("/");
  const int start = path.lastIndexOf(u'/', end - 1) + 1;
  return path.mid(start, end - start);
}

// Unescaped text of a path piece; the escaped text itself when it does not decode.
QString decoded(const QString& text) {
  const std::optional<QByteArray> bytes = zrcfUnescapeToBytes(text);
  if (!bytes) return text;
  const QString utf8 = QString::fromUtf8(*bytes);
  return utf8.toUtf8() == *bytes ? utf8 : text;
}

// Position of the extension's dot in the escaped last component, or -1: a dot that is
// neither the component's first character (a hidden file) nor its last.
int extensionDot(const QString& component) {
  const int dot = component.lastIndexOf(u'.');
  return dot > 0 && dot < component.size() - 1 ? dot : -1;
}

// The path split into everything before its last component, the component itself and
// the trailing slash.
struct PathTail {
  QString head;
  QString component;
  bool trailingSlash = false;
};

PathTail splitTail(const QString& path) {
  PathTail tail;
  QString body = path;
  if (body.size() > 1 && body.endsWith(u'/')) {
    tail.trailingSlash = true;
    body.chop(1);
  }
  const int slash = body.lastIndexOf(u'/');
  tail.head = body.left(slash + 1);
  tail.component = body.mid(slash + 1);
  return tail;
}

// Every character of a URL text must be legal, with at most one "#" and every "%"
// followed by two hexadecimal digits.
bool isValidURLText(const QString& text) {
  bool seenFragment = false;
  for (int i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!zrcfIsLegalURLCharacter(c)) return false;
    if (c == u'#') {
      if (seenFragment) return false;
      seenFragment = true;
    } else if (c == u'%') {
      auto isHex = [](QChar h) { return h.unicode() < 0x80 && std::isxdigit(h.unicode()); };
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
    }
  }
  return true;
}

}  // namespace

CFTypeID CFURLGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDURL;
} CF_CATCH_RETURN(0)

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle, Boolean isDirectory) try {
  const ZRLibraryCall call;
  if (!filePath) return nullptr;
  return makeFileURL(zrcfQString(filePath).toUtf8(), isDirectory);
} CF_CATCH_RETURN(nullptr)

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory) try {
  const ZRLibraryCall call;
  if (!buffer || bufLen <= 0) return nullptr;
  const auto* bytes = reinterpret_cast<const char*>(buffer);
  const void* nul = std::memchr(bytes, 0, static_cast<size_t>(bufLen));
  const auto length = nul ? static_cast<const char*>(nul) - bytes : bufLen;
  return makeFileURL(QByteArray(bytes, static_cast<int>(length)), isDirectory);
} CF_CATCH_RETURN(nullptr)

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL) try {
  const ZRLibraryCall call;
  if (!URLString) return nullptr;
  const QString text = zrcfQString(URLString);
  if (!isValidURLText(text)) return nullptr;
  // An absolute URL ignores the base.
  const bool absolute = !splitURL(text).scheme.isEmpty();
  return makeURL(text, absolute ? nullptr : urlObject(baseURL));
} CF_CATCH_RETURN(nullptr)

CFStringRef CFURLGetString(CFURLRef anURL) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  return url ? url->string : nullptr;
} CF_CATCH_RETURN(nullptr)

CFStringRef CFURLCopyScheme(CFURLRef anURL) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url) return nullptr;
  const QString scheme = splitURL(url->text).scheme;
  if (!scheme.isEmpty()) return zrcfCreateString(scheme);
  return url->base ? CFURLCopyScheme(url->base) : nullptr;
} CF_CATCH_RETURN(nullptr)

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url) return nullptr;
  const std::optional<QByteArray> bytes = fileSystemBytes(url, true);
  if (!bytes) return nullptr;
  const QString path = QString::fromUtf8(*bytes);
  // A path whose bytes are not UTF-8 has no faithful string form.
  if (path.toUtf8() != *bytes) return nullptr;
  return zrcfCreateString(path);
} CF_CATCH_RETURN(nullptr)

Boolean CFURLGetFileSystemRepresentation(CFURLRef anURL, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url || !buffer || maxBufLen <= 0) return false;
  const std::optional<QByteArray> bytes = fileSystemBytes(url, resolveAgainstBase);
  if (!bytes || bytes->size() + 1 > maxBufLen) return false;
  std::memcpy(buffer, bytes->constData(), static_cast<size_t>(bytes->size()));
  buffer[bytes->size()] = 0;
  return true;
} CF_CATCH_RETURN(false)

Boolean CFURLHasDirectoryPath(CFURLRef anURL) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  return url && splitURL(absoluteText(url)).path.endsWith(u'/');
} CF_CATCH_RETURN(false)

CFStringRef CFURLCopyLastPathComponent(CFURLRef anURL) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url) return nullptr;
  return zrcfCreateString(decoded(lastComponentText(splitURL(absoluteText(url)).path)));
} CF_CATCH_RETURN(nullptr)

CFStringRef CFURLCopyPathExtension(CFURLRef anURL) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url) return nullptr;
  const QString component = lastComponentText(splitURL(absoluteText(url)).path);
  const int dot = extensionDot(component);
  return dot < 0 ? nullptr : zrcfCreateString(decoded(component.mid(dot + 1)));
} CF_CATCH_RETURN(nullptr)

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef anURL, CFStringRef pathComponent,
                                               Boolean isDirectory) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url || !pathComponent) return nullptr;
  URLParts parts = splitURL(url->text);
  if (parts.path.isEmpty() ? parts.hasAuthority : !parts.path.endsWith(u'/')) parts.path += u'/';
  parts.path += zrcfEscapePathBytes(zrcfQString(pathComponent).toUtf8());
  if (isDirectory && !parts.path.endsWith(u'/')) parts.path += u'/';
  return makeWithParts(url, parts);
} CF_CATCH_RETURN(nullptr)

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef anURL) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url) return nullptr;
  URLParts parts = splitURL(url->text);
  if (parts.path.isEmpty()) {
    parts.path = QStringLiteral("../");
  } else if (parts.path != QLatin1String("/")) {
    // The root has no parent: deleting from "/" gives "/" again.
    const PathTail tail = splitTail(parts.path);
    parts.path = tail.head.isEmpty() ? QStringLiteral("./") : tail.head;
  }
  return makeWithParts(url, parts);
} CF_CATCH_RETURN(nullptr)

CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef, CFURLRef anURL, CFStringRef extension) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url || !extension) return nullptr;
  URLParts parts = splitURL(url->text);
  const PathTail tail = splitTail(parts.path);
  if (tail.component.isEmpty()) return nullptr;
  parts.path = tail.head + tail.component + u'.' + zrcfEscapePathBytes(zrcfQString(extension).toUtf8()) +
               (tail.trailingSlash ? QStringLiteral("/") : QString());
  return makeWithParts(url, parts);
} CF_CATCH_RETURN(nullptr)

CFURLRef CFURLCreateCopyDeletingPathExtension(CFAllocatorRef, CFURLRef anURL) try {
  const ZRLibraryCall call;
  const __CFURL* url = urlObject(anURL);
  if (!url) return nullptr;
  URLParts parts = splitURL(url->text);
  const PathTail tail = splitTail(parts.path);
  const int dot = extensionDot(tail.component);
  if (dot >= 0)
    parts.path = tail.head + tail.component.left(dot) + (tail.trailingSlash ? QStringLiteral("/") : QString());
  return makeWithParts(url, parts);
} CF_CATCH_RETURN(nullptr)
