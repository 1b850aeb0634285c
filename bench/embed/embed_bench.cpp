// Embedding a title into 100 JPEGs in place: the browse module's embedding (BREmbedMetaData:
// the catalogue's records read, XMP packets built, each file's new contents written beside
// it, flushed to the disk and renamed over it, the folder flushed once), beside
// `exiv2 -M"set Xmp.dc.title ..."` on copies of the same files in the same run (one exiv2
// call for all of them; exiv2 writes through its own temporary data and flushes nothing).
// Three rounds, each running exiv2 once and then ours once on fresh copies, with the ratio
// of each round; the catalogue is made and the titles stored before the clock starts.
//   embed_bench [folder]   (default: $TMPDIR or /tmp)
// Bar: the embedding takes at most twice exiv2's time.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "AppServicesForTests.h"
#include "BenchSupport.h"

#include "BREmbedMetaData.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPhotos = 100;
constexpr int kRepeats = 3;
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// A photo-like JPEG: a gradient with grain, so the scan data is neither trivial nor noise.
QByteArray photoBytes(int i) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QRandomGenerator random(static_cast<quint32>(i + 1));
  for (int y = 0; y < kHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      const int grain = static_cast<int>(random.bounded(24));
      line[x] = qRgb((x * 255 / kWidth + grain) & 0xFF, (y * 255 / kHeight + grain) & 0xFF, (i * 7 + grain) & 0xFF);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

QString nameOf(int i) { return QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')); }

bool copyAll(const std::vector<QByteArray>& photos, const QString& folder) {
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) return false;
  for (int i = 0; i < kPhotos; ++i) {
    QFile file(folder + QLatin1Char('/') + nameOf(i));
    if (!file.open(QIODevice::WriteOnly) || file.write(photos[static_cast<size_t>(i)]) != photos[static_cast<size_t>(i)].size())
      return false;
  }
  return true;
}

// The catalogue of the folder with a title on every photo; the photos' keys in `keys`.
bool catalogueWithTitles(ZRExploreService* service, const QString& folder, QList<ZRExploreKey>& keys) {
  keys.clear();
  ZRExploreKey key;
  if (service->explore(ZRQtPath(folder, true), ZRExploreParams(), key, nullptr) != 0) return false;
  for (int i = 0; i < kPhotos; ++i) {
    ZRExplorePhoto* photo = nullptr;
    if (service->readPhotoCopy(folder + QLatin1Char('/') + nameOf(i), photo) != 0 || photo == nullptr) return false;
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    if (properties == nullptr) {
      properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
    }
    {
      ZRExploreMetadataLocker lock(properties);
      properties->setTitle(QStringLiteral("Harbour at dawn"), true);
    }
    QString error;
    const int32_t stored = service->update(photo, kExploreUpdateMetadata, nullptr, error);
    keys << photo->key();
    properties->Release();
    photo->Release();
    if (stored != 0) return false;
  }
  return true;
}

// Whether exiv2 reads the title from a sample of the files.
bool titled(const QString& folder) {
  for (int i = 0; i < kPhotos; i += 33) {
    QProcess exiv2;
    exiv2.start(QStringLiteral("/usr/bin/exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"),
                                                   QStringLiteral("Xmp.dc.title"), QStringLiteral("-Pv"),
                                                   folder + QLatin1Char('/') + nameOf(i)});
    if (!exiv2.waitForFinished(30000) || !exiv2.readAllStandardOutput().contains("Harbour at dawn")) return false;
  }
  return true;
}

}  // namespace

const char kUsage[] = R"(Usage: embed_bench [folder]

Embedding a catalogue title into 100 JPEGs of 1600 x 1200 pixels in place through the
browse module's embedding (catalogue read, XMP packet, new contents beside each file,
flushed and renamed over it), beside `exiv2 -M"set Xmp.dc.title ..."` on copies of the same
files in the same run: three rounds on fresh copies, each running exiv2 once and then the
embedding once, with each round's ratio and the best and median. The peer does the same
edit but keeps no catalogue and flushes nothing. Bar: the embedding takes at most twice
exiv2's time (best ratio at most 2). The files go to `folder`/embed_bench (default $TMPDIR or /tmp) and
are removed at the end.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  const char* tmp = std::getenv("TMPDIR");
  const QString base = QString::fromLocal8Bit(argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp")) +
                       QStringLiteral("/embed_bench");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);  // the progress window's loop and the catalogue's thread
  std::vector<QByteArray> photos;
  qint64 bytes = 0;
  for (int i = 0; i < kPhotos; ++i) {
    photos.push_back(photoBytes(i));
    bytes += photos.back().size();
  }
  const QString forExiv2 = base + QStringLiteral("/exiv2");
  const QString forUs = base + QStringLiteral("/embedded");
  if (ZRExploreService::startService(ZRQtPath(base + QStringLiteral("/catalogue"), true)) != 0) {
    std::printf("the catalogue did not start under %s\n", qPrintable(base));
    return 1;
  }
  ZRExploreService* service = ZRExploreService::sharedInstance();

  bool ok = true;
  double exiv2 = 1e30, embedded = 1e30;
  bench::Alternated times;
  for (int round = 0; round < kRepeats && ok; ++round) {
    ok = copyAll(photos, forExiv2) && copyAll(photos, forUs);
    std::vector<std::string> command{"/usr/bin/exiv2", "-M", "set Xmp.dc.title Harbour at dawn"};
    for (int i = 0; i < kPhotos; ++i) command.push_back((forExiv2 + QLatin1Char('/') + nameOf(i)).toStdString());
    const double theirs = bench::BestSeconds(1, [&] { ok = ok && bench::RunProgram(command) == 0; });
    exiv2 = std::min(exiv2, theirs);
    QList<ZRExploreKey> keys;
    ok = ok && catalogueWithTitles(service, forUs, keys);
    const double ours = bench::BestSeconds(1, [&] {
      BREmbedMetaData embedding(apptest::context(), keys);
      ok = ok && embedding.preflight(false) && embedding.burn() == 0;
    });
    embedded = std::min(embedded, ours);
    times.ours.push_back(ours);
    times.peer.push_back(theirs);
    times.ratios.push_back(theirs > 0 ? ours / theirs : 0);
  }
  ok = ok && titled(forExiv2) && titled(forUs);
  ZRExploreService::shutdownService();
  QDir(base).removeRecursively();
  if (!ok) {
    std::printf("a run failed (or a file does not read back with its title)\n");
    return 1;
  }
  const double ratio = times.bestRatio();
  std::printf("%d JPEGs of %dx%d, %.1f MB in all; load average %.1f\n", kPhotos, kWidth, kHeight, bytes / 1e6,
              bench::LoadAverage());
  times.print("embedding / exiv2");
  std::printf("exiv2 -M \"set Xmp.dc.title\"   %8.1f ms\n", exiv2 * 1e3);
  std::printf("BREmbedMetaData (in place)     %8.1f ms   best ratio %.2f (bar: at most 2.00)\n", embedded * 1e3, ratio);
  return ratio <= 2.0 ? 0 : 2;
}
