// The settings sidecar resolver against an in-memory catalogue: the path follows the
// catalogue (moves and renames are reported as changes), one sidecar per base name, and
// what an unknown photo or an empty question answers.
#include "AppTestSupport.h"
#include "KLNDSidecarPathResolver.h"

#include <TestKit/FakeCatalogue.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

namespace {

class DocSidecar : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    catalogue = new FakeCatalogue();
    ZRExploreService::setSharedInstance(catalogue);
    catalogue->AddRef();
    resolver = new KLNDSidecarPathResolver(catalogue);
  }
  void TearDown() override {
    resolver->Release();
    ZRExploreService::setSharedInstance(nullptr);
    catalogue->Release();
  }
  QString addPhoto(const QString& path) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    EXPECT_EQ(0, catalogue->makePhoto(ZRQtPath(path), item, made, nullptr));
    const QString guid = item != nullptr ? item->guid() : QString();
    if (item != nullptr) item->Release();
    return guid;
  }
  QString sidecar(const QString& guid, bool* changed = nullptr) {
    ZRQtPath path;
    bool didChange = false;
    EXPECT_EQ(0, resolver->getSidecarPath(guid, path, didChange));
    if (changed != nullptr) *changed = didChange;
    return path.text();
  }

  FakeCatalogue* catalogue = nullptr;
  KLNDSidecarPathResolver* resolver = nullptr;
};

