// Embedding XMP sidecars into photo files: a JPEG takes the packet without its scan data
// changing and loses its sidecar, a layered PSD keeps its layers, a PNG keeps its sidecar,
// a photo without a sidecar is left alone, and a whole list runs behind the progress.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLEmbedFromSidecar.h"

#include <ZRCore/ZRErrors.h>

#include <QFile>

#include <ZRTestSupport.h>

#include <gtest/gtest.h>

namespace {

// The packet written as every sidecar. The tests search a photo's bytes for its label text, so the
// two must be changed together. It holds no zero byte, since it is written as a C string.
const char kPacket[] =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"4\" "
    "xmp:Label=\"Embedded label\"/></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";

// A file that cannot be opened reads as empty, so comparing two results says something only when
// the file exists.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entropy-coded data of a JPEG: from the start-of-scan marker that follows the
// segments of the file (not one inside an embedded thumbnail) to the end.
QByteArray scanData(const QByteArray& jpeg) {
  int at = 2;  // past the start-of-image marker
  // Each segment is 0xFF, a marker byte and a big-endian length. Asking for four bytes keeps all
  // the reads below inside the array, and the casts are needed because a plain char of 0xFF may
  // compare as -1.
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    if (marker == 0xDA) return jpeg.mid(at);
    // The length counts its own two bytes but not the two before it. A segment at 2 with length 16
    // therefore puts the next one at 2 + 2 + 16 = 20, which steps over an embedded thumbnail
    // whole.
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  }
  // Reached for data without a scan marker at segment level, such as the other formats here.
  return QByteArray();
}

// Gives each test a temporary folder of its own, removed with the fixture, so file names may
// repeat between tests. photo() and sidecar() put files side by side there, and the embedder is
// handed only the photo's path and finds the sidecar from it.
class doc_embed : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mFolder.isValid());
  }
  QString path(const char* name) const { return mFolder.filePath(QString::fromLatin1(name)); }
  // Writes a 32 x 24 picture and answers its path. A count above 1 always gives two layers, with
  // red on the left half over blue, so callers comparing the layer count may pass only 1 or 2.
  QString photo(const char* name, ZRImageFormatType format, int layers = 1) {
    std::vector<doctest::ColorLayer> list{{"Red", {1, 0, 0, 1}, 255, layers > 1 ? ZRRect{0, 0, 16, 24} : ZRRect{}}};
    if (layers > 1) list.push_back({"Blue", {0, 0, 1, 1}});
    __ZRDoc* doc = doctest::makeLayeredDoc(32, 24, 8, list);
    const QString file = path(name);
    doctest::writeDoc(doc, file, format);
    ZRDocRelease(doc);
    return file;
  }
  void sidecar(const char* name) {
    // The file closes when the helper returns, so the packet is on disk before embed() looks for
    // it.
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kPacket);
  }
  QTemporaryDir mFolder;
};

TEST_F(doc_embed, EachFormatTakesThePacketInPlaceOrKeepsItsSidecar) {
  struct Case {
    const char* name;
    const char* file;
    const char* sidecar;  // null: none
    ZRImageFormatType format;
    int layers;
    int answer;
    bool sidecarRemoved;
  };
  // The PNG and the photo without a sidecar also answer 0, so the code alone does not tell whether
  // anything was embedded. The sidecar and the photo's bytes have to be checked as well.
  const Case cases[] = {
      {"JPEG", "beach.jpg", "beach.xmp", kZRImageFormatJPEG, 1, 0, true},
      {"TIFF", "scan.tif", "scan.xmp", kZRImageFormatTIFF, 1, 0, true},
      {"layered PSD", "layers.psd", "layers.xmp", kZRImageFormatPSD, 2, 0, true},
      {"PNG", "logo.png", "logo.xmp", kZRImageFormatPNG, 1, 0, false},
      {"no sidecar", "plain.jpg", nullptr, kZRImageFormatJPEG, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = photo(c.file, c.format, c.layers);
    if (c.sidecar != nullptr) sidecar(c.sidecar);
    const QByteArray before = bytesOf(file);
    zrtest::LogCapture log;
    EXPECT_EQ(c.answer, KLEmbedFromSidecar::embed(file, nullptr));
    const QByteArray after = bytesOf(file);
    // The row without a sidecar has a null name, which must not reach path().
    if (c.sidecar != nullptr) {
      EXPECT_EQ(c.sidecarRemoved, !QFile::exists(path(c.sidecar)));
    }
    if (!c.sidecarRemoved) {
      EXPECT_EQ(before, after) << "a file that keeps its sidecar is not touched";
      continue;
    }
    EXPECT_TRUE(after.contains("Embedded label")) << log.all();
    // Without this check two empty results would compare equal below and prove nothing about the
    // scan.
    EXPECT_FALSE(scanData(after).isEmpty() && c.format == kZRImageFormatJPEG);
    if (c.format == kZRImageFormatJPEG) {
      EXPECT_EQ(scanData(before), scanData(after));
    }
    // The file still reads as the same picture, with its layers.
    const QByteArray utf8 = file.toUtf8();
    // The path goes in as UTF-8 bytes, and false says it is not a directory. The URL comes from a
    // Create function, so the test releases it after the read.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                           utf8.size(), false);
    __ZRDoc* doc = nullptr;
    EXPECT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc));
    CFRelease(url);
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(c.layers, ZRDocGetLayerCount(doc));
    EXPECT_EQ(32, ZRDocGetBounds(doc).width);
    ZRDocRelease(doc);
  }
}

