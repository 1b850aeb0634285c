// URLs: file URLs from paths and back, components and extensions, URL strings with and
// without a base, and percent escaping.
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include "CFTestOwnedRef.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using cftest::makeString;
using cftest::Owned;
using cftest::utf8;
using cftest::utf8Taken;

namespace {

Owned<CFURLRef> fileURL(const std::string& path, bool isDirectory) {
  Owned<CFStringRef> string(makeString(path));
  return Owned<CFURLRef>(CFURLCreateWithFileSystemPath(nullptr, string.get(), kCFURLPOSIXPathStyle, isDirectory));
}

// The text must already be escaped, since nothing is escaped here: "a b" gives an empty owner. The
// base is borrowed, so the caller keeps its own reference to it.
Owned<CFURLRef> urlFromString(const std::string& text, CFURLRef base = nullptr) {
  Owned<CFStringRef> string(makeString(text));
  return Owned<CFURLRef>(CFURLCreateWithString(nullptr, string.get(), base));
}

// CFURLGetString hands out a borrowed string, so this goes through utf8 and not utf8Taken, which
// would release a reference it doesn't own. For a URL with a base the text is only the relative
// part.
std::string urlText(CFURLRef url) { return url ? utf8(CFURLGetString(url)) : "<null>"; }

// The Copy call returns +1, which utf8Taken releases. A URL that has no path as a string yields
// "<null>".
std::string pathOf(CFURLRef url) { return utf8Taken(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)); }

// ---------------------------------------------------------------------------------------
// File URLs

TEST(CFURLFilePaths, PathsComponentsAndExtensions) {
  struct Case {
    const char* path;
    // What the caller claims about the path. It can differ from hasDirectoryPath below: "/" passed
    // as a file still reports a directory, because its URL ends in a slash.
    bool isDirectory;
    // The trailing slash follows the flag and not the input: "/tmp/dir/" as a file loses its slash
    // and "/tmp/dir" as a folder gains one. A doubled slash on a folder is kept here, though the
    // path drops it.
    const char* url;
    const char* fileSystemPath;
    const char* lastComponent;
    // Only the last dot counts, so "b.tar.gz" gives "gz". A leading dot as in ".hidden" and a
    // final dot as in "b." give no extension.
    const char* extension;  // "<null>" when there is none
    bool hasDirectoryPath;
  };
  // Escaping works on UTF-8 bytes, so one accented letter becomes two escapes, as in "%C3%A9". In
  // a path "?" and "#" must be escaped or they would start the query or fragment, and a bare "%"
  // would read as the start of an escape; "+", "=", "&" and "@" stay as they are.
  const Case cases[] = {
      {"/tmp/a b/photo.JPG", false, "file:///tmp/a%20b/photo.JPG", "/tmp/a b/photo.JPG", "photo.JPG", "JPG", false},
      {"/tmp/dir/", false, "file:///tmp/dir", "/tmp/dir", "dir", "<null>", false},
      {"/tmp/dir", true, "file:///tmp/dir/", "/tmp/dir", "dir", "<null>", true},
      {"/tmp/dir.bundle//", true, "file:///tmp/dir.bundle//", "/tmp/dir.bundle", "dir.bundle", "bundle", true},
      {"/", false, "file:///", "/", "/", "<null>", true},
      {"/", true, "file:///", "/", "/", "<null>", true},
      {"/Users/zo\xC3\xAB/\xC3\xA9t\xC3\xA9 2020.tif", false, "file:///Users/zo%C3%AB/%C3%A9t%C3%A9%202020.tif",
       "/Users/zo\xC3\xAB/\xC3\xA9t\xC3\xA9 2020.tif", "\xC3\xA9t\xC3\xA9 2020.tif", "tif", false},
      {"/a/.hidden", false, "file:///a/.hidden", "/a/.hidden", ".hidden", "<null>", false},
      {"/a/b.tar.gz", false, "file:///a/b.tar.gz", "/a/b.tar.gz", "b.tar.gz", "gz", false},
      {"/a/b.", false, "file:///a/b.", "/a/b.", "b.", "<null>", false},
      {"/a/100%#?;[x].png", false, "file:///a/100%25%23%3F%3B%5Bx%5D.png", "/a/100%#?;[x].png", "100%#?;[x].png", "png", false},
      {"/a/x+y=z,(1)&'$!~@:.jpg", false, "file:///a/x+y=z,(1)&'$!~@:.jpg", "/a/x+y=z,(1)&'$!~@:.jpg", "x+y=z,(1)&'$!~@:.jpg", "jpg", false},
      {"/a/\"<{tab\t}>\"", false, "file:///a/%22%3C%7Btab%09%7D%3E%22", "/a/\"<{tab\t}>\"", "\"<{tab\t}>\"", "<null>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Owned<CFURLRef> url(fileURL(c.path, c.isDirectory));
    // Leaves the whole test, not just this row, because the calls below need a real URL.
    ASSERT_TRUE(url);
    EXPECT_EQ(urlText(url.get()), c.url);
    EXPECT_EQ(pathOf(url.get()), c.fileSystemPath);
    // The component comes back unescaped, so "photo" names with spaces or accents compare with the
    // plain text and not with the URL's escapes.
    EXPECT_EQ(utf8Taken(CFURLCopyLastPathComponent(url.get())), c.lastComponent);
    EXPECT_EQ(utf8Taken(CFURLCopyPathExtension(url.get())), c.extension);
    // The call returns a CF Boolean, an integer type; the cast makes both sides bool for the
    // comparison.
    EXPECT_EQ(static_cast<bool>(CFURLHasDirectoryPath(url.get())), c.hasDirectoryPath);
    EXPECT_EQ(utf8Taken(CFURLCopyScheme(url.get())), "file");
    // The URL string reads back as an equal URL.
    Owned<CFURLRef> again(CFURLCreateWithString(nullptr, CFURLGetString(url.get()), nullptr));
    // No directory flag is passed the second time, so the trailing slash in the string alone has
    // to carry it.
    EXPECT_TRUE(CFEqual(url.get(), again.get()));
  }
}

TEST(CFURLFilePaths, RelativePathsStartAtTheCurrentFolder) {
  Owned<CFURLRef> url(fileURL("rel dir/x.txt", false));
  ASSERT_TRUE(url);
  // The expected value is built from the process's working folder at run time, so the test doesn't
  // depend on where it is started, but nothing may change that folder between the two steps.
  EXPECT_EQ(pathOf(url.get()), QDir::currentPath().toStdString() + "/rel dir/x.txt");
  const std::string raw = "relative";
  // The length is given in bytes and the last argument marks a folder. The path below still has no
  // trailing slash, so the folder mark is checked separately.
  Owned<CFURLRef> fromBytes(
      CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(raw.data()), static_cast<CFIndex>(raw.size()), true));
  EXPECT_EQ(pathOf(fromBytes.get()), QDir::currentPath().toStdString() + "/relative");
  EXPECT_TRUE(CFURLHasDirectoryPath(fromBytes.get()));
}

