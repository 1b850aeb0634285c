// The reversible file-name codec: valid UTF-8 reads as text, every other byte comes back as
// the same byte, a stream cut inside a sequence decodes as if whole, and a folder's file
// whose name is no UTF-8 opens again by the name its listing gave.
#include <ZRQtBase/ZRQtFileNameCodec.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


namespace {

class Codec : public ZRQtFileNameCodec {};

TEST(FileNameCodec, BytesComeBackAsTheyWereAndValidUtf8ReadsAsText) {
  Codec codec;
  struct Case {
    const char* what;
    QByteArray bytes;
    QString text;  // empty: only the round trip is checked
  };
  const Case cases[] = {
      {"plain", QByteArray("IMG_2.jpg"), QStringLiteral("IMG_2.jpg")},
      {"accents", QByteArray("caf\xc3\xa9.jpg"), QString::fromUtf8("caf\xc3\xa9.jpg")},
      {"four-byte", QByteArray("\xf0\x9f\x93\xb7.jpg"), QString::fromUtf8("\xf0\x9f\x93\xb7.jpg")},
      {"Latin-1 byte", QByteArray("caf\xe9.jpg"), QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".jpg")},
      {"cut sequence", QByteArray("a\xe2\x82.jpg"), {}},
      {"overlong", QByteArray("\xc0\xaf.jpg"), QString(QChar(0xDCC0)) + QChar(0xDCAF) + QStringLiteral(".jpg")},
      {"encoded surrogate", QByteArray("\xed\xb3\xa9.jpg"), {}},
      {"past U+10FFFF", QByteArray("\xf4\x90\x80\x80"), {}},
      {"lone continuation", QByteArray("\x80\xbf"), QString(QChar(0xDC80)) + QChar(0xDCBF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = codec.toUnicode(c.bytes);
    if (!c.text.isEmpty()) {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(codec.fromUnicode(text), c.bytes);
  }
  // Text that came from elsewhere: a lone surrogate no byte stands for is not a byte.
  EXPECT_EQ(codec.fromUnicode(QString(QChar(0xDC41))), QByteArray("?"));
}

TEST(FileNameCodec, AStreamCutInsideASequenceDecodesAsIfWhole) {
  Codec codec;
  const QByteArray whole("caf\xc3\xa9 \xf0\x9f\x93\xb7 \xe9!");
  for (int cut = 1; cut < whole.size(); ++cut) {
    QTextCodec::ConverterState state;
    QString text = codec.toUnicode(whole.constData(), cut, &state);
    text += codec.toUnicode(whole.constData() + cut, whole.size() - cut, &state);
    EXPECT_EQ(text, codec.toUnicode(whole)) << "cut at " << cut;
  }
  const QString text = codec.toUnicode(whole);
  for (int cut = 1; cut < text.size(); ++cut) {
    QTextCodec::ConverterState state;
    QByteArray bytes = codec.fromUnicode(text.constData(), cut, &state);
    bytes += codec.fromUnicode(text.constData() + cut, text.size() - cut, &state);
    EXPECT_EQ(bytes, whole) << "cut at " << cut;
  }
}

TEST(FileNameCodec, AFileWhoseNameIsNoUtf8OpensByTheNameItsFolderListingGives) {
  ZRQtFileNameCodec::installForLocale();
  ASSERT_EQ(QTextCodec::codecForLocale()->mibEnum(), -106) << "the tests run in a UTF-8 locale";
  EXPECT_EQ(QTextCodec::codecForMib(106)->name(), QByteArray("UTF-8")) << "UTF-8 itself is still Qt's";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray raw = QFile::encodeName(folder.path()) + "/caf\xe9.jpg";
  FILE* file = std::fopen(raw.constData(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("bytes", file);
  std::fclose(file);
  const QStringList listed = QDir(folder.path()).entryList(QDir::Files);
  ASSERT_EQ(listed.size(), 1);
  const QString path = folder.path() + QLatin1Char('/') + listed.first();
  EXPECT_EQ(QFile::encodeName(path), raw);
  QFile opened(path);
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << "the listed name opens the file";
  EXPECT_EQ(opened.readAll(), QByteArray("bytes"));
  // Through the core's URLs and back.
  CFURLRef url = ZRQtPath(path).makeCFUrl();
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(ZRQtStringUtils::createQStringFromFileSystemRepresentation(url), path);
  CFRelease(url);
}

}  // namespace
