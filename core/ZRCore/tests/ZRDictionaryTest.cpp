#include "ZRDictionary.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

CFMutableDictionaryRef NewMutable() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

const void* Key(const char* name) { return CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8); }

// Keys used throughout; constant strings live for the whole process.
#define K_A CFSTR("a")
#define K_B CFSTR("b")

}  // namespace

TEST(ZRDictionaryTest, DefaultWrapperReadsDefaultsUntilSet) {
  ZRDictionary d;
  EXPECT_EQ(d.getIntValue(K_A, 7), 7);
  EXPECT_FALSE(d.containsKey(K_A));
  d.setIntValue(K_A, 3);
  EXPECT_EQ(d.getIntValue(K_A, 7), 3);
  EXPECT_TRUE(d.containsKey(K_A));
  d.setIntValue(K_A, 4);  // replaces
  EXPECT_EQ(d.getIntValue(K_A, 7), 4);
  EXPECT_EQ(CFDictionaryGetCount(d.mutableDictionary()), 1);
}

TEST(ZRDictionaryTest, ScalarRoundTripsAndStoredNumberKinds) {
  ZRDictionary d;
  d.setCharValue(CFSTR("char"), -5);
  d.setShortValue(CFSTR("short"), -30000);
  d.setIntValue(CFSTR("int"), INT_MIN);
  d.setLongValue(CFSTR("long"), 1L << 40);
  d.setFloatValue(CFSTR("float"), 0.1f);
  d.setDoubleValue(CFSTR("double"), 0.1);
  EXPECT_EQ(d.getCharValue(CFSTR("char"), 0), -5);
  EXPECT_EQ(d.getShortValue(CFSTR("short"), 0), -30000);
  EXPECT_EQ(d.getIntValue(CFSTR("int"), 0), INT_MIN);
  EXPECT_EQ(d.getLongValue(CFSTR("long"), 0), 1L << 40);
  EXPECT_EQ(d.getFloatValue(CFSTR("float"), 0), 0.1f);
  EXPECT_EQ(d.getDoubleValue(CFSTR("double"), 0), 0.1);

  // Integers stay integers and reals stay reals, so a property list keeps their kind.
  struct Stored {
    CFStringRef key;
    bool isFloat;
    CFIndex bytes;
  };
  const Stored stored[] = {{CFSTR("char"), false, 1}, {CFSTR("short"), false, 2}, {CFSTR("int"), false, 4},
                           {CFSTR("long"), false, 8}, {CFSTR("float"), true, 4},  {CFSTR("double"), true, 8}};
  for (const Stored& s : stored) {
    CFNumberRef number = d.getNumberValue(s.key, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(static_cast<bool>(CFNumberIsFloatType(number)), s.isFloat);
    EXPECT_EQ(CFNumberGetByteSize(number), s.bytes);
  }
}

TEST(ZRDictionaryTest, ConversionsAreLossy) {
  ZRDictionary d;
  d.setDoubleValue(K_A, 2.75);
  d.setIntValue(K_B, 5);
  EXPECT_EQ(d.getIntValue(K_A, 0), 2);
  EXPECT_EQ(d.getShortValue(K_A, 0), 2);
  EXPECT_EQ(d.getFloatValue(K_B, 0), 5.0f);
  EXPECT_EQ(d.getDoubleValue(K_B, 0), 5.0);
  d.setDoubleValue(K_B, 0.1);
  EXPECT_EQ(d.getFloatValue(K_B, 0), 0.1f);  // the nearest float
}

TEST(ZRDictionaryTest, BooleansAreTheConstantsAndFalseIsNotTheDefault) {
  ZRDictionary d;
  d.setBooleanValue(K_A, false);
  d.setBooleanValue(K_B, true);
  EXPECT_FALSE(d.getBooleanValue(K_A, true));
  EXPECT_TRUE(d.getBooleanValue(K_B, false));
  EXPECT_EQ(d.getValue(K_A), kCFBooleanFalse);
  EXPECT_EQ(d.getValue(K_B), kCFBooleanTrue);
  EXPECT_TRUE(d.getBooleanValue(CFSTR("missing"), true));
  // Stored files may hold numbers where booleans are read, and the reverse.
  d.setIntValue(CFSTR("one"), 1);
  d.setIntValue(CFSTR("zero"), 0);
  EXPECT_TRUE(d.getBooleanValue(CFSTR("one"), false));
  EXPECT_FALSE(d.getBooleanValue(CFSTR("zero"), true));
  EXPECT_EQ(d.getIntValue(K_B, 7), 1);
}

TEST(ZRDictionaryTest, ValuesOfAnotherKindReadAsTheDefault) {
  ZRDictionary d;
  d.setStringValue(CFSTR("text"), CFSTR("12"));
  d.setIntValue(CFSTR("number"), 12);
  EXPECT_EQ(d.getIntValue(CFSTR("text"), -1), -1);
  EXPECT_EQ(d.getDoubleValue(CFSTR("text"), -1.5), -1.5);
  EXPECT_TRUE(d.getBooleanValue(CFSTR("text"), true));
  EXPECT_EQ(d.getNumberValue(CFSTR("text"), nullptr), nullptr);
  EXPECT_EQ(d.getStringValue(CFSTR("number"), CFSTR("def")), CFSTR("def"));
  EXPECT_EQ(d.getDictionaryValue(CFSTR("text")), nullptr);
  EXPECT_EQ(d.getArrayValue(CFSTR("number")), nullptr);
  EXPECT_EQ(d.getValue(CFSTR("text")), CFSTR("12"));  // the untyped getter gives anything
}

TEST(ZRDictionaryTest, ObjectSettersStoreTheObjectAndGettersLendIt) {
  ZRDictionary d;
  CFMutableDictionaryRef inner = NewMutable();
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks);
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, "value", kCFStringEncodingUTF8);
  const int fortyTwo = 42;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &fortyTwo);
  d.setDictionaryValue(CFSTR("dict"), inner);
  d.setArrayValue(CFSTR("array"), array);
  d.setStringValue(CFSTR("string"), text);
  d.setNumberValue(CFSTR("number"), number);
  d.setValue(CFSTR("any"), text);
  EXPECT_EQ(CFGetRetainCount(text), 3);  // ours and two in the dictionary
  EXPECT_EQ(d.getDictionaryValue(CFSTR("dict")), inner);
  EXPECT_EQ(d.getArrayValue(CFSTR("array")), array);
  EXPECT_EQ(d.getStringValue(CFSTR("string"), nullptr), text);
  EXPECT_EQ(d.getNumberValue(CFSTR("number"), nullptr), number);
  EXPECT_EQ(d.getValue(CFSTR("any")), text);
  EXPECT_EQ(CFGetRetainCount(text), 3);  // getters lend
  EXPECT_EQ(d.getIntValue(CFSTR("number"), 0), 42);
  EXPECT_EQ(d.getStringValue(CFSTR("missing"), text), text);
  EXPECT_EQ(d.getDictionaryValue(CFSTR("missing")), nullptr);
  EXPECT_TRUE(d.containsValue(text));
  EXPECT_FALSE(d.containsValue(CFSTR("absent value")));
  CFRelease(inner);
  CFRelease(array);
  CFRelease(text);
  CFRelease(number);
}

