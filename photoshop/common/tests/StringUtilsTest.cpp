/*
 * Checks the text helpers: numbered and keyed texts, string tables of bundles, search and replace,
 * XML escaping, dates, and conversion between system strings, UTF-8 and UTF-16. Most tests run a
 * table of cases through one function. The numbered and keyed lookups keep their answers for the
 * whole process, so a key used in one test is already answered in a later one; new tests should
 * bring their own keys. Core Foundation objects made here sit in Owned.
 */
#include <PSCommon/MavrelFileUtils.h>
#include <PSCommon/MavrelStringUtils.h>

#include "MavrelUnicode.h"
#include "ZRTestSupport.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFURL.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using zrtest::Cf;
using zrtest::Owned;
using zrtest::Utf8;

TEST(StringUtilsTest, NumberedTextsAreCachedForTheProcess) {
  const char* first = MavrelStringUtils::GetUTF8(4711);
  EXPECT_STREQ(first, "<4711>");
  // EXPECT_EQ on two char pointers compares addresses, not text, so this demands the very same
  // stored string and not just an equal one.
  EXPECT_EQ(MavrelStringUtils::GetUTF8(4711), first);
  EXPECT_STREQ(MavrelStringUtils::GetUTF8(-3), "<-3>");
}

// A bundle folder with the identifier `identifier` and string tables of the given texts.
class StringBundle {
 public:
  // Writes the property list and the tables first and creates the bundle last, so that the bundle
  // finds its files in place. The checks are EXPECT because ASSERT returns from the function,
  // which a constructor does not allow; tests therefore assert get() themselves.
  StringBundle(const std::string& identifier, const std::vector<std::pair<std::string, std::string>>& tables) {
    const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>CFBundleIdentifier</key><string>" + identifier + "</string></dict></plist>\n";
    EXPECT_TRUE(MavrelFileUtils::SaveToFile(mFolder.path("Info.plist"), plist.data(), plist.size()));
    // The parent has to exist before the folder inside it is made.
    EXPECT_EQ(MavrelFileUtils::CreateFolder(mFolder.path("share")), 0);
    EXPECT_EQ(MavrelFileUtils::CreateFolder(mFolder.path("share/corvane")), 0);
    for (const auto& [table, text] : tables)
      EXPECT_TRUE(MavrelFileUtils::SaveToFile(mFolder.path("share/corvane/" + table + ".strings"), text.data(), text.size()));
    Owned<CFStringRef> path(Cf(mFolder.path()));
    // The last argument says that the path is a folder.
    Owned<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, path.get(), kCFURLPOSIXPathStyle, true));
    mBundle.reset(CFBundleCreate(nullptr, url.get()));
  }
  // Lends the bundle without a new reference, so it must not be released by the caller. Null if
  // the bundle could not be created.
  CFBundleRef get() const { return mBundle.get(); }

 private:
  // Declared before mBundle, so it is destroyed after it: the bundle is released while its folder
  // still exists.
  zrtest::TempFolder mFolder;
  Owned<CFBundleRef> mBundle;
};

TEST(StringUtilsTest, KeyedTextsComeFromTheBundleOnceAndAreCached) {
  // The lookup puts the key in parentheses, so "greeting" finds the entry "(greeting)". Both
  // bundles have that entry with different texts, which shows which of them answered.
  StringBundle first("com.example.keyed-first", {{"Localizable", "\"(greeting)\" = \"Hallo\";"}});
  StringBundle second("com.example.keyed-second", {{"Localizable", "\"(greeting)\" = \"Salut\";\"(other)\" = \"Autre\";"}});
  ASSERT_TRUE(first.get() && second.get());
  EXPECT_EQ(MavrelStringUtils::GetUTF8Ex("greeting", first.get()), "Hallo");
  // The cache answers before any bundle is asked again.
  EXPECT_EQ(MavrelStringUtils::GetUTF8Ex("greeting", second.get()), "Hallo");
  EXPECT_EQ(MavrelStringUtils::GetUTF8Ex("other", second.get()), "Autre");
  // A key the bundle lacks gives the looked-up key, parentheses and all, and keeps it.
  EXPECT_EQ(MavrelStringUtils::GetUTF8Ex("untranslated key", first.get()), "(untranslated key)");
  EXPECT_EQ(MavrelStringUtils::GetUTF8Ex("untranslated key", second.get()), "(untranslated key)");
}

