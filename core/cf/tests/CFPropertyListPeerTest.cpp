// Property lists against an independent reader and writer, Python's plistlib: what we
// write must open there value for value, and what it writes (XML and binary) must read
// here as it reads there. Both sides print each value in one typed text form (below) and
// the texts are compared. Skipped when /usr/bin/python3 is missing (scripts/deps
// installs it).
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>

#include "CFTestOwnedRef.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using cftest::makeString;
using cftest::Owned;

namespace {

// Checks the property-list reader and writer by having Python's plistlib read and write the same
// kinds of values in a child process. One script, passed on the command line, serves both
// directions, and its answer lines are compared with typedText of our own objects. The first test
// builds values here, writes them as XML files and lets the peer read them; the second reads the
// peer's files, then writes them back for the peer to read again. Answers to a read are matched to
// files by order, so the lists built beside the files must stay in step with them.
constexpr char kPython[] = "/usr/bin/python3";

// The peer's side. "read FILE..." prints one line per file: the typed text of what
// plistlib reads, or "error:<kind>". "write FOLDER" writes each case of its table as
// "<case>.xml" and "<case>.bin" (only the binary form where plistlib's XML writer refuses
// the value) and prints "<file>\t<typed text of what plistlib reads back from it>".
//
// The typed text: true, false, int:<decimal>, real:<16 hex digits of the double's bits>
// (real:nan for any NaN), str:<UTF-16 big-endian units in hex>, data:<hex>,
// date:YYYY-MM-DDTHH:MM:SS.ffffff (UTC, to the microsecond plistlib keeps),
// [a,b,...] and {key=value,...} with the entries sorted by the typed text of the key.
constexpr char kPeerScript[] = R"PY(
import datetime, os, plistlib, struct, sys

def canon(v):
    if isinstance(v, bool):
        return 'true' if v else 'false'
    if isinstance(v, int):
        return 'int:%d' % v
    if isinstance(v, float):
        return 'real:nan' if v != v else 'real:' + struct.pack('>d', v).hex()
    if isinstance(v, str):
        return 'str:' + v.encode('utf-16-be', 'surrogatepass').hex()
    if isinstance(v, bytes):
        return 'data:' + v.hex()
    if isinstance(v, datetime.datetime):
        return 'date:%04d-%02d-%02dT%02d:%02d:%02d.%06d' % (
            v.year, v.month, v.day, v.hour, v.minute, v.second, v.microsecond)
    if isinstance(v, list):
        return '[' + ','.join(canon(x) for x in v) + ']'
    if isinstance(v, dict):
        return '{' + ','.join(k + '=' + x for k, x in sorted((canon(k), canon(x)) for k, x in v.items())) + '}'
    raise TypeError(type(v).__name__)

def load(path):
    try:
        with open(path, 'rb') as f:
            return canon(plistlib.load(f))
    except Exception as e:
        return 'error:' + type(e).__name__

D = datetime.datetime
shared = {'k': 'v'}
CASES = {
    'integers': [0, -1, 255, 256, 65535, 65536, 2**32 - 1, 2**32, 2**63 - 1, -2**63, 2**63, 2**64 - 1, -42],
    'reals': [0.1, -0.0, 1.0, 1e300, 5e-324, 1 / 3, float('inf'), float('-inf'), float('nan')],
    'booleans': [True, False],
    'strings': ['', 'plain', 'h\u00e9llo \U0001F600 \u65e5\u672c', '<key>&amp;</key> "\'" ]]>',
                'tab\tlf\ncr\r crlf\r\n', '\x7f\x80\ud7ff\ue000\ufffd\U00010000\U0010ffff',
                'a string of more than fifteen characters'],
    'controls': ['\x00', 'a\x01b', '\x08\x0b\x0c\x0e\x1f', '\ufffe\uffff'],
    'data': [b'', bytes(range(256))],
    'dates': [D(2020, 5, 17, 3, 4, 5), D(2020, 5, 17, 3, 4, 5, 123456), D(1, 1, 1), D(9999, 12, 31, 23, 59, 59),
              D(1970, 1, 1), D(2000, 12, 31, 23, 59, 58, 500000), D(2001, 1, 1, 0, 0, 0, 1)],
    'containers': {'a': [1, {'b': []}], '': {}, '\u00e9 <&>': [[]], 'n': {'deep': {'deeper': [True]}}},
    'many keys': {'key%02d' % i: i for i in range(20)},
    'shared': [shared, shared, shared, list(range(16))],
}

if sys.argv[1] == 'read':
    for path in sys.argv[2:]:
        print(load(path))
else:
    folder = sys.argv[2]
    for name, value in CASES.items():
        for suffix, fmt in (('.xml', plistlib.FMT_XML), ('.bin', plistlib.FMT_BINARY)):
            path = os.path.join(folder, name + suffix)
            try:
                with open(path, 'wb') as f:
                    plistlib.dump(value, f, fmt=fmt)
            except ValueError:
                os.remove(path)  # plistlib's XML writer refuses control characters
                continue
            print(os.path.basename(path) + '\t' + load(path))
)PY";

