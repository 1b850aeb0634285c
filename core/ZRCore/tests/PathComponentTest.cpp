// The one check every floor asks of a name before joining it to a folder: the cases a
// name from a file or a peer takes to climb out of its folder or past what a file system
// holds, in bytes and in text.
#include <ZRCore/ZRPathComponent.h>

#include <QString>

#include <gtest/gtest.h>

#include <string>

TEST(PathComponent, OnlyOneComponentInsideItsFolderOfAtMost255BytesPasses) {
  struct Case {
    std::string name;
    bool one;
  };
  const Case cases[] = {
      {"photo.jpg", true},
      {"..photo", true},
      {"a b", true},
      {std::string(255, 'x'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/", false},
      {"../up", false},
      {std::string("a\0b", 3), false},
      {std::string(256, 'x'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.one, ZRIsOnePathComponent(c.name)) << c.name.size() << " bytes: " << c.name.substr(0, 20);
    EXPECT_EQ(c.one, ZRIsOnePathComponent(QString::fromUtf8(c.name.data(), static_cast<int>(c.name.size()))));
  }
}

TEST(PathComponent, TextIsMeasuredInTheBytesOfItsUtf8Form) {
  // 85 three-byte characters are 255 bytes; one more is past the limit though it is only
  // 86 characters.
  const QString eightyFive(85, QChar(0x5199));
  EXPECT_TRUE(ZRIsOnePathComponent(eightyFive));
  EXPECT_FALSE(ZRIsOnePathComponent(eightyFive + QChar(0x5199)));
  EXPECT_FALSE(ZRIsOnePathComponent(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}
