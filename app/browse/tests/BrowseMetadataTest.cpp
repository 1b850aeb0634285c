// Browse metadata: the edit message's keyword splitting and its one setter per edit type,
// the merged metadata of a selection, and the edit command's writes, undo, cancel and
// failures on the real catalogue.
#include "BrowsePhotosFixture.h"

#include "BREditMetaDataMsg.h"
#include "BRMetaDataPane.h"
#include "BRUndoCmdEditMetaData.h"
#include "BRUndoCmdGetMetaData.h"

#include <ZRCore/ZRErrors.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/MavrelTextEdit.h>

#include <QDateTime>
#include <QFocusEvent>
#include <QPushButton>

#include <cerrno>

namespace {

using Props = ZRExploreMetadataProperties;

// ---- The edit message ------------------------------------------------------------------------------------

TEST(browse_metadata, KeywordsAndCreatorsSplitAtCommasAndSemicolonsOnly) {
  struct Case {
    QString text;
    QStringList parts;
  };
  const QString cafe = QString::fromUtf8("caf\xc3\xa9");           // composed é
  const QString cafeDecomposed = QString::fromUtf8("cafe\xcc\x81");  // e + combining acute
  const Case cases[] = {
      {"beach , sunset,, beach ; ,dusk", {"beach", "sunset", "dusk"}},
      {QString::fromUtf8("caf\xc3\xa9, th\xc3\xa9"), {cafe, QString::fromUtf8("th\xc3\xa9")}},
      {"C++, Java", {"C++", "Java"}},
      {"Ann, Bob", {"Ann", "Bob"}},
      {"  ", {}},
      {"", {}},
      // One keyword typed composed and decomposed is one keyword, kept composed.
      {cafe + ", " + cafeDecomposed, {cafe}},
      // Non-breaking and ideographic spaces are white space too.
      {QString::fromUtf8("\xc2\xa0ni\xc3\xb1o\xe3\x80\x80,\xc2\xa0sol"), {QString::fromUtf8("ni\xc3\xb1o"), "sol"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(c.parts, BREditMetaDataMsg::makeList(c.text));
    BREditMetaDataMsg keywords(kBREditKeywords, c.text);
    EXPECT_EQ(c.parts, keywords.metaData()->keywords());
    BREditMetaDataMsg creators(kBREditCreator, c.text);
    EXPECT_EQ(c.parts, creators.metaData()->artists());
  }
  // A list (an undo snapshot) is taken as it stands, never split again.
  EXPECT_EQ((QStringList{"a", "b, c"}), BREditMetaDataMsg::makeList(QStringList{"a", "b, c", "a"}));
}

TEST(browse_metadata, EveryEditTypeWritesItsOneFieldAndItsSnapshotReadsItBack) {
  const QDateTime date(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC);
  struct Case {
    BREditMetaDataType type;
    QVariant value;
    Props::Field field;
    bool userChanged;
    QVariant snapshot;  // what a snapshot of the written record holds
  };
  const auto text = [](BREditMetaDataType type, Props::Field field) {
    return Case{type, QStringLiteral("v%1").arg(int(type)), field, true, QStringLiteral("v%1").arg(int(type))};
  };
  const Case cases[] = {
      {kBREditAddKeywords, QStringLiteral("a, b"), Props::kKeywords, true, QStringList{"a", "b"}},
      {kBREditKeywords, QStringLiteral("a; b"), Props::kKeywords, true, QStringList{"a", "b"}},
      text(kBREditUserComment, Props::kUserComment),
      text(kBREditGPS, Props::kGPS),
      {kBREditCreator, QStringLiteral("Ann, Bob"), Props::kArtists, false, QStringList{"Ann", "Bob"}},
      text(kBREditJobTitle, Props::kJobTitle),
      text(kBREditContactAddress, Props::kContactAddress),
      text(kBREditContactCity, Props::kContactCity),
      text(kBREditContactState, Props::kContactState),
      text(kBREditContactPostalCode, Props::kContactPostalCode),
      text(kBREditContactCountry, Props::kContactCountry),
      text(kBREditContactPhone, Props::kContactPhone),
      text(kBREditContactEmail, Props::kContactEmail),
      text(kBREditContactWebsite, Props::kContactWebsite),
      text(kBREditHeadline, Props::kHeadline),
      text(kBREditDescription, Props::kDescription),
      text(kBREditSubjectCode, Props::kSubjectCode),
      text(kBREditDescriptionWriter, Props::kDescriptionWriter),
      text(kBREditIntellectualGenre, Props::kIntellectualGenre),
      text(kBREditSceneCode, Props::kSceneCode),
      text(kBREditSublocation, Props::kSublocation),
      text(kBREditLocationCity, Props::kLocationCity),
      text(kBREditLocationState, Props::kLocationState),
      {kBREditRating, 3, Props::kRating, true, 3},
      {kBREditLabel, QStringLiteral("Red"), Props::kLabel, true, QStringLiteral("Red")},
      {kBREditLabel, QString(), Props::kLabel, true, QString()},
      {kBREditUserFlag, 4, Props::kUserFlag, true, 4},
      {kBREditCaptureDate, date, Props::kCaptureDate, true, date},
      {kBREditCaptureDate2, date, Props::kCaptureDate, true, date},
      text(kBREditLocationCountry, Props::kLocationCountry),
      text(kBREditLocationCountryCode, Props::kLocationISOCountryCode),
      text(kBREditTitle, Props::kTitle),
      text(kBREditJobIdentifier, Props::kJobIdentifier),
      text(kBREditInstructions, Props::kInstructions),
      text(kBREditCreditLine, Props::kCreditLine),
      text(kBREditSource, Props::kSource),
      text(kBREditCopyright, Props::kCopyright),
      text(kBREditUsageTerms, Props::kUsageTerms),
      text(kBREditCopyrightURL, Props::kCopyrightURL),
  };
  QSet<int> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    covered.insert(c.type);
    BREditMetaDataMsg message(c.type, c.value);
    Props* record = message.metaData();
    ASSERT_NE(record, nullptr);
    {
      ZRExploreMetadataLocker lock(record);
      // Exactly the type's field, with the flag the table gives it.
      EXPECT_EQ(uint64_t{1} << c.field, record->setMarks());
      EXPECT_EQ(c.userChanged, record->isUserChanged(c.field));
    }
    const QVariant snapshot = BREditMetaDataMsg::getValueForMetaDataType(c.type, record);
    EXPECT_EQ(c.snapshot, snapshot);
    // The snapshot builds the same field again: what undo puts back.
    BREditMetaDataMsg restore(c.type, record);
    Props* again = restore.metaData();
    ZRExploreMetadataLocker lock(again);
    EXPECT_EQ(uint64_t{1} << c.field, again->setMarks());
    EXPECT_EQ(c.snapshot, BREditMetaDataMsg::getValueForMetaDataType(c.type, again));
  }
  // The two types without a field.
  for (BREditMetaDataType type : {kBREditNoField, static_cast<BREditMetaDataType>(39)}) {
    BREditMetaDataMsg message(type, QStringLiteral("x"));
    EXPECT_TRUE(message.metaData()->isEmpty());
    EXPECT_FALSE(BREditMetaDataMsg::getValueForMetaDataType(type, message.metaData()).isValid());
    covered.insert(type);
  }
  EXPECT_EQ(40, covered.size());  // 0 to 38 and one outside
}

// ---- The merged metadata of a selection ------------------------------------------------------------------

class browse_metadata_photos : public apptest::BrowsePhotos {};

TEST_F(browse_metadata_photos, MergedSelectionComparesEveryField) {
  open({"a.jpg", "b.jpg", "c.jpg"});
  store("a.jpg", [](Props& p) {
    p.setTitle("One", true);
    p.setHeadline("Dawn", true);
    p.setKeywords({"b", "a"}, true);
    p.setRating(4);
    p.setCopyright("Ann", true);
  });
  store("b.jpg", [](Props& p) {
    p.setTitle("Two", true);
    p.setHeadline("Dawn", true);
    p.setKeywords({"a", "b"}, true);
    p.setRating(4);
    p.setCopyright("Ann", true);
  });
  store("c.jpg", [](Props& p) {
    p.setTitle("One", true);
    p.setKeywords({"a", "B"}, true);
    p.setRating(2);
    p.setCopyright("Ann", true);
  });
  struct Case {
    QStringList photos;
    QString title, headline, keywords, copyright;
    bool rated;  // the merged record holds a rating
  };
  const Case cases[] = {
      {{"a.jpg", "b.jpg"}, "<Mixed>", "Dawn", "b, a", "Ann", true},  // keywords in any order agree
      {{"a.jpg", "c.jpg"}, "One", "<Mixed>", "<Mixed>", "Ann", false},  // "a, B" is another keyword
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photos.join(',').toStdString());
    mController->updateMetadataEditPane(keysOf(c.photos));
    EXPECT_EQ(c.title, mController->title());
    EXPECT_EQ(c.headline, mController->headline());
    EXPECT_EQ(c.keywords, mController->keywords());
    EXPECT_EQ(c.copyright, mController->copyright());
    ZRExploreMetadataLocker lock(mController->selectionMetadata()->selectedMetaDataProperties());
    EXPECT_EQ(c.rated, mController->selectionMetadata()->selectedMetaDataProperties()->isSet(Props::kRating));
  }
}

TEST_F(browse_metadata_photos, MergeStartsFromTheFirstPhotoThatHasARecord) {
  // A file that cannot be read has no record, neither stored nor from the file.
  ASSERT_TRUE(apptest::writeBytes(pathOf("0.jpg"), QByteArray("not a photo")));
  open({"0.jpg", "a.jpg", "b.jpg"});
  store("a.jpg", [](Props& p) {
    p.setHeadline("Dawn", true);
    p.setTitle("Pier", true);
  });
  store("b.jpg", [](Props& p) {
    p.setHeadline("Dawn", true);
    p.setTitle("Pier", true);
  });
  mController->updateMetadataEditPane(keysOf({"0.jpg", "a.jpg", "b.jpg"}));
  ASSERT_TRUE(mController->hasSelectedMetaDataProperties());
  EXPECT_EQ(QStringLiteral("Dawn"), mController->headline());
  EXPECT_EQ(QStringLiteral("Pier"), mController->title());
}

// Reading and editing enough photos to run behind the progress window: the progress stops
// running when they end, so the next one can begin (a progress left running refuses every
// later one, and the views' commands wait for it for good).
TEST_F(browse_metadata_photos, ReadsAndEditsBehindTheProgressLeaveNoProgressRunning) {
  QStringList names;
  for (int i = 0; i < BRUndoCmdGetMetaData::kProgressThreshold + 1; ++i)
    names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
  open(names);
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  ASSERT_FALSE(progress->progressRunning());
  mController->updateMetadataEditPane(keysOf(names));
  EXPECT_TRUE(mController->hasSelectedMetaDataProperties());
  EXPECT_FALSE(progress->progressRunning()) << "after the read";

  auto* command = new BRUndoCmdEditMetaData(mController->searchServices(), mController.get(), keysOf(names),
                                            BREditMetaDataMsg(kBREditHeadline, QStringLiteral("Dawn")));
  BRPlugin::sharedInstance()->pushUndoAction(command);
  ASSERT_EQ(0, command->result());
  EXPECT_EQ(QStringLiteral("Dawn"), storedValue(names.last(), [](const Props& p) { return p.headline(); }));
  EXPECT_FALSE(progress->progressRunning()) << "after the edit";
  BRPlugin::sharedInstance()->undoStack()->undo();
  EXPECT_FALSE(progress->progressRunning()) << "after its undo";
  ASSERT_EQ(0, progress->beginProgress(nullptr));
  progress->endProgress();
}

// ---- The edit command ---------------------------------------------------------------------------------------

// The edit command whose catalogue writes a test steers: a cancel while the photos are
// stored, or a write that fails.
class SteeredEdit : public BRUndoCmdEditMetaData {
 public:
  using BRUndoCmdEditMetaData::BRUndoCmdEditMetaData;
  bool cancelAtWrite = false;
  bool failAtWrite = false;
  int writes = 0;