// Runs the peer script with these arguments; its output lines, or an empty list with a
// failure recorded.
std::vector<std::string> runPeer(const QStringList& arguments) {
  // With -c, Python puts "-c" in sys.argv[0], so the first of these arguments arrives as
  // sys.argv[1]; -I keeps environment variables and user packages from changing what the script
  // loads.
  QProcess python;
  python.start(QString::fromLatin1(kPython), QStringList{QStringLiteral("-I"), QStringLiteral("-c"), QString::fromUtf8(kPeerScript)} + arguments);
  // Waits up to 60 seconds. A program that could not be started also makes waitForFinished return
  // false, so it ends here as well.
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
    ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
    return {};
  }
  std::vector<std::string> lines;
  // Output ends in a newline, so split leaves an empty last piece, which is dropped. No value can
  // break a line, because strings and data are printed in hex.
  for (const QByteArray& line : python.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  return lines;
}

// High nibble first, two digits a byte: 0x3f gives "3f". With size 0 nothing is read, so the
// pointer may then be null.
std::string hexOf(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0xf]);
  }
  return out;
}

// A date's typed text: to the microsecond (rounded, as plistlib keeps it), or, for what the
// XML form holds, the whole second the time falls in.
std::string dateText(double absoluteTime, bool wholeSeconds) {
  // floor rather than truncation keeps the fraction from going negative before 2001: -0.25 becomes
  // second -1 plus 750000 microseconds, which prints as 2000-12-31T23:59:59.750000.
  double whole = std::floor(absoluteTime);
  long long micro = wholeSeconds ? 0 : std::llround((absoluteTime - whole) * 1e6);
  // Rounding can reach a full second: a fraction of 0.9999996 gives 1000000, which would print as
  // seven digits. It is carried into the seconds instead.
  if (micro == 1000000) {
    whole += 1;
    micro = 0;
  }
  // CFAbsoluteTime counts from 2001-01-01 UTC and Qt from 1970-01-01; 978307200 seconds lie
  // between them.
  const QDateTime at = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole) + 978307200, Qt::UTC);
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "date:%04d-%02d-%02dT%02d:%02d:%02d.%06lld", at.date().year(), at.date().month(),
                at.date().day(), at.time().hour(), at.time().minute(), at.time().second(), micro);
  return buffer;
}

