// Browse edits: the metadata edit message and commands, ratings, labels and like flags of
// the selection, quarter turns; browse views: the item count, the slider, the sort, the
// refresh rules after an edit and the metadata texts of the selection.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRController.h"
#include "BREditMetaDataMsg.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRUndoCmdEditMetaData.h"
#include "BRUndoCmdGetMetaData.h"
#include "BRUtils.h"
#include "KLSettings.h"
#include "PCRotateCommand.h"
#include "PCRotateViews.h"

#include <TestKit/FakeHost.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

namespace {

// Checks browse edits from the message that describes one change up to the controller that applies
// it to a selection, and then the views that react. Pure functions are tested with tables of
// cases. The fixture tests write small photos, explore and open their folder through open(), act
// through controller, menu or undo stack, and read the result back from the catalogue service, so
// a value held just in the grid would not pass. The undo stack, settings, service and rotate maker
// are shared by the process and have to be reset between tests. The last part drives the recent
// folders pane over a list held in memory.
void writePhoto(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(qRgb(120, 60, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// ---- The edit message ------------------------------------------------------------------------------------

TEST(browse_edits, MessageBuildsTheOneChangeOfItsType) {
  struct Case {
    const char* name;
    BREditMetaDataType type;
    QVariant value;
    // A function and not an expected value, because the rows look at different fields of the
    // record: lists, texts, a number, or whether the record is empty.
    std::function<void(const ZRExploreMetadataProperties&)> check;
  };
  const Case cases[] = {
      {"keywords collapse separators and duplicates", kBREditKeywords,
       QStringLiteral("beach , sunset,, beach ; ,dusk"),
       [](const ZRExploreMetadataProperties& p) {
         // The text is split at commas and semicolons, the parts are trimmed, empty parts are
         // dropped and the second "beach" is left out. The order of first appearance is kept.
         EXPECT_EQ((QStringList{"beach", "sunset", "dusk"}), p.keywords());
       }},
      {"a list is taken as it stands", kBREditKeywords, QStringList{"a", "b, c", "a"},
       [](const ZRExploreMetadataProperties& p) { EXPECT_EQ((QStringList{"a", "b, c"}), p.keywords()); }},
      {"creators", kBREditCreator, QStringLiteral("Ann, Bob"),
       [](const ZRExploreMetadataProperties& p) {
         EXPECT_EQ((QStringList{"Ann", "Bob"}), p.artists());
         // Creators are set without the user-changed mark, whereas the headline case below expects
         // its field to carry it.
         EXPECT_FALSE(p.isUserChanged(ZRExploreMetadataProperties::kArtists));
       }},
      {"no creators clears them", kBREditCreator, QString(),
       [](const ZRExploreMetadataProperties& p) { EXPECT_TRUE(p.artists().isEmpty()); }},
      {"label", kBREditLabel, QStringLiteral("Red"),
       [](const ZRExploreMetadataProperties& p) { EXPECT_EQ(QStringLiteral("Red"), p.label()); }},
      {"empty label removes it", kBREditLabel, QString(""),
       [](const ZRExploreMetadataProperties& p) {
         bool present = true;
         EXPECT_TRUE(p.label(&present).isEmpty());
       }},
      {"rating", kBREditRating, 4, [](const ZRExploreMetadataProperties& p) { EXPECT_EQ(4, p.rating()); }},
      {"headline", kBREditHeadline, QStringLiteral("Dawn"),
       [](const ZRExploreMetadataProperties& p) {
         EXPECT_EQ(QStringLiteral("Dawn"), p.headline());
         EXPECT_TRUE(p.isUserChanged(ZRExploreMetadataProperties::kHeadline));
       }},
      {"no field", kBREditNoField, QStringLiteral("x"),
       [](const ZRExploreMetadataProperties& p) { EXPECT_TRUE(p.isEmpty()); }},
      {"outside the types", static_cast<BREditMetaDataType>(39), QStringLiteral("x"),
       [](const ZRExploreMetadataProperties& p) { EXPECT_TRUE(p.isEmpty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BREditMetaDataMsg message(c.type, c.value);
    ZRExploreMetadataProperties* record = message.metaData();
    ASSERT_NE(record, nullptr);
    // The record is built once: a second call returns the same pointer. The message keeps it, so
    // the test does not release it.
    EXPECT_EQ(record, message.metaData());
    c.check(*record);
  }
}

TEST(browse_edits, GridChangeYieldsRatingElseFlagElseLabel) {
  // A row may carry several changes at once, but the message takes one. The first row has a rating
  // and a label and yields the rating alone; with rating -1 and the flag unchanged, the label is
  // next.
  struct Case {
    int32_t rating;
    BrowserItemUserFlag flag;
    QVariant label;
    int32_t type;
    QVariant value;
  };
  // The label's two empty forms differ: an invalid QVariant means no label change and, with
  // nothing else set, gives type -1, while an empty string is a real edit that takes the label
  // away. Flags come out in the catalogue's numbers, liked as 4 and disliked as 2.
  const Case cases[] = {
      {3, kBrowserItemUserFlagUnchanged, QStringLiteral("Red"), kBREditRating, 3},
      {-1, kBrowserItemUserFlagLiked, QStringLiteral("Red"), kBREditUserFlag, 4},
      {-1, kBrowserItemUserFlagDisliked, QVariant(), kBREditUserFlag, 2},
      // The grid's "no rating change" never becomes a rating of -1.
      {-1, kBrowserItemUserFlagUnchanged, QStringLiteral("Red"), kBREditLabel, QStringLiteral("Red")},
      {ZRExploreMetadataProperties::kInvalidRating, kBrowserItemUserFlagUnchanged, QString(""), kBREditLabel,
       QString("")},
      {-1, kBrowserItemUserFlagUnchanged, QVariant(), -1, QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rating << " " << c.flag);
    const BREditMetaDataMsg message(BItemMetadataParams(c.rating, c.flag, c.label));
    EXPECT_EQ(c.type, message.metaDataType());
    EXPECT_EQ(c.value, message.value());
  }
}

TEST(browse_edits, LikeFlagsConvertBothWays) {
  // The two sides number the flags differently: 2 means disliked in the catalogue but liked in the
  // grid widget, where disliked is 1. Passing a number on without converting it would turn a
  // dislike into a like. Values that are no flag, such as 1, 3 and 7, become 0.
  const std::pair<int32_t, BrowserItemUserFlag> toWidget[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 2}, {7, 0}};
  for (const auto& [catalogue, widget] : toWidget) {
    SCOPED_TRACE(catalogue);
    EXPECT_EQ(widget, BRUtils::convertUserFlag(static_cast<ZRMetaDataUserFlags>(catalogue)));
    // Two functions do the same conversion and have to agree on each value in the table.
    EXPECT_EQ(widget, BRUtils::metadataUserFlagToWidgetFlag(static_cast<ZRMetaDataUserFlags>(catalogue)));
  }
  // The widget's -1, "unchanged", converts to 0 just as "no flag" does. A caller must therefore
  // sort out "unchanged" before converting, or it would clear the flag.
  const std::pair<BrowserItemUserFlag, int32_t> toCatalogue[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 4}, {5, 0}};
  for (const auto& [widget, catalogue] : toCatalogue) {
    SCOPED_TRACE(widget);
    EXPECT_EQ(catalogue, BRUtils::convertUserFlag(widget));
  }
}

TEST(browse_edits, ChangedValuesAreTestedOnlyAgainstTheCriteriaTheyCarry) {
  ZRExploreSearchParams atLeast4;
  atLeast4.setRating(4);
  atLeast4.setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
  ZRExploreSearchParams atMost2;
  atMost2.setRating(2);
  atMost2.setRatingCompareType(ZRExploreSearchParams::kRatingAtMost);
  ZRExploreSearchParams exactly3;
  exactly3.setRating(3);
  exactly3.setRatingCompareType(ZRExploreSearchParams::kRatingEqual);
  ZRExploreSearchParams labelled;
  // "None" among the wanted labels stands for photos without a label, which is why a change to the
  // empty label satisfies these criteria.
  labelled.setLabels({QStringLiteral("Red"), QStringLiteral("None")});
  ZRExploreSearchParams liked;
  // The criteria hold the catalogue's number 4 for liked, while the changes below carry the
  // widget's flags, so the comparison works only if the flag is converted first.
  liked.setUserFlags({4});
  struct Case {
    const ZRExploreSearchParams* criteria;
    BItemMetadataParams change;
    bool satisfied;
  };
  // Absent criteria accept any change. Otherwise the new value alone is compared: rating 3 fails
  // "at least 4" and "at most 2", and rating 0 passes "at most 2", so an unrated photo counts as
  // low and not as missing.
  const Case cases[] = {
      {nullptr, BItemMetadataParams(1, -1, QVariant()), true},
      {&atLeast4, BItemMetadataParams(4, -1, QVariant()), true},
      {&atLeast4, BItemMetadataParams(3, -1, QVariant()), false},
      {&atMost2, BItemMetadataParams(3, -1, QVariant()), false},
      {&atMost2, BItemMetadataParams(0, -1, QVariant()), true},
      {&exactly3, BItemMetadataParams(3, -1, QVariant()), true},
      {&exactly3, BItemMetadataParams(5, -1, QVariant()), false},
      // A change that does not carry the criterion's value is not tested against it.
      {&atLeast4, BItemMetadataParams(-1, 1, QVariant()), true},
      {&labelled, BItemMetadataParams(-1, -1, QString("")), true},  // empty reads as "None"
      {&labelled, BItemMetadataParams(-1, -1, QStringLiteral("Red")), true},
      {&labelled, BItemMetadataParams(-1, -1, QStringLiteral("Blue")), false},
      {&liked, BItemMetadataParams(-1, kBrowserItemUserFlagLiked, QVariant()), true},
      {&liked, BItemMetadataParams(-1, kBrowserItemUserFlagDisliked, QVariant()), false},
      {&liked, BItemMetadataParams(5, -1, QVariant()), true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Nodes are reference counted: the test owns the reference from new and gives it back after
    // the call. A null criteria pointer becomes a null node, which the function has to accept.
    ZRExploreSearchNode* node = cases[i].criteria != nullptr ? new ZRExploreSearchNode(*cases[i].criteria) : nullptr;
    EXPECT_EQ(cases[i].satisfied, BRUtils::criteriaSatisifed(node, cases[i].change));
    if (node != nullptr) node->Release();
  }
}

TEST(browse_edits, LikeFlagComesFromEntryDataOrShortcutKeyNeverFromText) {
  apptest::App();
  // Parent of the actions, shortcuts and plain objects made below, so they are deleted with it
  // when the test ends.
  QWidget window;
  struct Case {
    const char* name;
    std::function<QObject*()> make;
    BrowserItemUserFlag flag;
  };
  // The German text on the first entry shows that a translated menu works as well: the number in
  // the entry's data decides. A data value outside the known flags, such as 7, counts as no flag.
  const Case cases[] = {
      {"like entry", [&] { auto* a = new QAction(QStringLiteral("Gefällt mir"), &window); a->setData(2); return a; },
       kBrowserItemUserFlagLiked},
      {"dislike entry", [&] { auto* a = new QAction(QStringLiteral("Dislike"), &window); a->setData(1); return a; },
       kBrowserItemUserFlagDisliked},
      {"clear entry", [&] { auto* a = new QAction(QStringLiteral("Clear"), &window); a->setData(0); return a; },
       kBrowserItemUserFlagNone},
      // An entry whose text reads "Like" but carries no flag is no like entry.
      {"entry without data", [&] { return new QAction(QStringLiteral("Like"), &window); },
       kBrowserItemUserFlagUnchanged},
      {"entry with another value", [&] { auto* a = new QAction(&window); a->setData(7); return a; },
       kBrowserItemUserFlagUnchanged},
      {"P", [&] { return new QShortcut(QKeySequence(Qt::Key_P), &window); }, kBrowserItemUserFlagLiked},
      {"X", [&] { return new QShortcut(QKeySequence(Qt::Key_X), &window); }, kBrowserItemUserFlagDisliked},
      {"U", [&] { return new QShortcut(QKeySequence(Qt::Key_U), &window); }, kBrowserItemUserFlagNone},
      {"another key", [&] { return new QShortcut(QKeySequence(Qt::Key_Q), &window); },
       kBrowserItemUserFlagUnchanged},
      {"another sender", [&] { return new QObject(&window); }, kBrowserItemUserFlagUnchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.flag, BRController::userFlagForSender(c.make()));
  }
  // Without a sender the answer is "unchanged" and not "none", because "none" would clear the
  // flags of the selection.
  EXPECT_EQ(kBrowserItemUserFlagUnchanged, BRController::userFlagForSender(nullptr));
}

TEST(browse_edits, RatingMenusCarryStarsAndMarkThePresentRating) {
  apptest::App();
  QMenu menu;
  // Created with one reference, which the test gives back at the end, after the last menu call
  // that reads the properties.
  auto* properties = new ZRExploreMetadataProperties();
  properties->setRating(3);
  // With both switches on, the first entry reads "Clear Rating" and the present rating 3 is
  // marked. With both off, as for the filter menu below, it reads "None" and nothing is marked
  // until updateRatingMenu() is called.
  BRUtils::populateRatingMenu(&menu, nullptr, nullptr, properties, true, true);
  const QList<QAction*> entries = menu.actions();
  ASSERT_EQ(6, entries.size());
  EXPECT_EQ(QStringLiteral("Clear Rating"), entries[0]->text());
  // The clear entry has no stars property instead of a 0. Reading the missing property with
  // toInt() gives 0 as well, so the slot can treat both alike.
  EXPECT_FALSE(entries[0]->property(BRUtils::kStarsPropertyName).isValid());
  EXPECT_EQ(QKeySequence(Qt::Key_QuoteLeft), entries[0]->shortcut());
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(QString(n, QChar(0x2605)), entries[n]->text());
    EXPECT_EQ(n, entries[n]->property(BRUtils::kStarsPropertyName).toInt());
    // Qt's codes for the digit keys follow one another, so Key_0 + n is the key of the digit n.
    EXPECT_EQ(QKeySequence(Qt::Key_0 + n), entries[n]->shortcut());
    EXPECT_EQ(n == 3, entries[n]->isChecked());
  }
  QMenu filter;
  BRUtils::populateRatingMenu(&filter, nullptr, nullptr, properties, false, false);
  EXPECT_EQ(QStringLiteral("None"), filter.actions()[0]->text());
  for (QAction* entry : filter.actions()) EXPECT_FALSE(entry->isChecked());
  // Moves the mark in an existing menu without building it again. Passing null, as below, takes
  // the mark away from all six entries.
  BRUtils::updateRatingMenu(&filter, properties);
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(i == 3, filter.actions()[i]->isChecked()) << i;
  BRUtils::updateRatingMenu(&filter, nullptr);
  for (QAction* entry : filter.actions()) EXPECT_FALSE(entry->isChecked());
  properties->Release();
}

TEST(browse_edits, ColourLabelsHaveKeysColoursAndIcons) {
  apptest::App();
  struct Case {
    const char* name;
    QKeySequence key;
    QColor colour;
    bool icon;
  };
  // The order counts, since the rows are compared with supportedColorList() by position. The keys
  // go on where the rating keys 1 to 5 stop: 6, 7, 8, 9 and then 0. "None" has a grey colour but
  // neither key nor icon.
  const Case cases[] = {
      {"None", QKeySequence(), QColor(140, 140, 140), false}, {"Red", QKeySequence(Qt::Key_6), QColor(255, 90, 90), true},
      {"Yellow", QKeySequence(Qt::Key_7), QColor(220, 220, 70), true},
      {"Green", QKeySequence(Qt::Key_8), QColor(90, 190, 95), true},
      {"Blue", QKeySequence(Qt::Key_9), QColor(80, 140, 240), true},
      {"Purple", QKeySequence(Qt::Key_0), QColor(135, 100, 220), true},
  };
  const auto list = BRUtils::supportedColorList();
  ASSERT_EQ(6, list.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QString::fromLatin1(c.name), list[static_cast<int>(i)].first);
    EXPECT_EQ(c.key, BRUtils::colorShortcut(QString::fromLatin1(c.name)));
    EXPECT_EQ(c.colour, BRUtils::getMetadataColorFromLabel(QString::fromLatin1(c.name)));
    EXPECT_EQ(c.icon, !BRUtils::makeMetadataColorLabelIcon(QString::fromLatin1(c.name)).isNull());
  }
}

// ---- A started browse module over a catalogued folder ----------------------------------------------------

class browse_edits_photos : public ::testing::Test {
 protected:
  // Starts just the catalogue. The controller and preview are made in open(), because the photos
  // have to be on disk and explored before the folder is shown.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
  }
  // The maker is reset first because tests set lambdas that capture their local variables, which
  // are gone by now. The undo stack is emptied while the controller still lives, since edit
  // commands are given a pointer to it. The controller is null when a test did not reach open().
  void TearDown() override {
    PCRotateCommand::setMaker(nullptr);
    BRPlugin::sharedInstance()->clearUndoStack();
    if (mController) mController->shutdown();
    mController.reset();
    mPreview.reset();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    ZRImageCacheMgr::closeUnused();
  }

  ZRExploreService* service() { return ZRExploreService::sharedInstance(); }
  QString folder() const { return mPhotos.path() + QStringLiteral("/Trip"); }

  // The photos written, catalogued and shown in an active browse module's grid.
  void open(const QStringList& names) {
    // The files must exist before explore() reads the folder, and the folder must be in the
    // catalogue before openFolder() shows it at the end.
    for (const QString& name : names) writePhoto(folder() + QLatin1Char('/') + name);
    ZRExploreParams params;
    ZRExploreKey key;
    ASSERT_EQ(0, service()->explore(ZRQtPath(folder(), true), params, key, nullptr));
    mController = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mController->startup(mPreview->gridView(), mPreview.get());
    mController->activate();
    mPreview->activate();
    ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(folder(), true), true, {}));
  }
  BRGridController* grid() { return mController->gridController(); }
  ZRExploreKey keyOf(const QString& name) {
    ZRExploreKey key;
    // EXPECT and not ASSERT, as ASSERT cannot be used in a function that returns a value. After a
    // failure the caller gets a default key.
    EXPECT_EQ(0, service()->keyFromPath(ZRQtPath(folder() + QLatin1Char('/') + name), key));
    return key;
  }
  // The photo's stored metadata (+1, never null).
  ZRExploreMetadataProperties* stored(const QString& name) {
    // Reads a fresh copy from the service, so the tests see what was written and not what the grid
    // remembers. The properties carry a reference of their own and stay valid after the photo is
    // released.
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, service()->readPhotoCopy(keyOf(name), photo));
    ZRExploreMetadataProperties* properties = photo != nullptr ? photo->getMetadataProperties() : nullptr;
    if (photo != nullptr) photo->Release();
    // An empty record stands in for missing metadata, so callers can read and release the result
    // without a null test; a photo without metadata then shows the defaults.
    return properties != nullptr ? properties : new ZRExploreMetadataProperties();
  }
  // Sets up metadata straight through the service, past controller and undo stack, so that
  // preparing a test leaves no step in the history that undo() would hit.
  void store(const QString& name, const std::function<void(ZRExploreMetadataProperties&)>& set) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(0, service()->readPhotoCopy(keyOf(name), photo));
    ASSERT_NE(photo, nullptr);
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    // A photo that has had no metadata yet has no record to change; a new one is attached so that
    // the update below has something to write.
    if (properties == nullptr) {
      properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
    }
    set(*properties);
    QString error;
    ASSERT_EQ(0, service()->update(photo, kExploreUpdateMetadata, nullptr, error));
    properties->Release();
    photo->Release();
  }
  int32_t ratingOf(const QString& name) {
    ZRExploreMetadataProperties* p = stored(name);
    const int32_t rating = p->rating();
    p->Release();
    return rating;
  }
  QStringList keywordsOf(const QString& name) {
    ZRExploreMetadataProperties* p = stored(name);
    const QStringList keywords = p->keywords();
    p->Release();
    return keywords;
  }
  void select(const QStringList& names) {
    // Keys are looked up one by one and keep the order of the names.
    QList<ZRExploreKey> keys;
    for (const QString& name : names) keys << keyOf(name);
    grid()->clearAndSetBrowserSelection(keys);
  }

  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
  FakeHost mHost;
  std::unique_ptr<BRController> mController;
  std::unique_ptr<BRPreview> mPreview;
};

