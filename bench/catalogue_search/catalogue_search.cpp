// Searching the catalogue: 10,000 small JPEGs, each with an XMP rating and keywords, are
// catalogued; then "rating at least 4 and keyword sea" is searched through the catalogue
// service, and exiftool -fast2 -if answers the same question over the same files, one
// after the other in each round.
//   catalogue_search [--rounds N] [folder]   (default: 3 rounds, $TMPDIR or /tmp)
// Bars: the search under 100 ms, and at least 50 times faster than exiftool.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn below, so the child
// gets this process's environment, with the XDG folders that OwnHome has set by then.
extern char** environ;

namespace {

// Files are numbered 0 to 9999. The number alone decides a photo's rating and keywords, so the
// writing, the check of the catalogue and the expected count all derive from the same functions.
constexpr int kPhotos = 10000;

int ratingOf(int i) { return i % 6; }
// The keywords go in threes and the ratings in sixes, so the pair repeats every six photos.
QStringList keywordsOf(int i) {
  if (i % 3 == 0) return {QStringLiteral("sea"), QStringLiteral("sun")};
  if (i % 3 == 1) return {QStringLiteral("sea")};
  return {QStringLiteral("mountain")};
}
// Of each six photos only the one with i % 6 == 4 qualifies: it has rating 4 and "sea", while i %
// 6 == 5 has rating 5 but "mountain".
bool wanted(int i) { return ratingOf(i) >= 4 && keywordsOf(i).contains(QStringLiteral("sea")); }

// A 32 x 24 JPEG with an XMP packet (rating and keywords) as APP1 after the JFIF segment.
QByteArray photoBytes(const QByteArray& plain, int i) {
  QByteArray items;
  for (const QString& keyword : keywordsOf(i)) items += "<rdf:li>" + keyword.toUtf8() + "</rdf:li>";
  const QByteArray packet =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmp:Rating=\"" +
      QByteArray::number(ratingOf(i)) + "\"><dc:subject><rdf:Bag>" + items +
      "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  // The 29 bytes are the 28 characters of the XMP identifier and its closing zero byte, which the
  // format requires between identifier and packet. The explicit length keeps that zero.
  const QByteArray block = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
  // A JPEG segment's length counts its own two bytes but not the marker, and is stored high byte
  // first. It must fit 16 bits, which this short packet does easily.
  const int length = block.size() + 2;
  QByteArray segment("\xFF\xE1");
  segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF)).append(block);
  // The APP0 length sits at bytes 4 and 5, after SOI and the marker, and counts from byte 4. A
  // length of 16 thus puts the new segment at offset 20.
  const int app0 = 4 + ((static_cast<unsigned char>(plain[4]) << 8) | static_cast<unsigned char>(plain[5]));
  return plain.left(app0) + segment + plain.mid(app0);
}

bool makePhotos(const QString& folder) {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(qRgb(90, 140, 200));
  QByteArray plain;
  QBuffer buffer(&plain);
  buffer.open(QIODevice::WriteOnly);
  // The picture is encoded once; the files then differ only in their XMP segment.
  if (!image.save(&buffer, "JPEG", 85)) return false;
  for (int i = 0; i < kPhotos; ++i) {
    QFile file(folder + QStringLiteral("/IMG_%1.jpg").arg(i));
    if (!file.open(QIODevice::WriteOnly) || file.write(photoBytes(plain, i)) < 0) return false;
  }
  return true;
}

// Runs the program; the number of lines it wrote, -1 when it did not run.
int runCountingLines(const std::vector<std::string>& arguments) {
  int pipes[2];
  if (pipe(pipes) != 0) return -1;
  std::vector<char*> argv;
  // The pointers reach into the caller's strings, which outlive the spawn. The null after them
  // ends the list, as posix_spawn requires.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipes[0]);
  pid_t child = 0;
  // The program is started by its path, without a PATH search or a shell, so characters such as $
  // in the arguments arrive unchanged.
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or the read loop would never see the end of the output.
  // After a failed spawn this also makes the loop end at once.
  close(pipes[1]);
  int lines = 0;
  char buffer[65536];
  ssize_t got = 0;
  // The output is drained before waitpid: a child blocked on a full pipe would never exit.
  while ((got = read(pipes[0], buffer, sizeof buffer)) > 0)
    for (ssize_t k = 0; k < got; ++k) lines += buffer[k] == '\n';
  close(pipes[0]);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return lines;
}

// The catalogue's metadata as the files hold it: written by the catalogue when explore
// did not read the XMP fields (this bench times the search, not the reading).
int ensureMetadata(ZRExploreService* service, const QString& folder) {
  int written = 0;
  for (int i = 0; i < kPhotos; ++i) {
    ZRExplorePhoto* photo = nullptr;
    // Reads back what the catalogue holds for the file, so explore must have run over the folder
    // first.
    if (service->readPhotoCopy(folder + QStringLiteral("/IMG_%1.jpg").arg(i), photo) != 0 || !photo) return -1;
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    if (!properties) {
      properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
    }
    bool same = false;
    {
      ZRExploreMetadataLocker lock(properties);
      same = properties->rating() == ratingOf(i) && properties->keywords() == keywordsOf(i);
      if (!same) {
        properties->setRating(ratingOf(i));
        properties->setKeywords(keywordsOf(i), false);
      }
    }
    properties->Release();
    if (!same) {
      // A failed update is only marked here, so that the photo is still released before the
      // function returns -1.
      if (service->update(photo, kExploreUpdateMetadata) != 0) written = -1;
      else if (written >= 0) ++written;
    }
    photo->Release();
    if (written < 0) return -1;
  }
  return written;
}

}  // namespace

