// The preferences dialog: which tabs and rows each product gets, what OK writes back (and
// that it is all on disk the moment OK returns), the mends for stored values no list
// offers, the cache-location checks (sizes in 64 bits, folders by whole path components,
// moves that Cancel does not undo) and the companion-service page.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "FakeAppServices.h"
#include <TestKit/FakeNDService.h>

#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLPreferencesDialog.h"
#include "KLSettings.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRServiceDoor.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEditBase.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the titles in tab order, so comparing the whole list checks which tabs exist and where
// they stand.
QStringList tabTitles(const KLPreferencesDialog& dialog) {
  QStringList titles;
  for (int i = 0; i < dialog.ui()->tabWidget->count(); ++i) titles.append(dialog.ui()->tabWidget->tabText(i));
  return titles;
}

// The companion account as the page sees it, recording what the page asks of it.
class FakeFotrel : public KLFotrelAccount {
 public:
  bool isAuthorized() override { return signedIn; }
  bool allowPublish() override { return allow; }
  void loadServiceCombo(QComboBox* box) override {
    box->addItem(QStringLiteral("Google Drive"), 1);
    box->addItem(QStringLiteral("Dropbox"), 2);
  }
  QString catalogDisplayName() override { return name; }
  void setCatalogDisplayName(const QString& n) override {
    name = n;
    // Counted even when the text is unchanged, so a test can tell "never handed over" from "handed
    // over with the same name".
    ++nameWrites;
  }
  QString signedInMessage() override { return QStringLiteral("Signed in"); }
  int32_t switchService(QWidget*) override { return 0; }
  // Signing in through the fake fails; a test that needs the signed-in page sets signedIn before
  // it opens the dialog.
  bool acquireUserAuthorization(QWidget*, int32_t) override { return false; }
  bool resetService(QWidget*, bool) override { return true; }

  bool signedIn = false;
  bool allow = true;
  QString name;
  int nameWrites = 0;
};

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // Comes before the settings are read, so values stored by an earlier test do not leak into
    // this one.
    apptest::clearProductFiles();
    useProduct(QStringLiteral("Corvane Lumex"));
  }
  void useProduct(const QString& key) {
    // The order matters: the dialog holds raw pointers to the settings and the configuration, and
    // the settings were made with a pointer to the configuration. Each goes before what it points
    // to is replaced.
    mDialog.reset();
    mSettings.reset();
    mConfig = std::make_unique<KLHostConfig>(key);
    mSettings = std::make_unique<KLSettings>(mConfig.get());
    mSettings->readSettings();
    mSettings->writeSettingsIfNecessary();
  }
  // The functions capture the fixture, not its values, so a test may change mChosen, mWriteable or
  // mFreeBytes after the dialog is open and the next call sees the change.
  KLPreferencesEnvironment environment() {
    KLPreferencesEnvironment env;
    env.config = mConfig.get();
    env.settings = mSettings.get();
    env.fotrel = &mFotrel;
    env.chooseFolder = [this](const QString&, const QString&) { return mChosen; };
    env.isPathWriteable = [this](const QString&) { return mWriteable; };
    env.freeBytes = [this](const QString&, int64_t& free) {
      free = mFreeBytes;
      // The amount and the success are separate answers: a test can report plenty of space and
      // still say that it could not be read.
      return mFreeReadable;
    };
    env.moveBrowseCache = [this](const ZRQtPath& to) {
      // Recorded before the outcome is decided, so mMoves lists attempts, including those that
      // fail. The rename below takes its source from mSettings and therefore works only while the
      // old location is still set there.
      mMoves.append(to.text());
      if (mMoveResult != 0) return mMoveResult;
      // A real move, so the folders on disk tell what happened.
      return QDir().rename(mSettings->browseDiskCacheLocation().text(), to.text()) ? 0 : 1001;
    };
    env.hasBrowseDiskCache = [] { return true; };
    env.purgeBrowseCache = [] { return 0; };
    env.toggleLensCorrection = [](bool) { return 0; };
    return env;
  }
  // Replaces the dialog of an earlier open(), which is destroyed here: references to it or to its
  // widgets must not be used afterwards. The new dialog takes its values from mSettings, so stored
  // values are set up before this call.
  KLPreferencesDialog& open() {
    mDialog = std::make_unique<KLPreferencesDialog>(nullptr, apptest::context(), environment());
    return *mDialog;
  }
  // What a new start reads from the store: nothing of the dialog's settings object.
  std::unique_ptr<KLSettings> reread() {
    auto fresh = std::make_unique<KLSettings>(mConfig.get());
    fresh->readSettings();
    return fresh;
  }

  std::unique_ptr<KLHostConfig> mConfig;
  std::unique_ptr<KLSettings> mSettings;
  std::unique_ptr<KLPreferencesDialog> mDialog;
  FakeFotrel mFotrel;
  QString mChosen;
  bool mWriteable = true;
  // 1 TiB, well above the limits tested here, so the space checks pass unless a test lowers it.
  int64_t mFreeBytes = int64_t(1) << 40;
  bool mFreeReadable = true;
  int32_t mMoveResult = 0;
  QStringList mMoves;
};