TEST_F(browse_edits_photos, RatingKeysAndMenuEntriesWriteTheSelectionsRating) {
  open({"a.jpg", "b.jpg"});
  select({"a.jpg", "b.jpg"});
  QMenu menu;
  // Connects the entries to the controller's slot, which finds out from the sending entry how many
  // stars to set. That is why the test triggers entries and does not call the slot itself.
  BRUtils::populateRatingMenu(&menu, mController.get(), SLOT(onMenuRatingChanged()), nullptr, true, true);
  // The keys 4 and 5 are the entries' shortcuts; triggering an entry is what a key does.
  menu.actions()[4]->trigger();
  EXPECT_EQ(4, ratingOf("a.jpg"));
  EXPECT_EQ(4, ratingOf("b.jpg"));
  menu.actions()[5]->trigger();
  EXPECT_EQ(5, ratingOf("a.jpg"));
  // "Clear Rating" carries no stars: it clears.
  menu.actions()[0]->trigger();
  EXPECT_EQ(0, ratingOf("a.jpg"));
  EXPECT_EQ(0, ratingOf("b.jpg"));
  // Undo puts back what the last edit overwrote.
  BRPlugin::sharedInstance()->undoStack()->undo();
  // One undo brings back 5 for both photos and not the 4 before it: each triggered entry is one
  // step of the history and covers the whole selection.
  EXPECT_EQ(5, ratingOf("a.jpg"));
  EXPECT_EQ(5, ratingOf("b.jpg"));
}