TEST(CFURLFilePaths, FileSystemRepresentationKeepsAnyBytes) {
  // A name that is not UTF-8 survives as its bytes; it has no string form.
  const std::string raw = "/tmp/\xff name.raw";
  // The byte 0xFF never occurs in valid UTF-8, so this name can't go through makeString and
  // fileURL; the bytes are handed over directly.
  Owned<CFURLRef> url(
      CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(raw.data()), static_cast<CFIndex>(raw.size()), false));
  ASSERT_TRUE(url);
  // The odd byte is escaped like any other, which keeps the URL string plain ASCII while losing
  // nothing.
  EXPECT_EQ(urlText(url.get()), "file:///tmp/%FF%20name.raw");
  UInt8 buffer[64];
  ASSERT_TRUE(CFURLGetFileSystemRepresentation(url.get(), true, buffer, sizeof(buffer)));
  // Building the string from a bare pointer reads up to the first NUL, so this also checks that
  // the result was terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer)), raw);
  EXPECT_EQ(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle), nullptr);
  // The buffer must hold the terminating NUL too.
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(url.get(), true, buffer, static_cast<CFIndex>(raw.size())));
  // The path is 15 bytes long: a buffer of 15 is refused and one of 16 is just enough.
  EXPECT_TRUE(CFURLGetFileSystemRepresentation(url.get(), true, buffer, static_cast<CFIndex>(raw.size() + 1)));

  // Bytes after a NUL are not part of the path.
  const char withNul[] = {'/', 'a', '\0', 'b'};
  // The length of 4 covers the NUL and the "b" after it, yet the path ends at "/a".
  Owned<CFURLRef> cut(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(withNul), 4, false));
  EXPECT_EQ(urlText(cut.get()), "file:///a");
}