using prefs_Form = PrefsTest;
using prefs_WriteBack = PrefsTest;
using prefs_Cache = PrefsTest;
using prefs_Fotrel = PrefsTest;

// prefs_Form is another name for PrefsTest, which gives the suite its own name with the same
// fixture. The table pairs a product with its exact tab list and its optional rows; a tab too
// many, missing or out of place fails the comparison.
TEST_F(prefs_Form, TabsAndRowsFollowTheProduct) {
  const QString general = QStringLiteral("General"), files = QStringLiteral("Files"),
                plugins = QStringLiteral("Plug-ins"), system = QStringLiteral("System"),
                services = QStringLiteral("Services"), fotrel = QStringLiteral("Fotrel");
  struct Case {
    QString product;
    QStringList tabs;
    bool startIn;
    bool browseCache;
    bool restoreButton;
    bool smartPhotos;
    QStringList scrolling;
  };
  // The full list of entries; the browse row takes the first three, which leaves out "Brush Size".
  const QStringList allScrolling{QStringLiteral("None"), QStringLiteral("Preview Zoom"), QStringLiteral("Preview Pan"),
                                 QStringLiteral("Brush Size")};
  const Case cases[] = {
      {QStringLiteral("Corvane Lumex"), {general, files, plugins, system, services, fotrel}, true, true, true, true,
       allScrolling},
      {QStringLiteral("Corvane Browse"), {general, files, system, services, fotrel}, false, true, true, false,
       allScrolling.mid(0, 3)},
      {QStringLiteral("Corvane Layers"), {general, files, plugins, system, services}, false, false, true, true,
       allScrolling},
      {QStringLiteral("Corvane Resize"), {general, files, plugins, system, services}, false, false, false, false,
       allScrolling},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product.toStdString());
    // Makes the configuration and settings anew for the row's product, and must come before
    // open(), which hands them to the dialog.
    useProduct(c.product);
    KLPreferencesDialog& dialog = open();
    Ui_KLPreferencesDialog& ui = *dialog.ui();
    EXPECT_EQ(c.tabs, tabTitles(dialog));
    EXPECT_EQ(0, ui.tabWidget->currentIndex());
    EXPECT_EQ(QStringLiteral("Preferences"), dialog.windowTitle());
    // isHidden tells whether the row itself was hidden. The dialog is never shown here, so
    // isVisible would be false for the rows that are offered as well.
    EXPECT_EQ(!c.startIn, ui.mRadioKestinLayers->isHidden());
    EXPECT_EQ(!c.startIn, ui.mWarnWhenLeavingFilesInLayers->isHidden());
    EXPECT_EQ(!c.browseCache, ui.mBrowseFastCacheBox->isHidden());
    EXPECT_EQ(!c.restoreButton, ui.mUnhidePresetCategories->isHidden());
    EXPECT_EQ(!c.smartPhotos, ui.groupBoxSmartPhotos->isHidden());
    // These two rows stay hidden for all four products, so they have no column in the table.
    EXPECT_TRUE(ui.mLanguageComboBox->isHidden());
    EXPECT_TRUE(ui.mProcessIn16BitCheckBox->isHidden());
    QStringList scrolling;
    for (int i = 0; i < ui.mScrollingControlsComboBox->count(); ++i)
      scrolling.append(ui.mScrollingControlsComboBox->itemText(i));
    EXPECT_EQ(c.scrolling, scrolling);
  }
}