TEST_F(browse_edits_photos, LabelNoneAndEmptyRemoveTheLabelAndNamesAreStoredUntranslated) {
  open({"a.jpg"});
  const ZRExploreKey a = keyOf("a.jpg");
  struct Case {
    QString saved;
    QString stored;
  };
  // The rows build on each other: "None" has to remove the "Red" of the row before, and the empty
  // text the "Purple". On an unlabelled photo neither removal would prove anything.
  const Case cases[] = {{"Red", "Red"}, {"None", ""}, {"Purple", "Purple"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.toStdString());
    EXPECT_TRUE(mController->saveLabel(QList<ZRExploreKey>{a}, c.saved));
    ZRExploreMetadataProperties* p = stored("a.jpg");
    EXPECT_EQ(c.stored, p->label());
    p->Release();
  }
  // With no photos there is nothing to save, and the caller learns it from the false.
  EXPECT_FALSE(mController->saveLabel(QList<ZRExploreKey>{}, QStringLiteral("Red")));
}

TEST_F(browse_edits_photos, LikeMenuAndUnknownSenders) {
  open({"a.jpg"});
  select({"a.jpg"});
  auto* like = new QAction(QStringLiteral("Like"), mController.get());
  like->setData(kBrowserItemUserFlagLiked);
  // Has the text of the like entry but no data, so the slot has to take it for no flag at all.
  auto* stray = new QAction(QStringLiteral("Like"), mController.get());
  QObject::connect(like, SIGNAL(triggered()), mController.get(), SLOT(onMenuUserFlagChanged()));
  QObject::connect(stray, SIGNAL(triggered()), mController.get(), SLOT(onMenuUserFlagChanged()));
  like->trigger();
  ZRExploreMetadataProperties* p = stored("a.jpg");
  // The entry carried the widget's 2; the catalogue holds its own number for liked, 4.
  EXPECT_EQ(4, p->userFlag());
  p->Release();
  const int before = BRPlugin::sharedInstance()->undoStack()->count();
  const int index = BRPlugin::sharedInstance()->undoStack()->index();
  stray->trigger();
  // Count and position are both unchanged, so the unknown entry did not even leave an empty step
  // that the user would have to undo.
  EXPECT_EQ(before, BRPlugin::sharedInstance()->undoStack()->count());
  EXPECT_EQ(index, BRPlugin::sharedInstance()->undoStack()->index());
  p = stored("a.jpg");
  EXPECT_EQ(4, p->userFlag());
  p->Release();
}

