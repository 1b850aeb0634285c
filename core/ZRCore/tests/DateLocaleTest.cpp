#include "ProcessTestSupport.h"
#include "ZRDate.h"
#include "ZRErrors.h"
#include "ZRLocale.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

ZRDateComponents Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  ZRDateComponents c{};
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  return c;
}

TEST(DateCreate, ValidityBoundsOfEveryField) {
  struct Case {
    ZRDateComponents components;
    int32_t result;
  } cases[] = {
      {Date(2016, 2, 30, 10, 20, 30), 0},  // the day is held to 31, whatever the month
      {Date(1701, 0, 0, 0, 0, 0), 0},
      {Date(2200, 12, 31, 24, 60, 60), 0},
      {Date(1700, 1, 1, 0, 0, 0), 1029},
      {Date(2201, 1, 1, 0, 0, 0), 1029},
      {Date(2016, 13, 1, 0, 0, 0), 1029},
      {Date(2016, -1, 1, 0, 0, 0), 1029},
      {Date(2016, 1, 32, 0, 0, 0), 1029},
      {Date(2016, 1, 1, 25, 0, 0), 1029},
      {Date(2016, 1, 1, 0, 61, 0), 1029},
      {Date(2016, 1, 1, 0, 0, 61), 1029},
      {Date(2016, 1, 1, 0, 0, -1), 1029},
  };
  for (const Case& c : cases) {
    LogCapture log;
    __ZRDate* date = reinterpret_cast<__ZRDate*>(&log);  // set to null even on failure
    EXPECT_EQ(c.result, ZRDateCreate(&c.components, &date)) << c.components.year << "-" << c.components.month;
    EXPECT_EQ(c.result == 0, date != nullptr);
    EXPECT_EQ(c.result == 0 ? 0 : 1, log.count("Event (1029)"));
    ZRDateRelease(date);
  }
}

TEST(DateCreate, AnyQualifierIsAccepted) {
  for (int16_t qualifier : {0, 1, 11, 12, -60, 720}) {
    ZRDateComponents c = Date(2016, 5, 6, 7, 8, 9);
    c.qualifier = qualifier;
    c.qualifierFlag = 1;
    __ZRDate* date = nullptr;
    EXPECT_EQ(0, ZRDateCreate(&c, &date)) << qualifier;
    ZRDateRelease(date);
  }
}

TEST(DateCreate, NullArgumentsAreReported) {
  LogCapture log;
  const ZRDateComponents c = Date(2016, 1, 1, 0, 0, 0);
  __ZRDate* date = nullptr;
  EXPECT_EQ(kZRBadArgumentErr, ZRDateCreate(nullptr, &date));
  EXPECT_EQ(kZRBadArgumentErr, ZRDateCreate(&c, nullptr));
  EXPECT_EQ(kZRBadArgumentErr, ZRDateCreateWithUnixTime(0, nullptr));
  ZRDateComponents out{};
  EXPECT_EQ(kZRBadArgumentErr, ZRDateGetComponents(nullptr, &out));
  ASSERT_EQ(0, ZRDateCreate(&c, &date));
  EXPECT_EQ(kZRBadArgumentErr, ZRDateGetComponents(date, nullptr));
  EXPECT_EQ(5, log.count("Event (1005)"));
  EXPECT_EQ(nullptr, ZRDateShow(nullptr));
  EXPECT_EQ(0, ZRDateRetain(nullptr));
  ZRDateRelease(nullptr);
  EXPECT_EQ(2, ZRDateRetain(date));
  ZRDateRelease(date);
  ZRDateRelease(date);
}

TEST(DateUnixTime, BrokenDownAsUniversalTimeWithTheQualifierFlag) {
  struct Case {
    int64_t seconds;
    int32_t year, month, day, hour, minute, second;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0},
      {951782400 + 3723, 2000, 2, 29, 1, 2, 3},
      {-1, 1969, 12, 31, 23, 59, 59},
      {1488603967, 2017, 3, 4, 5, 6, 7},
  };
  for (const Case& c : cases) {
    __ZRDate* date = nullptr;
    ASSERT_EQ(0, ZRDateCreateWithUnixTime(c.seconds, &date)) << c.seconds;
    ZRDateComponents out;
    std::memset(&out, 0x7F, sizeof out);  // the output is cleared before it is filled
    ASSERT_EQ(0, ZRDateGetComponents(date, &out));
    EXPECT_EQ(c.year, out.year);
    EXPECT_EQ(c.month, out.month);
    EXPECT_EQ(c.day, out.day);
    EXPECT_EQ(c.hour, out.hour);
    EXPECT_EQ(c.minute, out.minute);
    EXPECT_EQ(c.second, out.second);
    EXPECT_EQ(0, out.extra);
    EXPECT_EQ(0, out.qualifier);
    EXPECT_EQ(1, out.qualifierFlag);
    // What a date of Unix time gives back makes a valid date again.
    __ZRDate* copy = nullptr;
    EXPECT_EQ(0, ZRDateCreate(&out, &copy)) << c.seconds;
    ZRDateRelease(copy);
    ZRDateRelease(date);
  }
}

