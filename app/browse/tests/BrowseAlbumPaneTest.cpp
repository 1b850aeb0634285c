// The albums pane over the real catalogue and browse module: its rows and their order,
// removals and the row that takes over, clicks, the publish badges, drops, creation, and
// the album "Best" through its whole life (add three photos, undo, redo, rename, delete and
// restore through undo).
#include "AlbumTestSupport.h"
#include "AppServicesForTests.h"

#include "BRAlbumListItem.h"
#include "BRAlbumsPublishHooks.h"
#include "BRDragDropListWidget.h"
#include "BRUndoCmdAddToAlbum.h"
#include "BRViewLocation.h"
#include "KLStyledItemDelegate.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRWidgets/MavrelLabelDropTarget.h>

#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>

namespace {

using albumtest::AlbumWorld;

// The cast is unchecked: an index outside the list gives null and is passed on as null, so callers
// use it only for rows they expect to be there.
BRAlbumListItem* rowAt(BRAlbumsPane* pane, int index) {
  return static_cast<BRAlbumListItem*>(pane->albumsList()->item(index));
}

// The caller owns the result. It goes either into a unique_ptr or to dropOnList, which frees it.
QMimeData* filesData(const QList<QUrl>& urls) {
  auto* data = new QMimeData();
  data->setUrls(urls);
  return data;
}

class browse_album_pane : public AlbumWorld {
 protected:
  // Tests install hooks whose lambdas hold references to their local variables, and those are gone
  // once the test body returns. Putting the empty hooks in first keeps anything the base class
  // does to the pane while closing down from calling them.
  void TearDown() override {
    BRAlbumsPublishHooks::install(BRAlbumsPublishHooks());
    AlbumWorld::TearDown();
  }
  // The caller receives the reference made by new and must Release it once. A failed save is only
  // recorded by EXPECT_EQ, so the pointer comes back in that case too.
  ZRExploreSearchParams* saveSmartAlbum(const QString& name) {
    auto* params = new ZRExploreSearchParams();
    params->setName(name);
    params->setRating(4);
    EXPECT_EQ(0, service()->saveSmartAlbum(params, false, nullptr));
    return params;
  }
  // Drops the data (taken over) on the list at the point.
  void dropOnList(QMimeData* data, const QPoint& at) {
    // A QDropEvent only borrows its mime data. The owner is declared before the event, so the data
    // outlives both the event and the call to onDrop.
    const std::unique_ptr<QMimeData> owned(data);
    QDropEvent drop(at, Qt::CopyAction, owned.get(), Qt::LeftButton, Qt::NoModifier);
    pane()->onDrop(&drop);
  }
};

// Natural order compares digits as numbers and ignores case: "album 1" comes before "Album 2", and
// 2 and 3 before 10, where plain text order would put "Album 10" ahead of "Album 2". The albums
// are made in another order, so creation order cannot pass by chance.
TEST_F(browse_album_pane, AlbumsAndSmartAlbumsInterleaveInNaturalOrder) {
  for (const char* name : {"Album 10", "Album 2", "album 1", "Zoo"}) makeAlbum(name);
  saveSmartAlbum("Album 3")->Release();
  pane()->refreshAlbums();
  EXPECT_EQ((QStringList{"album 1", "Album 2", "Album 3", "Album 10", "Zoo"}), rows());
  // Every row is in one map: albums by key, the smart album by its criteria.
  EXPECT_TRUE(pane()->albumKey(rowAt(pane(), 1)).isValid());
  EXPECT_NE(nullptr, pane()->smartAlbumOf(rowAt(pane(), 2)));
  EXPECT_EQ(BRAlbumListItem::kItemTypeSmartAlbum, rowAt(pane(), 2)->itemType());
  EXPECT_EQ(BRAlbumListItem::kItemTypeAlbum, rowAt(pane(), 0)->itemType());
}

TEST_F(browse_album_pane, RemovedRowHandsTheSelectionToItsNeighbour) {
  struct Case {
    const char* name;
    QStringList albums;
    int removed;
    QString reported;  // the album reported picked; empty for "none any more"
    QStringList left;
  };
  // The row below takes over, and for the last row the one above: without A the selection goes to
  // B, and without C it goes to B as well. With no row left, one signal still comes, carrying a
  // default key.
  const Case cases[] = {
      {"row 0 of 3", {"A", "B", "C"}, 0, "B", {"B", "C"}},
      {"row 2 of 3", {"A", "B", "C"}, 2, "B", {"A", "B"}},
      {"the only row", {"A"}, 0, QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMap<QString, ZRExploreKey> keys;
    // Each case lists its names in row order, so the index of the removed row also finds the name,
    // and through this map the key.
    for (const QString& name : c.albums) keys.insert(name, makeAlbum(name));
    pane()->refreshAlbums();
    // The spy starts after the refresh, so signals sent while the list is filled are not counted
    // and the removal alone must account for exactly one.
    QSignalSpy picked(pane(), &BRAlbumsPane::albumSelectionChanged);
    pane()->removeAlbumFromView(keys.value(c.albums.at(c.removed)));
    EXPECT_EQ(c.left, rows());
    ASSERT_EQ(1, picked.count());
    const ZRExploreKey reported = picked.first().first().value<ZRExploreKey>();
    EXPECT_EQ(c.reported.isEmpty() ? ZRExploreKey() : keys.value(c.reported), reported);
    if (!c.reported.isEmpty()) {
      ASSERT_NE(nullptr, pane()->albumsList()->currentItem());
      EXPECT_EQ(c.reported, pane()->albumsList()->currentItem()->text());
      // The controller opened it.
      EXPECT_EQ(keys.value(c.reported), mController->currentViewKey());
    }
    // removeAlbumFromView works on the pane, so the catalogue is emptied here by key. The next
    // case uses the same names, and its refresh must find only its own albums.
    for (const ZRExploreKey& key : keys) service()->remove(key, true);
  }
}

// The last album deleted while it is shown: the default source shows, and when there is none
// the albums overview does; the user is never asked for a folder to browse then.
TEST_F(browse_album_pane, DeletingTheShownLastAlbumAsksForNoFolder) {
  struct Case {
    const char* name;
    bool catalogued;
    BRViewStrategyType shown;
  };
  for (const Case& c : {Case{"a catalogued folder", true, kBRViewStrategyFolder},
                        Case{"no source at all", false, kBRViewStrategyAlbumsOverview}}) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    // The system's providers are replaced one by one with fixed answers. Otherwise the favourites,
    // volumes or cloud folders of the machine running the test could decide which source is shown
    // after the deletion.
    BRDefaultSourceProviders sources = BRDefaultSourceProviders::systemProviders(BRServices(apptest::context()));
    const QString folder = mPhotos.path();
    sources.favorites = [&c, folder] {
      return c.catalogued ? QList<ZRQtPath>{ZRQtPath(folder, true)} : QList<ZRQtPath>();
    };
    sources.volumes = sources.cloudServices = [] { return QList<ZRQtPath>(); };
    sources.sandboxed = [] { return false; };
    // The prompt only notes that it was called and returns an empty path, so a wrong call shows up
    // as a failed check instead of a dialog waiting for the user.
    sources.prompt = [&asked] {
      asked = true;
      return ZRQtPath();
    };
    mController->sources()->setDefaultSourceProviders(sources);
    const ZRExploreKey album = makeAlbum("Only");
    pane()->refreshAlbums();
    pane()->onAlbumItemClicked(pane()->widgetItemFromKey(album));
    // The deletion has to hit the album on screen, or no other view would need to take its place.
    // This check stops the test if the click did not open the album.
    ASSERT_EQ(album, mController->currentViewKey());
    pane()->onDeleteAlbum({});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(asked);
    EXPECT_EQ(c.shown, mController->currentViewStrategyType());
    // Deleting an album leaves an undo step. It is dropped so that the second pass, which makes
    // another album called "Only", starts without a step that refers to the first one.
    BRPlugin::sharedInstance()->clearUndoStack();
  }
}

TEST_F(browse_album_pane, AnEmptyAlbumOpensAsAnEmptyGridAndSmartAlbumsOpenTheirSearch) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg", "b.jpg"});
  const ZRExploreKey empty = makeAlbum("Empty");
  const ZRExploreKey full = makeAlbum("Full", photos);
  ZRExploreSearchParams* smart = saveSmartAlbum("Rated");
  smart->Release();
  pane()->refreshAlbums();
  QSignalSpy picked(pane(), &BRAlbumsPane::albumSelectionChanged);
  // The full album is opened first on purpose: the grid then holds two photos, so an empty grid
  // after the next click proves that the old contents were replaced and not merely that nothing
  // was ever loaded.
  pane()->onAlbumItemClicked(pane()->widgetItemFromKey(full));
  EXPECT_EQ(full, mController->currentViewKey());
  EXPECT_EQ(2, grid()->sortedKeys().size());
  pane()->onAlbumItemClicked(pane()->widgetItemFromKey(empty));
  ASSERT_EQ(2, picked.count());
  EXPECT_EQ(empty, mController->currentViewKey());
  EXPECT_EQ(kBRViewStrategyAlbum, mController->currentViewStrategyType());
  EXPECT_TRUE(grid()->sortedKeys().isEmpty());