TEST(ZRDictionaryTest, KeyAndValueListsLifecycle) {
  ZRDictionary d;
  EXPECT_EQ(d.getKeys(), nullptr);
  EXPECT_EQ(d.getValues(), nullptr);
  d.setIntValue(K_A, 1);
  d.setIntValue(K_B, 2);

  CFArrayRef first = d.getKeys();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(CFArrayGetCount(first), 2);
  CFArrayRef values = d.getValues();
  ASSERT_EQ(CFArrayGetCount(values), 2);
  for (CFIndex i = 0; i < 2; ++i) {  // the n-th value belongs to the n-th key
    EXPECT_EQ(CFArrayGetValueAtIndex(values, i), CFDictionaryGetValue(d.mutableDictionary(), CFArrayGetValueAtIndex(first, i)));
  }

  CFRetain(first);  // keep the old list alive to watch what the next call does to it
  CFArrayRef second = d.getKeys();
  EXPECT_NE(second, first);
  EXPECT_EQ(CFArrayGetCount(second), 2);
  EXPECT_EQ(CFArrayGetCount(first), 0);     // emptied
  EXPECT_EQ(CFGetRetainCount(first), 1);    // and released by the wrapper
  CFRelease(first);

  CFDictionaryRemoveAllValues(d.mutableDictionary());
  EXPECT_EQ(d.getKeys(), nullptr);
}