TEST(StringUtilsTest, LocalizedStringsByBundleIdentifier) {
  // The calls below get just the identifier, never this object, so it has to stay alive while the
  // cases run.
  StringBundle bundle("com.example.localized", {{"VTTessaryLocalizable", "\"(4052)\" = \"Scratch file error\";"},
                                                {"CommonLocalizable", "\"(1300)\" = \"Save\";"}});
  ASSERT_TRUE(bundle.get());
  Owned<CFStringRef> id(Cf("com.example.localized"));
  Owned<CFStringRef> unknown(Cf("com.example.nobody"));
  struct Case {
    CFStringRef bundleID;
    CFStringRef table;
    CFStringRef key;
    const char* copied;  // null: no string
  };
  // A missing table or key gives the key itself, while a null key, an unknown identifier or a null
  // identifier gives no string at all.
  const std::vector<Case> cases = {
      {id.get(), CFSTR("VTTessaryLocalizable"), CFSTR("(4052)"), "Scratch file error"},
      {id.get(), CFSTR("CommonLocalizable"), CFSTR("(1300)"), "Save"},
      {id.get(), CFSTR("CommonLocalizable"), CFSTR("(4052)"), "(4052)"},  // the key is the default
      {id.get(), CFSTR("Missing"), CFSTR("(1)"), "(1)"},
      {id.get(), CFSTR("CommonLocalizable"), nullptr, nullptr},
      {unknown.get(), CFSTR("CommonLocalizable"), CFSTR("(1300)"), nullptr},
      {nullptr, CFSTR("CommonLocalizable"), CFSTR("(1300)"), nullptr},
  };
  for (const Case& c : cases) {
    // The copy belongs to the caller, and Owned releases it. The UTF-8 variant below has no null
    // to return and gives an empty string instead.
    Owned<CFStringRef> copied(MavrelStringUtils::CopyLocalizedString(c.bundleID, c.table, c.key));
    EXPECT_EQ(copied.get() ? Utf8(copied.get()) : std::string("<none>"), c.copied ? c.copied : "<none>");
    EXPECT_EQ(MavrelStringUtils::GetLocalizedStringUTF8(c.bundleID, c.table, c.key), c.copied ? c.copied : "");
  }
}

// In the first case each "a" becomes "aa", three times, which makes six. A search that also looked
// at inserted text would find a new "a" each time and never end.
TEST(StringUtilsTest, FindAndReplaceNeverSearchesInsertedText) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"a-b-c", "-", "", "abc"},
      {"abab", "ab", "b", "bb"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},  // nothing to find: the text as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(MavrelStringUtils::FindAndReplace(std::string(c.text), c.find, c.replacement), c.expected) << c.text;
}

TEST(StringUtilsTest, FindAndReplaceOnSystemStrings) {
  Owned<CFStringRef> text(Cf("one two two"));
  Owned<CFStringRef> find(Cf("two"));
  Owned<CFStringRef> replacement(Cf("2"));
  // The result is a reference the caller has to release, whether it is a new string or the one
  // passed in.
  Owned<CFStringRef> replaced(MavrelStringUtils::FindAndReplace(text.get(), find.get(), replacement.get()));
  EXPECT_EQ(Utf8(replaced.get()), "one 2 2");
  EXPECT_NE(replaced.get(), text.get());

  // Without the search text the same string comes back with one more reference.
  Owned<CFStringRef> missing(Cf("three"));
  // Taken right before the call, so that the difference is the one reference the call adds. Owned
  // gives it back at the end.
  const CFIndex before = CFGetRetainCount(text.get());
  Owned<CFStringRef> same(MavrelStringUtils::FindAndReplace(text.get(), missing.get(), replacement.get()));
  EXPECT_EQ(same.get(), text.get());
  EXPECT_EQ(CFGetRetainCount(text.get()), before + 1);
}

