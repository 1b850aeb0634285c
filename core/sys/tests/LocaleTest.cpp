#include "zrsys/ZRSysLocale.h"

#include <gtest/gtest.h>

namespace {

TEST(PreferredLanguages, FromTheLocaleEnvironment) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    QStringList expected;
  } cases[] = {
      {"de_CH:en", nullptr, nullptr, "fr_FR.UTF-8", {"de-CH", "en", "fr-FR"}},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8@euro", {"de-DE"}},
      // LC_ALL wins over LC_MESSAGES and LANG; an empty value counts as unset.
      {nullptr, "it_IT.UTF-8", "es_ES", "pt_BR", {"it-IT"}},
      {nullptr, "", "es_ES", "pt_BR", {"es-ES"}},
      // C and POSIX name no language, but still decide that LANG is not read.
      {nullptr, "C.UTF-8", nullptr, "de_DE", {}},
      {"::ja", nullptr, nullptr, "POSIX", {"ja"}},
      {nullptr, nullptr, nullptr, nullptr, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, zrsysPreferredLanguagesFrom(c.language, c.lcAll, c.lcMessages, c.lang))
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-");
}

TEST(CurrentLanguage, IsATwoOrThreeLetterCode) {
  const QString code = zrsysCurrentLanguageCode();
  EXPECT_GE(code.size(), 2);
  EXPECT_LE(code.size(), 3);
}

}  // namespace