TEST_F(browse_edits_photos, AddedKeywordsJoinEachPhotosOwnAndUndoRestoresThem) {
  open({"a.jpg", "b.jpg"});
  // The two photos start with different lists, so that a command which wrote one common list to
  // both would be caught here and again on undo.
  store("a.jpg", [](ZRExploreMetadataProperties& p) { p.setKeywords({"a", "b"}, true); });
  store("b.jpg", [](ZRExploreMetadataProperties& p) { p.setKeywords({"b"}, true); });
  // Two photos: the loop runs on the command's thread behind the progress window.
  auto* command = new BRUndoCmdEditMetaData(mController->searchServices(), mController.get(), {keyOf("a.jpg"), keyOf("b.jpg")},
                                            BREditMetaDataMsg(kBREditAddKeywords, QStringLiteral("c")));
  // Has to succeed before the command is pushed. Pushing runs the edit at once, which is why
  // result() can be read right after it.
  ASSERT_TRUE(command->preflight());
  BRPlugin::sharedInstance()->pushUndoAction(command);
  EXPECT_EQ(0, command->result());
  EXPECT_EQ((QStringList{"a", "b", "c"}), keywordsOf("a.jpg"));
  // The word is added to the photo's own list: b.jpg gets "c" but not the "a" of the other photo.
  EXPECT_EQ((QStringList{"b", "c"}), keywordsOf("b.jpg"));
  BRPlugin::sharedInstance()->undoStack()->undo();
  // Undo restores the list saved for this photo and does not just strike out "c", which would go
  // wrong for a photo that had "c" before the edit.
  EXPECT_EQ((QStringList{"a", "b"}), keywordsOf("a.jpg"));
  EXPECT_EQ((QStringList{"b"}), keywordsOf("b.jpg"));
  BRPlugin::sharedInstance()->undoStack()->redo();
  EXPECT_EQ((QStringList{"b", "c"}), keywordsOf("b.jpg"));
}

TEST_F(browse_edits_photos, AutoAdvanceMovesOnAfterTheEditAndBackOnUndo) {
  open({"a.jpg", "b.jpg", "c.jpg"});
  KLSettings::sharedInstance()->setBrowseDoAutoAdvance(true);
  select({"a.jpg"});
  // Outside an auto-advance scope the selection stays.
  mController->saveRating(QList<ZRExploreKey>{keyOf("a.jpg")}, 2);
  // Auto-advance is switched on in the settings, yet the selection stays on a.jpg, since the
  // setting works together with the scope opened below.
  EXPECT_EQ(keyOf("a.jpg"), grid()->mostSelectedKey());
  // The scope must be open while saveRating() makes its command. Inside it the edit moves the
  // selection from a.jpg to the next photo, b.jpg.
  mController->itemEditor()->beginAutoAdvanceScope();
  mController->saveRating(QList<ZRExploreKey>{keyOf("a.jpg")}, 3);
  mController->itemEditor()->endAutoAdvanceScope();
  EXPECT_EQ(keyOf("b.jpg"), grid()->mostSelectedKey());
  // The command keeps its actions after auto-advance is switched off.
  KLSettings::sharedInstance()->setBrowseDoAutoAdvance(false);
  BRPlugin::sharedInstance()->undoStack()->undo();
  // Undo returns to the photo that was edited as well as to its former rating, 2, so the user sees
  // what has changed back.
  EXPECT_EQ(keyOf("a.jpg"), grid()->mostSelectedKey());
  EXPECT_EQ(2, ratingOf("a.jpg"));
}

TEST_F(browse_edits_photos, PhotoFlaggedOutOfALikedFilterLeavesTheGrid) {
  open({"a.jpg", "b.jpg"});
  ZRExploreSearchParams liked;
  liked.setUserFlags({4});
  ZRExploreSearchNode* node = new ZRExploreSearchNode(liked);
  // Sets the criteria without querying the catalogue again, so the unflagged photos are still in
  // the grid. The ASSERT below makes sure of that, as the test would otherwise have nothing to
  // remove.
  mController->modelAdaptor()->setSearchNode(node);
  node->Release();
  ASSERT_TRUE(grid()->gridKeysContains(keyOf("a.jpg")));
  EXPECT_TRUE(mController->saveUserFlag(QList<ZRExploreKey>{keyOf("a.jpg")}, kBrowserItemUserFlagLiked));
  EXPECT_TRUE(grid()->gridKeysContains(keyOf("a.jpg")));
  EXPECT_TRUE(mController->saveUserFlag(QList<ZRExploreKey>{keyOf("a.jpg")}, kBrowserItemUserFlagDisliked));
  // The new flag fails the liked criteria, so the photo leaves. The other photo stays although it
  // is not flagged either, because just the edited photo's change is tested.
  EXPECT_FALSE(grid()->gridKeysContains(keyOf("a.jpg")));
  EXPECT_TRUE(grid()->gridKeysContains(keyOf("b.jpg")));
}

// A rotate command standing in for the editing module's: it answers the result it is told.
class FakeRotate : public PCRotateCommand {
 public:
  // Takes both results in advance: the first is what initialize() answers, the second what
  // result() reports. Runs are written to a list owned by the test, since the command itself may
  // be discarded before the test looks.
  FakeRotate(int32_t initResult, int32_t runResult, QList<ZRCoreRotateDirection>* runs,
             std::shared_ptr<PCRotateViews>* views = nullptr)
      : mInit(initResult), mRun(runResult), mRuns(runs), mViews(views) {}
  int32_t initialize(const std::shared_ptr<PCRotateViews>& views, const QList<ZRExploreKey>&,
                     ZRCoreRotateDirection direction) override {
    if (mViews) *mViews = views;
    mDirection = direction;
    return mInit;
  }
  int32_t result() const override { return mRun; }
  // Notes the direction and turns nothing. A run that result() calls failed is noted too, which
  // lets the test tell "ran and failed" from "did not run".
  void redo() override { mRuns->append(mDirection); }
  void undo() override {}

 private:
  int32_t mInit;
  int32_t mRun;
  QList<ZRCoreRotateDirection>* mRuns;
  std::shared_ptr<PCRotateViews>* mViews;
  ZRCoreRotateDirection mDirection = kZRCoreRotateNone;
};