// Our side of the typed text (see kPeerScript).
std::string typedText(CFTypeRef value, bool wholeSecondDates) {
  // None of the answers the peer can print looks like this, so a missing value shows up as a
  // mismatch.
  if (!value) return "<null>";
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "true" : "false";
  if (type == CFNumberGetTypeID()) {
    const auto number = static_cast<CFNumberRef>(value);
    // Single and double precision are both read as double, as Python has one float type: 0.1f
    // prints as real:3fb99999a0000000.
    if (CFNumberIsFloatType(number)) {
      double real = 0;
      CFNumberGetValue(number, kCFNumberFloat64Type, &real);
      if (std::isnan(real)) return "real:nan";
      uint8_t bytes[8];
      uint64_t bits;
      std::memcpy(&bits, &real, sizeof(bits));
      // Most significant byte first by shifting, whatever the byte order of the machine, to match
      // the peer's '>d': 1.0 gives 3ff0000000000000.
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
      return "real:" + hexOf(bytes, 8);
    }
    // Values from 2^63 up do not fit int64_t, so the unsigned kind is read through its own type;
    // the printed form is the same plain decimal for both kinds.
    if (CFNumberGetType(number) == kCFNumberUInt64Type) {
      uint64_t integer = 0;
      CFNumberGetValue(number, kCFNumberUInt64Type, &integer);
      return "int:" + std::to_string(integer);
    }
    int64_t integer = 0;
    CFNumberGetValue(number, kCFNumberSInt64Type, &integer);
    return "int:" + std::to_string(integer);
  }
  if (type == CFStringGetTypeID()) {
    const auto string = static_cast<CFStringRef>(value);
    // Units, not characters: U+1F600 takes two and prints as str:d83dde00. Lone surrogates go
    // through unchanged, as they do with surrogatepass on the other side.
    std::vector<UniChar> units(static_cast<size_t>(CFStringGetLength(string)));
    CFStringGetCharacters(string, CFRangeMake(0, CFStringGetLength(string)), units.data());
    std::vector<uint8_t> bytes;
    for (UniChar unit : units) {
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
      bytes.push_back(static_cast<uint8_t>(unit & 0xff));
    }
    return "str:" + hexOf(bytes.data(), bytes.size());
  }
  if (type == CFDataGetTypeID()) {
    const auto data = static_cast<CFDataRef>(value);
    return "data:" + hexOf(CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)));
  }
  if (type == CFDateGetTypeID()) return dateText(CFDateGetAbsoluteTime(static_cast<CFDateRef>(value)), wholeSecondDates);
  if (type == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(value);
    std::string out = "[";
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      if (i > 0) out += ',';
      // The date flag travels down with the recursion, so a date deep in a list is printed in the
      // same precision as one at the top.
      out += typedText(CFArrayGetValueAtIndex(array, i), wholeSecondDates);
    }
    return out + "]";
  }
  if (type == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(value);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < keys.size(); ++i)
      entries.emplace_back(typedText(keys[i], wholeSecondDates), typedText(values[i], wholeSecondDates));
    // A dictionary hands out its entries in no promised order, so both sides sort by the printed
    // key. That text is plain ASCII, and byte order here agrees with Python's string order.
    std::sort(entries.begin(), entries.end());
    std::string out = "{";
    for (size_t i = 0; i < entries.size(); ++i) out += (i > 0 ? "," : "") + entries[i].first + "=" + entries[i].second;
    return out + "}";
  }
  // Reached for a kind the format does not have, such as a URL or CFNull; the text matches nothing
  // the peer prints.
  return "<not a property-list type>";
}

// True only when every byte was accepted. The file closes as the function returns, so its contents
// are out of the buffer before the peer is started.
bool writeFile(const std::string& path, CFDataRef data) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(CFDataGetLength(data));
  return file.write(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size) == size;
}

// The property list in the file (+1), or null with a failure recorded.
CFPropertyListRef readFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot open " << path;
    return nullptr;
  }
  const QByteArray bytes = file.readAll();
  Owned<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size()));
  CFStringRef error = nullptr;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, &error);
  if (!list) ADD_FAILURE() << path << ": " << cftest::utf8Taken(error);
  return list;
}

// False for a missing file too, in which case both tests skip.
bool havePython() { return QFileInfo(QString::fromLatin1(kPython)).isExecutable(); }

CFTypeRef number(CFNumberType type, const void* value) { return CFNumberCreate(nullptr, type, value); }

CFTypeRef utf16(std::u16string units) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()), static_cast<CFIndex>(units.size()));
}