TEST(CFURLFilePaths, PathsThatCannotBeFilesAreRefused) {
  EXPECT_FALSE(fileURL("", false));
  EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, nullptr, kCFURLPOSIXPathStyle, false), nullptr);
  EXPECT_EQ(CFURLCreateFromFileSystemRepresentation(nullptr, nullptr, 3, false), nullptr);
  // The explicit length is needed: without it std::string would stop at the NUL and the test would
  // pass the valid path "/a".
  Owned<CFStringRef> withNul(makeString(std::string("/a\0b", 4)));
  EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, withNul.get(), kCFURLPOSIXPathStyle, false), nullptr);
  // An escaped NUL would cut the path short wherever it is used: no path at all instead.
  Owned<CFURLRef> escapedNul(urlFromString("file:///tmp/a%00/etc/passwd"));
  // "%00" is well-formed escape syntax, so the URL itself is created; only turning it into a path
  // fails.
  ASSERT_TRUE(escapedNul);
  EXPECT_EQ(CFURLCopyFileSystemPath(escapedNul.get(), kCFURLPOSIXPathStyle), nullptr);
  UInt8 buffer[64];
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(escapedNul.get(), true, buffer, sizeof(buffer)));
}

TEST(CFURLFilePaths, AppendingAndDeleting) {
  // The two append operations use the same call and differ only in its directory flag, which
  // decides whether the result ends in a slash.
  enum Operation { kAppendFile, kAppendFolder, kDeleteLast, kAppendExtension, kDeleteExtension };
  struct Case {
    const char* url;
    Operation operation;
    // Null for the delete operations, which take no argument.
    const char* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"file:///a/b/", kAppendFile, "c d.txt", "file:///a/b/c%20d.txt"},
      {"file:///a/b", kAppendFile, "\xC3\xA9.jpg", "file:///a/b/%C3%A9.jpg"},
      {"file:///a/b", kAppendFolder, "c", "file:///a/b/c/"},
      {"file:///", kAppendFolder, "tmp", "file:///tmp/"},
      {"file:///a", kAppendFile, "x/y#z", "file:///a/x/y%23z"},
      {"http://host", kAppendFile, "x", "http://host/x"},
      {"http://host/a?q=1#f", kAppendFile, "b", "http://host/a/b?q=1#f"},
      {"file:///a/b/c.txt", kDeleteLast, nullptr, "file:///a/b/"},
      {"file:///a/b/", kDeleteLast, nullptr, "file:///a/"},
      {"file:///a/", kDeleteLast, nullptr, "file:///"},
      {"file:///", kDeleteLast, nullptr, "file:///"},
      {"file:///a/photo.jpg", kAppendExtension, "xmp", "file:///a/photo.jpg.xmp"},
      {"file:///a/dir/", kAppendExtension, "bundle", "file:///a/dir.bundle/"},
      {"file:///a/b", kAppendExtension, "a b", "file:///a/b.a%20b"},
      {"file:///", kAppendExtension, "x", "<null>"},
      {"file:///a/photo.tar.gz", kDeleteExtension, nullptr, "file:///a/photo.tar"},
      {"file:///a/.hidden", kDeleteExtension, nullptr, "file:///a/.hidden"},
      {"file:///a/dir.bundle/", kDeleteExtension, nullptr, "file:///a/dir/"},
      {"file:///a.b/c", kDeleteExtension, nullptr, "file:///a.b/c"},
  };
  for (const Case& c : cases) {
    // The operation number is part of the trace because several rows share the same URL.
    SCOPED_TRACE(std::string(c.url) + " " + std::to_string(c.operation));
    Owned<CFURLRef> url(urlFromString(c.url));
    ASSERT_TRUE(url);
    Owned<CFStringRef> argument(c.argument ? makeString(c.argument) : nullptr);
    // Starts empty; reset takes over the +1 reference that each of the calls below returns.
    Owned<CFURLRef> result;
    switch (c.operation) {
      case kAppendFile:
        result.reset(CFURLCreateCopyAppendingPathComponent(nullptr, url.get(), argument.get(), false));
        break;
      case kAppendFolder:
        result.reset(CFURLCreateCopyAppendingPathComponent(nullptr, url.get(), argument.get(), true));
        break;
      case kDeleteLast:
        result.reset(CFURLCreateCopyDeletingLastPathComponent(nullptr, url.get()));
        break;
      case kAppendExtension:
        result.reset(CFURLCreateCopyAppendingPathExtension(nullptr, url.get(), argument.get()));
        break;
      case kDeleteExtension:
        result.reset(CFURLCreateCopyDeletingPathExtension(nullptr, url.get()));
        break;
    }
    EXPECT_EQ(urlText(result.get()), c.expected);
  }
}