TEST_F(browse_edits_photos, RotationPushesTheCommandAndAFailedFirstRunClearsTheBrowseHistory) {
  open({"a.jpg"});
  const QList<ZRExploreKey> keys{keyOf("a.jpg")};
  HBXUndoStack* stack = BRPlugin::sharedInstance()->undoStack();
  // Without the editing module's command nothing is pushed and nothing pretends to turn.
  mController->saveRating(keys, 1);
  // rotate() returns 0 though no command could be made. The top of the history is still the rating
  // edit, which shows that nothing was pushed.
  EXPECT_EQ(0, mController->rotate(keys, kZRCoreRotateCW));
  EXPECT_TRUE(stack->canUndo());
  EXPECT_EQ(QStringLiteral("Edit Metadata"), stack->undoText());

  struct Case {
    int32_t init;
    int32_t run;
    ZRCoreRotateDirection direction;
    bool ran;
    bool historyKept;
  };
  // A refusal and a failure have different effects. A command refused by initialize() has changed
  // nothing, so it is dropped and the history stays; one that fails on its first run takes the
  // earlier edits out of the history with it.
  const Case cases[] = {
      {0, 0, kZRCoreRotateCW, true, true},
      {0, 0, kZRCoreRotateCCW, true, true},
      {1005, 0, kZRCoreRotateCW, false, true},   // refused at initialisation: discarded
      {0, 1026, kZRCoreRotateCW, true, false},   // failed first run: the history goes
      {0, 0, static_cast<ZRCoreRotateDirection>(7), false, true},  // no such direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.init << " " << c.run << " " << c.direction);
    // Each row starts with a history of exactly one rating edit. Without it canUndo() would be
    // false after a refused command, and the row could not show that the history was kept.
    stack->clear();
    mController->saveRating(keys, 2);
    QList<ZRCoreRotateDirection> runs;
    // The lambda refers to variables of this loop round, and the next round replaces it before
    // calling rotate() again.
    PCRotateCommand::setMaker([&] { return new FakeRotate(c.init, c.run, &runs); });
    // The answer is 0 in all five rows, refused and failed ones included, so the outcome has to be
    // read from the runs and the history.
    EXPECT_EQ(0, mController->rotate(keys, c.direction));
    EXPECT_EQ(c.ran ? QList<ZRCoreRotateDirection>{c.direction} : QList<ZRCoreRotateDirection>{}, runs);
    EXPECT_EQ(c.historyKept, stack->canUndo());
  }

  // The command is handed the views that follow the turn: this controller's own.
  std::shared_ptr<PCRotateViews> views;
  QList<ZRCoreRotateDirection> runs;
  PCRotateCommand::setMaker([&] { return new FakeRotate(0, 0, &runs, &views); });
  EXPECT_EQ(0, mController->rotate(keys, kZRCoreRotateCW));
  ASSERT_NE(nullptr, views);
  EXPECT_EQ(mController->detailViewKeys(), views->detailViewKeys());
  // The views object hands out a new serial for the photo, and the controller's model must report
  // the same number afterwards. A separate counter would not match.
  const int32_t serial = views->makeSerial(keys[0]);
  EXPECT_GT(serial, 0);
  EXPECT_EQ(serial, mController->modelAdaptor()->serial(keys[0])) << "the serial of the controller's model";
}


// ---- Selection commands ---------------------------------------------------------------------------------

TEST(browse_edits, OrderForEditingStartsAtTheMostSelectedAndWraps) {
  const ZRExploreKey a("/t/A"), b("/t/B"), c("/t/C"), d("/t/D");
  struct Case {
    ZRExploreKey most;
    QList<ZRExploreKey> sorted;
    QList<ZRExploreKey> ordered;
  };
  // The list is cut before the most selected photo and the front part is put at the end: with C in
  // A B C D it gives C D, then A B. If the most selected photo is not in the list there is no
  // place to cut, and the result is empty.
  const Case cases[] = {
      {c, {a, b, c, d}, {c, d, a, b}},
      {a, {a, b, c, d}, {a, b, c, d}},
      {d, {a, b, c, d}, {d, a, b, c}},
      {ZRExploreKey("/t/E"), {a, b}, {}},  // the most selected is not in the selection
      {a, {}, {}},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.most.show().toStdString());
    EXPECT_EQ(x.ordered, BRPreview::orderForEdit(x.most, x.sorted));
  }
}

TEST(browse_edits, DeletePasteAndNewFolderTargetsByView) {
  // Views that show photos have something to delete. In an album the photo is taken out of the
  // album, and in folders, searches and smart albums it goes to the trash. The overviews and "no
  // view" delete nothing.
  const std::pair<BRViewStrategyType, BRPreview::DeleteAction> deletes[] = {
      {kBRViewStrategyAlbum, BRPreview::kDeleteFromAlbum},
      {kBRViewStrategyFolder, BRPreview::kDeleteToTrash},
      {kBRViewStrategySearch, BRPreview::kDeleteToTrash},
      {kBRViewStrategySmartAlbum, BRPreview::kDeleteToTrash},
      {kBRViewStrategyFavoritesOverview, BRPreview::kDeleteNothing},
      {kBRViewStrategyAlbumsOverview, BRPreview::kDeleteNothing},
      {kBRViewStrategyDrivesOverview, BRPreview::kDeleteNothing},
      {kBRViewStrategyCloudSourcesOverview, BRPreview::kDeleteNothing},
      {kBRViewStrategyNone, BRPreview::kDeleteNothing},
  };
  for (const auto& [type, action] : deletes) EXPECT_EQ(action, BRPreview::deleteActionForView(type)) << type;

  const ZRQtPath shown("/p/Trip", true);
  const ZRQtPath sub("/p/Trip/Day1", true);
  const ZRQtPath photo("/p/Trip/a.jpg", false);
  struct Case {
    QList<ZRQtPath> selected;
    ZRQtPath target;
  };
  // A single selected folder is the target. A photo, a mixed selection or no selection falls back
  // to the folder being shown.
  const Case pastes[] = {{{sub}, sub}, {{photo}, shown}, {{sub, photo}, shown}, {{}, shown}};
  for (const Case& c : pastes) EXPECT_EQ(c.target.text(), BRPreview::pasteTarget(c.selected, shown).text());
  // The same rule holds for a new folder: with two folders selected neither is preferred, and it
  // is made in the shown folder.
  const Case folders[] = {{{sub}, sub}, {{sub, ZRQtPath("/p/Trip/Day2", true)}, shown}, {{}, shown}};
  for (const Case& c : folders) EXPECT_EQ(c.target.text(), BRPreview::newFolderParent(c.selected, shown).text());
}

TEST(browse_edits, RotationDirectionComesFromEntryData) {
  apptest::App();
  QObject owner;
  auto* ccw = new QAction(QStringLiteral("Rotate CW"), &owner);  // the text says otherwise
  ccw->setData(kZRCoreRotateCCW);
  auto* cw = new QAction(QStringLiteral("Rotate CCW"), &owner);
  cw->setData(kZRCoreRotateCW);
  // No data at all gives clockwise although the text says otherwise, the same default as for a
  // missing sender.
  auto* plain = new QAction(QStringLiteral("Rotate CCW"), &owner);
  EXPECT_EQ(kZRCoreRotateCCW, BRPreview::rotateDirectionForSender(ccw));
  EXPECT_EQ(kZRCoreRotateCW, BRPreview::rotateDirectionForSender(cw));
  EXPECT_EQ(kZRCoreRotateCW, BRPreview::rotateDirectionForSender(plain));
  EXPECT_EQ(kZRCoreRotateCW, BRPreview::rotateDirectionForSender(nullptr));
}

