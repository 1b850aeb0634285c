// Localized strings of bundles and bundles found by identifier.
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>

#include "CFStringsTable.h"
#include "CFTestOwnedRef.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using cftest::makeString;
using cftest::Owned;
using cftest::utf8;
using cftest::utf8Taken;

namespace {

// Creates the parent folders first, because QFile::open does not make them. The file closes when
// the QFile goes out of scope, so its bytes are on disk once the helper returns. A failed
// ASSERT_TRUE leaves only this helper; the calling test carries on with its next line.
void writeFile(const QString& path, const QByteArray& contents) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(contents);
}

// Writes the identifier as the one key in the property list. It goes into the XML unescaped, so it
// must not hold characters such as & or <.
void writeInfo(const QString& root, const char* identifier) {
  writeFile(root + "/Info.plist", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                             "\t<key>CFBundleIdentifier</key><string>") +
                                      identifier + "</string>\n</dict>\n</plist>\n");
}

// The path and the URL are needed only until CFBundleCreate returns. The result may hold null, so
// a test that depends on the bundle checks it first.
Owned<CFBundleRef> bundleAt(const QString& folder) {
  Owned<CFStringRef> path(makeString(folder.toStdString()));
  Owned<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, path.get(), kCFURLPOSIXPathStyle, true));
  return Owned<CFBundleRef>(CFBundleCreate(nullptr, url.get()));
}

// A null C string stays a null CFStringRef instead of turning into an empty string. The tests need
// that difference: a null value, an empty value and a real value are separate cases.
std::string localized(CFBundleRef bundle, const char* key, const char* value, const char* table) {
  Owned<CFStringRef> k(key ? makeString(key) : nullptr);
  Owned<CFStringRef> v(value ? makeString(value) : nullptr);
  Owned<CFStringRef> t(table ? makeString(table) : nullptr);
  // CFBundleCopyLocalizedString follows the Copy rule, so its result belongs to the caller and has
  // to be given up after conversion.
  return utf8Taken(CFBundleCopyLocalizedString(bundle, k.get(), v.get(), t.get()));
}

using Table = std::vector<std::pair<std::string, std::string>>;

// QHash iterates in no fixed order, so the pairs are sorted before they are compared. nullopt
// means that the parser refused the bytes, while an empty table means that it accepted them and
// found nothing.
std::optional<Table> parsed(const QByteArray& bytes) {
  std::optional<QHash<QString, QString>> table = zrcf_strings::parseStringsTable(bytes);
  if (!table) return std::nullopt;
  Table entries;
  for (auto it = table->cbegin(); it != table->cend(); ++it) entries.emplace_back(it.key().toStdString(), it.value().toStdString());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Puts the byte order mark first and then splits each code unit by hand, so the result does not
// depend on the machine's own byte order. U+00FC becomes FC 00 in little-endian form and 00 FC in
// big-endian form.
QByteArray utf16(const QString& text, bool little) {
  QByteArray bytes(little ? "\xFF\xFE" : "\xFE\xFF", 2);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (little) bytes.append(static_cast<char>(u & 0xFF)).append(static_cast<char>(u >> 8));
    else bytes.append(static_cast<char>(u >> 8)).append(static_cast<char>(u & 0xFF));
  }
  return bytes;
}

}  // namespace

// Each case runs one input through the parser. A damaged input must give nullopt as a whole, even
// when good entries come before the damage, as in the unterminated comment after a complete "a"
// entry.
TEST(CFStringsTable, TextAndPropertyListForms) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::optional<Table> expected;
  };
  // The integer under "n" is valid property list content but not a string, so only "a" may reach
  // the table.
  const QByteArray plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>a</key><string>A</string><key>n</key><integer>3</integer></dict></plist>";
  const std::vector<Case> cases = {
      {"plain lines", "\"a\" = \"A\";\n\"b\"=\"B\";", Table{{"a", "A"}, {"b", "B"}}},
      {"comments", "/* one */ \"a\" = /* two */ \"A\"; // three\n// \"b\" = \"B\";\n", Table{{"a", "A"}}},
      {"escapes", "\"k\" = \"q\\\"\\\\\\n\\t\\u00e9\";", Table{{"k", "q\"\\\n\t\xC3\xA9"}}},
      {"key alone", "\"same\";", Table{{"same", "same"}}},
      {"unquoted words", "key.one = value_1;", Table{{"key.one", "value_1"}}},
      {"later duplicate wins", "\"a\" = \"1\"; \"a\" = \"2\";", Table{{"a", "2"}}},
      {"utf-8 with mark", QByteArray("\xEF\xBB\xBF\"(1)\" = \"\xC3\xBC\";"), Table{{"(1)", "\xC3\xBC"}}},
      {"utf-16 little-endian", utf16("\"a\" = \"\u00fc\";", true), Table{{"a", "\xC3\xBC"}}},
      {"utf-16 big-endian", utf16("\"a\" = \"\u00fc\";", false), Table{{"a", "\xC3\xBC"}}},
      {"property list keeps only strings", plist, Table{{"a", "A"}}},
      {"empty", "", Table{}},
      {"missing semicolon", "\"a\" = \"A\"", std::nullopt},
      {"unterminated string", "\"a\" = \"A;", std::nullopt},
      {"unterminated comment", "\"a\" = \"A\"; /* open", std::nullopt},
      {"escape at the end", "\"a\" = \"\\", std::nullopt},
      {"short unicode escape", "\"a\" = \"\\u12\";", std::nullopt},
      {"not utf-8", "\"a\" = \"\xFF\";", std::nullopt},
      {"odd utf-16", QByteArray("\xFF\xFE\x22", 3), std::nullopt},
      {"property list that is not a dictionary", "<plist version=\"1.0\"><array/></plist>", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsed(c.bytes), c.expected) << c.name;
  }
}