// An array (+1) of the values made by `makers` (each +1).
CFTypeRef arrayOf(const std::vector<std::function<CFTypeRef()>>& makers) {
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (const auto& make : makers) {
    // Owned takes over the maker's reference and drops it at the end of the turn; the array has
    // its own by then.
    Owned<> value(make());
    CFArrayAppendValue(array, value.get());
  }
  return array;
}

// Expected texts come from the objects in memory, not from our reader, so a mistake made alike by
// our writer and our reader cannot hide.
TEST(CFPropertyListPeer, OurXMLOpensInAnotherReaderValueForValue) {
  if (!havePython()) GTEST_SKIP() << kPython << " is not installed";
  // These build makers, functions that create the value when arrayOf calls them. The arguments are
  // captured by copy because the factories have returned by then.
  auto signed64 = [](int64_t v) { return [v] { return number(kCFNumberSInt64Type, &v); }; };
  auto unsigned64 = [](uint64_t v) { return [v] { return number(kCFNumberUInt64Type, &v); }; };
  auto real = [](double v) { return [v] { return number(kCFNumberFloat64Type, &v); }; };
  auto string = [](std::u16string units) { return [units] { return utf16(units); }; };
  auto date = [](double at) { return [at] { return CFTypeRef(CFDateCreate(nullptr, at)); }; };
  const std::vector<std::pair<const char*, std::function<CFTypeRef()>>> cases = {
      {"integers",
       [&] {
         const int32_t small = -123456;
         return arrayOf({signed64(0), signed64(-1), signed64(std::numeric_limits<int64_t>::min()),
                         signed64(std::numeric_limits<int64_t>::max()), unsigned64(uint64_t{1} << 63),
                         unsigned64(std::numeric_limits<uint64_t>::max()), unsigned64(7),
                         [small] { return number(kCFNumberSInt32Type, &small); }});
       }},
      {"reals",
       [&] {
         const float single = 0.1f;
         return arrayOf({real(0.1), real(-0.0), real(1e300), real(5e-324), real(1.0 / 3.0),
                         real(std::numeric_limits<double>::infinity()), real(-std::numeric_limits<double>::infinity()),
                         real(std::numeric_limits<double>::quiet_NaN()), [single] { return number(kCFNumberFloat32Type, &single); }});
       }},
      {"booleans", [] { return arrayOf({[] { return CFRetain(kCFBooleanTrue); }, [] { return CFRetain(kCFBooleanFalse); }}); }},
      {"strings",
       [&] {
         return arrayOf({string(u""), string(u"h\u00e9llo \U0001F600 \u65e5\u672c"), string(u"<key>&amp;</key> \"'\" ]]> &"),
                         string(u"tab\tlf\ncr\r crlf\r\n"), string(u"\u007f\u0080\ud7ff\ue000\ufffd\U00010000\U0010ffff"),
                         string(u"  leading and trailing spaces  ")});
       }},
      {"data",
       [] {
         std::string bytes;
         for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
         return arrayOf({[] { return CFTypeRef(CFDataCreate(nullptr, nullptr, 0)); },
                         [bytes] {
                           return CFTypeRef(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                                         static_cast<CFIndex>(bytes.size())));
                         }});
       }},
      {"dates",
       [&] {
         // With whole seconds, -0.25 is expected as 2000-12-31T23:59:59 and -1.5 as 23:59:58. The
         // list also holds 1970, the first second of year 1 and the last second of 9999.
         return arrayOf({date(0), date(705049689.123456), date(-0.25), date(-1.5), date(-978307200.0), date(-63113904000.0),
                         date(252423993599.9)});
       }},
      {"containers",
       [&] {
         CFMutableDictionaryRef inner =
             CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
         // The emoji and U+FFFD order differently by code point than by UTF-16 unit (d83d comes
         // before fffd, 1F600 after it). The entries still line up, as both sides sort the hex of
         // the units.
         for (const std::u16string& key : {std::u16string(u""), std::u16string(u"\u00e9 <&>"), std::u16string(u"\U0001F600"),
                                           std::u16string(u"\ufffd")}) {
           Owned<> name(utf16(key));
           Owned<> empty(arrayOf({}));
           CFDictionarySetValue(inner, name.get(), empty.get());
         }
         // The same object goes in under two parents, once through the list and once as inner.
         // Each parent keeps its own reference, and the local one ends with the function.
         Owned<> held(inner);
         CFMutableDictionaryRef outer =
             CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
         // arrayOf releases what a maker returns, so an object that is only lent needs a CFRetain
         // first.
         Owned<> list(arrayOf({[&] { return CFRetain(held.get()); }, signed64(1), [] { return arrayOf({}); }}));
         CFDictionarySetValue(outer, CFSTR("list"), list.get());
         CFDictionarySetValue(outer, CFSTR("inner"), held.get());
         return CFTypeRef(outer);
       }},
  };

  zrtest::TempFolder folder("plist-peer");
  ASSERT_FALSE(folder.path().empty());
  QStringList files;
  std::vector<std::string> expected;
  for (const auto& [name, make] : cases) {
    Owned<> value(make());
    Owned<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, value.get()));
    ASSERT_TRUE(xml) << name;
    const std::string path = folder.path(std::string(name) + ".plist");
    ASSERT_TRUE(writeFile(path, xml.get()));
    files << QString::fromStdString(path);
    expected.push_back(typedText(value.get(), true));
  }
  // One process reads all files and prints one line for each, in the order of the arguments.
  const std::vector<std::string> read = runPeer(QStringList{QStringLiteral("read")} + files);
  // Indexing read below relies on equal sizes, and an empty answer from a failed peer stops here.
  ASSERT_EQ(read.size(), expected.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], expected[i]) << cases[i].first;
}