TEST_F(browse_edits_photos, SelectionGoesToEditingMostSelectedLastAndOnlyAvailablePhotos) {
  open({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg"});
  // E went away behind the catalogue's back: it is not handed on.
  ZRExplorePhoto* gone = nullptr;
  ASSERT_EQ(0, service()->readPhotoCopy(keyOf("E.jpg"), gone));
  // Changes the state in the catalogue alone. The file stays on disk and the photo stays
  // selectable, so it has to be left out when the paths are gathered.
  gone->setState(ZRExplorePhoto::kStateUnavailable);
  QString error;
  ASSERT_EQ(0, service()->update(gone, 0, nullptr, error));
  gone->Release();
  grid()->clearAndSetBrowserSelection({keyOf("A.jpg"), keyOf("B.jpg"), keyOf("C.jpg"), keyOf("D.jpg"), keyOf("E.jpg")});
  // Made the most selected after the five were selected together, since
  // clearAndSetBrowserSelection() sets the selection anew.
  grid()->setBrowserItemSelectedByKey(keyOf("C.jpg"), kZRSelectionStateMostSelected);
  ASSERT_EQ(keyOf("C.jpg"), grid()->mostSelectedKey());
  QStringList names;
  for (const ZRQtPath& path : mPreview->selectionPathsSortedForEdit()) names << path.filename();
  // From C the order for editing runs C, D, A, B without the unavailable E. The paths come in the
  // reverse of that, so the most selected photo is the last one.
  EXPECT_EQ((QStringList{"B.jpg", "A.jpg", "D.jpg", "C.jpg"}), names);
}

// ---- Views: sort, slider, count, refresh rules ----------------------------------------------------------

TEST(browse_views, ItemCountTexts) {
  struct Case {
    BRItemCounts counts;
    const char* text;
  };
  // The lambda fills the two selection counts alike and leaves the rest at its defaults; the
  // detail and compare cases below set their further fields by hand.
  auto counts = [](ViewMode view, int32_t total, int32_t selected) {
    BRItemCounts c;
    c.view = view;
    c.total = total;
    c.selected = selected;
    c.selectionCount = selected;
    return c;
  };
  BRItemCounts detailSecondOfFive = counts(1, 20, 5);
  detailSecondOfFive.hasShown = true;
  // The index counts from 0, so 1 is shown as "2 of 5".
  detailSecondOfFive.shownIndex = 1;
  BRItemCounts detailNotInSelection = detailSecondOfFive;
  // The shown photo is not part of the selection and has no position in it; the text then uses the
  // number selected, "5 of 5".
  detailNotInSelection.shownIndex = -1;
  BRItemCounts detailOne = counts(1, 12, 1);
  detailOne.currentPosition = 7;
  detailOne.setAside = 0;
  BRItemCounts compareWithFolder = counts(3, 12, 1);
  compareWithFolder.currentPosition = 7;
  // Photos set aside are taken off the position and the total alike: 7 - 2 = 5 and 12 - 2 = 10
  // give "5 of 10". With 0 set aside the detail case stays at "7 of 12".
  compareWithFolder.setAside = 2;
  const Case cases[] = {
      {counts(0, 12, 3), "3 Selected - 12 Total"},
      {counts(0, 12, 0), "12 Items"},
      {counts(0, 1, 0), "1 Item"},
      {counts(0, 0, 0), "0 Items"},
      {detailSecondOfFive, "2 of 5 Selected - 20 Total"},
      {detailNotInSelection, "5 of 5 Selected - 20 Total"},
      {detailOne, "7 of 12"},
      {compareWithFolder, "5 of 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QString::fromLatin1(c.text), BRItemCountStatus::numberOfItemsText(c.counts));
  }
}

using browse_views_grid = browse_edits_photos;

TEST_F(browse_views_grid, CountTextFollowsTheGridSelection) {
  // The opened folder's result and each selection change update the count themselves.
  open({"a.jpg", "b.jpg", "c.jpg"});
  EXPECT_EQ(QStringLiteral("3 Items"), mController->itemCount()->currentNumberOfItemsText());
  select({"a.jpg", "c.jpg"});
  EXPECT_EQ(QStringLiteral("2 Selected - 3 Total"), mController->itemCount()->currentNumberOfItemsText());
  // The options bar is a second place that shows the text, and it has to change together with the
  // status text.
  EXPECT_EQ(QStringLiteral("2 Selected - 3 Total"), mController->itemCount()->browseOptionsBar()->numberOfItemsText());
}

TEST_F(browse_views_grid, GridSliderRunsInvertedFrom3To12AndStoresTheColumns) {
  open({"a.jpg"});
  QSlider slider;
  mController->zoom()->setZoomSlider(&slider);
  // A stored value may lie outside the slider's range. It is limited to 12 when the slider is set
  // up, not taken over as it is.
  KLSettings::sharedInstance()->setLastBrowseGridSetting(40);  // out of range in the store
  mController->initZoomSliderWidget();
  EXPECT_EQ(3, slider.minimum());
  EXPECT_EQ(12, slider.maximum());
  EXPECT_TRUE(slider.invertedAppearance());
  EXPECT_EQ(12, slider.value());
  struct Case {
    int value;
    int stored;
  };
  // The value is limited before it is stored and handed to the grid: 20 becomes 12 and 1 becomes
  // 3. Setting and grid must agree, so both are compared.
  for (const Case& c : {Case{5, 5}, Case{20, 12}, Case{1, 3}}) {
    SCOPED_TRACE(c.value);
    mController->setZoomSliderValue(c.value);
    EXPECT_EQ(c.stored, KLSettings::sharedInstance()->lastBrowseGridSetting());
    EXPECT_EQ(c.stored, grid()->requestedColumns());
  }
  // Bigger thumbnails are fewer columns.
  mController->setZoomSliderValue(7);
  // The two thumbnail buttons work by moving the slider, so the slider has to be connected to the
  // controller for their step to arrive. The cases above called the controller directly and did
  // not need this.
  QObject::connect(&slider, &QSlider::valueChanged, mController.get(), &BRController::onZoomSliderValueChanged);
  mController->onBiggerGridViewThumbnails();
  EXPECT_EQ(6, KLSettings::sharedInstance()->lastBrowseGridSetting());
  // Smaller thumbnails mean more columns: from 7 the first button went down to 6, and two steps
  // back lead to 8.
  mController->onSmallerGridViewThumbnails();
  mController->onSmallerGridViewThumbnails();
  EXPECT_EQ(8, KLSettings::sharedInstance()->lastBrowseGridSetting());
}

TEST_F(browse_views_grid, DetailSliderMinimumIsFitAndStoresZero) {
  open({"a.jpg"});
  QSlider slider;
  mController->zoom()->setZoomSlider(&slider);
  // Stands in for the magnification at which the photo fits the window, so that the expected
  // minimum does not depend on a window size.
  mController->zoom()->setFitMagnificationProvider([] { return 37; });
  select({"a.jpg"});
  ASSERT_EQ(0, mController->openDetailView(false));
  QList<float> zooms;
  // The signal is sent for several views; just the requests for the detail view, number 1, are
  // gathered.
  QObject::connect(mController.get(), &BRController::zoomRequested,
                   [&](int view, float mag) { if (view == 1) zooms << mag; });
  mController->initZoomSliderWidget();
  EXPECT_EQ(37, slider.minimum());
  EXPECT_EQ(BRZoomControl::limitedMagnification() ? 200 : 400, slider.maximum());
  mController->setZoomSliderValue(150);
  // The slider and the setting count in percent, while the zoom request carries a factor, so 150
  // is requested as 1.5.
  EXPECT_EQ(150.0f, KLSettings::sharedInstance()->lastPreviewZoomSetting());
  mController->setZoomSliderValue(37);
  // The lowest position means "fit" and is stored as 0, not as 37. A stored 37 would be a fixed
  // size that no longer fits once the window changes.
  EXPECT_EQ(0.0f, KLSettings::sharedInstance()->lastPreviewZoomSetting());
  // The first 0 comes from setting up the slider, which already asks the view to fit; the other
  // two belong to the two values set above.
  EXPECT_EQ((QList<float>{0.0f, 1.5f, 0.0f}), zooms);
}

TEST_F(browse_views_grid, SortCommandsToggleAndOnlyStoredTypesAreTaken) {
  open({"IMG_10.jpg", "IMG_2.jpg", "img_1.jpg"});
  KLSettings* settings = KLSettings::sharedInstance();
  // Sorting by name puts the digit runs in the order of their values.
  EXPECT_EQ((QList<ZRExploreKey>{keyOf("img_1.jpg"), keyOf("IMG_2.jpg"), keyOf("IMG_10.jpg")}), grid()->sortedKeys());
  struct Case {
    ZRExploreSortParams::SortType command;
    int32_t type;
    bool ascending;
  };
  // The direction commands leave the sort type alone: file name is type 4 and stays 4. Asking for
  // descending twice keeps it descending, so the command sets the direction and does not flip it.
  const Case cases[] = {
      {ZRExploreSortParams::kSortDescendingCommand, 4, false},
      {ZRExploreSortParams::kSortDescendingCommand, 4, false},
      {ZRExploreSortParams::kSortAscendingCommand, 4, true},
      {ZRExploreSortParams::kSortFileSize, 5, true},
      {1, 5, true},   // not a sort type
      {10, 5, true},  // not a sort type
      {-3, 5, true},
      {ZRExploreSortParams::kSortFileName, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    mController->setSortType(c.command);
    EXPECT_EQ(c.type, mController->sortParams().sortType());
    EXPECT_EQ(c.ascending, mController->sortParams().ascending());
    // Type and direction are written to the settings with each accepted command, and a refused
    // number such as 1, 10 or -3 leaves the file size sort of the row before in both places.
    EXPECT_EQ(c.type, settings->browseSortType());
    EXPECT_EQ(c.ascending, settings->browseSortAscending());
  }
  mController->setSortType(ZRExploreSortParams::kSortDescendingCommand);
  EXPECT_EQ((QList<ZRExploreKey>{keyOf("IMG_10.jpg"), keyOf("IMG_2.jpg"), keyOf("img_1.jpg")}), grid()->sortedKeys());
}

TEST_F(browse_views_grid, EditsAskForResortAndRefreshByTheSortAndCriteria) {
  open({"a.jpg"});
  ZRExploreSearchParams criteria;
  // Rating and label are part of these criteria and the like flag is not; the expected answers on
  // reinitialising follow from that.
  criteria.setRating(3);
  criteria.setLabels({QStringLiteral("Red")});
  ZRExploreSearchNode* node = new ZRExploreSearchNode(criteria);
  mController->modelAdaptor()->setSearchNode(node);
  node->Release();
  struct Case {
    ZRExploreSortParams::SortType sort;
    BREditMetaDataType edit;
    bool resort;
    bool reinit;
  };
  // The two answers are independent. A resort is due when the edited field is the one sorted by,
  // and a reinit when the criteria ask about it. A rating edit under a file name sort thus needs
  // no resort but may still change which photos match.
  const Case cases[] = {
      {ZRExploreSortParams::kSortRating, kBREditRating, true, true},
      {ZRExploreSortParams::kSortFileName, kBREditRating, false, true},
      {ZRExploreSortParams::kSortColorLabel, kBREditLabel, true, true},
      {ZRExploreSortParams::kSortRating, kBREditLabel, false, true},
      {ZRExploreSortParams::kSortRating, kBREditUserFlag, false, false},  // no like criteria
      {ZRExploreSortParams::kSortRating, kBREditHeadline, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sort << " " << c.edit);
    mController->setSortType(c.sort);
    EXPECT_EQ(c.resort, mController->requiresResort(c.edit));
    EXPECT_EQ(c.reinit, mController->requiresReinit(c.edit));
  }
  // With a null node passed in there are no criteria to miss, so the same rating edit asks for no
  // reinit.
  EXPECT_FALSE(mController->requiresReinit(kBREditRating, nullptr));
}

// ---- Metadata texts of the selection ----------------------------------------------------------------

TEST_F(browse_views_grid, MetadataTextsOfTheSelection) {
  open({"a.jpg"});
  struct Case {
    const char* name;
    std::function<void(ZRExploreMetadataProperties&)> set;
    std::function<QString(const BRController&)> read;
    QString text;
  };
  // The rows show how the texts are put together. A size of -1 by -1 marks mixed sizes, a
  // resolution of 300.6 is cut to 300, and one of -1 leaves out the "@" part. "1/250" gains "
  // sec", while "30 s" already has a unit and stays. "ISO 400" loses its prefix, but the
  // lower-case form is merely trimmed. The lens make is put in front unless the model already
  // names it.
  const Case cases[] = {
      {"mixed sizes", [](auto& p) { p.setDimensions(-1, -1); }, [](auto& c) { return c.dimensions(); }, "<Mixed>"},
      {"size and resolution", [](auto& p) { p.setDimensions(6000, 4000); p.setResolution(300.6f, 300.6f); },
       [](auto& c) { return c.dimensions(); }, "6000x4000 @ 300 ppi"},
      {"size, resolution unknown", [](auto& p) { p.setDimensions(6000, 4000); p.setResolution(-1, -1); },
       [](auto& c) { return c.dimensions(); }, "6000x4000"},
      {"mixed dates", [](auto& p) { p.setCaptureDate(ZRExploreMetadataProperties::mixedDate()); },
       [](auto& c) { return c.captureDate(); }, "<Mixed>"},
      {"shutter and aperture", [](auto& p) { p.setShutterSpeed("1/250"); p.setApertureString("f/8"); },
       [](auto& c) { return c.exposure(); }, "1/250 sec @ f/8"},
      {"seconds keep their unit", [](auto& p) { p.setShutterSpeed("30 s"); }, [](auto& c) { return c.exposure(); },
       "30 s"},
      {"aperture alone", [](auto& p) { p.setApertureString("f/2.8"); }, [](auto& c) { return c.exposure(); },
       "f/2.8"},
      {"ISO", [](auto& p) { p.setISO("ISO 400"); }, [](auto& c) { return c.iso(); }, "400"},
      {"iso in lower case", [](auto& p) { p.setISO(" iso 400 "); }, [](auto& c) { return c.iso(); }, "iso 400"},
      {"lens make added", [](auto& p) { p.setLensMake("Acme"); p.setLensModel("50mm"); },
       [](auto& c) { return c.lens(); }, "Acme 50mm"},
      {"lens make not repeated", [](auto& p) { p.setLensMake("Acme"); p.setLensModel("Acme 50mm"); },
       [](auto& c) { return c.lens(); }, "Acme 50mm"},
      {"creators", [](auto& p) { p.setArtists({"Ann", "Bob"}, true); }, [](auto& c) { return c.creator(); },
       "Ann, Bob"},
      {"markup stays text", [](auto& p) { p.setHeadline("<b>x</b>", true); }, [](auto& c) { return c.headline(); },
       "<b>x</b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* properties = new ZRExploreMetadataProperties();
    c.set(*properties);
    mController->setSelectedMetaDataProperties(properties);
    // Released before the text is read, so the controller must hold a reference of its own to the
    // properties.
    properties->Release();
    EXPECT_EQ(c.text, c.read(*mController));
  }
  // Null takes the selection's properties away. The texts then come back empty, and the rows of
  // the last case must not linger.
  mController->setSelectedMetaDataProperties(nullptr);
  EXPECT_TRUE(mController->dimensions().isEmpty());
  EXPECT_TRUE(mController->exposure().isEmpty());
}

TEST_F(browse_views_grid, SelectionMetadataMergesAndMarksDifferences) {
  open({"a.jpg", "b.jpg"});
  store("a.jpg", [](ZRExploreMetadataProperties& p) {
    p.setHeadline("Dawn", true);
    p.setCopyright("Ann", true);
    p.setTitle("One", true);
  });
  store("b.jpg", [](ZRExploreMetadataProperties& p) {
    p.setHeadline("Dusk", true);
    p.setCopyright("Ann", true);
    p.setTitle("Two", true);
  });
  // The pane redraws on this signal. One update of two photos sends it once, after the merge and
  // not per photo.
  QSignalSpy refreshed(mController.get(), &BRController::updateMetaDataPane);
  mController->updateMetadataEditPane({keyOf("a.jpg"), keyOf("b.jpg")});
  EXPECT_EQ(1, refreshed.count());
  EXPECT_EQ(QStringLiteral("<Mixed>"), mController->headline());
  EXPECT_EQ(QStringLiteral("Ann"), mController->copyright());
  EXPECT_EQ(QStringLiteral("<Mixed>"), mController->title());  // every field is compared
  // The file name goes through the same comparison as the metadata, so two photos show the marker
  // and one photo shows its name.
  EXPECT_EQ(QStringLiteral("<Mixed>"), mController->fileName());
  mController->updateMetadataEditPane({keyOf("b.jpg")});
  EXPECT_EQ(QStringLiteral("Dusk"), mController->headline());
  EXPECT_EQ(QStringLiteral("b.jpg"), mController->fileName());
  // Only a folder: nothing is shown but its name.
  ZRExploreKey folderKey;
  ASSERT_EQ(0, service()->keyFromPath(ZRQtPath(folder(), true), folderKey));
  mController->updateMetadataEditPane({folderKey});
  // A folder contributes no metadata, and what the photo before it had shown must be gone, or an
  // edit in the pane would seem to belong to the folder.
  EXPECT_FALSE(mController->hasSelectedMetaDataProperties());
  EXPECT_TRUE(mController->headline().isEmpty());
  EXPECT_EQ(QStringLiteral("Trip"), mController->fileName());
}

TEST_F(browse_views_grid, EditFromThePaneAsksOnceForSeveralPhotos) {
  open({"a.jpg", "b.jpg", "c.jpg"});
  select({"a.jpg", "b.jpg", "c.jpg"});
  QList<QString> asked;
  int tick = 0;
  // Answers the question in place of a user. The lambda refers to local variables, so it has to be
  // removed before the test returns, as the last line does.
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked << request.text;
    // The Cancel button is found by its text, so the test does not depend on the order of the
    // buttons.
    int cancel = -1;
    for (int i = 0; i < request.buttons.size(); ++i)
      if (request.buttons[i].contains(QStringLiteral("Cancel"))) cancel = i;
    // The answer is one number: the button's index plus the value for a ticked check box. While
    // tick is 0 the box counts as not ticked.
    return cancel + tick;
  });
  mController->editMetaDataProperty(kBREditHeadline, QStringLiteral("Dawn"));
  ZRExploreMetadataProperties* p = stored("a.jpg");
  EXPECT_TRUE(p->headline().isEmpty());
  p->Release();
  EXPECT_EQ(1, asked.size());
  // Ticking "don't show again" and pressing Cancel: nothing written, never asked again.
  tick = MavrelMessageBox::kAnswerCheckBox;
  mController->editMetaDataProperty(kBREditHeadline, QStringLiteral("Dawn"));
  // The tick is kept even though the edit was cancelled: the choice not to be asked again is
  // separate from the answer to this one question.
  EXPECT_FALSE(KLSettings::sharedInstance()->browseShowEditMultipleMetaDataWarning());
  // No question comes this time, so asked stays at 2, and the edit goes through. "Noon" in all
  // three photos also shows that neither cancelled "Dawn" was written later.
  mController->editMetaDataProperty(kBREditHeadline, QStringLiteral("Noon"));
  EXPECT_EQ(2, asked.size());
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    p = stored(QString::fromLatin1(name));
    EXPECT_EQ(QStringLiteral("Noon"), p->headline()) << name;
    p->Release();
  }
  ZRAlertAnswerer::setAnswerer(nullptr);
}

}  // namespace

#include "BRRecentPane.h"

#include <QListWidget>

namespace {

// ---- Recent folders ------------------------------------------------------------------------------------

class browse_views_recent : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mPane = std::make_unique<BRRecentPane>(BRServices(apptest::context()));
    mPane->createHeader();
    // The pane reaches the stored paths through these three functions, so the test can put a plain
    // list behind them. They capture the fixture, and mPane is declared after mStored and so is
    // destroyed before it.
    BRRecentPane::Store store;
    store.paths = [this] { return mStored; };
    // New paths go to the front: the list runs from newest to oldest, and the pane relies on that
    // order to pick the newest.
    store.add = [this](const ZRQtPath& path) { mStored.prepend(path); };
    store.clear = [this] { mStored.clear(); };
    mPane->setStore(store);
  }
  ZRQtPath folder(const QString& name, bool create = true) {
    const QString path = mRoot.path() + QLatin1Char('/') + name;
    // mkpath() also makes missing parents, which names such as "Trip/Day1" need. Without create
    // the path is returned but leads nowhere.
    if (create) QDir().mkpath(path);
    return ZRQtPath(path, true);
  }
  QStringList shown() const {
    QStringList labels;
    for (int i = 0; i < mPane->recentList()->count(); ++i) labels << mPane->recentList()->item(i)->text();
    return labels;
  }

  QTemporaryDir mRoot;
  QList<ZRQtPath> mStored;
  std::unique_ptr<BRRecentPane> mPane;
};