TEST_F(prefs_Form, OnlyTheCurrentPageTakesPartInLayout) {
  KLPreferencesDialog& dialog = open();
  Ui_KLPreferencesDialog& ui = *dialog.ui();
  // A page's content sits in its layout while its tab is current: General starts with one item and
  // System with none, and changing the tab swaps the two counts.
  EXPECT_EQ(1, ui.generalLayout->count());
  EXPECT_EQ(0, ui.systemLayout->count());
  ui.tabWidget->setCurrentWidget(ui.systemTab);
  EXPECT_EQ(0, ui.generalLayout->count());
  EXPECT_EQ(1, ui.systemLayout->count());
}

TEST_F(prefs_WriteBack, ColoursScrollingAndSignals) {
  struct Case {
    const char* what;
    QString product;
    QColor stored;
    int storedScrolling;
    QString shownColour;
    QString shownScrolling;
    int savedScrolling;
    bool colourSignal;
    bool scrollingSignal;
  };
  const Case cases[] = {
      {"a custom colour is kept without a signal", QStringLiteral("Corvane Lumex"), QColor(1, 2, 3), 1,
       QStringLiteral("Custom..."), QStringLiteral("Preview Zoom"), 1, false, false},
      {"dark grey is a fixed entry", QStringLiteral("Corvane Lumex"), QColor(20, 20, 20), 3, QStringLiteral("Dark Gray"),
       QStringLiteral("Brush Size"), 3, false, false},
      {"brush size has no entry in the browse product", QStringLiteral("Corvane Browse"), QColor(Qt::white), 3,
       QStringLiteral("White"), QStringLiteral("None"), 0, false, true},
  };
  // In the browse row, option 3 is not in the list, so the box shows "None" and OK stores 0. As 3
  // became 0, one scrolling signal is sent. The white background matches an entry and does not
  // change, so no colour signal goes out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useProduct(c.product);
    mSettings->setPreviewBackgroundColor(c.stored);
    mSettings->setScrollingControlsOption(c.storedScrolling);
    KLPreferencesDialog& dialog = open();
    EXPECT_EQ(c.shownColour, dialog.ui()->mPreviewBackgroundColorComboBox->currentText());
    EXPECT_EQ(c.shownScrolling, dialog.ui()->mScrollingControlsComboBox->currentText());
    // The spies start after the dialog is built and before OK, so they count what accept() sends
    // and nothing from the setup.
    QSignalSpy colourSpy(KLEmitter::getSharedInstance(), &KLEmitter::previewBackgroundColorChanged);
    QSignalSpy scrollingSpy(KLEmitter::getSharedInstance(), &KLEmitter::scrollingControlsOptionChanged);
    dialog.accept();
    const auto stored = reread();
    // The custom colour must come back exactly as QColor(1, 2, 3), though the box could show no
    // more than "Custom...".
    EXPECT_EQ(c.stored, stored->previewBackgroundColor());
    EXPECT_EQ(c.savedScrolling, stored->scrollingControlsOption());
    EXPECT_EQ(c.colourSignal ? 1 : 0, colourSpy.count());
    EXPECT_EQ(c.scrollingSignal ? 1 : 0, scrollingSpy.count());
  }
  // Picking a fixed colour sends the change once.
  useProduct(QStringLiteral("Corvane Lumex"));
  mSettings->setPreviewBackgroundColor(QColor(Qt::black));
  KLPreferencesDialog& dialog = open();
  // Entry 3 is white, as the signal's argument shows below. Black was stored, so this is a real
  // change and must be announced.
  dialog.ui()->mPreviewBackgroundColorComboBox->setCurrentIndex(3);
  QSignalSpy colourSpy(KLEmitter::getSharedInstance(), &KLEmitter::previewBackgroundColorChanged);
  dialog.accept();
  // Stops the test here if nothing was sent, as the next line reads the first signal.
  ASSERT_EQ(1, colourSpy.count());
  EXPECT_EQ(QColor(Qt::white), colourSpy.at(0).at(0).value<QColor>());
}