TEST(CFPropertyListPeer, AnotherWritersFilesReadValueForValue) {
  if (!havePython()) GTEST_SKIP() << kPython << " is not installed";
  zrtest::TempFolder folder("plist-peer");
  ASSERT_FALSE(folder.path().empty());
  const std::vector<std::string> written = runPeer({QStringLiteral("write"), QString::fromStdString(folder.path())});
  // Every case in both forms, but for the control characters, which plistlib writes only
  // in the binary form.
  ASSERT_EQ(written.size(), 19u);

  // What plistlib reads from its own files, we read too.
  QStringList rewritten;
  // These two and rewritten are filled together, one entry per rewritten file. They cannot be
  // indexed like written, because the controls case drops out.
  std::vector<std::string> rewrittenExpected;
  std::vector<std::string> rewrittenNames;
  for (const std::string& line : written) {
    // File names such as "many keys.xml" contain spaces, so a tab separates name from text; the
    // typed text has no tab in it.
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string file = line.substr(0, tab);
    SCOPED_TRACE(file);
    Owned<> list(readFile(folder.path(file)));
    ASSERT_TRUE(list);
    // Full precision here: the peer's binary dates carry microseconds, such as .123456, and must
    // not lose them.
    EXPECT_EQ(typedText(list.get(), false), line.substr(tab + 1));

    // And what we read, we write back as XML that plistlib reads as the same values (dates
    // in whole seconds); strings XML cannot carry are refused instead.
    Owned<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, list.get()));
    // Matches the prefix, which here means controls.bin alone. Refusal is the expected outcome, so
    // there is nothing to hand to the peer.
    if (file.rfind("controls", 0) == 0) {
      EXPECT_FALSE(xml);
      continue;
    }
    ASSERT_TRUE(xml);
    // The suffix is added to the whole name: integers.xml and integers.bin give two files, and the
    // peer's own stay untouched.
    const std::string path = folder.path(file + ".ours.plist");
    ASSERT_TRUE(writeFile(path, xml.get()));
    rewritten << QString::fromStdString(path);
    // Taken from the list again rather than from the peer's line, whose microseconds the XML form
    // drops.
    rewrittenExpected.push_back(typedText(list.get(), true));
    rewrittenNames.push_back(file);
  }
  const std::vector<std::string> read = runPeer(QStringList{QStringLiteral("read")} + rewritten);
  ASSERT_EQ(read.size(), rewrittenExpected.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], rewrittenExpected[i]) << rewrittenNames[i];
}

}  // namespace