TEST_F(browse_views_recent, ShowsTheTenNewestThatExist) {
  struct Case {
    int stored;
    int missing;  // the newest ones
    QStringList shown;
  };
  auto names = [](int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i) list << QStringLiteral("F%1").arg(i);
    return list;
  };
  // Missing folders are skipped before the limit of ten is applied. With 13 stored and the first 3
  // missing, F4 to F13 are shown; cutting to ten first would leave just F4 to F10.
  const Case cases[] = {{12, 0, names(1, 10)}, {13, 3, names(4, 13)}, {4, 1, names(2, 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " stored, " << c.missing << " missing");
    mStored.clear();
    // A parent folder per row keeps the rows apart: F1 is created for the row of 12 and would
    // exist in the row of 13, where it has to be missing.
    const QString set = QStringLiteral("set%1/").arg(c.stored);
    for (int i = 1; i <= c.stored; ++i) mStored << folder(set + QStringLiteral("F%1").arg(i), i > c.missing);
    mPane->loadRecentItems();
    EXPECT_EQ(c.shown, shown());
    EXPECT_TRUE(mPane->hasRecentItems());
    EXPECT_TRUE(mPane->clearRecentButton()->isEnabled());
    // The first c.missing entries do not exist, so the entry at that index is the newest one
    // present and belongs to the first row. This also shows that a row leads back to its full
    // path, not just to its label.
    EXPECT_EQ(mStored[c.missing].text(), mPane->getPathForRecentItem(mPane->recentList()->item(0)).text());
  }
}

