// Running out of memory inside the layer: every call answers as a failed call does (null,
// or nothing changed) and no exception reaches the caller, whichever allocation of the
// call is the one that fails.
#include <CoreFoundation/CoreFoundation.h>

#include "CFTestOwnedRef.h"
#include "FailingAllocations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using cftest::makeString;
using cftest::Owned;
using cftest::utf8;
using zrtest::SweepAllocationFailures;

// Runs calls of the layer under SweepAllocationFailures, giving it a label, the call to make and a
// check that accepts two outcomes: the full result, or none at all. The first test sweeps calls
// that create an object and judges what came back; the second sweeps calls that change a container
// and judges the container. There the objects live on through all four sweeps, so each check also
// leaves the state the next run starts from, and the dictionary check counts references the array
// sweep left behind.
TEST(CFOutOfMemory, CreationsAnswerNullAndNothingIsThrown) {
  Owned<CFStringRef> text(makeString("a string of some length, long enough to need its own block"));
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>a</key><array><integer>1</integer>"
      "<string>two</string><real>3.5</real><true/></array><key>b</key><data>AAEC</data></dict></plist>";
  Owned<CFDataRef> plist(
      CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.data()), static_cast<CFIndex>(xml.size())));
  Owned<CFTypeRef> made;
  Owned<CFStringRef> path;

  SweepAllocationFailures(
      "CFStringCreateWithCString",
      [&] { made = CFStringCreateWithCString(nullptr, "made from bytes", kCFStringEncodingUTF8); },
      [&] { return !made.get() || utf8(static_cast<CFStringRef>(made.get())) == "made from bytes"; });
  SweepAllocationFailures(
      "CFStringCreateWithFormat",
      [&] { made = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@ %d"), text.get(), 42); },
      [&] { return !made.get() || utf8(static_cast<CFStringRef>(made.get())) == utf8(text) + " 42"; });
  SweepAllocationFailures(
      "CFPropertyListCreateWithData",
      [&] { made = CFPropertyListCreateWithData(nullptr, plist, 0, nullptr, nullptr); },
      [&] {
        // Two entries are expected, a and b: a dictionary that lost one to a failed allocation has
        // a count of 1 and is turned down, where null would pass.
        return !made.get() || (CFGetTypeID(made) == CFDictionaryGetTypeID() &&
                               CFDictionaryGetCount(static_cast<CFDictionaryRef>(made.get())) == 2);
      });
  SweepAllocationFailures(
      "CFURLCreateWithFileSystemPath",
      [&] {
        // Both calls sit in one step, so the failure can strike the making of the URL or the
        // copying of its path. The check needs just the path, because a null URL sets it to null
        // too and no path from an earlier run stays behind.
        made = CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp/a folder/a file.txt"), kCFURLPOSIXPathStyle, false);
        path = made.get() ? CFURLCopyFileSystemPath(static_cast<CFURLRef>(made.get()), kCFURLPOSIXPathStyle) : nullptr;
      },
      [&] { return !path.get() || utf8(path) == "/tmp/a folder/a file.txt"; });
}

TEST(CFOutOfMemory, ChangesEitherHappenOrLeaveTheValueAsItWas) {
  Owned<CFStringRef> key(makeString("key"));
  Owned<CFStringRef> text(makeString("a string of some length, long enough to need its own block"));
  Owned<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  Owned<CFMutableDictionaryRef> dictionary(
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  Owned<CFMutableDataRef> bytes(CFDataCreateMutable(nullptr, 0));
  Owned<CFMutableStringRef> string(CFStringCreateMutableCopy(nullptr, 0, text));
  CFIndex before = 0;
  const UInt8 more[300] = {};

  SweepAllocationFailures(
      "CFArrayAppendValue", [&] { CFArrayAppendValue(array, text); },
      [&] {
        // With two entries before, a successful append gives a count of 3, the text at index 2 and
        // a retain count of 4: one for the owner here, three for the array.
        const CFIndex after = CFArrayGetCount(array);
        // The array holds one reference for each time it holds the text, no more.
        const bool answered =
            (after == before || (after == before + 1 && CFArrayGetValueAtIndex(array, before) == text.get())) &&
            CFGetRetainCount(text) == 1 + after;
        before = after;
        return answered;
      });
  SweepAllocationFailures(
      "CFDictionarySetValue", [&] { CFDictionarySetValue(dictionary, key, text); },
      [&] {
        // If the array sweep left three entries and this insertion succeeded, the text must have 1
        // + 3 + 1 = 5 references and the key 2.
        const CFIndex count = CFDictionaryGetCount(dictionary);
        // A failed insertion leaves no reference to the key or the value behind.
        const bool answered = (count == 0 || (count == 1 && CFDictionaryGetValue(dictionary, key) == text.get())) &&
                              CFGetRetainCount(key) == 1 + count &&
                              CFGetRetainCount(text) == 1 + CFArrayGetCount(array) + count;
        // Emptying the dictionary makes the next run a first insertion again and gives back the
        // references counted above.
        CFDictionaryRemoveAllValues(dictionary);
        return answered;
      });
  before = 0;
  SweepAllocationFailures(
      "CFDataAppendBytes", [&] { CFDataAppendBytes(bytes, more, sizeof(more)); },
      [&] {
        const CFIndex after = CFDataGetLength(bytes);
        const bool answered = after == before || after == before + 300;
        before = after;
        return answered;
      });
  SweepAllocationFailures(
      "CFStringAppend", [&] { CFStringAppend(string, text); },
      [&] {
        const std::string got = utf8(string);
        const bool answered = got == utf8(text) || got == utf8(text) + utf8(text);
        // Back to one copy of the text; left at two, the next successful append would give three
        // and fail the check.
        CFStringReplaceAll(string, text);
        return answered;
      });
}

}  // namespace