  // A smart album: its own search, and the location names it.
  pane()->albumsList()->setCurrentItem(pane()->widgetItemFromSmartAlbumName("Rated"));
  pane()->onAlbumItemClicked(pane()->widgetItemFromSmartAlbumName("Rated"));
  EXPECT_EQ(kBRViewStrategySmartAlbum, mController->currentViewStrategyType());
  EXPECT_EQ(QStringLiteral("Rated"), mController->location()->smartAlbumName());
  ASSERT_EQ(1, pane()->albumsList()->selectedItems().size());
  EXPECT_EQ(QStringLiteral("Rated"), pane()->albumsList()->selectedItems().first()->text());

  // Opening an album by other means selects its row without telling anyone.
  picked.clear();
  // The spy is cleared beforehand, so the zero below covers this call alone. The selection has to
  // move from "Rated" to "Full" without albumSelectionChanged; the pane follows the controller
  // here and must not report the change as a pick by the user.
  ASSERT_EQ(0, mController->selectAlbum(full, false));
  EXPECT_EQ(QStringLiteral("Full"), pane()->albumsList()->selectedItems().value(0)->text());
  EXPECT_EQ(0, picked.count());
}

TEST_F(browse_album_pane, BadgeFollowsThePublishStateAndTheSpinner) {
  // This row belongs to no list, so the test owns it and deletes it at the end.
  auto* row = new BRAlbumListItem(QStringLiteral("x"));
  // The text is the normal badge, a slash, then the badge under the pointer: "1/3" means 1
  // normally and 3 on hover.
  auto badge = [row] {
    return QStringLiteral("%1/%2").arg(row->data(KLStyledItemDelegate::kBadgeIdRole).toInt())
        .arg(row->data(KLStyledItemDelegate::kBadgeHoverIdRole).toInt());
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    QString badge;
  };
  // The steps share one row and build on each other, so their order matters. Pausing the
  // unpublished row leaves no trace: publishing it next gives 1, not the paused 4. While the row
  // animates, only the first number changes and the hover badge stays 3.
  const Step steps[] = {
      {"not published", [row] { row->updateStaticBadge(); }, "0/2"},
      {"paused while not published is not kept", [row] { row->setPaused(true); }, "0/2"},
      {"published", [row] { row->setPublished(true); }, "1/3"},
      {"paused", [row] { row->setPaused(true); }, "4/3"},
      {"resumed", [row] { row->setPaused(false); }, "1/3"},
      {"animating", [row] { row->animateBegin(); }, "6/3"},
      {"published again while animating keeps the frame", [row] { row->updateStaticBadge(); }, "6/3"},
      {"animation ends", [row] { row->animateEnd(); }, "1/3"},
      {"unpublished", [row] { row->setPublished(false); }, "0/2"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(step.badge, badge());
  }
  // Frames 6 to 13, then 6 again; a row that is not animating does not move.
  row->setPublished(true);
  row->animateNext();
  EXPECT_EQ(1, row->data(KLStyledItemDelegate::kBadgeIdRole).toInt());
  row->animateBegin();
  QList<int> frames;
  // There are eight frames, 6 to 13, so nine readings are needed to see the wrap: the eighth reads
  // 13 and the ninth reads 6 again.
  for (int i = 0; i < 9; ++i) {
    frames.append(row->data(KLStyledItemDelegate::kBadgeIdRole).toInt());
    row->animateNext();
  }
  EXPECT_EQ((QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 6}), frames);
  // While it spins the tip is publishing's progress (none without publishing).
  EXPECT_EQ(QString(), row->data(KLStyledItemDelegate::kBadgeToolTipRole).toString());
  row->animateEnd();
  EXPECT_EQ(QStringLiteral("Press to Unpublish"), row->data(KLStyledItemDelegate::kBadgeToolTipRole).toString());
  delete row;
}