TEST_F(browse_views_recent, EmptyOrAllMissingShowsThePlaceholder) {
  for (bool storedMissing : {false, true}) {
    SCOPED_TRACE(storedMissing);
    mStored.clear();
    if (storedMissing) mStored << folder(QStringLiteral("gone"), false);
    mPane->loadRecentItems();
    // The empty list still has one row, the placeholder. Its count is therefore no test for
    // emptiness, and hasRecentItems() has to be asked instead.
    ASSERT_EQ(1, mPane->recentList()->count());
    QListWidgetItem* row = mPane->recentList()->item(0);
    EXPECT_EQ(QStringLiteral("No Recent Files or Folders"), row->text());
    EXPECT_EQ(QStringLiteral("Your Recent list is empty"), row->toolTip());
    EXPECT_FALSE(row->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(mPane->hasRecentItems());
    EXPECT_FALSE(mPane->clearRecentButton()->isEnabled());
    // Opening the placeholder must lead nowhere, so it answers with an empty path.
    EXPECT_TRUE(mPane->getPathForRecentItem(row).isEmpty());
    // A missing path stays stored: it comes back when its drive does.
    EXPECT_EQ(storedMissing ? 1 : 0, mStored.size());
  }
}

TEST_F(browse_views_recent, RemovingACataloguedFolderGreysOnlyWhatLiesInsideIt) {
  // "Trip2" begins with the same letters as "Trip" but is its neighbour and not inside it. A plain
  // comparison of the path's beginning would grey it as well.
  mStored << folder("Trip/Day1") << folder("Trip2") << folder("Trip");
  mPane->loadRecentItems();
  ASSERT_EQ((QStringList{"Day1", "Trip2", "Trip"}), shown());
  mPane->onFavoriteRemoved(folder("Trip"));
  QListWidget* list = mPane->recentList();
  // The row stays in the list and loses its flags, so it can be neither selected nor opened. The
  // removed folder's own row, at index 2, is treated the same way.
  EXPECT_EQ(Qt::NoItemFlags, list->item(0)->flags());
  EXPECT_TRUE(list->item(1)->flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(Qt::NoItemFlags, list->item(2)->flags());
  // Adding the folder again gives the rows their flags back without loading the list anew.
  mPane->onFavoriteAdded(folder("Trip"));
  EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(list->item(2)->flags() & Qt::ItemIsSelectable);

  // The browsed folder is stored through store.add, which puts it in front, and the list shows it
  // at once.
  mPane->onFolderBrowsed(folder("New"));
  EXPECT_EQ(QStringLiteral("New"), shown().first());
  mPane->onClearRecentClicked();
  // Clearing empties the store as well as the rows; otherwise the folders would be back at the
  // next load.
  EXPECT_TRUE(mStored.isEmpty());
  EXPECT_FALSE(mPane->hasRecentItems());
}

}  // namespace