const char kUsage[] = R"(Usage: catalogue_search [--rounds N] [folder]

Catalogues 10,000 JPEGs of 32 x 24 pixels, each with an XMP rating and keywords, then
searches "rating at least 4 and keyword sea" through the catalogue service beside
exiftool -fast2 -if asking the same of the same files: each round runs the search once and
then exiftool once, and prints both wall and processor times and the round's ratio
(search / exiftool); then the best and median ratio, with the load average. Bars: the
best search under 100 ms, and the search at least 50 times faster than exiftool (best
ratio at most 0.02). The files go to `folder`/catalogue_search (default $TMPDIR or /tmp)
and are removed at the end.
  --rounds N   rounds (default 3)
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 3;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    // A value that is no number gives 0 from atoi and is raised to one round.
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  QCoreApplication application(argc, argv);  // the catalogue's notification thread needs one
  const char* tmp = std::getenv("TMPDIR");
  const QString base =
      QString::fromLocal8Bit(folderArgument ? folderArgument : (tmp ? tmp : "/tmp")) + "/catalogue_search";
  const QString photos = base + "/photos";
  // Clears what an interrupted run may have left, catalogue included, since extra photos would
  // spoil the counts.
  QDir(base).removeRecursively();
  if (!QDir().mkpath(photos) || !makePhotos(photos)) {
    std::printf("could not write the photos under %s\n", qPrintable(base));
    return 1;
  }
  int expected = 0;
  // For 10,000 photos this gives 1666: the numbers 4, 10, 16 and so on up to 9994.
  for (int i = 0; i < kPhotos; ++i) expected += wanted(i);
  if (ZRExploreService::startService(ZRQtPath(base + "/catalogue", true)) != 0) return 1;
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ZRExploreKey folder;
  if (service->explore(ZRQtPath(photos, true), ZRExploreParams(), folder, nullptr) != 0) return 1;
  const int written = ensureMetadata(service, photos);

  ZRExploreSearchParams params;
  params.setRating(4);
  params.setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
  params.addKeyword(QStringLiteral("sea"));
  // A failed metadata step does not stop the run: the times are still printed, but the bars cannot
  // be met.
  int failures = written < 0 ? 1 : 0;
  int32_t found = 0;
  int exiftoolFound = -1;
  std::printf("load average %.1f at the start\n", bench::LoadAverage());
  const bench::Alternated times = bench::Alternate(
      rounds,
      [&] {
        // Counting and releasing the result are part of the timed work.
        ZRExploreResultView* view = nullptr;
        if (service->searchSync(params, ZRExploreSortParams(), view) != 0) ++failures;
        if (view) {
          found = view->count();
          view->Release();
        }
      },
      [&] {
        // With -p each matching file prints one line, so the line count is the number of matches;
        // -q twice keeps messages and warnings out.
        exiftoolFound = runCountingLines({"/usr/bin/exiftool", "-q", "-q", "-fast2", "-if",
                                          "$XMP:Rating >= 4 and $XMP:Subject =~ /\\bsea\\b/", "-p", "$FileName",
                                          photos.toStdString()});
      });
  // The catalogue lies under the base folder, so the service stops before that folder is removed.
  ZRExploreService::shutdownService();
  const double search = times.bestOurs();

  std::printf("%d JPEGs of 32 x 24 with an XMP rating and keywords (%s)\n", kPhotos,
              written > 0 ? "the catalogue took them from its own writes" : "the catalogue read them from the files");
  std::printf("  catalogue search, rating >= 4 and keyword sea: best %.2f ms for %d photos  (bar: under 100 ms)\n",
              search * 1000, found);
  std::printf("  exiftool -fast2 -if, same question:            best %.3f s for %d photos\n", times.bestPeer(),
              exiftoolFound);
  times.print("  search / exiftool");
  std::printf("  load average %.1f at the end\n", bench::LoadAverage());
  if (failures) std::printf("  %d runs failed\n", failures);
  // Speed alone does not pass: both sides must also find the expected photos. The ratio is the
  // lowest of any single round, so 40 ms against 3 s (0.013) meets it, while 80 ms against 3 s
  // (0.027) does not, though under 100 ms.
  const bool met = search < 0.100 && times.bestRatio() <= 1.0 / 50 && found == expected &&
                   exiftoolFound == expected && failures == 0;
  std::printf("  expected %d; bars %s\n", expected, met ? "met" : "NOT met");
  QDir(base).removeRecursively();
  return met ? 0 : 1;
}