TEST_F(doc_embed, APhotoshopFileWithElementsTheWriterCannotKeepKeepsItsSidecar) {
  struct Case {
    const char* name;
    const char* file;
    const char* sidecar;
    bool unknownBlend;
    int answer;
  };
  const Case cases[] = {
      {"a blend mode the writer does not know", "odd.psd", "odd.xmp", true, kZRNotSupportedErr},
      {"only elements the writer keeps", "plain.psd", "plain.xmp", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = photo(c.file, kZRImageFormatPSD, 2);
    if (c.unknownBlend) {
      QByteArray bytes = bytesOf(file);
      // The blend key follows the four-byte signature, hence the + 4. Four bytes replace four, so
      // the lengths and offsets stored in the file stay right and only the blend mode becomes
      // unknown.
      const int at = bytes.indexOf("8BIMnorm");
      ASSERT_GE(at, 0);
      bytes.replace(at + 4, 4, "zzzz");
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(bytes);
    }
    sidecar(c.sidecar);
    // Read after the patch, so the comparison covers only what embed() does.
    const QByteArray before = bytesOf(file);
    EXPECT_EQ(c.answer, KLEmbedFromSidecar::embed(file, nullptr));
    // A refusal keeps the sidecar and every byte of the photo; success removes the sidecar and
    // changes the photo.
    EXPECT_EQ(c.answer != 0, QFile::exists(path(c.sidecar)));
    EXPECT_EQ(c.answer != 0, before == bytesOf(file));
  }
}

TEST_F(doc_embed, AListRunsBehindTheProgressAndAnswersTheLastCode) {
  const QString jpeg = photo("one.jpg", kZRImageFormatJPEG);
  sidecar("one.xmp");
  const QString png = photo("two.png", kZRImageFormatPNG);
  sidecar("two.xmp");
  const QString plain = photo("three.jpg", kZRImageFormatJPEG);
  // The list mixes a photo that takes its packet, one that keeps its sidecar and one that has
  // none. None of them counts as a failure, so burn() answers 0.
  KLEmbedFromSidecar embedding(apptest::context(), {jpeg, png, plain});
  EXPECT_TRUE(embedding.preflight(false));
  EXPECT_EQ(0, embedding.burn());
  EXPECT_FALSE(QFile::exists(path("one.xmp")));
  EXPECT_TRUE(QFile::exists(path("two.xmp")));

  // An empty list is no error, and here burn() runs without a preflight.
  KLEmbedFromSidecar nothing(apptest::context(), QStringList{});
  EXPECT_EQ(0, nothing.burn());
}

TEST_F(doc_embed, TheConfirmationCountsPhotos) {
  struct Case {
    int count;
    const char* word;
    int answer;  // button index: 0 OK, 1 Cancel
    bool confirmed;
  };
  // The full stop is part of the match: "1 photo." is not found in "1 photos.". Zero takes the
  // singular form too.
  const Case cases[] = {{0, "0 photo.", 0, true}, {1, "1 photo.", 1, false}, {2, "2 photos.", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    apptest::ScopedAnswerer answerer({c.answer});
    EXPECT_EQ(c.confirmed, KLEmbedFromSidecar::confirm(nullptr, c.count));
    // Fatal, because the lines below index the first request. The answerer is made anew for each
    // row, so exactly one question was asked for this count.
    ASSERT_EQ(1u, answerer.requests.size());
    EXPECT_TRUE(answerer.requests[0].text.contains(QLatin1String(c.word))) << answerer.requests[0].text.toStdString();
    EXPECT_EQ(QStringLiteral("Embed Metadata"), answerer.requests[0].title);
  }
}

}  // namespace