TEST_F(DocSidecar, FollowsTheCatalogueThroughMoveAndRename) {
  const QString guid = addPhoto(QStringLiteral("/pics/Trip/IMG_1.v2.JPG"));
  bool changed = false;
  // The base name ends at the last dot, as the file operations cut it.
  EXPECT_EQ(QStringLiteral("/pics/Trip/IMG_1.v2.corvane"), sidecar(guid, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(QStringLiteral("/pics/Trip/IMG_1.v2.corvane"), sidecar(guid, &changed));
  EXPECT_FALSE(changed);

  ASSERT_EQ(0, catalogue->updatePath(ZRQtPath(QStringLiteral("/pics/Trip/IMG_1.v2.JPG")),
                                     ZRQtPath(QStringLiteral("/pics/Best/IMG_1.v2.JPG")), nullptr));
  EXPECT_EQ(QStringLiteral("/pics/Best/IMG_1.v2.corvane"), sidecar(guid, &changed));
  EXPECT_TRUE(changed);

  ASSERT_EQ(0, catalogue->updatePath(ZRQtPath(QStringLiteral("/pics/Best/IMG_1.v2.JPG")),
                                     ZRQtPath(QStringLiteral("/pics/Best/Beach.JPG")), nullptr));
  EXPECT_EQ(QStringLiteral("/pics/Best/Beach.corvane"), sidecar(guid, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(QStringLiteral("/pics/Best/Beach.corvane"), sidecar(guid, &changed));
  EXPECT_FALSE(changed);

  ZRQtPath path;
  ASSERT_EQ(0, resolver->getPhotoPath(guid, path));
  EXPECT_EQ(QStringLiteral("/pics/Best/Beach.JPG"), path.text());
  QString found;
  ASSERT_EQ(0, resolver->getPhotoGUID(ZRQtPath(QStringLiteral("/pics/Best/Beach.JPG")), found));
  EXPECT_EQ(guid, found);
}

TEST_F(DocSidecar, RawAndJpegOfOneShotShareOneSidecar) {
  const QString raw = addPhoto(QStringLiteral("/pics/Trip/IMG_1.CR2"));
  const QString jpeg = addPhoto(QStringLiteral("/pics/Trip/IMG_1.JPG"));
  ASSERT_NE(raw, jpeg);
  EXPECT_EQ(QStringLiteral("/pics/Trip/IMG_1.corvane"), sidecar(raw));
  EXPECT_EQ(sidecar(raw), sidecar(jpeg));
}

TEST_F(DocSidecar, UnknownAndEmptyQuestions) {
  const QString guid = addPhoto(QStringLiteral("/pics/a.jpg"));
  bool changed = false;
  EXPECT_EQ(QStringLiteral("/pics/a.corvane"), sidecar(guid, &changed));

  // A guid the catalogue does not know: 0, nothing, no change, and the cache is left as it
  // was (the known photo still reports no change afterwards).
  ZRQtPath path(QStringLiteral("/stale"));
  changed = true;
  EXPECT_EQ(0, resolver->getSidecarPath(QStringLiteral("no-such-guid"), path, changed));
  EXPECT_TRUE(path.isEmpty());
  EXPECT_FALSE(changed);
  sidecar(guid, &changed);
  EXPECT_FALSE(changed);

  QString found = QStringLiteral("stale");
  EXPECT_EQ(0, resolver->getPhotoGUID(ZRQtPath(QStringLiteral("/pics/uncatalogued.jpg")), found));
  EXPECT_TRUE(found.isEmpty());
  EXPECT_EQ(0, resolver->getPhotoPath(QStringLiteral("no-such-guid"), path));
  EXPECT_TRUE(path.isEmpty());

  EXPECT_EQ(kZRBadArgumentErr, resolver->getSidecarPath(QString(), path, changed));
  EXPECT_EQ(kZRBadArgumentErr, resolver->getPhotoGUID(ZRQtPath(), found));
  EXPECT_EQ(kZRBadArgumentErr, resolver->getPhotoPath(QString(), path));
  // A relative path is no catalogue path: the catalogue's own refusal comes back.
  EXPECT_NE(0, resolver->getPhotoGUID(ZRQtPath(QStringLiteral("relative.jpg")), found));

  // Asked by path for both: the same answers, the same refusals.
  path = ZRQtPath(QStringLiteral("/stale"));
  found = QStringLiteral("stale");
  changed = true;
  EXPECT_EQ(0, resolver->getPhotoGUIDAndSidecarPath(ZRQtPath(QStringLiteral("/pics/uncatalogued.jpg")), found, path,
                                                    changed));
  EXPECT_TRUE(found.isEmpty());
  EXPECT_TRUE(path.isEmpty());
  EXPECT_FALSE(changed);
  EXPECT_EQ(kZRBadArgumentErr, resolver->getPhotoGUIDAndSidecarPath(ZRQtPath(), found, path, changed));
  EXPECT_NE(0, resolver->getPhotoGUIDAndSidecarPath(ZRQtPath(QStringLiteral("relative.jpg")), found, path, changed));
}

// A photo asked by its path gets its guid and its sidecar from one answer, which shares
// what was answered last with the questions by guid: a move shows as a change either way.
TEST_F(DocSidecar, APhotoAskedByPathGetsItsGuidAndSidecarTogether) {
  const QString guid = addPhoto(QStringLiteral("/pics/Trip/IMG_1.CR2"));
  const auto byPath = [&](const QString& photo, QString& found, bool& changed) {
    ZRQtPath path;
    EXPECT_EQ(0, resolver->getPhotoGUIDAndSidecarPath(ZRQtPath(photo), found, path, changed));
    return path.text();
  };
  QString found;
  bool changed = false;
  EXPECT_EQ(QStringLiteral("/pics/Trip/IMG_1.corvane"), byPath(QStringLiteral("/pics/Trip/IMG_1.CR2"), found, changed));
  EXPECT_EQ(guid, found);
  EXPECT_TRUE(changed);
  sidecar(guid, &changed);
  EXPECT_FALSE(changed);

  ASSERT_EQ(0, catalogue->updatePath(ZRQtPath(QStringLiteral("/pics/Trip/IMG_1.CR2")),
                                     ZRQtPath(QStringLiteral("/pics/Best/IMG_1.CR2")), nullptr));
  EXPECT_EQ(QStringLiteral("/pics/Best/IMG_1.corvane"), byPath(QStringLiteral("/pics/Best/IMG_1.CR2"), found, changed));
  EXPECT_EQ(guid, found);
  EXPECT_TRUE(changed);
  EXPECT_EQ(QStringLiteral("/pics/Best/IMG_1.corvane"), sidecar(guid, &changed));
  EXPECT_FALSE(changed);
  byPath(QStringLiteral("/pics/Best/IMG_1.CR2"), found, changed);
  EXPECT_FALSE(changed);
}

}  // namespace
