// A catalogued photo whose file another program writes anew (rewritten in place, or a new
// file renamed over it): the catalogue keeps the photo's item and guid, the marks the user
// gave it in the catalogue stay, a mark the other program changed in the file is taken from
// the file, and the rest of what the file newly says (its size, its camera) is read. Each
// case runs through both roads the catalogue reads a changed file by: the follower of the
// catalogued folders (a watcher's event) and a reread asked for by path (discoverPhoto, as
// the browse views ask when they hear of the change).
#include "ExploreTestSupport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRMetaDataEmbed.h>
#include <ZRQtExplore/ZRExplorePhoto.h>

#include <cstdio>
#include <thread>

namespace exploretest {
namespace {

// What a photo's XMP says of the marks; unset parts are left out of the packet.
struct Marks {
  int rating = -1;
  QString label;
  QStringList keywords;
  QString make;
};

QByteArray packetOf(const Marks& marks) {
  QByteArray attributes;
  if (marks.rating >= 0) attributes += " xmp:Rating='" + QByteArray::number(marks.rating) + "'";
  if (!marks.label.isEmpty()) attributes += " xmp:Label='" + marks.label.toUtf8() + "'";
  if (!marks.make.isEmpty()) attributes += " tiff:Make='" + marks.make.toUtf8() + "'";
  QByteArray subject;
  if (!marks.keywords.isEmpty()) {
    subject = "<dc:subject><rdf:Bag>";
    for (const QString& keyword : marks.keywords) subject += "<rdf:li>" + keyword.toUtf8() + "</rdf:li>";
    subject += "</rdf:Bag></dc:subject>";
  }
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
         "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'" +
         attributes + ">" + subject + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// The bytes of a JPEG of the size with the marks in its XMP (none when `marks` is empty).
QByteArray photoBytes(const QString& scratch, int width, int height, QRgb colour, const Marks* marks) {
  const QString path = scratch + QStringLiteral("/make.jpg");
  QFile::remove(path);
  writeFile(path, jpegBytes(width, height, colour));
  if (marks) {
    const QByteArray packet = packetOf(*marks);
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(packet.constData()), packet.size());
    const QByteArray file = path.toUtf8();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(file.constData()),
                                                           file.size(), false);
    EXPECT_EQ(ZRMetaDataEmbedXMPPacket(url, data), 0);
    CFRelease(url);
    CFRelease(data);
  }
  QFile made(path);
  EXPECT_TRUE(made.open(QIODevice::ReadOnly));
  return made.readAll();
}

// What the catalogue holds of the photo.
struct Held {
  QString guid;
  int rating = 0;
  QString label;
  QStringList keywords;
  QString make;
  int width = 0;
  qint64 size = 0;
};

enum class Road { kFollower, kReread };
enum class Form { kInPlace, kRenamedOverFromOutside, kRenamedOverFromBeside, kRenamedOverFromHidden };

struct Case {
  const char* name;
  Form form;
  bool firstFileHasMarks;  // the file carried rating 2, Yellow, "old" before the user's edit
  Marks newFile;           // what the rewritten file says
  // What the catalogue must hold afterwards.
  int rating;
  QString label;
  QStringList keywords;
};

class OutsideRewrite : public ExploreTest, public ::testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QDir().mkpath(scratch()));
    markCataloguedRoot(folder());
    if (GetParam() == Road::kFollower) {
      ASSERT_EQ(service()->resumeFavoriteWatchers(false), 0);
    }
  }
  QString folder() const { return photos() + QStringLiteral("/Trip"); }
  QString scratch() const { return photos() + QStringLiteral("/Scratch"); }
  // Each case has a photo of its own.
  QString photo() const { return folder() + QStringLiteral("/p%1.jpg").arg(mRound); }
  int mRound = 0;

  Held held(const QString& path) {
    Held out;
    ZRExplorePhoto* read = nullptr;
    EXPECT_EQ(service()->readPhotoCopy(ZRExploreKey(path), read), 0);
    if (!read) return out;
    out.guid = read->guid();
    out.size = read->fileSize();
    if (ZRExploreMetadataProperties* properties = read->getMetadataProperties()) {
      ZRExploreMetadataLocker lock(properties);
      out.rating = properties->rating();
      out.label = properties->label();
      out.keywords = properties->keywords();
      out.make = properties->make();
      out.width = properties->width();
      properties->Release();
    }
    read->Release();
    return out;
  }
  bool catalogued(const QString& path) {
    bool there = false;
    EXPECT_EQ(service()->exists(ZRExploreKey(path), there), 0);
    return there;
  }
  // Waits (the follower's road) or asks (the reread's) until the catalogue holds the
  // photo at its new size.
  void catalogueReads(const QString& path, qint64 size) {
    if (GetParam() == Road::kReread) {
      ZRExploreBaseItem* item = nullptr;
      ASSERT_EQ(service()->discoverPhoto(ZRQtPath(path), item, true), 0);
      if (item) item->Release();
    }
    const auto deadline = std::chrono::steady_clock::now() + waitLimit();
    while (held(path).size != size && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(held(path).size, size) << "the catalogue did not read the new file";
    takeChanges();  // the writes of the rereads are all done
  }
};