// ---------------------------------------------------------------------------------------
// URL strings

TEST(CFURLStrings, CreateWithStringRefusesIllegalText) {
  const char* const valid[] = {"http://example.com/a?b=c#d", "file:///tmp/a%20b", "relative/path", "mailto:someone@example.com",
                               "http://[::1]:8080/x", ""};
  // The owner is a temporary, so each URL is released at the end of its own check.
  for (const char* text : valid) EXPECT_TRUE(urlFromString(text)) << text;
  // The refused texts show the separate rules: a raw space or non-ASCII character, a "%" without
  // two hex digits after it, a second "#", and characters such as "<", a quote, a backslash or
  // braces that must be escaped.
  const char* const invalid[] = {"a b", "http://x/\xC3\xA9", "%zz", "50%", "%4", "a#b#c", "http://x/<y>", "a\"b", "x\\y", "{}"};
  for (const char* text : invalid) EXPECT_FALSE(urlFromString(text)) << text;
  EXPECT_EQ(CFURLCreateWithString(nullptr, nullptr, nullptr), nullptr);
}

TEST(CFURLStrings, SchemeAndEquality) {
  Owned<CFURLRef> web(urlFromString("HTTP://example.com/"));
  // The scheme is returned as written, without lowering its case.
  EXPECT_EQ(utf8Taken(CFURLCopyScheme(web.get())), "HTTP");
  Owned<CFURLRef> relative(urlFromString("a/b"));
  EXPECT_EQ(CFURLCopyScheme(relative.get()), nullptr);
  // A scheme can't contain a slash, so after "./" the colon is just part of a name.
  Owned<CFURLRef> colonInPath(urlFromString("./c:d"));
  EXPECT_EQ(CFURLCopyScheme(colonInPath.get()), nullptr);

  Owned<CFURLRef> a(urlFromString("file:///a"));
  Owned<CFURLRef> sameA(fileURL("/a", false));
  Owned<CFURLRef> folderA(urlFromString("file:///a/"));
  EXPECT_TRUE(CFEqual(a.get(), sameA.get()));
  // Equal objects must have equal hashes, or CF dictionaries and sets would fail to find them. One
  // URL here comes from a string and the other from a path.
  EXPECT_EQ(CFHash(a.get()), CFHash(sameA.get()));
  // URLs compare by their text, so the trailing slash makes a folder differ from a file of the
  // same name.
  EXPECT_FALSE(CFEqual(a.get(), folderA.get()));
  EXPECT_EQ(CFGetTypeID(a.get()), CFURLGetTypeID());
}