// A dialog made with a context of stand-ins announces what OK changed on that context's
// message hub and gives the sidecar choice to that context's per-photo settings, not to the
// process's.
TEST_F(prefs_WriteBack, ChangesAreAnnouncedOnTheHandedHub) {
  // The browse product offers no start-in choice, which would ask the module manager.
  useProduct(QStringLiteral("Corvane Browse"));
  apptest::FakeAppServices fakes;
  mSettings->setPreviewBackgroundColor(QColor(Qt::black));
  QSignalSpy handedColour(&fakes.emitter(), &KLEmitter::previewBackgroundColorChanged);
  QSignalSpy processColour(KLEmitter::getSharedInstance(), &KLEmitter::previewBackgroundColorChanged);
  // Starts after processColour has fetched the process's emitter, so the test's own access comes
  // before the watched stretch.
  ZRServiceDoor::Watch watch;
  {
    KLPreferencesDialog dialog(nullptr, fakes.context(), environment());
    dialog.ui()->mPreviewBackgroundColorComboBox->setCurrentIndex(3);
    dialog.ui()->saveCorvaneSidecarFiles->setChecked(true);
    dialog.accept();
  }
  ASSERT_EQ(1, handedColour.count());
  EXPECT_EQ(QColor(Qt::white), handedColour.at(0).at(0).value<QColor>());
  EXPECT_EQ(0, processColour.count());
  EXPECT_TRUE(fakes.photoSettingsService().writeSidecars());
  for (const char* service : {"documents' message hub", "per-photo settings service"})
    EXPECT_FALSE(watch.reached().contains(QString::fromLatin1(service))) << service << " reached behind the dialog's context";
}

// The unusable values are corrected in two places. The boxes already show a valid entry when the
// dialog opens, and OK stores it without the user touching anything: file format 7 becomes 4,
// conduit choice 9 becomes 1, Lightroom file type 7 becomes 0 and colour space -2 becomes 1.
TEST_F(prefs_WriteBack, StoredValuesNoListOffersAreReplacedByValidOnes) {
  mSettings->mDocEditOptions.mFileFormat = 7;  // a large-document format the list does not offer
  mSettings->setConduitPSD(9);
  mSettings->setLightroomFileType(7);
  mSettings->setLightroomColorSpace(-2);
  KLPreferencesDialog& dialog = open();
  Ui_KLPreferencesDialog& ui = *dialog.ui();
  EXPECT_EQ(QStringLiteral("PSD (Supports Layers)"), ui.fileFormatFilesComboBox->currentText());
  EXPECT_EQ(QStringLiteral("Ask Each Time"), ui.mComboSavePhotoshopFilesAs->currentText());
  dialog.accept();
  const auto stored = reread();
  EXPECT_EQ(4, stored->mDocEditOptions.mFileFormat);
  EXPECT_EQ(1, stored->conduitPSD());
  EXPECT_EQ(0, stored->lightroomFileType());
  EXPECT_EQ(1, stored->lightroomColorSpace());

  // A stored 0 would cancel every conduit open.
  mSettings->setConduitPSD(0);
  open().accept();
  EXPECT_EQ(1, reread()->conduitPSD());
}

// Text that is no number, or no text, keeps the resolution of 240, while "360" replaces it. The
// Lightroom field takes a fraction but the setting is whole: 72.9 is stored as 72, cut and not
// rounded.
TEST_F(prefs_WriteBack, NumbersFromTheEditsAndTheFixedValues) {
  mSettings->mDocEditOptions.mResolution = 240;
  struct Case {
    QString text;
    int stored;
  };
  const Case cases[] = {{QStringLiteral("abc"), 240}, {QStringLiteral(""), 240}, {QStringLiteral("360"), 360}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    mSettings->mDocEditOptions.mResolution = 240;
    mSettings->mProcessIn16Bit = false;
    // The field shows the stored resolution, not the range's least value.
    EXPECT_EQ(QStringLiteral("240"), open().ui()->resolutionFilesLineEdit->text());
    mSettings->mDocEditOptions.mResolution = 240;
    // Put back to false for each row, because OK sets it. The true read back at the end must then
    // come from this dialog, although its check box is hidden.
    mSettings->mProcessIn16Bit = false;
    KLPreferencesDialog& dialog = open();
    dialog.ui()->resolutionFilesLineEdit->setText(c.text);
    dialog.ui()->mLightroomResolutionEditText->setValue(72.9);
    dialog.accept();
    const auto stored = reread();
    EXPECT_EQ(c.stored, stored->mDocEditOptions.mResolution);
    EXPECT_EQ(72, stored->lightroomResolution());
    EXPECT_TRUE(stored->mProcessIn16Bit);
  }
}