TEST_P(OutsideRewrite, TheUsersMarksStayAndWhatTheFileChangedIsTaken) {
  const Marks old{2, QStringLiteral("Yellow"), {QStringLiteral("old")}, QString()};
  const Case cases[] = {
      // The marks are absent from the rewritten file: the user's stay.
      {"in place, marks absent", Form::kInPlace, false, {-1, {}, {}, "X"}, 3, "Green", {"kb"}},
      // The file now holds the user's marks: the same marks.
      {"in place, the same marks embedded", Form::kInPlace, false, {3, "Green", {"kb"}, "X"}, 3, "Green", {"kb"}},
      // The file held marks of its own, which the user changed in the catalogue; the other
      // program kept them: the user's stay.
      {"in place, the file's old marks kept", Form::kInPlace, true, {2, "Yellow", {"old"}, "X"}, 3, "Green", {"kb"}},
      // The other program left the file's marks out: the user's stay.
      {"in place, the file's marks left out", Form::kInPlace, true, {-1, {}, {}, "X"}, 3, "Green", {"kb"}},
      // The other program changed the rating in the file: taken; the others stay.
      {"in place, a mark changed in the file", Form::kInPlace, true, {5, "Yellow", {"old"}, "X"}, 5, "Green", {"kb"}},
      {"renamed over from outside the folder", Form::kRenamedOverFromOutside, true, {2, "Yellow", {"old"}, "X"}, 3,
       "Green", {"kb"}},
      {"renamed over from beside it, a mark changed", Form::kRenamedOverFromBeside, true, {2, "Red", {"old"}, "X"}, 3,
       "Red", {"kb"}},
      {"renamed over from a hidden file beside it", Form::kRenamedOverFromHidden, false, {-1, {}, {}, "X"}, 3, "Green",
       {"kb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int round = ++mRound;
    // The photo as it first came: catalogued from its file, then marked by the user.
    const QByteArray first = photoBytes(scratch(), 16, 12, qRgb(200, 40, 90), c.firstFileHasMarks ? &old : nullptr);
    writeFile(photo(), first);
    ZRExploreBaseItem* discovered = nullptr;
    ASSERT_EQ(service()->discoverPhoto(ZRQtPath(photo()), discovered, false), 0);
    if (discovered) discovered->Release();
    if (c.firstFileHasMarks) {
      ASSERT_EQ(held(photo()).rating, 2) << "the file's marks were read";
    }
    editMetadata(photo(), [](ZRExploreMetadataProperties& p) {
      p.setRating(3);
      p.setLabel(QStringLiteral("Green"));
      p.setKeywords({QStringLiteral("kb")}, true);
    });
    const QString guid = held(photo()).guid;
    ASSERT_FALSE(guid.isEmpty());
    takeChanges();

    // Another program writes it anew: other pixels and size, a camera, the marks of the case.
    const QByteArray next = photoBytes(scratch(), 40 + round, 30, qRgb(20, 200, 90), &c.newFile);
    switch (c.form) {
      case Form::kInPlace: {
        QFile file(photo());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));  // the same file, written over
        ASSERT_EQ(file.write(next), next.size());
        break;
      }
      case Form::kRenamedOverFromOutside:
        writeFile(scratch() + QStringLiteral("/e.jpg"), next);
        // One rename that replaces the photo, as mv does.
        ASSERT_EQ(::rename(QFile::encodeName(scratch() + QStringLiteral("/e.jpg")).constData(),
                           QFile::encodeName(photo()).constData()), 0);
        break;
      case Form::kRenamedOverFromBeside: {
        // A new photo beside it, which the catalogue sees before it is renamed over.
        const QString beside = folder() + QStringLiteral("/e.jpg");
        writeFile(beside, next);
        ZRExploreBaseItem* seen = nullptr;
        ASSERT_EQ(service()->discoverPhoto(ZRQtPath(beside), seen, false), 0);
        if (seen) seen->Release();
        ASSERT_TRUE(catalogued(beside));
        takeChanges();
        ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(photo()).constData()), 0);
        if (GetParam() == Road::kReread) {
          // Without the follower the listing of the folder takes the vanished file out.
          ZRExploreParams params;
          params.removeMissing = true;
          ZRExploreKey key;
          ASSERT_EQ(service()->explore(ZRQtPath(folder(), true), params, key, nullptr), 0);
        }
        break;
      }
      case Form::kRenamedOverFromHidden: {
        const QString hidden = folder() + QStringLiteral("/.p%1.jpg.4711-1.tmp").arg(round);
        writeFile(hidden, next);
        ASSERT_EQ(::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(photo()).constData()), 0);
        break;
      }
    }
    catalogueReads(photo(), next.size());
    const Held after = held(photo());
    EXPECT_EQ(after.guid, guid) << "the photo keeps its item";
    EXPECT_EQ(after.rating, c.rating);
    EXPECT_EQ(after.label, c.label);
    EXPECT_EQ(after.keywords, c.keywords);
    EXPECT_EQ(after.make, QStringLiteral("X")) << "the file's new camera is read";
    EXPECT_EQ(after.width, 40 + round) << "the file's new size is read";
    EXPECT_FALSE(catalogued(folder() + QStringLiteral("/e.jpg")));
  }
}