TEST(CFURLStrings, RelativeURLsResolveAgainstTheirBase) {
  // The final slash matters: relative names resolve inside "/a/b/". Without it "b" would count as
  // a file and be replaced by the relative name.
  Owned<CFURLRef> base(urlFromString("file:///a/b/"));
  struct Case {
    const char* relative;
    const char* path;
  };
  // For "../x%20y" the ".." goes up from "/a/b/" to "/a/", and the escape is undone in the path,
  // giving "/a/x y".
  const Case cases[] = {{"c/d.txt", "/a/b/c/d.txt"}, {"../x%20y", "/a/x y"}, {"/abs", "/abs"}, {"./", "/a/b"}, {"", "/a/b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    Owned<CFURLRef> url(urlFromString(c.relative, base.get()));
    ASSERT_TRUE(url);
    // The URL keeps its own relative text; the base comes in only when a path or scheme is asked
    // for.
    EXPECT_EQ(urlText(url.get()), c.relative);
    EXPECT_EQ(pathOf(url.get()), c.path);
    EXPECT_EQ(utf8Taken(CFURLCopyScheme(url.get())), "file");
  }
  Owned<CFURLRef> withBase(urlFromString("c", base.get()));
  Owned<CFURLRef> withoutBase(urlFromString("c"));
  // The base is part of a URL's identity, even when the relative texts match.
  EXPECT_FALSE(CFEqual(withBase.get(), withoutBase.get()));

  // Reference resolution as the URL standard gives it, seen through the path.
  Owned<CFURLRef> web(urlFromString("http://a/b/c/d;p?q"));
  // This base ends in a file name, so "g" replaces "d;p" and gives "/b/c/g". Steps above the root
  // are dropped, so "../../../g" ends at "/g". "//g/x" replaces the host as well, leaving "/x",
  // while "#s" alone keeps the base path. Queries and fragments never show in the path.
  const Case standard[] = {{"g", "/b/c/g"}, {"../g", "/b/g"}, {"../../../g", "/g"}, {"./g/.", "/b/c/g"},
                           {"g?y#s", "/b/c/g"}, {"//g/x", "/x"}, {"#s", "/b/c/d;p"}};
  for (const Case& c : standard) {
    SCOPED_TRACE(c.relative);
    Owned<CFURLRef> url(urlFromString(c.relative, web.get()));
    EXPECT_EQ(pathOf(url.get()), c.path);
  }
  // An absolute string ignores the base.
  Owned<CFURLRef> absolute(urlFromString("file:///z", base.get()));
  Owned<CFURLRef> plain(urlFromString("file:///z"));
  // Equality with a URL made without a base shows that the base leaves no trace in the absolute
  // one.
  EXPECT_TRUE(CFEqual(absolute.get(), plain.get()));
}

// ---------------------------------------------------------------------------------------
// Percent escaping

// The characters the local request protocol escapes in query parameter values, beyond
// those never allowed in URLs.
const char kQueryValueEscapes[] = ":/?#[]@!$&'()*+,;=%-._~";

// leave names characters to keep as they are, escape names legal characters to escape as well, and
// either may be null for no set. The result is "<null>" when a character to be escaped has no
// bytes in the encoding.
std::string addEscapes(const std::string& text, const char* leave, const char* escape,
                       CFStringEncoding encoding = kCFStringEncodingUTF8) {
  Owned<CFStringRef> original(makeString(text));
  Owned<CFStringRef> leaveSet(leave ? makeString(leave) : nullptr);
  Owned<CFStringRef> escapeSet(escape ? makeString(escape) : nullptr);
  return utf8Taken(CFURLCreateStringByAddingPercentEscapes(nullptr, original.get(), leaveSet.get(), escapeSet.get(), encoding));
}

// A null leave is passed on as null and not as an empty set, because null has its own meaning: no
// escape is replaced.
std::string replaceEscapes(const std::string& text, const char* leave, CFStringEncoding encoding = kCFStringEncodingUTF8) {
  Owned<CFStringRef> original(makeString(text));
  Owned<CFStringRef> leaveSet(leave ? makeString(leave) : nullptr);
  return utf8Taken(CFURLCreateStringByReplacingPercentEscapesUsingEncoding(nullptr, original.get(), leaveSet.get(), encoding));
}

TEST(CFURLEscapes, QueryParameterValuesEscapeTheReservedCharacters) {
  EXPECT_EQ(addEscapes("a b&c", nullptr, kQueryValueEscapes), "a%20b%26c");
  Owned<CFStringRef> escaped(makeString("a%20b%26c"));
  EXPECT_EQ(utf8Taken(CFURLCreateStringByReplacingPercentEscapes(nullptr, escaped.get(), CFSTR(""))), "a b&c");

  // Every character of the set is escaped on its own.
  for (const char* c = kQueryValueEscapes; *c; ++c) {
    // Room for the percent sign, two hex digits and the NUL.
    char expected[4];
    // "%%" prints one percent sign, so ":" (0x3A) becomes "%3A". The cast keeps a char from being
    // widened as a negative number.
    std::snprintf(expected, sizeof(expected), "%%%02X", static_cast<unsigned char>(*c));
    EXPECT_EQ(addEscapes(std::string(1, *c), nullptr, kQueryValueEscapes), expected) << *c;
  }
  for (const char* value : {"a b&c", "\xC3\xA4/\xC3\xB6?x=1#y", "100% sure", "-._~", "line\nbreak", "\xF0\x9F\x98\x80"}) {
    const std::string escapedValue = addEscapes(value, nullptr, kQueryValueEscapes);
    // With this set, only letters, digits and the escapes' own percent signs may remain.
    EXPECT_EQ(escapedValue.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"), std::string::npos)
        << escapedValue;
    // The round trip depends on "%" being in the set: "100% sure" becomes "100%25%20sure". Left
    // alone, the first "%" would be followed by another "%" and the text could not be decoded.
    EXPECT_EQ(replaceEscapes(escapedValue, ""), value);
  }
}

TEST(CFURLEscapes, AddingEscapes) {
  struct Case {
    const char* text;
    const char* leave;
    const char* escape;
    // Decides the bytes that are escaped: the same accented letter gives "%C3%A9" in UTF-8 but
    // "%E9" in Latin-1.
    CFStringEncoding encoding;
    const char* expected;
  };
  const Case cases[] = {
      {"a b", nullptr, nullptr, kCFStringEncodingUTF8, "a%20b"},
      {"100%", nullptr, nullptr, kCFStringEncodingUTF8, "100%"},  // "%" and "#" are legal unless named
      {"x#frag", nullptr, nullptr, kCFStringEncodingUTF8, "x#frag"},
      {"<>\"{}|\\^`", nullptr, nullptr, kCFStringEncodingUTF8, "%3C%3E%22%7B%7D%7C%5C%5E%60"},
      {"\xC3\xA9", nullptr, nullptr, kCFStringEncodingUTF8, "%C3%A9"},
      {"\xF0\x9F\x98\x80", nullptr, nullptr, kCFStringEncodingUTF8, "%F0%9F%98%80"},
      {"a b", " ", nullptr, kCFStringEncodingUTF8, "a b"},
      {"a/b", "/", "/", kCFStringEncodingUTF8, "a/b"},  // leaving unescaped wins
      {"a/b", nullptr, "/", kCFStringEncodingUTF8, "a%2Fb"},
      {"\xC3\xA9", nullptr, nullptr, kCFStringEncodingISOLatin1, "%E9"},
      {"\xE2\x82\xAC", nullptr, nullptr, kCFStringEncodingISOLatin1, "<null>"},  // no Latin-1 byte for the euro sign
      {"\xC3\xA9", nullptr, nullptr, kCFStringEncodingASCII, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(addEscapes(c.text, c.leave, c.escape, c.encoding), c.expected);
  }
}

TEST(CFURLEscapes, ReplacingEscapes) {
  struct Case {
    const char* text;
    // Compared with the decoded character, not the escape: a space here keeps "%20" as written
    // while "%26" still becomes "&". A character of several bytes is kept or replaced as a whole.
    const char* leave;
    CFStringEncoding encoding;
    const char* expected;
  };
  // Decoding is all or nothing: one malformed escape, or bytes that are not valid in the encoding,
  // gives null for the whole text. Hex digits may be in either case, and "%25" becomes a plain "%"
  // that is not decoded again.
  const Case cases[] = {
      {"a%20b", "", kCFStringEncodingUTF8, "a b"},
      {"a%20b", nullptr, kCFStringEncodingUTF8, "a%20b"},  // null: nothing replaced
      {"a%20b%26c", " ", kCFStringEncodingUTF8, "a%20b&c"},
      {"%c3%a9%20", "", kCFStringEncodingUTF8, "\xC3\xA9 "},
      {"%F0%9F%98%80!", "", kCFStringEncodingUTF8, "\xF0\x9F\x98\x80!"},
      {"%C3%A9", "\xC3\xA9", kCFStringEncodingUTF8, "%C3%A9"},
      {"100%25", "", kCFStringEncodingUTF8, "100%"},
      {"%E9", "", kCFStringEncodingISOLatin1, "\xC3\xA9"},
      {"%zz", "", kCFStringEncodingUTF8, "<null>"},
      {"%4", "", kCFStringEncodingUTF8, "<null>"},
      {"abc%", "", kCFStringEncodingUTF8, "<null>"},
      {"%C3", "", kCFStringEncodingUTF8, "<null>"},         // sequence cut short
      {"%C3%28", "", kCFStringEncodingUTF8, "<null>"},      // not a continuation byte
      {"%ED%A0%80", "", kCFStringEncodingUTF8, "<null>"},   // a surrogate
      {"%C0%AF", "", kCFStringEncodingUTF8, "<null>"},      // overlong "/"
      {"%FF", "", kCFStringEncodingUTF8, "<null>"},
      {"%E9", "", kCFStringEncodingASCII, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(replaceEscapes(c.text, c.leave, c.encoding), c.expected);
  }
  EXPECT_EQ(CFURLCreateStringByReplacingPercentEscapes(nullptr, nullptr, CFSTR("")), nullptr);
}

}  // namespace