TEST(ZRDictionaryTest, OwnedDictionaryIsEmptiedAtDestructionButACopyKeepsItsContents) {
  CFMutableDictionaryRef kept = nullptr;
  CFMutableDictionaryRef copy = nullptr;
  {
    ZRDictionary d;
    d.setIntValue(K_A, 1);
    d.setStringValue(K_B, CFSTR("text"));
    kept = d.mutableDictionary();
    CFRetain(kept);
    copy = d.copyDictionary();
    EXPECT_NE(copy, kept);
  }
  EXPECT_EQ(CFDictionaryGetCount(kept), 0);
  EXPECT_EQ(CFGetRetainCount(kept), 1);
  ASSERT_EQ(CFDictionaryGetCount(copy), 2);
  ZRDictionary fromCopy(copy);
  EXPECT_EQ(fromCopy.getIntValue(K_A, 0), 1);
  CFRelease(kept);
  CFRelease(copy);
}

TEST(ZRDictionaryTest, GivenDictionaryIsRetainedAndLeftIntact) {
  CFMutableDictionaryRef given = NewMutable();
  {
    ZRDictionary d(given);
    EXPECT_EQ(CFGetRetainCount(given), 2);
    EXPECT_EQ(d.mutableDictionary(), given);
    d.setIntValue(K_A, 9);
  }
  EXPECT_EQ(CFGetRetainCount(given), 1);
  EXPECT_EQ(CFDictionaryGetCount(given), 1);  // not emptied: the wrapper did not create it

  CFMutableDictionaryRef copy = ZRDictionary::copyDictionary(given);
  EXPECT_NE(copy, given);
  EXPECT_EQ(CFDictionaryGetCount(copy), 1);
  CFDictionarySetValue(copy, K_B, CFSTR("only in the copy"));
  EXPECT_EQ(CFDictionaryGetCount(given), 1);
  CFRelease(copy);
  CFRelease(given);
}

TEST(ZRDictionaryTest, ReadOnlyWrapper) {
  CFMutableDictionaryRef source = NewMutable();
  const int three = 3;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &three);
  CFDictionarySetValue(source, K_A, number);
  CFRelease(number);
  {
    ZRDictionary d(static_cast<CFDictionaryRef>(source));
    EXPECT_EQ(d.mutableDictionary(), nullptr);
    EXPECT_EQ(d.getIntValue(K_A, 0), 3);
    EXPECT_TRUE(d.containsKey(K_A));
    zrtest::LogCapture log;
    d.setIntValue(K_B, 1);
    d.setStringValue(K_B, CFSTR("x"));
    EXPECT_EQ(log.events(1003), 2);
    EXPECT_FALSE(d.containsKey(K_B));
    CFMutableDictionaryRef copy = d.copyDictionary();
    EXPECT_EQ(CFDictionaryGetCount(copy), 1);
    CFRelease(copy);
  }
  EXPECT_EQ(CFDictionaryGetCount(source), 1);
  EXPECT_EQ(CFGetRetainCount(source), 1);
  CFRelease(source);

  ZRDictionary none(static_cast<CFDictionaryRef>(nullptr));
  EXPECT_EQ(none.getIntValue(K_A, 5), 5);
  EXPECT_EQ(none.getKeys(), nullptr);
  EXPECT_FALSE(none.containsKey(K_A));
}

TEST(ZRDictionaryTest, NullObjectValueIsRefused) {
  ZRDictionary d;
  zrtest::LogCapture log;
  d.setStringValue(K_A, nullptr);
  d.setValue(K_B, nullptr);
  EXPECT_EQ(log.events(1005), 2);
  EXPECT_EQ(CFDictionaryGetCount(d.mutableDictionary()), 0);
}

TEST(ZRDictionaryTest, KeysAreMatchedByValueNotIdentity) {
  ZRDictionary d;
  d.setIntValue(K_A, 11);
  const void* sameText = Key("a");
  EXPECT_EQ(d.getIntValue(sameText, 0), 11);
  CFRelease(sameText);
}