 protected:
  int32_t writeBack(ZRExploreService* service, const QList<ZRExplorePhoto*>& photos) override {
    ++writes;
    if (failAtWrite) return EIO;
    const int32_t result = BRUndoCmdEditMetaData::writeBack(service, photos);
    if (cancelAtWrite && writes == 1) MavrelProgressMgr::sharedInstance()->cancel();
    return result;
  }
};

TEST_F(browse_metadata_photos, AddedKeywordJoinsEachPhotosOwnAndUndoPassesOverAPhotoThatWent) {
  open({"a.jpg", "b.jpg", "c.jpg"});
  store("a.jpg", [](Props& p) { p.setKeywords({"a", "b"}, true); });
  store("b.jpg", [](Props& p) { p.setKeywords({"b"}, true); });
  store("c.jpg", [](Props& p) { p.setKeywords({"x"}, true); });
  const auto keywords = [this](const char* name) {
    return storedValue(QString::fromLatin1(name), [](const Props& p) { return p.keywords(); });
  };
  auto* command = new BRUndoCmdEditMetaData(mController->searchServices(), mController.get(), keysOf({"a.jpg", "b.jpg", "c.jpg"}),
                                            BREditMetaDataMsg(kBREditAddKeywords, QStringLiteral("c")));
  ASSERT_TRUE(command->preflight());
  BRPlugin::sharedInstance()->pushUndoAction(command);
  ASSERT_EQ(0, command->result());
  EXPECT_EQ((QStringList{"a", "b", "c"}), keywords("a.jpg"));
  EXPECT_EQ((QStringList{"b", "c"}), keywords("b.jpg"));
  // b.jpg leaves the catalogue between the edit and its undo: the others are restored.
  ASSERT_EQ(0, service()->remove(keyOf("b.jpg"), true, nullptr));
  BRPlugin::sharedInstance()->undoStack()->undo();
  EXPECT_EQ(0, command->result());
  EXPECT_EQ((QStringList{"a", "b"}), keywords("a.jpg"));
  EXPECT_EQ((QStringList{"x"}), keywords("c.jpg"));
}

TEST_F(browse_metadata_photos, CancelledOrFailedEditLeavesEveryPhotoAsBefore) {
  QStringList names;
  for (int i = 0; i < 100; ++i) names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
  open(names);
  for (const QString& name : names) store(name, [&](Props& p) { p.setHeadline("old " + name, true); });
  struct Case {
    const char* name;
    bool cancel;
    bool fail;
    int32_t result;
  };
  const Case cases[] = {
      {"cancelled while the photos are stored", true, false, kUserCancelledErr},
      {"the write fails", false, true, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* command = new SteeredEdit(mController->searchServices(), mController.get(), keysOf(names),
                                    BREditMetaDataMsg(kBREditHeadline, QStringLiteral("new")));
    command->cancelAtWrite = c.cancel;
    command->failAtWrite = c.fail;
    apptest::ScopedAnswerer answers({0});
    BRPlugin::sharedInstance()->pushUndoAction(command);
    EXPECT_EQ(c.result, command->result());
    // A failure is told in words; a cancel is the user's own doing.
    ASSERT_EQ(c.result == kUserCancelledErr ? 0u : 1u, answers.requests.size());
    if (!answers.requests.empty()) {
      EXPECT_EQ(QStringLiteral("Input/output error"), answers.requests[0].text);
    }
    // One write for the edit, and for a cancel one more that puts every photo back.
    EXPECT_EQ(command->writes, c.cancel ? 2 : 1);
    EXPECT_TRUE(command->snapshotKeys().isEmpty());
    for (const QString& name : names)
      ASSERT_EQ("old " + name, storedValue(name, [](const Props& p) { return p.headline(); })) << name.toStdString();
    BRPlugin::sharedInstance()->clearUndoStack();
  }
}

// ---- The metadata pane ---------------------------------------------------------------------------------------

class browse_metadata_pane : public apptest::BrowsePhotos {
 protected:
  void SetUp() override {
    BrowsePhotos::SetUp();
    if (HasFatalFailure()) return;
    // Edits of several photos go ahead without the question (its test is the controller's).
    KLSettings::sharedInstance()->setBrowseShowEditMultipleMetaDataWarning(false);
  }
  BRMetaDataPane* pane() { return mController->metaDataPane(); }
  const Ui_BRMetaDataPane& ui() { return pane()->ui(); }
  // Types the text into the line and ends its edit as Return does.
  static void typeAndFinish(QLineEdit* line, const QString& text) {
    line->setText(text);
    emit line->editingFinished();
  }
  QString headlineOf(const char* name) {
    return storedValue(QString::fromLatin1(name), [](const Props& p) { return p.headline(); });
  }
};

TEST_F(browse_metadata_pane, ShowsTheMergedSelectionAndSendsOnlyChangedFields) {
  open({"a.jpg", "b.jpg"});
  // Nothing selected: empty and disabled.
  select({});
  EXPECT_FALSE(ui().mInfoWidget->isEnabled());
  EXPECT_FALSE(ui().mIptcWidget->isEnabled());
  EXPECT_TRUE(ui().mHeadlineEdit->text().isEmpty());

  store("a.jpg", [](Props& p) {
    p.setHeadline("Dawn", true);
    p.setKeywords({"sea"}, true);
  });
  store("b.jpg", [](Props& p) {
    p.setHeadline("Dusk", true);
    p.setKeywords({"sea"}, true);
  });
  select({"a.jpg", "b.jpg"});
  EXPECT_TRUE(ui().mIptcWidget->isEnabled());
  MavrelLineEdit* headline = ui().mHeadlineEdit;
  EXPECT_TRUE(headline->text().isEmpty());
  EXPECT_EQ(QStringLiteral("<Mixed>"), headline->placeholderText());
  EXPECT_EQ(QStringLiteral("sea"), ui().mKeywordsText->toPlainText());
  const int before = BRPlugin::sharedInstance()->undoStack()->count();
  // Passing through a mixed field sends nothing.
  emit headline->editingFinished();
  EXPECT_EQ(before, BRPlugin::sharedInstance()->undoStack()->count());
  typeAndFinish(headline, QStringLiteral("Ocean"));
  EXPECT_EQ(QStringLiteral("Ocean"), headlineOf("a.jpg"));
  EXPECT_EQ(QStringLiteral("Ocean"), headlineOf("b.jpg"));
  EXPECT_EQ(QStringLiteral("Ocean"), headline->text());  // shown again from the catalogue

  // "Add Keyword" adds to each photo's own and empties itself; the Keywords box replaces.
  typeAndFinish(ui().mAddKeywordEdit, QStringLiteral("sun, dusk"));
  EXPECT_TRUE(ui().mAddKeywordEdit->text().isEmpty());
  EXPECT_EQ(QStringLiteral("sea, sun, dusk"), ui().mKeywordsText->toPlainText());
  ui().mKeywordsText->setPlainText(QStringLiteral("sea, dusk"));
  emit ui().mKeywordsText->editingFinished();
  EXPECT_EQ((QStringList{"sea", "dusk"}),
            storedValue(QStringLiteral("b.jpg"), [](const Props& p) { return p.keywords(); }));
  // Markup stays text.
  typeAndFinish(ui().mTitleEdit, QStringLiteral("<b>x</b>"));
  EXPECT_EQ(QStringLiteral("<b>x</b>"), ui().mTitleEdit->text());
  // The capture dates and the read-only lines send nothing.
  EXPECT_TRUE(ui().mEXIFCaptureDateEdit->isReadOnly());
  EXPECT_EQ(kBREditCaptureDate, pane()->editTypeOf(ui().mIPTCCaptureDateEdit));
  const int edits = BRPlugin::sharedInstance()->undoStack()->count();
  ui().mIPTCCaptureDateEdit->setText(QStringLiteral("2020"));
  emit ui().mIPTCCaptureDateEdit->editingFinished();
  EXPECT_EQ(edits, BRPlugin::sharedInstance()->undoStack()->count());
}

TEST_F(browse_metadata_pane, AnUnrecognisedGPSIsNeverSentAndLeavingTheLineRestoresIt) {
  open({"a.jpg"});
  store("a.jpg", [](Props& p) { p.setGPS("45\u00b024'33.778\" N 122\u00b044'51.677\" W"); });
  select({"a.jpg"});
  MavrelLineEdit* gps = ui().mGpsEdit;
  const QString stored = gps->text();
  ASSERT_FALSE(stored.isEmpty());
  apptest::ScopedAnswerer answers({0});
  // Return with a text the validator does not accept: nothing sent, no warning.
  typeAndFinish(gps, QStringLiteral("north-ish"));
  EXPECT_TRUE(answers.requests.empty());
  EXPECT_EQ(stored, storedValue(QStringLiteral("a.jpg"), [](const Props& p) { return p.gps(); }));
  // Leaving by Tab: the warning, and the stored text back.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(gps, &out);
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ(QStringLiteral("Edit Metadata"), answers.requests[0].title);
  EXPECT_EQ(stored, gps->text());
  // An empty position is accepted and sent.
  typeAndFinish(gps, QString());
  EXPECT_TRUE(storedValue(QStringLiteral("a.jpg"), [](const Props& p) { return p.gps(); }).isEmpty());
}

TEST_F(browse_metadata_pane, SectionButtonsShowOneSectionOrNoneAndAreKept) {
  open({"a.jpg"});
  pane()->resize(300, 900);
  pane()->show();
  struct Case {
    QPushButton* button;
    bool exif, iptc;
  };
  const Case cases[] = {{ui().mIptcButton, false, true}, {ui().mExifButton, true, false}, {ui().mNoneButton, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    c.button->click();
    QCoreApplication::processEvents();  // the pane's own show event
    EXPECT_EQ(c.exif, ui().mExifWidget->isVisible());
    EXPECT_EQ(c.iptc, ui().mIptcWidget->isVisible());
    EXPECT_EQ(c.exif, KLSettings::sharedInstance()->browseExifPaneVisible());
    EXPECT_EQ(c.iptc, KLSettings::sharedInstance()->browseIptcPaneVisible());
  }
  pane()->hide();
}

}  // namespace