TEST(CFBundleLocalizedString, TablesFallbacksAndLanguages) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString root = folder.path();
  writeInfo(root, "com.example.strings");
  // "greeting" is in both Localizable files and "root only" just in this one. Looking up "root
  // only" therefore shows whether the two files are merged; the expected answer is the bare key,
  // so they are not.
  writeFile(root + "/share/corvane/Localizable.strings", "\"greeting\" = \"Hello\";\n\"root only\" = \"root\";");
  writeFile(root + "/share/corvane/en.lproj/Localizable.strings", "\"greeting\" = \"Hello (en)\";");
  writeFile(root + "/share/corvane/CommonLocalizable.strings", "\"(1300)\" = \"Save as KWAV\";");
  // The closing semicolon is left out, which makes the parser reject the file.
  writeFile(root + "/share/corvane/Broken.strings", "\"a\" = \"A\"");
  // This file lies two levels above share/corvane, exactly where "../../secret" would lead if the
  // table name were joined to the resources path.
  writeFile(root + "/secret.strings", "\"a\" = \"outside\";");
  Owned<CFBundleRef> bundle(bundleAt(root));
  ASSERT_TRUE(bundle);

  struct Case {
    const char* key;
    const char* value;
    const char* table;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // The language folder comes before the resources folder; a table holds only what
      // its first readable file holds.
      {"greeting", nullptr, nullptr, "Hello (en)"},
      {"greeting", nullptr, "", "Hello (en)"},
      {"root only", nullptr, "Localizable", "root only"},
      {"(1300)", "", "CommonLocalizable", "Save as KWAV"},
      // Missing keys give the value, or the key when the value is missing or empty.
      {"(9999)", "ERROR", "CommonLocalizable", "ERROR"},
      {"(9999)", "", "CommonLocalizable", "(9999)"},
      {"(9999)", nullptr, "NoSuchTable", "(9999)"},
      // A damaged table is no table.
      {"a", nullptr, "Broken", "a"},
      // A table name never leads out of the resources.
      {"a", nullptr, "../../secret", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(localized(bundle.get(), c.key, c.value, c.table), c.expected) << c.key << " in " << (c.table ? c.table : "(null)");
  }
  // With no key the value is returned, with neither key nor value the result is null, and with no
  // bundle the key still comes back. The null result is compared directly, without the conversion
  // to std::string.
  EXPECT_EQ(localized(bundle.get(), nullptr, "value", nullptr), "value");
  EXPECT_EQ(CFBundleCopyLocalizedString(bundle.get(), nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(localized(nullptr, "key", nullptr, nullptr), "key");
}

// Both lookups go through the same bundle object, which has to keep the table it loaded for the
// first one.
TEST(CFBundleLocalizedString, TableIsReadOnce) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString root = folder.path();
  writeInfo(root, "com.example.read-once");
  writeFile(root + "/share/corvane/Localizable.strings", "\"k\" = \"first\";");
  Owned<CFBundleRef> bundle(bundleAt(root));
  EXPECT_EQ(localized(bundle.get(), "k", nullptr, nullptr), "first");
  // Opening with WriteOnly truncates the file, so a second read from disk would give "second".
  writeFile(root + "/share/corvane/Localizable.strings", "\"k\" = \"second\";");
  EXPECT_EQ(localized(bundle.get(), "k", nullptr, nullptr), "first");
}

// Lookup by identifier reaches bundles made elsewhere in the process. The identifier must
// therefore be one that no other test here uses, or the first expectation of null would fail.
TEST(CFBundleWithIdentifier, FindsBundlesMadeEarlier) {
  QTemporaryDir first;
  QTemporaryDir second;
  ASSERT_TRUE(first.isValid() && second.isValid());
  writeInfo(first.path(), "com.example.by-identifier");
  writeInfo(second.path(), "com.example.by-identifier");
  writeFile(first.path() + "/share/corvane/Localizable.strings", "\"who\" = \"first\";");
  writeFile(second.path() + "/share/corvane/Localizable.strings", "\"who\" = \"second\";");

  Owned<CFStringRef> identifier(makeString("com.example.by-identifier"));
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(identifier.get()), nullptr);
  {
    // The inner scope drops the test's own reference before the lookup.
    Owned<CFBundleRef> made(bundleAt(first.path()));
    ASSERT_TRUE(made);
  }
  // The bundle made first stays known after its creator let it go, and a second bundle
  // with the same identifier does not replace it.
  Owned<CFBundleRef> other(bundleAt(second.path()));
  // A Get function returns a borrowed reference, so the result is not wrapped in Owned and must
  // not be released here.
  CFBundleRef found = CFBundleGetBundleWithIdentifier(identifier.get());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(utf8(CFBundleGetIdentifier(found)), "com.example.by-identifier");
  // Both bundles carry the same identifier, so only the text of their tables tells them apart.
  // Both temporary folders are still on disk at this point, which lets the table be read now.
  EXPECT_EQ(localized(found, "who", nullptr, nullptr), "first");
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(identifier.get()), found);

  Owned<CFStringRef> unknown(makeString("com.example.nobody"));
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(unknown.get()), nullptr);
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(nullptr), nullptr);
}