// One spy runs through three dialogs, so its counts add up: hiding two sources makes 1, an
// unchanged OK leaves it at 1, and showing them again makes 2. What is stored is the list of
// unticked sources, so ticking everything gives an empty list.
TEST_F(prefs_WriteBack, HiddenSourcesSignalOnlyOnChange) {
  KLPreferencesDialog& first = open();
  first.ui()->mGoogleDrive->setChecked(false);
  first.ui()->mOneDrive->setChecked(false);
  QSignalSpy spy(KLEmitter::getSharedInstance(), &KLEmitter::foldersPreferencesChanged);
  first.accept();
  EXPECT_EQ((QStringList{QStringLiteral("Google Drive"), QStringLiteral("OneDrive")}), reread()->getSourcesToHide());
  EXPECT_EQ(1, spy.count());
  KLPreferencesDialog& second = open();
  EXPECT_TRUE(second.ui()->mDropbox->isChecked());
  EXPECT_FALSE(second.ui()->mGoogleDrive->isChecked());
  second.accept();
  EXPECT_EQ(1, spy.count());  // the same list: no signal
  KLPreferencesDialog& third = open();
  third.ui()->mGoogleDrive->setChecked(true);
  third.ui()->mOneDrive->setChecked(true);
  third.accept();
  EXPECT_TRUE(reread()->getSourcesToHide().isEmpty());
  EXPECT_EQ(2, spy.count());
}

TEST_F(prefs_WriteBack, EveryValueIsOnDiskWhenOkReturnsAndCancelWritesNone) {
  KLPreferencesDialog& dialog = open();
  Ui_KLPreferencesDialog& ui = *dialog.ui();
  // The values differ in kind (check box, slider, list entry, radio button), so one OK goes
  // through several ways of writing back.
  ui.mWarnWhenLeavingFilesInLayers->setChecked(false);
  ui.mBrowseDiskCacheHSliderEditWidget->setValue(700);
  ui.comboImageSize->setCurrentIndex(1);
  ui.mRadioKestinLayers->setChecked(true);
  ui.saveCorvaneSidecarFiles->setChecked(true);
  ui.applyLensCorrectionToRaw->setChecked(false);
  ui.mSliderVRAM->setValue(33);
  ui.mDropbox->setChecked(false);
  dialog.accept();
  // Nothing else writes the store: a process ending here leaves these on disk.
  const auto stored = reread();
  EXPECT_EQ(0, stored->mWarnOpenFilesInLayers);
  EXPECT_EQ(700, stored->browseDiskCacheSize());
  // The stored value is the entry's text and not its index 1.
  EXPECT_EQ(QStringLiteral("2X"), stored->fotrelImageSize());
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinLayers), stored->hostPluginID());
  EXPECT_TRUE(stored->mWriteNonDestructiveSidecars);
  EXPECT_FALSE(stored->mApplyLensCorrectionToRaw);
  EXPECT_EQ(33, stored->mMaxVRAMUsageHintPercent);
  EXPECT_EQ(QStringList{QStringLiteral("Dropbox")}, stored->getSourcesToHide());

  // The second dialog sets the opposite values and is cancelled. The store must still hold 0, 33
  // and the hidden Dropbox from the first one, not 70 or the ticked boxes.
  KLPreferencesDialog& cancelled = open();
  cancelled.ui()->mWarnWhenLeavingFilesInLayers->setChecked(true);
  cancelled.ui()->mSliderVRAM->setValue(70);
  cancelled.ui()->mDropbox->setChecked(true);
  cancelled.reject();
  const auto after = reread();
  EXPECT_EQ(0, after->mWarnOpenFilesInLayers);
  EXPECT_EQ(33, after->mMaxVRAMUsageHintPercent);
  EXPECT_EQ(QStringList{QStringLiteral("Dropbox")}, after->getSourcesToHide());
}

