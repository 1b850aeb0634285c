// Cataloguing a folder of 10,000 small JPEGs with EXIF (make, model, capture date,
// orientation, pixel size) through the catalogue service: explore reads every file's
// metadata into its properties and stores items and properties in the database. Beside it,
// in the same run, exiftool -fast2 -json reads the same fields of the same files. Then a
// search by parent of all 10,000 photos, sorted by name. Each timing is the best of three
// (the search: of ten); the catalogue starts empty for every explore.
//   explore_bench [--photos N] [folder]   (default: 10,000 photos; $TMPDIR or /tmp)
// Bars: explore at most a third of exiftool's time; the search under 50 ms.
#include "BenchExif.h"
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


namespace {

int kPhotos = 10000;  // --photos N
constexpr int kRepeats = 3;
constexpr int kSearchRepeats = 10;
const char* const kMakes[] = {"Acme", "Borealis", "Corvid"};
const int kOrientations[] = {1, 3, 6, 8};

// The photo's fields, chosen from its number.
struct Fields {
  QString make;
  QString model;
  QDateTime date;
  int orientation;
};

Fields fieldsOf(int i) {
  return {QString::fromLatin1(kMakes[i % 3]), QStringLiteral("Zoom %1").arg(i % 7),
          QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60LL * i), kOrientations[i % 4]};
}

// A 32 x 24 JPEG with the photo's EXIF block as APP1 after the JFIF segment.
QByteArray photoBytes(const QByteArray& plain, int i) {
  const Fields f = fieldsOf(i);
  return bench::WithApp1Segments(plain, {bench::ExifBlock(f.make, f.model, f.date, f.orientation, 32, 24)});
}

bool makePhotos(const QString& folder) {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(qRgb(90, 140, 200));
  QByteArray plain;
  QBuffer buffer(&plain);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", 85)) return false;
  for (int i = 0; i < kPhotos; ++i) {
    QFile file(folder + QStringLiteral("/IMG_%1.jpg").arg(i));
    if (!file.open(QIODevice::WriteOnly) || file.write(photoBytes(plain, i)) < 0) return false;
  }
  return true;
}

// Whether the catalogue holds every photo with the fields it was written with (a sample).
bool checkCatalogue(ZRExploreService* service, const QString& folder) {
  for (int i = 0; i < kPhotos; i += 997) {
    ZRExplorePhoto* photo = nullptr;
    if (service->readPhotoCopy(folder + QStringLiteral("/IMG_%1.jpg").arg(i), photo) != 0 || !photo) return false;
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    photo->Release();
    if (!properties) return false;
    const Fields f = fieldsOf(i);
    bool same = false;
    {
      ZRExploreMetadataLocker lock(properties);
      const bool turned = f.orientation == 6 || f.orientation == 8;
      same = properties->make() == f.make && properties->model() == f.model && properties->captureDate() == f.date &&
             properties->orientation() == f.orientation && properties->width() == (turned ? 24 : 32) &&
             properties->height() == (turned ? 32 : 24);
    }
    properties->Release();
    if (!same) return false;
  }
  return true;
}

}  // namespace

const char kUsage[] = R"(Usage: explore_bench [--photos N] [folder]

Cataloguing 10,000 JPEGs of 32 x 24 pixels with EXIF (make, model, capture date,
orientation, size) through the catalogue service's explore with their metadata properties,
beside exiftool -fast2 -json reading the same fields of the same files in the same run:
three rounds, each cataloguing once into an empty catalogue and then running exiftool
once, with each round's ratio and the best and median (the peer only reads and prints the
fields; it keeps no catalogue); then a search by parent of all 10,000 photos
sorted by name, the best of ten. Bars: explore at most a third of exiftool's time, the
search under 50 ms. The files go to `folder`/explore_bench (default $TMPDIR or /tmp) and
are removed at the end. --photos N catalogues N photos instead of 10,000 (the bars stay
those of 10,000: a larger folder shows how the cost per photo grows).
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  QCoreApplication application(argc, argv);  // the catalogue's notification thread needs one
  const char* place = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--photos") == 0 && i + 1 < argc) {
      kPhotos = std::atoi(argv[++i]);
      if (kPhotos < 1) {
        std::printf("--photos takes a count of at least 1\n");
        return 1;
      }
    } else {
      place = argv[i];
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  const QString base = QString::fromLocal8Bit(place ? place : (tmp ? tmp : "/tmp")) + "/explore_bench";
  const QString photos = base + "/photos";
  const QString database = base + "/catalogue";
  QDir(base).removeRecursively();
  if (!QDir().mkpath(photos) || !makePhotos(photos)) {
    std::printf("could not write the photos under %s\n", qPrintable(base));
    return 1;
  }
  int failures = 0;
  ZRExploreKey folder;
  // Each round catalogues once and then runs exiftool once, so a change of load meets both.
  const std::string folderText = photos.toStdString();
  const bench::Alternated rounds = bench::Alternate(kRepeats, [&] {
    QDir(database).removeRecursively();
    if (ZRExploreService::startService(ZRQtPath(database, true)) != 0) {
      ++failures;
      return;
    }
    if (ZRExploreService::sharedInstance()->explore(ZRQtPath(photos, true), ZRExploreParams(), folder, nullptr) != 0)
      ++failures;
    ZRExploreService::shutdownService();
  }, [&] {
    if (zrtest::RunProgram({"/usr/bin/exiftool", "-q", "-fast2", "-json", "-Make", "-Model", "-DateTimeOriginal", "-Orientation",
                  "-ImageWidth", "-ImageHeight", folderText}, true) != 0)
      ++failures;
  });
  const double explore = rounds.bestOurs(), exiftool = rounds.bestPeer();
  if (ZRExploreService::startService(ZRQtPath(database, true)) != 0) return 1;
  ZRExploreService* service = ZRExploreService::sharedInstance();
  const bool complete = checkCatalogue(service, photos);

  ZRExploreSearchParams byParent;
  byParent.setParents({folder});
  int32_t found = 0;
  const double search = bench::BestSeconds(kSearchRepeats, [&] {
    ZRExploreResultView* view = nullptr;
    if (service->searchSync(byParent, ZRExploreSortParams(false, ZRExploreSortParams::kSortFileName, true), view) != 0)
      ++failures;
    if (view) {
      found = view->count();
      view->Release();
    }
  });
  ZRExploreService::shutdownService();

  std::printf("%d JPEGs of 32 x 24 with EXIF, %d alternated rounds, load average %.1f\n", kPhotos, kRepeats,
              bench::LoadAverage());
  rounds.print("  explore / exiftool");
  std::printf("  explore with metadata properties:  %.3f s  %.0f photos/s  best ratio %.3f  (bar: at most 0.333)\n",
              explore, kPhotos / explore, rounds.bestRatio());
  std::printf("  exiftool -fast2 -json, same fields: %.3f s  %.0f photos/s\n", exiftool, kPhotos / exiftool);
  std::printf("  search by parent, sorted by name:  %.1f ms for %d photos, best of %d  (bar: under 50 ms)\n",
              search * 1000, found, kSearchRepeats);
  std::printf("  catalogue holds the written fields: %s\n", complete ? "yes" : "NO");
  if (failures) std::printf("  %d runs failed\n", failures);
  const bool met = rounds.bestRatio() <= 1.0 / 3 && search < 0.050 && found == kPhotos && complete && failures == 0;
  std::printf("  bars %s\n", met ? "met" : "NOT met");
  QDir(base).removeRecursively();
  return met ? 0 : 1;
}