TEST(DateUnixTime, TimeBeyondTheCalendarGivesNoResult) {
  LogCapture log;
  __ZRDate* date = reinterpret_cast<__ZRDate*>(&log);
  EXPECT_EQ(kZRNoResultErr, ZRDateCreateWithUnixTime(INT64_MAX, &date));
  EXPECT_EQ(nullptr, date);
  EXPECT_EQ(1, log.count("Event (1003)"));  // reported once, where it was detected
}

TEST(DateShow, NumbersWithoutLeadingZeros) {
  const ZRDateComponents c = Date(2017, 3, 4, 5, 6, 7);
  __ZRDate* date = nullptr;
  ASSERT_EQ(0, ZRDateCreate(&c, &date));
  CFStringRef text = ZRDateShow(date);
  EXPECT_EQ("2017:3:4 5:6:7", Utf8(text));
  CFRelease(text);
  ZRDateRelease(date);
}

TEST(DateObject, SetComponentsKeepsTheOldOnesWhenInvalid) {
  CBaseDate* date = new CBaseDate();
  ZRDateComponents out{};
  date->getComponents(out);
  EXPECT_EQ(0, out.year);
  LogCapture log;
  EXPECT_EQ(0, date->setComponents(Date(2016, 1, 2, 3, 4, 5)));
  EXPECT_EQ(kZRBadArgumentErr, date->setComponents(Date(1500, 1, 2, 3, 4, 5)));
  EXPECT_EQ(1, log.count("Event (1005)"));
  date->getComponents(out);
  EXPECT_EQ(2016, out.year);
  EXPECT_EQ(0, date->clear());
  date->getComponents(out);
  EXPECT_EQ(0, out.year);
  EXPECT_EQ(0, out.second);
  date->Release();
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : mName(name) {
    const char* old = std::getenv(name);
    mHad = old != nullptr;
    if (old) mOld = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (mHad)
      setenv(mName.c_str(), mOld.c_str(), 1);
    else
      unsetenv(mName.c_str());
  }

 private:
  std::string mName, mOld;
  bool mHad = false;
};

TEST(LocalePreferred, FirstTwoCharactersOfTheFirstLanguage) {
  ScopedEnv lcAll("LC_ALL", nullptr);
  ScopedEnv lcMessages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "en_US.UTF-8");
  {
    ScopedEnv language("LANGUAGE", "de-CH:en");
    CFStringRef code = ZRLocaleCopyPreferredLanguageCode();
    EXPECT_EQ("de", Utf8(code));
    CFRelease(code);
  }
  {
    ScopedEnv language("LANGUAGE", nullptr);
    CFStringRef code = ZRLocaleCopyPreferredLanguageCode();
    EXPECT_EQ("en", Utf8(code));
    CFRelease(code);
  }
  {
    // No preferred language at all: the current locale's language.
    ScopedEnv language("LANGUAGE", nullptr);
    ScopedEnv c("LANG", "C");
    CFStringRef code = ZRLocaleCopyPreferredLanguageCode();
    CFStringRef current = ZRLocaleCopyCurrentLanguageCode();
    EXPECT_EQ(Utf8(current), Utf8(code));
    CFRelease(current);
    CFRelease(code);
  }
  EXPECT_EQ("en", Utf8(kZRLocaleLanguageCodeEN));
  EXPECT_EQ("de", Utf8(kZRLocaleLanguageCodeDE));
}

// The translation table is process-wide and made once: the whole story is one test.
TEST(LocaleTranslations, OnlyTheFirstCurrentLanguageReceivesTranslations) {
  CFStringRef key = CFSTR("My Favorites");
  EXPECT_EQ(key, ZRLocaleGetString(key));  // no table yet

  ZRLocaleSetDefaultLanguageCode(kZRLocaleLanguageCodeDE);
  EXPECT_EQ("de", Utf8(ZRLocaleGetDefaultLanguageCode()));
  CFStringRef german = Cf("Meine Favoriten");
  ZRLocaleSetString(key, german);
  CFRelease(german);  // the table keeps its own reference
  EXPECT_EQ("Meine Favoriten", Utf8(ZRLocaleGetString(key)));
  EXPECT_EQ(CFSTR("Other"), ZRLocaleGetString(CFSTR("Other")));

  ZRLocaleSetDefaultLanguageCode(kZRLocaleLanguageCodeEN);
  EXPECT_EQ(key, ZRLocaleGetString(key));
  ZRLocaleSetString(CFSTR("Mavrel Favorite Looks"), CFSTR("Favourite Looks"));  // stores nothing
  EXPECT_EQ(CFSTR("Mavrel Favorite Looks"), ZRLocaleGetString(CFSTR("Mavrel Favorite Looks")));

  ZRLocaleSetDefaultLanguageCode(kZRLocaleLanguageCodeDE);
  EXPECT_EQ("Meine Favoriten", Utf8(ZRLocaleGetString(key)));
  EXPECT_EQ(CFSTR("Mavrel Favorite Looks"), ZRLocaleGetString(CFSTR("Mavrel Favorite Looks")));

  // Without the override the default language, worked out once, is current again.
  ZRLocaleSetDefaultLanguageCode(nullptr);
  CFStringRef preferred = ZRLocaleCopyPreferredLanguageCode();
  EXPECT_EQ(Utf8(preferred), Utf8(ZRLocaleGetDefaultLanguageCode()));
  CFRelease(preferred);
}

}  // namespace