TEST_F(browse_album_pane, DelegateDrawsTheBadgeOfTheStateAndMakesItAButton) {
  makeAlbum("A");
  pane()->refreshAlbums();
  BRDragDropListWidget* list = pane()->albumsList();
  list->resize(240, 200);
  auto* row = rowAt(pane(), 0);
  KLStyledItemDelegate* delegate = pane()->badgeDelegate();
  // Every badge of the table, in both forms.
  for (int id = 0; id <= 21; ++id) {
    EXPECT_TRUE(delegate->hasBadge(id)) << id;
    // A selected row uses a second set of badges, found by adding the offset to the id. The case
    // "published and selected" below expects 101, which is badge 1 in that form.
    EXPECT_TRUE(delegate->hasBadge(id + KLStyledItemDelegate::kSelectedOffset)) << id;
  }
  const QModelIndex index = list->model()->index(0, 0);
  const QRect rect = list->visualRect(index);
  const QRect badge = delegate->badgeRect(rect, index);
  // An empty rectangle has no useful centre, and the hover cases and the press below all aim at
  // the centre of the badge.
  ASSERT_FALSE(badge.isEmpty());
  EXPECT_EQ(rect.right(), badge.right());
  // The badge ends at the right edge of the row, so a point two pixels in from the top left corner
  // lies on the row but off the badge.
  const QPoint away = rect.topLeft() + QPoint(2, 2);
  struct Case {
    const char* name;
    bool published;
    bool overBadge;
    bool selected;
    int drawn;  // -1: none
  };
  // The unpublished row holds badge 0 in its data, yet nothing is drawn until the pointer is over
  // the badge, when 2 appears. A published row shows 1 all the time and 3 under the pointer.
  const Case cases[] = {
      {"not published", false, false, false, -1},
      {"not published, pointer on the badge", false, true, false, 2},
      {"published", true, false, false, 1},
      {"published, pointer on the badge", true, true, false, 3},
      {"published and selected", true, false, true, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    row->setPublished(c.published);
    EXPECT_EQ(c.drawn, delegate->badgeIdToDraw(rect, index, c.overBadge ? badge.center() : away, c.selected));
  }
  // A press on the badge is the badge's; elsewhere the row's.
  QSignalSpy pressed(delegate, &KLStyledItemDelegate::badgeItemClicked);
  QStyleOptionViewItem option;
  option.rect = rect;
  QMouseEvent onBadge(QEvent::MouseButtonPress, badge.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Returning true tells the view that the event was used up, so a press on the badge does not
  // also act on the row. For the press on the text the delegate returns false and sends no signal,
  // which leaves the count at one.
  EXPECT_TRUE(delegate->editorEvent(&onBadge, list->model(), option, index));
  QMouseEvent onText(QEvent::MouseButtonPress, away, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(delegate->editorEvent(&onText, list->model(), option, index));
  ASSERT_EQ(1, pressed.count());
  EXPECT_EQ(badge.center(), pressed.first().at(1).toPoint());
}

TEST_F(browse_album_pane, PublishingThroughTheBadgeAndItsMessages) {
  const ZRExploreKey one = makeAlbum("One");
  const ZRExploreKey two = makeAlbum("Two");
  // Publishing as the publish controller answers it, kept in memory.
  QMap<QString, bool> published;
  std::function<void(int32_t)> deliver;
  bool paused = false;
  BRAlbumsPublishHooks hooks;
  hooks.isPaused = [&paused] { return paused; };
  hooks.publishText = [] { return QStringLiteral("Publishing 1 of 2"); };
  hooks.allowPublish = [] { return true; };
  hooks.configureIfNotAuthorized = [] { return true; };
  hooks.isReachable = [] { return true; };
  // The map is keyed by the text form of the album key, the same text that one.show() gives in the
  // checks. An album never written reads as not published, and 0 means success.
  hooks.readPublishState = [&published](const QString& id, int32_t, bool& state) {
    state = published.value(id);
    return 0;
  };
  hooks.updatePublishState = [&published](const QString& id, int32_t, bool state) {
    published[id] = state;
    return 0;
  };
  // The pane hands over its message handler here. Keeping it in deliver lets the test play the
  // publisher by calling it with a message number. No real signal stands behind it, so an empty
  // connection is returned.
  hooks.connectPublishMsg = [&deliver](QObject*, std::function<void(int32_t)> handler) {
    deliver = handler;
    return QMetaObject::Connection();
  };
  BRAlbumsPublishHooks::install(hooks);
  // The hooks are installed when the pane already exists, so it is switched off and on again to
  // make it ask for its message connection. The check on deliver proves that it did. There is no
  // refreshAlbums here, so the rows used below must be in place after this too.
  pane()->deactivatePane();
  pane()->activatePane();
  ASSERT_TRUE(static_cast<bool>(deliver));

  BRDragDropListWidget* list = pane()->albumsList();
  list->resize(240, 200);
  const QPoint onOne = list->visualItemRect(pane()->widgetItemFromKey(one)).center();
  // The index is invalid on purpose: the pane has to find the row from the point alone.
  pane()->onPublishItemClicked(QModelIndex(), onOne);
  EXPECT_TRUE(published.value(one.show()));
  auto* rowOne = static_cast<BRAlbumListItem*>(pane()->widgetItemFromKey(one));
  EXPECT_TRUE(rowOne->isPublished());
  stack()->undo();
  EXPECT_FALSE(published.value(one.show()));
  EXPECT_FALSE(rowOne->isPublished());
  // The redo is needed for what follows: the first row must be published again, because only
  // published rows take part in the sync.
  stack()->redo();

  // Sync starts for published rows only, with one timer; its end stops it.
  auto* rowTwo = static_cast<BRAlbumListItem*>(pane()->widgetItemFromKey(two));
  // As the checks show, message 1 starts the animation, 2 ends it and brings back badge 1, 3 shows
  // the paused badge 4, 4 returns to 1, and 5 reads the stored states again.
  deliver(1);
  EXPECT_TRUE(rowOne->isAnimating());
  EXPECT_FALSE(rowTwo->isAnimating());
  EXPECT_TRUE(pane()->animationTimer()->isActive());
  EXPECT_EQ(QStringLiteral("Publishing 1 of 2"), rowOne->data(KLStyledItemDelegate::kBadgeToolTipRole).toString());
  pane()->onTimer();
  // The animation begins at frame 6, so one tick of the timer gives 7.
  EXPECT_EQ(7, rowOne->animationFrame());
  deliver(2);
  EXPECT_FALSE(pane()->animationTimer()->isActive());
  EXPECT_EQ(1, rowOne->data(KLStyledItemDelegate::kBadgeIdRole).toInt());
  deliver(3);
  EXPECT_EQ(4, rowOne->data(KLStyledItemDelegate::kBadgeIdRole).toInt());
  deliver(4);
  EXPECT_EQ(1, rowOne->data(KLStyledItemDelegate::kBadgeIdRole).toInt());
  // A reset re-reads the published rows only.
  published[one.show()] = false;
  published[two.show()] = true;
  deliver(5);
  EXPECT_FALSE(rowOne->isPublished());
  EXPECT_FALSE(rowTwo->isPublished());

  // Not allowed: a warning and no step.
  int warnings = 0;
  hooks.allowPublish = [] { return false; };
  hooks.warnOperationCanNotBeDone = [&warnings] { ++warnings; };
  // Installing replaces the whole set of hooks. The changed copy still carries the earlier ones,
  // so only the permission and the warning differ.
  BRAlbumsPublishHooks::install(hooks);
  // The stack already holds the step from publishing the first album, so the count is compared
  // with its earlier value and not with zero.
  const int steps = stack()->count();
  pane()->onPublishItemClicked(QModelIndex(), onOne);
  EXPECT_EQ(1, warnings);
  EXPECT_EQ(steps, stack()->count());
  // Rows made while publishing is paused show it.
  paused = true;
  pane()->refreshAlbums();
  EXPECT_EQ(4, pane()->publishBadgeID());
}

TEST_F(browse_album_pane, OnlyATextChangeOfARowCanRenameItsAlbum) {
  const ZRExploreKey album = makeAlbum("Holiday");
  makeAlbum("Taken");
  pane()->refreshAlbums();
  auto* row = static_cast<BRAlbumListItem*>(pane()->widgetItemFromKey(album));
  // The catalogue's name changes behind the pane's back.
  ZRExploreAlbum* record = nullptr;
  // A copy of the record is changed and written back without refreshing the pane. The row still
  // says "Holiday" while the catalogue says "Renamed elsewhere", so a badge change wrongly treated
  // as a rename would write the old name back and be noticed.
  ASSERT_EQ(0, service()->readAlbumCopy(album, record));
  record->setName(QStringLiteral("Renamed elsewhere"));
  QString error;
  ASSERT_EQ(0, service()->update(record, kExploreUpdateItem, nullptr, error));
  record->Release();
  // Badge frames and drag marks are no renames: nothing reads or renames.
  mGuard->albumReads = 0;
  row->setPublished(true);
  row->animateBegin();
  for (int i = 0; i < 8; ++i) row->animateNext();
  row->setData(Qt::UserRole, 1);
  EXPECT_EQ(0, mGuard->albumReads.load());
  EXPECT_EQ(0, stack()->count());
  EXPECT_EQ(QStringLiteral("Renamed elsewhere"), albumName(album));

  // A text that another album has: refused, and the catalogue's name shows again.
  apptest::ScopedAnswerer answerer({0});
  row->setText(QStringLiteral("Taken"));
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("Album Names Conflict"), answerer.requests.front().title);
  // The refused text gives way to the name now in the catalogue, not to "Holiday", which the row
  // showed before. The refusal also leaves no undo step, as the count of one after the later
  // rename confirms.
  EXPECT_EQ(QStringLiteral("Renamed elsewhere"), row->text());
  // A free text renames, one step.
  row->setText(QStringLiteral("Summer"));
  EXPECT_EQ(QStringLiteral("Summer"), albumName(album));
  EXPECT_EQ(1, stack()->count());
}

TEST_F(browse_album_pane, DropsTakeLocalImageFilesOnlyAndHostileCatalogueDataChangesNothing) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg", "b.jpg"});
  const ZRExploreKey album = makeAlbum("Best");
  saveSmartAlbum("Smart")->Release();
  pane()->refreshAlbums();
  BRDragDropListWidget* list = pane()->albumsList();
  list->resize(240, 200);
  const QString text = root() + "/notes.txt";
  // Opening for writing creates the file, and the temporary QFile closes it at the end of the
  // statement. The drag then names a local file that exists but is no image.
  QFile(text).open(QIODevice::WriteOnly);

  // Which drags the list takes.
  struct Case {
    const char* name;
    std::function<QMimeData*()> data;
    bool onEntry;
  };
  // One usable image is enough for the whole drag to be taken, even beside a text file; sorting
  // out the rest is left to the drop. Mime data cannot be copied, so each case holds a function
  // that makes its own.
  const Case cases[] = {
      {"a folder only", [this] { return filesData({QUrl::fromLocalFile(root() + "/Trip")}); }, false},
      {"a JPEG and a text file", [this, text] {
         return filesData({QUrl::fromLocalFile(root() + "/Trip/a.jpg"), QUrl::fromLocalFile(text)}); }, true},
      {"a remote address", [] { return filesData({QUrl(QStringLiteral("https://example.com/a.jpg"))}); }, false},
      {"catalogue keys only", [photos] {
         auto* data = new QMimeData();
         data->setData("application/explore", QJsonDocument(QJsonArray{photos.at(0).show()}).toJson());
         return data; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QMimeData> data(c.data());
    EXPECT_EQ(c.onEntry, list->allowDrop(data.get(), true));
  }

  // Catalogue data from outside is read defensively, whoever asks.
  struct Hostile {
    const char* name;
    QByteArray bytes;
  };
  // The first entry passes the size limit by just the four bytes of its brackets and quotes. The
  // nested one and the object contain a real key, but not as a string directly in the outer array,
  // so they must give nothing either.
  const Hostile hostile[] = {
      {"huge", "[\"" + QByteArray(BRDragDropListWidget::kMaxExploreBytes, 'a') + "\"]"},
      {"nested", "[[[[\"" + photos.at(0).show().toUtf8() + "\"]]]]"},
      {"wrong types", "[1, true, null, {\"key\": \"x\"}, \"\"]"},
      {"not an array", "{\"" + photos.at(0).show().toUtf8() + "\": 1}"},
      {"not JSON", "\x01\x02 not json"},
  };
  for (const Hostile& h : hostile) {
    SCOPED_TRACE(h.name);
    std::unique_ptr<QMimeData> data(new QMimeData());
    data->setData("application/explore", h.bytes);
    EXPECT_TRUE(BRDragDropListWidget::exploreKeys(data.get()).isEmpty());
    // Key drops are switched on for this check, so that the refusal comes from the data and not
    // from the switch. The drop below then goes straight to the pane, which has to hold out
    // without the list's answer.
    list->setAcceptExploreDrops(true);
    EXPECT_FALSE(list->allowDrop(data.get(), true));
    list->setAcceptExploreDrops(false);
    // release() passes ownership on, because dropOnList frees the data itself.
    dropOnList(data.release(), list->visualItemRect(pane()->widgetItemFromKey(album)).center());
    EXPECT_TRUE(members(album).isEmpty());
    EXPECT_EQ(0, stack()->count());
  }
  std::unique_ptr<QMimeData> good(new QMimeData());
  // An unusable element does not spoil the array: the number 7 is skipped and the key beside it is
  // still returned.
  good->setData("application/explore", QJsonDocument(QJsonArray{photos.at(0).show(), 7}).toJson());
  EXPECT_EQ(QList<ZRExploreKey>{photos.at(0)}, BRDragDropListWidget::exploreKeys(good.get()));

  // Files dropped on a smart album's row do nothing; on an album's row the local image
  // files go in, one undoable step.
  dropOnList(filesData({QUrl::fromLocalFile(root() + "/Trip/a.jpg")}),
             list->visualItemRect(pane()->widgetItemFromSmartAlbumName("Smart")).center());
  EXPECT_EQ(0, stack()->count());
  dropOnList(filesData({QUrl::fromLocalFile(root() + "/Trip/a.jpg"), QUrl::fromLocalFile(root() + "/Trip/b.jpg"),
                        QUrl::fromLocalFile(text), QUrl(QStringLiteral("https://example.com/c.jpg"))}),
             list->visualItemRect(pane()->widgetItemFromKey(album)).center());
  // Of the four addresses dropped, only the two JPEG files become members; the text file and the
  // remote address are left out without failing the drop. Both photos belong to one step, so a
  // single undo empties the album.
  EXPECT_EQ(photos, members(album));
  EXPECT_EQ(1, stack()->count());
  stack()->undo();
  EXPECT_TRUE(members(album).isEmpty());
}

TEST_F(browse_album_pane, KeysMarksAndMenus) {
  makeAlbum("A");
  makeAlbum("B");
  saveSmartAlbum("S")->Release();
  pane()->refreshAlbums();
  BRDragDropListWidget* list = pane()->albumsList();
  QSignalSpy deleted(list, &BRDragDropListWidget::itemDeleted);
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &backspace);
  EXPECT_EQ(0, deleted.count());
  // Delete with nothing selected does nothing either.
  pane()->onDeleteAlbum({});
  EXPECT_EQ((QStringList{"A", "B", "S"}), rows());
  // Row 1 is "B". The key event must both send itemDeleted and lead the pane to delete the album,
  // which the remaining rows show.
  list->item(1)->setSelected(true);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &del);
  EXPECT_EQ(1, deleted.count());
  EXPECT_EQ((QStringList{"A", "S"}), rows());
  // Arrow keys do nothing.
  const int current = list->currentRow();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &down);
  EXPECT_EQ(current, list->currentRow());

  // The row menus: albums can be published, smart albums edited.
  std::unique_ptr<QMenu> albumMenu(pane()->makeRowMenu(list->item(0)));
  BRAlbumsPublishHooks hooks;
  hooks.contextMenuPublishText = [](bool published) { return published ? QString("Unpublish") : QString("Publish"); };
  BRAlbumsPublishHooks::install(hooks);
  std::unique_ptr<QMenu> withPublishing(pane()->makeRowMenu(list->item(0)));
  // With "B" deleted, row 1 is now the smart album. The publish text is available by this time,
  // yet its menu offers "Edit..." instead.
  std::unique_ptr<QMenu> smartMenu(pane()->makeRowMenu(list->item(1)));
  auto texts = [](QMenu* menu) {
    QStringList list;
    // Separators are actions as well and would show up as empty texts, so the expected lists also
    // say that these menus have none.
    for (QAction* action : menu->actions()) list.append(action->text());
    return list;
  };
  EXPECT_EQ((QStringList{"Delete", "Rename..."}), texts(albumMenu.get()));
  EXPECT_EQ((QStringList{"Delete", "Rename...", "Publish"}), texts(withPublishing.get()));
  EXPECT_EQ((QStringList{"Delete", "Rename...", "Edit..."}), texts(smartMenu.get()));
  std::unique_ptr<QMenu> create(pane()->makeCreateMenu());
  EXPECT_EQ((QStringList{"Create Album...", "Create Smart Album..."}), texts(create.get()));
}