// The user's marks embedded into the file (as Embed Metadata and Edit Original write them),
// then the file written anew by an editor that leaves its metadata out: the marks stay the
// user's throughout.
TEST_P(OutsideRewrite, MarksEmbeddedAndThenLeftOutByAnEditorStayTheUsers) {
  const int round = ++mRound;
  writeFile(photo(), photoBytes(scratch(), 16, 12, qRgb(200, 40, 90), nullptr));
  ZRExploreBaseItem* discovered = nullptr;
  ASSERT_EQ(service()->discoverPhoto(ZRQtPath(photo()), discovered, false), 0);
  if (discovered) discovered->Release();
  editMetadata(photo(), [](ZRExploreMetadataProperties& p) {
    p.setRating(3);
    p.setLabel(QStringLiteral("Green"));
    p.setKeywords({QStringLiteral("kb"), QStringLiteral("sea")}, true);
  });
  const QString guid = held(photo()).guid;
  const Marks users{3, QStringLiteral("Green"), {QStringLiteral("kb"), QStringLiteral("sea")}, QString()};
  const Marks none{-1, {}, {}, QStringLiteral("X")};
  for (const Marks* step : {&users, &none}) {
    const QByteArray next = photoBytes(scratch(), 30 + round, 20 + (step == &none ? 5 : 0), qRgb(20, 200, 90), step);
    {
      QFile file(photo());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(next), next.size());
    }
    catalogueReads(photo(), next.size());
  }
  const Held after = held(photo());
  EXPECT_EQ(after.guid, guid);
  EXPECT_EQ(after.rating, 3);
  EXPECT_EQ(after.label, QStringLiteral("Green"));
  EXPECT_EQ(after.keywords, (QStringList{QStringLiteral("kb"), QStringLiteral("sea")}));
  EXPECT_EQ(after.make, QStringLiteral("X"));
}

INSTANTIATE_TEST_SUITE_P(Roads, OutsideRewrite, ::testing::Values(Road::kFollower, Road::kReread),
                         [](const ::testing::TestParamInfo<Road>& info) {
                           return info.param == Road::kFollower ? "Follower" : "Reread";
                         });

// A photo moved from outside onto another keeps its own item when it carries the user's
// marks: the move of a photo the user knows, not a program's save.
TEST_F(ExploreTest, APhotoWithMarksRenamedOverAnotherFromOutsideKeepsItsOwnItem) {
  const QString folder = photos() + QStringLiteral("/Trip");
  writeFile(folder + QStringLiteral("/a.jpg"), jpegBytes(16, 12, qRgb(10, 10, 200)));
  writeFile(folder + QStringLiteral("/b.jpg"), jpegBytes(20, 12, qRgb(200, 10, 10)));
  markCataloguedRoot(folder);
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(folder)}, 0, nullptr), 0);
  ASSERT_EQ(service()->resumeFavoriteWatchers(false), 0);
  editMetadata(folder + QStringLiteral("/a.jpg"), [](ZRExploreMetadataProperties& p) { p.setRating(4); });
  QString guid;
  ASSERT_EQ(service()->guidForKey(ZRExploreKey(folder + QStringLiteral("/a.jpg")), guid), 0);
  takeChanges();
  ASSERT_EQ(::rename(QFile::encodeName(folder + QStringLiteral("/a.jpg")).constData(),
                     QFile::encodeName(folder + QStringLiteral("/b.jpg")).constData()), 0);
  ASSERT_TRUE(mLog.waitUntil([&](const std::vector<ZRExploreServiceChange>& all) {
    for (const ZRExploreServiceChange& change : all)
      if (change.kind() == kExploreMessageUpdate && change.key().show() == folder + QStringLiteral("/b.jpg") &&
          change.previousKey().show() == folder + QStringLiteral("/a.jpg"))
        return true;
    return false;
  }));
  QString moved;
  ASSERT_EQ(service()->guidForKey(ZRExploreKey(folder + QStringLiteral("/b.jpg")), moved), 0);
  EXPECT_EQ(moved, guid);
}

}  // namespace
}  // namespace exploretest