TEST(StringUtilsTest, XmlEscapingRoundTrips) {
  // "&" has to be escaped before the others: done last, it would turn the "&lt;" made from "<"
  // into "&amp;lt;".
  EXPECT_EQ(MavrelStringUtils::MakeStringXMLSafe("a & b < c > d"), "a &amp; b &lt; c &gt; d");
  // "&amp;" comes back last: an escaped entity is the text it was made from, not one more
  // character.
  for (const char* text : {"&lt;", "a &amp; b", "<&>", "&gt;&amp;lt;", "plain"}) {
    EXPECT_EQ(MavrelStringUtils::RestoreStringFromXMLSafe(MavrelStringUtils::MakeStringXMLSafe(text)), text) << text;
  }
  // Restoring "&amp;" first would give "&lt;" and then, in the next step, "<", which is one level
  // too many.
  EXPECT_EQ(MavrelStringUtils::RestoreStringFromXMLSafe("&amp;lt;"), "&lt;");
}

TEST(StringUtilsTest, SystemStringsBecomeWholeUtf8) {
  EXPECT_EQ(MavrelStringUtils::StdStringFromCFString(nullptr), "");
  // Longer than any fixed buffer: nothing is cut.
  std::string longText;
  // Each character takes two bytes, so the text is 6000 bytes long.
  for (int i = 0; i < 3000; ++i) longText += "\xC3\xA9";  // é
  Owned<CFStringRef> string(Cf(longText));
  EXPECT_EQ(MavrelStringUtils::StdStringFromCFString(string.get()), longText);

  // The 1024-byte buffer keeps whole characters only: 511 of them (1022 bytes).
  const std::string cut = MavrelStringUtils::CStringFromCFString(string.get());
  EXPECT_EQ(cut, longText.substr(0, 1022));
  Owned<CFStringRef> shortString(Cf("x\xE2\x82\xAC"));  // x€
  EXPECT_STREQ(MavrelStringUtils::CStringFromCFString(shortString.get()), "x\xE2\x82\xAC");

  const int answer = 42;
  Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &answer));
  // A Core Foundation object of another type is refused at run time by throwing an int. Null is
  // treated differently by the two functions: the first returns an empty string, the second
  // throws.
  EXPECT_THROW(MavrelStringUtils::StdStringFromCFString(number.get()), int);
  EXPECT_THROW(MavrelStringUtils::CStringFromCFString(number.get()), int);
  EXPECT_THROW(MavrelStringUtils::CStringFromCFString(nullptr), int);

  std::string text = "kept";
  // A null string leaves the target as it was, whereas a real one replaces the old text and does
  // not append to it.
  MavrelStringUtils::ToStdString(static_cast<CFStringRef>(nullptr), text);
  EXPECT_EQ(text, "kept");
  MavrelStringUtils::ToStdString(shortString.get(), text);
  EXPECT_EQ(text, "x\xE2\x82\xAC");
}

TEST(StringUtilsTest, DatesFollowTheStyle) {
  EXPECT_EQ(MavrelStringUtils::GetFormattedDateString(kMavrelDateFormatterNoStyle), "");
  // The text changes with the day, so the test compares lengths and not words.
  const std::string shortDate = MavrelStringUtils::GetFormattedDateString(kMavrelDateFormatterShortStyle);
  const std::string longDate = MavrelStringUtils::GetFormattedDateString(kMavrelDateFormatterFullStyle);
  EXPECT_FALSE(shortDate.empty());
  EXPECT_GT(longDate.size(), shortDate.size());
}