TEST_F(browse_album_pane, NewAlbumsGetTheirRowWhateverBecomesOfTheirPhotos) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg", "b.jpg", "c.jpg"});
  // Without the name dialog nothing is asked and nothing is made.
  pane()->onCreateAlbum();
  EXPECT_TRUE(rows().isEmpty());
  BRAlbumParams asked;
  // This stands in for the dialog. It notes the parameters as the pane filled them in before
  // setting the name, and returns true as if the user had accepted.
  BRAlbumsPane::setNameDialogRunner([&asked](BRAlbumsPane*, BRAlbumParams& params) {
    asked = params;
    params.name = QStringLiteral("Dropped");
    return true;
  });
  // Files dropped on the label: the dialog asks once the drop is over, with the box ticked,
  // and those files go in.
  pane()->setNewAlbumDropDelay(0);
  QSignalSpy grown(pane(), &BRAlbumsPane::visibleRowCountChanged);
  emit pane()->dropTarget()->droppedPaths({root() + "/Trip/a.jpg", root() + "/Trip/c.jpg"});
  EXPECT_TRUE(rows().isEmpty());
  // Even with a delay of 0 the dialog waits for the event loop, so there is no row right after the
  // signal and one after the events are processed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(asked.addSelected);
  EXPECT_TRUE(asked.showAddSelected);
  EXPECT_EQ(QStringList{"Dropped"}, rows());
  ASSERT_GE(grown.count(), 1);
  EXPECT_EQ(1, grown.last().first().toInt());
  EXPECT_EQ((QList<ZRExploreKey>{photos.at(0), photos.at(2)}), members(pane()->albumKey(rowAt(pane(), 0))));
  EXPECT_EQ(0, stack()->count());  // the first photos come with the album, not as a step

  // A photo that cannot be added: the album is made and still gets its row.
  BRAlbumParams params;
  params.name = QStringLiteral("Broken");
  params.addSelected = true;
  // The failed photo is reported through the result, but the album is kept: the caller must not
  // read a nonzero result as "nothing was made".
  EXPECT_NE(0, pane()->createMigrationAlbum(params, {ZRQtPath(root() + "/Trip/missing.jpg")}));
  EXPECT_EQ((QStringList{"Broken", "Dropped"}), rows());
  // Unticked: an empty album.
  params.name = QStringLiteral("Plain");
  params.addSelected = false;
  // A path is passed here although the box is unticked. It has to be ignored, and that counts as
  // success.
  EXPECT_EQ(0, pane()->createMigrationAlbum(params, {ZRQtPath(root() + "/Trip/b.jpg")}));
  ASSERT_EQ((QStringList{"Broken", "Dropped", "Plain"}), rows());
  EXPECT_TRUE(members(pane()->albumKey(rowAt(pane(), 2))).isEmpty());

  // No catalogued folder: a smart album cannot be made, and the pane says why.
  apptest::ScopedAnswerer answerer({0});
  pane()->onCreateSmartAlbum();
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("Can't Create a Smart Album"), answerer.requests.front().title);
}

