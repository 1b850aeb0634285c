/*
 * Derives every property of a photo from its number and writes the matching JPEG files. photoOf()
 * is the single source: makeLibrary() uses it for the folders and again in its worker threads,
 * which pass the result to photoBytes() for the image with its EXIF and XMP. With no random or
 * stored state, the order in which workers take numbers does not change the library.
 */
#include "LibraryPhotos.h"

#include "BenchExif.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace benchlibrary {

namespace {

constexpr int kDatedFolders = 500;
constexpr int kBigFolderMost = 10000;
const char* const kMakes[] = {"Acme", "Borealis", "Corvid", "Dunlin"};
const int kOrientations[] = {1, 3, 6, 8, 1, 1};
const char* const kLabels[] = {"Red", "Yellow", "Green", "Blue", "Purple"};
const char* const kKeywords[] = {"sea", "mountain", "city", "forest", "river", "family", "night", "snow"};


}  // namespace

// A library of 1,000 gives 100, one of 100,000 gives the full 10,000, and fewer than 10 photos
// give none.
int bigFolderCount(int count) { return std::min(kBigFolderMost, count / 10); }

Photo photoOf(int i, int count) {
  Photo p;
  const int big = bigFolderCount(count);
  const QDate first(2015, 1, 1);
  if (i < big) {
    p.folder = QStringLiteral("Imports");
    p.date = QDateTime(first.addDays(3000), QTime(8, 0), Qt::UTC).addSecs(7LL * i);
  } else {
    // Photos past the big folder go round the dated folders in turn, which lie a week apart. In a
    // library of 1,000, photo 650 is the 550th after the first 100: folder 50, 350 days on
    // (2015-12-17), second in its folder and so taken at 09:00:11.
    const int folder = (i - big) % kDatedFolders;
    const QDate day = first.addDays(folder * 7);
    p.folder = day.toString(QStringLiteral("yyyy/yyyy-MM-dd"));
    p.date = QDateTime(day, QTime(9, 0), Qt::UTC).addSecs(11LL * ((i - big) / kDatedFolders));
  }
  p.name = QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
  // 64 x 48 to 320 x 240 in steps of 16 x 12.
  const int step = i % 17;
  p.width = 64 + 16 * step;
  p.height = 48 + 12 * step;
  p.make = QString::fromLatin1(kMakes[i % 4]);
  p.model = QStringLiteral("Model %1").arg(i % 9);
  p.orientation = kOrientations[i % 6];
  p.tagged = i % 10 < 7;
  if (p.tagged) {
    p.rating = (i / 10) % 6;
    p.keywords << QString::fromLatin1(kKeywords[i % 8]) << QString::fromLatin1(kKeywords[(i / 8) % 8]);
    // The second keyword moves on every eight photos, so the two can coincide: photo 54 gets index
    // 6 both times and keeps a single "night".
    p.keywords.removeDuplicates();
    p.label = QString::fromLatin1(kLabels[(i / 3) % 5]);
  } else {
    p.rating = 0;
  }
  return p;
}

namespace {

// The values go in unescaped, which holds only while the labels and keywords contain no XML
// special characters.
QByteArray xmpBlock(const Photo& p) {
  QByteArray items;
  for (const QString& keyword : p.keywords) items += "<rdf:li>" + keyword.toUtf8() + "</rdf:li>";
  const QByteArray packet =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmp:Rating=\"" +
      QByteArray::number(p.rating) + "\" xmp:Label=\"" + p.label.toUtf8() + "\"><dc:subject><rdf:Bag>" + items +
      "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  // The length of 29 takes in the literal's terminating zero, which ends the XMP signature in an
  // APP1 segment.
  return QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
}

// The photo's JPEG: its own pixels (a colour and a band placed from its number), then its
// EXIF and XMP as APP1 segments after the JFIF one.
QByteArray photoBytes(const Photo& p, int i) {
  QImage image(p.width, p.height, QImage::Format_RGB32);
  // The three channels act as digits of the number, so colours repeat only after 200 x 180 x 160
  // photos. Photo 36,201 gets 41, 61, 91, and no channel passes 249.
  image.fill(qRgb(40 + i % 200, 60 + (i / 200) % 180, 90 + (i / 36000) % 160));
  const int band = i % p.height;
  for (int x = 0; x < p.width; ++x) image.setPixel(x, band, qRgb((x * 7 + i) & 255, 255 - (x & 255), i & 255));
  QByteArray plain;
  QBuffer buffer(&plain);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", 85)) return QByteArray();
  QList<QByteArray> blocks{bench::ExifBlock(p.make, p.model, p.date, p.orientation, p.width, p.height)};
  if (p.tagged) blocks << xmpBlock(p);
  return bench::WithApp1Segments(plain, blocks);
}

}  // namespace

bool makeLibrary(const QString& root, int count) {
  const int big = bigFolderCount(count);
  QDir().mkpath(root + QStringLiteral("/Imports"));
  // The first 500 photos after the big folder touch each dated folder once, so they name all the
  // folders needed. A folder that could not be made shows up later as a file that does not open.
  for (int i = big; i < std::min(count, big + kDatedFolders); ++i) QDir().mkpath(root + "/" + photoOf(i, count).folder);
  std::atomic<bool> ok{true};
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      // The atomic counter hands each number to one worker; after a failure the others finish
      // their current photo and stop.
      for (int i = next++; i < count && ok; i = next++) {
        const Photo p = photoOf(i, count);
        const QByteArray bytes = photoBytes(p, i);
        QFile file(root + "/" + p.folder + "/" + p.name);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) ok = false;
      }
    });
  for (std::thread& worker : workers) worker.join();
  return ok;
}

}  // namespace benchlibrary