// UTF-16 → UTF-8: every character whole, whatever the count cuts.
TEST(UnicodeTest, Utf16ToUtf8KeepsCharactersWhole) {
  // The count is in UTF-16 units, so the emoji counts as two. A pair cut by the count is dropped,
  // while a surrogate without its partner inside the text becomes U+FFFD, the bytes EF BF BD. The
  // case with the zero unit passes its length explicitly, as the literal alone would end at the
  // zero.
  struct Case {
    const char* what;
    std::u16string units;
    size_t count;
    std::string expected;
  } cases[] = {
      {"ascii", u"abc", 3, "abc"},
      {"two and three bytes", u"\u00E9\u20AC", 2, "\xC3\xA9\xE2\x82\xAC"},
      {"a pair is one character", u"a\U0001F600", 3, "a\xF0\x9F\x98\x80"},
      {"count ends inside a pair", u"a\U0001F600", 2, "a"},
      {"stops at a zero unit", std::u16string(u"ab\0cd", 5), 5, "ab"},
      {"lone low surrogate", u"\xDC00x", 2, "\xEF\xBF\xBDx"},
      {"lone high surrogate", u"\xD800x", 2, "\xEF\xBF\xBDx"},
  };
  for (const Case& c : cases) {
    std::string text = "<";
    MavrelFileUtils::UTF16to8(text, reinterpret_cast<const UniChar*>(c.units.data()), c.count);
    EXPECT_EQ(text, "<" + c.expected) << c.what;  // appended to what was there
  }
  std::string text = "old";
  const std::u16string zeroTerminated = u"\u00E9\U0001F600";
  // This overload takes no count: it reads up to the zero unit that c_str() guarantees.
  MavrelStringUtils::ToStdString(reinterpret_cast<const UniChar*>(zeroTerminated.c_str()), text);
  EXPECT_EQ(text, "\xC3\xA9\xF0\x9F\x98\x80");  // cleared first
}

// UTF-8 → UTF-16: never past the buffer, never half a character.
TEST(UnicodeTest, Utf8ToUtf16StaysInsideItsBuffer) {
  // The capacity counts units and includes the closing zero, so 3 leaves room for "ab". A pair
  // after "a" would need four units; it is left out and conversion stops there, so the "b" behind
  // it is not written although it would fit. Some literals are split because a hex escape would
  // otherwise swallow the following "b" as a digit.
  struct Case {
    const char* what;
    const char* text;
    size_t capacity;
    std::u16string expected;
  } cases[] = {
      {"ascii", "abc", 8, u"abc"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", 8, u"\u00E9\u20AC"},
      {"four bytes become a pair", "\xF0\x9F\x98\x80!", 8, u"\U0001F600!"},
      {"stray continuation skipped", "a\x80" "b", 8, u"ab"},
      {"cut short by the end", "a\xE2\x82", 8, u"a"},
      {"broken sequence skipped", "\xE2x", 8, u"x"},
      {"buffer holds two units", "abcdef", 3, u"ab"},
      {"a pair that does not fit is left out", "a\xF0\x9F\x98\x80" "b", 3, u"a"},
      {"only the terminator fits", "abc", 1, u""},
  };
  for (const Case& c : cases) {
    // Four extra units behind the stated capacity hold a known pattern, and any change to them
    // reveals a write past the end.
    std::vector<UniChar> buffer(c.capacity + 4, 0x5A5A);
    const size_t count = MavrelFileUtils::UTF8to16(buffer.data(), c.capacity, c.text);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), count), c.expected) << c.what;
    // The returned count leaves out the closing zero, which therefore sits at that index.
    EXPECT_EQ(buffer[count], 0) << c.what;
    for (size_t i = c.capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x5A5A) << c.what << " wrote past its buffer";
  }
  // Without a buffer nothing is written and the count is 0.
  EXPECT_EQ(MavrelFileUtils::UTF8to16(nullptr, 4, "abc"), 0u);
}

}  // namespace