TEST_F(browse_album_pane, PaneShowsItsRows) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg"});
  makeAlbum("Best", photos);
  makeAlbum("Album 10");
  makeAlbum("Album 2");
  saveSmartAlbum("Rated")->Release();
  pane()->refreshAlbums();
  // The published state gives this row a badge to draw beside its text.
  static_cast<BRAlbumListItem*>(pane()->widgetItemFromSmartAlbumName("Rated"))->setPublished(true);
  pane()->resize(246, 200);
  pane()->show();
  QCoreApplication::processEvents();
  const QImage shot = pane()->grab().toImage();
  const QString out = qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/albums-pane.png");
  // The picture is for looking at only. Whether it was saved is not checked, and the test is
  // decided by the colours counted below.
  shot.save(out);
  // Something is drawn: the rows' texts differ from the background.
  QSet<QRgb> colours;
  // Every second pixel in both directions is enough: 246 by 200 gives 123 by 100 samples at a
  // pixel ratio of 1. An empty pane would show only a few colours, while text with smooth edges
  // brings many.
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 4);
}

// ---- The album "Best" through its whole life ------------------------------------------------------------

class browse_album_m3 : public AlbumWorld {};

TEST_F(browse_album_m3, BestAddsThreePhotosUndoRedoRenameDeleteAndRestore) {
  const QString trip = root() + "/Trip";
  const QList<ZRExploreKey> photos = catalogue(trip, {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"});
  const QList<ZRExploreKey> three = photos.mid(0, 3);
  BRAlbumsPane::setNameDialogRunner([](BRAlbumsPane*, BRAlbumParams& params) {
    // One runner serves both dialogs. The title is empty when an album is created, which gives
    // "Best", and set when one is renamed, which gives "Best of Trip".
    params.name = params.title.isEmpty() ? QStringLiteral("Best") : QStringLiteral("Best of Trip");
    return true;
  });
  // A new empty album "Best" from the pane's create menu.
  pane()->onCreateAlbum();
  ASSERT_EQ(QStringList{"Best"}, rows());
  const ZRExploreKey best = pane()->albumKey(rowAt(pane(), 0));

  // Three photos selected in the grid of their folder go in by a drop on the album's row.
  mController->openPath(ZRQtPath(trip, true), true);
  ASSERT_EQ(4, grid()->sortedKeys().size());
  mController->setSelection(three, kZRSelectionStateSelected, true);
  QList<QUrl> urls;
  // The addresses come from the preview's own selection, so the drop carries what the user picked
  // in the grid and not a list written by hand.
  for (const ZRQtPath& path : mPreview->selectionPaths(false)) urls.append(QUrl::fromLocalFile(path.text()));
  ASSERT_EQ(3, urls.size());
  BRDragDropListWidget* list = pane()->albumsList();
  list->resize(240, 200);
  auto* data = new QMimeData();
  data->setUrls(urls);
  QDropEvent drop(list->visualItemRect(rowAt(pane(), 0)).center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  pane()->onDrop(&drop);
  // The event does not own the data, so it is freed here, once onDrop has returned.
  delete data;
  EXPECT_EQ(three, members(best));

  stack()->undo();
  EXPECT_TRUE(members(best).isEmpty());
  // The link is checked from both ends: the album lists no photos, and no photo still claims to be
  // in an album.
  for (const ZRExploreKey& key : three) EXPECT_TRUE(memberships(key).isEmpty());
  stack()->redo();
  EXPECT_EQ(three, members(best));

  // Opened from the pane, the grid shows the three.
  pane()->onAlbumItemClicked(rowAt(pane(), 0));
  EXPECT_EQ(best, mController->currentViewKey());
  // The grid sorts in its own way, so only the contents are compared. The checks on members()
  // compare lists and therefore the order too.
  EXPECT_EQ(albumtest::asSet(three), albumtest::asSet(grid()->sortedKeys()));

  // Renamed through the pane.
  rowAt(pane(), 0)->setSelected(true);
  pane()->onRenameAlbum();
  EXPECT_EQ(QStringLiteral("Best of Trip"), albumName(best));
  EXPECT_EQ(QStringList{"Best of Trip"}, rows());

  // Deleted, and restored through undo with its photos.
  pane()->clearSelection();
  rowAt(pane(), 0)->setSelected(true);
  pane()->onDeleteAlbum({});
  EXPECT_TRUE(rows().isEmpty());
  QList<ZRExploreAlbum*> albums;
  // The catalogue is asked directly, because an empty list in the pane would not prove that the
  // album itself is gone.
  ASSERT_EQ(0, service()->getAllAlbums(albums));
  EXPECT_TRUE(albums.isEmpty());
  stack()->undo();
  ASSERT_EQ(QStringList{"Best of Trip"}, rows());
  // The key is read from the row again and not taken from best, so the checks hold whether or not
  // the restored album gets its old key.
  const ZRExploreKey restored = pane()->albumKey(rowAt(pane(), 0));
  EXPECT_EQ(three, members(restored));
  // Each photo must be in exactly this one album; a link left over from before the deletion would
  // make the list longer. The fourth photo, never added, must still be in none.
  for (const ZRExploreKey& key : three) EXPECT_EQ(QList<ZRExploreKey>{restored}, memberships(key));
  EXPECT_TRUE(memberships(photos.at(3)).isEmpty());
  pane()->onAlbumItemClicked(rowAt(pane(), 0));
  EXPECT_EQ(3, grid()->sortedKeys().size());
}

}  // namespace
