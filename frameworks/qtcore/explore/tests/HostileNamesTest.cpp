// Names that look like SQL or like LIKE patterns are data: stored as they are and found
// literally.
#include "ExploreTestSupport.h"

#include <ZRCore/ZRErrors.h>

namespace exploretest {
namespace {

TEST_F(ExploreTest, HostileNamesAreStoredAndFoundLiterally) {
  // Two of these names are decoys. If the text "50%_" were used as a raw LIKE pattern, it would
  // also match "50x_off.jpg" and "500 off.jpg", so the case that expects only "50%_off.jpg" passes
  // only when both wildcard characters are taken literally.
  const QStringList names{QStringLiteral("'; DROP TABLE x.jpg"), QStringLiteral("50%_off.jpg"),
                          QStringLiteral("line\nbreak.jpg"),   QStringLiteral("back\\slash.jpg"),
                          QStringLiteral("50x_off.jpg"),       QStringLiteral("500 off.jpg"),
                          QStringLiteral("quote\".jpg")};
  for (const QString& name : names) writeFile(photos() + "/" + name, jpegBytes());
  ZRExploreKey folder;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), folder, nullptr), 0);

  struct Case {
    const char* what;
    QString text;
    QStringList found;
  };
  // A lone "%" or "_" would match every name if it reached LIKE unescaped, which is why these
  // cases list just the names that contain the character. The last case pins the one freedom a
  // search does have: "DROP table" still finds "DROP TABLE".
  const Case cases[] = {
      {"SQL", QStringLiteral("'; DROP TABLE x"), {QStringLiteral("'; DROP TABLE x.jpg")}},
      {"percent", QStringLiteral("%"), {QStringLiteral("50%_off.jpg")}},
      {"percent and underscore", QStringLiteral("50%_"), {QStringLiteral("50%_off.jpg")}},
      {"underscore", QStringLiteral("_"), {QStringLiteral("50%_off.jpg"), QStringLiteral("50x_off.jpg")}},
      {"escape character", QStringLiteral("\\"), {QStringLiteral("back\\slash.jpg")}},
      {"new line", QStringLiteral("\n"), {QStringLiteral("line\nbreak.jpg")}},
      {"double quote", QStringLiteral("\""), {QStringLiteral("quote\".jpg")}},
      {"letters in either case", QStringLiteral("DROP table"), {QStringLiteral("'; DROP TABLE x.jpg")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZRExploreSearchParams params;
    params.setParents({folder});
    params.setText(c.text);
    ZRExploreResultView* view = nullptr;
    ASSERT_EQ(service()->searchSync(params, ZRExploreSortParams(), view), 0);
    QStringList found;
    // Cuts off the folder path and its slash, leaving the bare file name to compare with the
    // case's list.
    for (const ZRExploreKey& key : view->keys()) found << key.show().mid(photos().size() + 1);
    // Both lists are sorted because only the set of hits matters here, not the order the search
    // gives them in.
    found.sort();
    QStringList expected = c.found;
    expected.sort();
    EXPECT_EQ(found, expected);
    // A view narrows itself by the same rules.
    ZRExploreSearchParams all;
    all.setParents({folder});
    ZRExploreResultView* everything = nullptr;
    ASSERT_EQ(service()->searchSync(all, ZRExploreSortParams(), everything), 0);
    ZRExploreResultView* narrowed = nullptr;
    ASSERT_EQ(everything->search(params, ZRExploreSortParams(), narrowed, nullptr), 0);
    // Lists of keys are compared as they stand, so narrowing the unfiltered view must give the
    // same hits in the same order as the direct search did.
    EXPECT_EQ(narrowed->keys(), view->keys());
    narrowed->Release();
    everything->Release();
    view->Release();
  }

  // Every name reads back as it was, and the tables are whole.
  for (const QString& name : names) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(photos() + "/" + name), photo), 0);
    ASSERT_TRUE(photo) << name.toStdString();
    EXPECT_EQ(photo->name(), name);
    photo->Release();
  }
  // An album's name reaches the database through update rather than through a file found on disk,
  // so this covers a second way in for text that looks like SQL.
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("x'); DELETE FROM items; --"));
  ASSERT_EQ(service()->update(album), 0);
  ZRExploreAlbum* back = nullptr;
  ASSERT_EQ(service()->readAlbumCopy(album->key(), back), 0);
  EXPECT_EQ(back->name(), album->name());
  back->Release();
  album->Release();
  ZRExploreSearchParams all;
  all.setParents({folder});
  ZRExploreResultView* view = nullptr;
  ASSERT_EQ(service()->searchSync(all, ZRExploreSortParams(), view), 0);
  // The count would drop if the DELETE in the album's name had run. The album was given no parent,
  // so it is not expected among the seven photos.
  EXPECT_EQ(view->count(), names.size());
  view->Release();
}

}  // namespace
}  // namespace exploretest
