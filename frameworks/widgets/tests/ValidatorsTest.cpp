// The file-name validator's single-component rule and the GPS grammar.
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelGPSValidator.h>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

QValidator::State Validate(const QValidator& validator, QString text) {
  int position = text.size();
  return validator.validate(text, position);
}

struct NameCase {
  const char* label;
  QString name;
  QValidator::State expected;
};

TEST(MavrelFilePathValidatorTest, AcceptsExactlyOnePathComponent) {
  const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  const QString e = QString::fromUtf8("\xC3\xA9");  // two bytes in UTF-8
  const NameCase cases[] = {
      {"plain name", QStringLiteral("IMG_0001.jpg"), QValidator::Acceptable},
      {"blanks and dots inside", QStringLiteral(" my..photo. "), QValidator::Acceptable},
      {"leading dot", QStringLiteral(".hidden"), QValidator::Acceptable},
      {"separator", QStringLiteral("a/b"), QValidator::Invalid},
      {"leading separator", QStringLiteral("/etc"), QValidator::Invalid},
      {"parent", QStringLiteral(".."), QValidator::Intermediate},
      {"this folder", QStringLiteral("."), QValidator::Intermediate},
      {"empty", QString(), QValidator::Intermediate},
      {"NUL", nul, QValidator::Invalid},
      {"255 bytes", QString(255, QLatin1Char('x')), QValidator::Acceptable},
      {"256 bytes", QString(256, QLatin1Char('x')), QValidator::Invalid},
      {"254 bytes and a two-byte letter", QString(253, QLatin1Char('x')) + e, QValidator::Acceptable},
      {"128 two-byte letters are 256 bytes", e.repeated(128), QValidator::Invalid},
  };
  MavrelFilePathValidator validator;
  for (const NameCase& c : cases) {
    EXPECT_EQ(Validate(validator, c.name), c.expected) << c.label;
    EXPECT_EQ(MavrelFilePathValidator::isValidFileName(c.name), c.expected == QValidator::Acceptable) << c.label;
  }
  EXPECT_EQ(MavrelFilePathValidator::kMaxFileNameSize, 255);
}

TEST(MavrelGPSValidatorTest, DegreesMinutesSecondsWithHemispheres) {
  const NameCase cases[] = {
      {"empty", QString(), QValidator::Acceptable},
      {"blanks only", QStringLiteral("   "), QValidator::Acceptable},
      {"the warning's example", QString::fromUtf8("45°24'33.778\" N 122°44'51.677\" W"), QValidator::Acceptable},
      {"comma, no blanks", QString::fromUtf8("45°24'33\"N,122°44'51\"W"), QValidator::Acceptable},
      {"degrees only", QString::fromUtf8("12.5° S 7° E"), QValidator::Acceptable},
      {"lower-case hemispheres", QString::fromUtf8("1°2'3\" s 4°5'6\" e"), QValidator::Acceptable},
      {"pole", QString::fromUtf8("90° N 180° W"), QValidator::Acceptable},
      {"half typed", QString::fromUtf8("45°24'33.7"), QValidator::Intermediate},
      {"latitude only", QString::fromUtf8("45°24'33\" N"), QValidator::Intermediate},
      {"number only", QStringLiteral("45"), QValidator::Intermediate},
      {"latitude above 90", QString::fromUtf8("91° N 10° E"), QValidator::Invalid},
      {"past the pole", QString::fromUtf8("90°0'1\" N 10° E"), QValidator::Invalid},
      {"longitude above 180", QString::fromUtf8("10° N 181° E"), QValidator::Invalid},
      {"60 minutes", QString::fromUtf8("10°60' N 10° E"), QValidator::Invalid},
      {"hemispheres swapped", QString::fromUtf8("10° E 10° N"), QValidator::Invalid},
      {"decimal degrees", QStringLiteral("45.4094, -122.7477"), QValidator::Invalid},
      {"words", QStringLiteral("Portland"), QValidator::Invalid},
  };
  MavrelGPSValidator validator;
  for (const NameCase& c : cases) EXPECT_EQ(Validate(validator, c.name), c.expected) << c.label;
}

}  // namespace