TEST_F(prefs_Cache, ScratchFolderNeedsTwoGigabytesAndAWriteableFolder) {
  QTemporaryDir dir;
  mChosen = dir.path();
  struct Case {
    const char* what;
    bool writeable;
    bool readable;
    int64_t free;
    QString warning;  // empty: accepted
  };
  const QString space =
      QStringLiteral("The selected location must have at least 2GB of free space.  The default location is used.");
  // The limit is 2 x 1024 x 1024 x 1024 = 2147483648 bytes: one byte less is refused, the exact
  // amount passes. Unreadable space is refused although the amount reported beside it is large.
  // The accepted row stands last because it changes the stored location, and the refused rows
  // expect the default.
  const Case cases[] = {
      {"one byte less than 2 GiB", true, true, 2147483647LL, space},
      {"free space unreadable", true, false, 1LL << 40, space},
      {"not writeable", false, true, 1LL << 40,
       QStringLiteral("The selected location is not writable.  The default location is used.")},
      {"exactly 2 GiB", true, true, 2147483648LL, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mWriteable = c.writeable;
    mFreeReadable = c.readable;
    mFreeBytes = c.free;
    KLPreferencesDialog& dialog = open();
    const QString shownBefore = dialog.ui()->mMemCacheLocLabel->toolTip();
    // Must exist before the call that may raise a message: it answers the box and records its text
    // in requests.
    apptest::ScopedAnswerer answerer({0});
    dialog.onChooseMemoryCacheLocation();
    if (c.warning.isEmpty()) {
      EXPECT_TRUE(answerer.requests.empty());
      EXPECT_EQ(dir.path(), dialog.ui()->mMemCacheLocLabel->toolTip());
      EXPECT_EQ(QStringLiteral("\t * The change will take effect after restart."),
                dialog.ui()->mMemCacheLocHelpTextLabel->text());
      dialog.accept();
      // Stops before the next line would follow a null pointer, in case no location was stored.
      ASSERT_NE(nullptr, reread()->MemoryCachePath());
      EXPECT_EQ(dir.path(), reread()->MemoryCachePath()->path());
    } else {
      ASSERT_EQ(1u, answerer.requests.size());
      EXPECT_EQ(c.warning, answerer.requests[0].text);
      // A refusal leaves the label as it was, and that is the default location, as the warning
      // says.
      EXPECT_EQ(shownBefore, dialog.ui()->mMemCacheLocLabel->toolTip());
      EXPECT_EQ(KLPreferencesDialog::getDefaultMemoryCacheLocation(), shownBefore);
    }
  }
}

// Adds a real cache folder, A/Cache, under a temporary root. Its subfolder "sub" serves as a
// marker: finding it at the new place shows that the folder itself was moved and not just the
// setting changed.
class prefs_CacheMove : public PrefsTest {
 protected:
  void SetUp() override {
    // Goes first, because it makes the mSettings object whose cache location is set below.
    PrefsTest::SetUp();
    mA = mRoot.path() + QStringLiteral("/A");
    QDir().mkpath(mA + QStringLiteral("/Cache/sub"));
    mSettings->setBrowseDiskCacheLocation(ZRQtPath(mA + QStringLiteral("/Cache"), true));
  }
  QTemporaryDir mRoot;
  QString mA;
};

TEST_F(prefs_CacheMove, DestinationsByWholePathComponents) {
  QDir().mkpath(mA + QStringLiteral("/CacheOld"));
  QDir().mkpath(mA + QStringLiteral("/Taken/KestinBrowseCache"));
  struct Case {
    const char* what;
    QString chosen;
    QString movedTo;  // empty: nothing moves
    QString warning;  // empty: no message
  };
  // The cache goes into a KestinBrowseCache folder inside the chosen one. "/CacheOld" begins with
  // the characters of "/Cache" but is a different folder, so it must be accepted, while
  // "/Cache/sub" lies inside and must not. The row that moves stands last, since A/Cache is gone
  // after it.
  const Case cases[] = {
      {"inside the current cache", mA + QStringLiteral("/Cache/sub"), QString(), QString()},
      {"the current cache itself", mA + QStringLiteral("/Cache"), QString(), QString()},
      {"a folder that already holds a cache", mA + QStringLiteral("/Taken"), QString(),
       QStringLiteral("The selected location already exists.")},
      {"an existing cache folder", mA + QStringLiteral("/Taken/KestinBrowseCache"), QString(),
       QStringLiteral("The selected location already exists.")},
      {"a sibling that starts with the same characters", mA + QStringLiteral("/CacheOld"),
       mA + QStringLiteral("/CacheOld/KestinBrowseCache"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mMoves.clear();
    mChosen = c.chosen;
    KLPreferencesDialog& dialog = open();
    apptest::ScopedAnswerer answerer({0});
    dialog.onChooseBrowseCacheLocation();
    EXPECT_EQ(c.movedTo.isEmpty() ? QStringList() : QStringList{c.movedTo}, mMoves);
    EXPECT_EQ(c.warning.isEmpty() ? 0u : 1u, answerer.requests.size());
    // The count above is an EXPECT, which does not stop the test, so the list is checked again
    // before its first entry is read.
    if (!c.warning.isEmpty() && !answerer.requests.empty()) {
      EXPECT_EQ(c.warning, answerer.requests[0].text);
    }
  }
  // The move is saved at once and Cancel does not undo it.
  mDialog->reject();
  EXPECT_EQ(mA + QStringLiteral("/CacheOld/KestinBrowseCache"), reread()->browseDiskCacheLocation().text());
  EXPECT_TRUE(QFileInfo(mA + QStringLiteral("/CacheOld/KestinBrowseCache/sub")).isDir());
}

// A cache of 5000 MiB needs 5000 x 1048576 = 5242880000 bytes. In 32 bits that would wrap to
// 947912704, and the first row's 5242879999 bytes would wrongly pass. The row that moves is again
// the last, because it changes where the cache lies.
TEST_F(prefs_CacheMove, FreeSpaceForTheWholeCacheInSixtyFourBits) {
  mSettings->setBrowseDiskCacheSize(5000);
  QDir().mkpath(mRoot.path() + QStringLiteral("/B"));
  mChosen = mRoot.path() + QStringLiteral("/B");
  struct Case {
    int64_t free;
    bool readable;
    bool moves;
  };
  const Case cases[] = {{5242879999LL, true, false}, {int64_t(1) << 40, false, false}, {5242880000LL, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    mMoves.clear();
    mFreeBytes = c.free;
    mFreeReadable = c.readable;
    KLPreferencesDialog& dialog = open();
    apptest::ScopedAnswerer answerer({0});
    dialog.onChooseBrowseCacheLocation();
    EXPECT_EQ(c.moves ? 1 : 0, mMoves.size());
    if (!c.moves) {
      ASSERT_EQ(1u, answerer.requests.size());
      EXPECT_EQ(QStringLiteral("The selected location must have enough free space to move the cache. "),
                answerer.requests[0].text);
    }
  }
}

TEST_F(prefs_CacheMove, FailedMoveKeepsTheLocationAndSaysWhy) {
  QDir().mkpath(mRoot.path() + QStringLiteral("/B"));
  mChosen = mRoot.path() + QStringLiteral("/B");
  // The fake returns this code before it touches the disk. The message must give both the number
  // and its meaning.
  mMoveResult = 1025;
  KLPreferencesDialog& dialog = open();
  apptest::ScopedAnswerer answerer({0});
  dialog.onChooseBrowseCacheLocation();
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("An error occured moving the disk cache. (1025) The operation is not supported for this kind of item."),
            answerer.requests[0].text);
  // OK after the failure must not store the folder that was chosen but never reached.
  dialog.accept();
  EXPECT_EQ(mA + QStringLiteral("/Cache"), reread()->browseDiskCacheLocation().text());
}

// The default folder already exists and holds a stale file. QDir::rename does not replace an
// existing folder, so "sub" can arrive there only if the old folder was removed first.
TEST_F(prefs_CacheMove, ResetRemovesAnOlderDefaultCacheBeforeMoving) {
  const QString defaultFolder = KLSettings::DefaultBrowseCachePath().text();
  QDir().mkpath(defaultFolder);
  QFile stale(defaultFolder + QStringLiteral("/stale.bin"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  mSettings->setBrowseDiskCacheSize(800);
  KLPreferencesDialog& dialog = open();
  dialog.onResetBrowseCacheLocation();
  EXPECT_EQ(QStringList{defaultFolder}, mMoves);
  EXPECT_FALSE(QFile::exists(defaultFolder + QStringLiteral("/stale.bin")));
  EXPECT_TRUE(QFileInfo(defaultFolder + QStringLiteral("/sub")).isDir());
  // The reset restores the size too: 800 was stored, and the slider now stands at 5000.
  EXPECT_EQ(5000, dialog.ui()->mBrowseDiskCacheHSliderEditWidget->value());
  // Cancel comes after the move, so the default location read back next was saved by the reset
  // itself.
  dialog.reject();
  EXPECT_EQ(defaultFolder, reread()->browseDiskCacheLocation().text());
  // At the default already: nothing moves.
  mMoves.clear();
  open().onResetBrowseCacheLocation();
  EXPECT_TRUE(mMoves.isEmpty());
}

TEST_F(prefs_Fotrel, ComputerNameAndImageSize) {
  // Signed in with an empty name: a warning, the tab current, the dialog stays open.
  mFotrel.signedIn = true;
  KLPreferencesDialog& dialog = open();
  Ui_KLPreferencesDialog& ui = *dialog.ui();
  ui.editComputerName->clear();
  {
    // One answerer covers both ways out of the dialog. Two requests are expected, since accept()
    // and reject() each meet the empty name and each raise the warning.
    apptest::ScopedAnswerer answerer({0});
    dialog.accept();
    dialog.reject();
    ASSERT_EQ(2u, answerer.requests.size());
    EXPECT_EQ(QStringLiteral("Fotrel Computer Name needs to be set."), answerer.requests[0].text);
  }
  EXPECT_EQ(ui.fotrelTab, ui.tabWidget->currentWidget());
  // Neither attempt may hand the empty name to the account.
  EXPECT_EQ(0, mFotrel.nameWrites);
  EXPECT_EQ(0, dialog.result());

  // Cancel still hands the edited name over, cleaned of control characters and cut to 255
  // UTF-8 bytes on a character boundary.
  struct Case {
    QString typed;
    QString stored;
  };
  // Each character takes two bytes in UTF-8. Of 255 bytes, 127 characters fill 254; a 128th would
  // need 256, so the cut falls after 127 and leaves no half character.
  const QString longName = QString(200, QChar(0x00E9));  // 400 bytes
  const Case cases[] = {{QStringLiteral("Studio"), QStringLiteral("Studio")},
                        {QStringLiteral("Stu\ndio\t\x01"), QStringLiteral("Studio")},
                        {longName, QString(127, QChar(0x00E9))}};
  // The account is still signed in during these rows. The second name loses its line break, its
  // tab and the character \x01, which leaves "Studio".
  for (const Case& c : cases) {
    KLPreferencesDialog& named = open();
    named.ui()->editComputerName->setText(c.typed);
    named.reject();
    EXPECT_EQ(c.stored, mFotrel.name);
    EXPECT_LE(mFotrel.name.toUtf8().size(), 255);
  }

  // A stored size no entry matches ("2x") selects none; OK stores "Standard".
  mFotrel.signedIn = false;
  mSettings->setFotrelImageSize(QStringLiteral("2x"));
  KLPreferencesDialog& sized = open();
  // The list offers "2X"; the stored "2x" differs in case, so it counts as no match.
  EXPECT_EQ(-1, sized.ui()->comboImageSize->currentIndex());
  sized.accept();
  EXPECT_EQ(QStringLiteral("Standard"), reread()->fotrelImageSize());
}

TEST_F(prefs_Fotrel, SignedOutPageFollowsTheController) {
  mFotrel.signedIn = false;
  mFotrel.allow = false;
  KLPreferencesDialog& dialog = open();
  Ui_KLPreferencesDialog& ui = *dialog.ui();
  // The fake does not allow publishing, which blocks the sign-in button but leaves the choice of
  // service open. The name field and the reset button are not offered while signed out.
  EXPECT_FALSE(ui.btnSignIn->isEnabled());
  EXPECT_TRUE(ui.comboService->isEnabled());
  EXPECT_TRUE(ui.editComputerName->isHidden());
  EXPECT_TRUE(ui.btnReset->isHidden());
  EXPECT_EQ(QStringLiteral("Sign In"), ui.btnSignIn->text());
  dialog.selectFotrelTab();
  EXPECT_EQ(ui.fotrelTab, ui.tabWidget->currentWidget());
  // Without the tab, selecting it leaves General current.
  useProduct(QStringLiteral("Corvane Layers"));
  KLPreferencesDialog& layers = open();
  layers.selectFotrelTab();
  EXPECT_EQ(0, layers.ui()->tabWidget->currentIndex());
}

}  // namespace
