// Switching between modules: the event queue (one step per tick), canSwitch, leaving a
// module with its exit modes, the view a module starts in, personalities, the module
// buttons' state and the apply buttons, with recording modules in a real main window.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "KLMainWindow.h"
#include "KLOpenFilesInLayersDlg.h"
#include "KLOpenInfo.h"
#include "KLPluginDocSide.h"
#include "KLPluginMgr.h"
#include "KLPluginWizard.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXDocContext.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPluginTransaction.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakeNDService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

const QString kBrowse = q(kZRHBXPluginIDBrowse);
const QString kEditing = q(kZRHBXPluginIDProcess);
const QString kLayers = q(kZRHBXPluginIDKestinLayers);
const QString kResize = q(kZRHBXPluginIDKestinResize);

// A module that records what the manager asks of it into a shared log.
class RecordingModule : public HBXPluginInterface {
 public:
  RecordingModule(QStringList& log, const QString& id, const QString& button) : mLog(log) {
    mInfo.pluginID = id;
    mInfo.name = button;
    mInfo.buttonName = button;
    mInfo.environment = id + QStringLiteral(".env");
  }
  int32_t info(HBXPluginInfo& info) override {
    info = mInfo;
    return 0;
  }
  int32_t activate(HBXRunInfo& run) override {
    mLog << QStringLiteral("activate %1").arg(mInfo.name);
    lastSettings = run.settings() != nullptr;
    lastDoneText = run.doneText;
    startPresets.append(run.preset());
    if (run.transaction() != nullptr) {
      for (int i = 0; i < run.transaction()->numItems(); ++i) {
        const HBXPluginTransactionItem item = run.transaction()->itemAtIndex(i);
        handedItems << item.source + QStringLiteral(" -> ") + item.result;
      }
    }
    lastDocMode = run.docMode;
    lastCropAvailable = run.cropAvailable;
    lastOpenedAsPhoto = run.openedAsPhoto;
    lastTargetLayerSmart = run.targetLayerSmart;
    return 0;
  }
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override {
    mLog << QStringLiteral("deactivate %1 %2 next=%3").arg(mInfo.name).arg(mode).arg(run.nextPluginID);
    lastSmartTarget = run.smartTarget;
    if (endPreset != nullptr) run.setPreset(endPreset);
    return deactivateResult;
  }
  int32_t openDoc(HBXRunInfo& run) override {
    mLog << QStringLiteral("openDoc %1").arg(mInfo.name);
    lastOpenedAsPhoto = run.openedAsPhoto;
    openDocPreset = run.preset() != nullptr && run.preset()->info() != nullptr
                        ? QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(run.preset()->info())),
                                                       static_cast<int>(CFDataGetLength(run.preset()->info()))))
                        : QString();
    return 0;
  }
  int32_t closeDoc(HBXRunInfo& run, HBXExitMode mode) override {
    mLog << QStringLiteral("closeDoc %1 %2").arg(mInfo.name).arg(mode);
    if (endPreset != nullptr) run.setPreset(endPreset);
    return 0;
  }
  bool shouldDeactivate(HBXRunInfo&, HBXExitMode) override {
    mLog << QStringLiteral("shouldDeactivate %1").arg(mInfo.name);
    return allowLeaving;
  }
  bool hasWorkToLose() override { return workToLose; }
  int32_t canSwitchPersonality(bool& can) override {
    can = allowPersonalitySwitch;
    return 0;
  }
  int32_t switchPersonality(HBXRunInfo& run) override {
    mLog << QStringLiteral("switchPersonality %1 %2").arg(mInfo.name, run.personalityID);
    if (duringPersonalitySwitch) duringPersonalitySwitch();
    return 0;
  }
  int32_t makeCurrentNonDestructiveSettings(CFDataRef& settings) override {
    settings = currentSettings.isEmpty()
                   ? nullptr
                   : CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(currentSettings.constData()),
                                  static_cast<CFIndex>(currentSettings.size()));
    return 0;
  }
  int32_t filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts) override {
    files = selection;
    contexts = nullptr;
    return 0;
  }
  int32_t handleFiles(QStringList files) override {
    mLog << QStringLiteral("handleFiles %1 %2").arg(mInfo.name, files.join(QLatin1Char(',')));
    return 0;
  }
  int32_t startup(HBXHost*, HBXSettings* settings) override {
    mSettings = settings;
    return 0;
  }
  int32_t shutdown() override {
    mLog << QStringLiteral("shutdown %1").arg(mInfo.name);
    if (mSettings != nullptr && !keyStoredAtShutdown.isEmpty()) mSettings->setValue(keyStoredAtShutdown, true);
    return 0;
  }

  HBXPluginInfo mInfo;
  int32_t deactivateResult = 0;
  bool allowLeaving = true;
  bool workToLose = true;          // what hasWorkToLose answers
  bool allowPersonalitySwitch = true;
  QStringList selection;
  bool lastSettings = false;
  QString lastDoneText;
  QList<HBXPreset*> startPresets;  // the preset of each activation
  QStringList handedItems;         // the transaction handed over at activation
  int32_t lastDocMode = 0;
  bool lastCropAvailable = false;  // the run record's crop flag at activation
  QByteArray currentSettings;      // what makeCurrentNonDestructiveSettings answers (none when empty)
  std::function<void()> duringPersonalitySwitch;
  bool lastOpenedAsPhoto = false;
  bool lastTargetLayerSmart = false;
  bool lastSmartTarget = false;    // the run record's smart-target flag at deactivation
  HBXPreset* endPreset = nullptr;  // the preset the module ends with (borrowed)
  QString openDocPreset;           // the settings its last openDoc started from
  QString keyStoredAtShutdown;     // set in the module's settings store by shutdown
  HBXSettings* mSettings = nullptr;  // lent by the manager

 private:
  QStringList& mLog;
};

// A module handed over to the manager: it also notes when it is deleted (with what `whenDeleted`
// sees then); its description may fail.
class HandedOverModule : public RecordingModule {
 public:
  HandedOverModule(QStringList& log, const QString& id, const QString& button)
      : RecordingModule(log, id, button), mEnds(log) {}
  ~HandedOverModule() override {
    mEnds << QStringLiteral("deleted %1").arg(mInfo.name) + (whenDeleted ? QLatin1Char(' ') + whenDeleted() : QString());
  }
  int32_t info(HBXPluginInfo& info) override { return infoResult != 0 ? infoResult : RecordingModule::info(info); }

  int32_t infoResult = 0;
  std::function<QString()> whenDeleted;

 private:
  QStringList& mEnds;
};

// The open documents, kept as a list whose last entry is the current one; records what the
// manager asks of it. An opened photo's document saves to "<name>-edit.<ext>".
class FakeDocs : public KLPluginDocSide {
 public:
  struct Doc {
    KLPluginDocState state;
    bool marked = false;
  };
  static QString editPath(const QString& photo) {
    const int dot = photo.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? photo + QStringLiteral("-edit") : photo.left(dot) + QStringLiteral("-edit") + photo.mid(dot);
  }
  void add(const QString& original, const QString& home, bool shownInLayers = false) {
    Doc doc;
    doc.state.exists = true;
    doc.state.originalPath = original;
    doc.state.path = editPath(original);
    doc.state.homePluginID = home;
    doc.state.shownInLayers = shownInLayers;
    docs.append(doc);
  }
  int openDocumentCount() const override { return docs.size(); }
  KLPluginDocState currentDocument() const override { return docs.isEmpty() ? KLPluginDocState() : docs.last().state; }
  bool isOpen(const QString& path) const override {
    for (const Doc& doc : docs)
      if (doc.state.originalPath == path) return true;
    return false;
  }
  int loadDocs(KLOpenInfo& request) override {
    log << QStringLiteral("load ") + request.mPhotoPaths.join(QLatin1Char(','));
    lastPluginID = request.mPluginID;
    lastHome = request.mHomePluginID;
    lastNonDestructive = request.mNonDestructivePlugin;
    lastRaw = request.mRawPhoto;
    lastShowDialog = request.mShowDialog;
    lastAction = request.mEditOptions.mAction;
    lastSmart = request.mEditOptions.mSmart;
    lastRunMode = request.mRunMode;
    lastPersonality = request.mPersonality;
    if (!opens) return 0;
    for (const QString& photo : request.mPhotoPaths)
      add(photo, request.mHomePluginID.isEmpty() ? homeOfOpened : request.mHomePluginID);
    return request.mPhotoPaths.size();
  }
  bool saveCurrent() override {
    if (docs.isEmpty()) return false;
    log << QStringLiteral("save ") + docs.last().state.path;
    if (!saves) return false;
    docs.last().state.originalPath = docs.last().state.path;
    return true;
  }
  bool closeCurrent(CloseOption option) override {
    if (docs.isEmpty()) return false;
    log << (option == kSaveAndClose ? QStringLiteral("save-close ") : QStringLiteral("close ")) + docs.last().state.path;
    if (option == kSaveAndClose && !saves) return false;
    docs.removeLast();
    return true;
  }
  void setCurrentMarkedForClosing(bool marked) override {
    log << QStringLiteral("mark %1").arg(marked ? 1 : 0);
    if (!docs.isEmpty()) docs.last().marked = marked;
  }
  void setupCurrentPreviewer(HBXPreviewer kind) override { previewers << int(kind); }
  void setCurrentDrawingEnabled(bool enabled) override {
    if (!docs.isEmpty()) drawing = enabled;
  }
  void setCurrentMaskMode(ZRPreviewContentMode mode) override {
    if (!docs.isEmpty()) maskModes << mode;
  }
  void closeMarkedDocuments() override {
    for (int i = docs.size() - 1; i >= 0; --i) {
      if (!docs[i].marked) continue;
      log << QStringLiteral("close-marked ") + docs[i].state.path;
      docs.removeAt(i);
    }
  }
  void beginModuleRun(const QString& name) override { runs << name; }
  void endModuleRun(ModuleRunEnd end) override {
    const char* const ends[] = {"forget", "push", "undo"};
    runs << QString::fromLatin1(ends[end]);
  }

  // Its documents have no smart layers.
  bool findTargetSmartItem(const QStringList&, KLLayerEditInfo&) const override { return false; }
  bool smartItemAt(const KLLayerEditInfo&, QString&, HBXPreset*& preset) const override {
    preset = nullptr;
    return false;
  }
  int smartItemCount(int) const override { return 0; }
  void setTargetLayerIndex(int) override {}
  int32_t loadPresetExtended(HBXPreset*) const override { return 0; }
  int32_t savePresetExtended(HBXPreset*) const override { return 0; }
  int32_t showStepsBeforeSmartItem(const KLLayerEditInfo&, QWidget*) override { return kZRNotFoundErr; }
  int32_t commitSmartItemEdit(const KLLayerEditInfo&, HBXPreset*, QWidget*, bool& committed) override {
    committed = false;
    return kZRNotFoundErr;
  }
  int32_t addTargetSmartItem(const QString&, HBXPreset*) override { return kZRNotFoundErr; }
  void setCurrentDirty() override {}
  void setCurrentClean() override {}
  bool makeCurrent(const QString& path) override {
    for (int i = 0; i < docs.size(); ++i) {
      if (docs[i].state.originalPath != path) continue;
      docs.move(i, docs.size() - 1);
      return true;
    }
    return false;
  }

  void reset(const QString& home) {
    *this = FakeDocs();
    homeOfOpened = home;
  }

  QList<Doc> docs;
  QStringList log;
  QList<int> previewers;  // the kinds of previewer the current document was moved to, in order
  QStringList runs;  // the undo steps of module runs: begun (the module's name) and ended
  bool drawing = true;                  // the current document is drawn
  QList<ZRPreviewContentMode> maskModes;  // the content modes the current document was given
  bool opens = true;
  bool saves = true;
  QString homeOfOpened;
  QString lastPluginID;
  QString lastHome;
  bool lastNonDestructive = false;
  bool lastRaw = false;
  bool lastShowDialog = true;
  int lastAction = -1;
  bool lastSmart = false;
  int lastRunMode = 0;
  bool lastPersonality = false;
};

class ModuleSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    KLSettings::sharedInstance()->setHostPluginID(kBrowse);
    mEditing.mInfo.documentModule = true;
    mEditing.mInfo.nonDestructive = true;
    mEditing.mInfo.personalities = {
        {kEditing, QStringLiteral("develop"), QStringLiteral("Develop"), QStringLiteral("Develop"), {}, {}},
        {kEditing, QStringLiteral("effects"), QStringLiteral("Effects"), QStringLiteral("Effects"), {}, {}}};
    mEditing.mInfo.buttonName.clear();
    mLayers.mInfo.documentModule = true;
    mResize.mInfo.documentModule = true;
  }
  void TearDown() override {
    mWindow.reset();
    mManager.reset();
    KLSettings::destroySharedInstance();
  }
  // A photo in the test's folder (created on first use): switches open existing files only.
  QString f(const QString& name) {
    const QString path = mFiles.filePath(name);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) file.write("x");
    return path;
  }
  QStringList f(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* name : names) out << f(QString::fromLatin1(name));
    return out;
  }
  // The window with the four modules, started; the event timer is stopped so that the
  // test steps the queue tick by tick.
  void start() {
    // A window of an earlier round goes before the manager it runs.
    mWindow.reset();
    mManager = std::make_unique<KLPluginMgr>(apptest::context());
    for (RecordingModule* module : {&mBrowse, &mEditing, &mLayers, &mResize}) ASSERT_EQ(0, mManager->addBuiltInPlugin(module));
    for (std::unique_ptr<HBXPluginInterface>& module : mHandedOver) ASSERT_EQ(0, mManager->addBuiltInPlugin(std::move(module)));
    mHandedOver.clear();
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    mWindow->setPluginMgr(mManager.get());
    ASSERT_EQ(0, mWindow->initialize());
    mDocs.reset(kBrowse);
    if (mWithDocs) mManager->setDocSide(&mDocs);
    for (const QString& env : {kBrowse, kEditing, kLayers, kResize})
      mWindow->host()->registerEnvironment(env + QStringLiteral(".env"), new QWidget());
    mLog.clear();
  }
  // Runs the queue to its end, one tick at a time; the number of ticks that ran an event.
  int drain() {
    int ticks = 0;
    while (mManager->pendingEventCount() > 0) {
      mManager->pluginEventSlot();
      ++ticks;
    }
    return ticks;
  }
  void switchNow(const QString& id) {
    KLPluginSwitchInfo request(id);
    request.mode = kSwitchPluginModeNow;
    ASSERT_TRUE(mManager->switchToPluginID(request));
  }
  MavrelModuleButton* button(const QString& key) {
    for (QAbstractButton* b : mWindow->moduleToolbar()->buttons()) {
      auto* module = qobject_cast<MavrelModuleButton*>(b);
      if (module != nullptr && (module->personalityID() == key || (module->personalityID().isEmpty() && module->pluginID() == key)))
        return module;
    }
    return nullptr;
  }

  QStringList mLog;
  RecordingModule mBrowse{mLog, kBrowse, QStringLiteral("Browse")};
  RecordingModule mEditing{mLog, kEditing, QStringLiteral("Edit")};
  RecordingModule mLayers{mLog, kLayers, QStringLiteral("Layers")};
  RecordingModule mResize{mLog, kResize, QStringLiteral("Resize")};
  // start() hands these to the manager after the four modules it lends.
  std::vector<std::unique_ptr<HBXPluginInterface>> mHandedOver;
  std::unique_ptr<KLPluginMgr> mManager;
  std::unique_ptr<KLMainWindow> mWindow;
  FakeDocs mDocs;
  bool mWithDocs = false;  // start() gives the manager the fake documents
  QTemporaryDir mFiles;
};

TEST_F(ModuleSwitchTest, QueuedSwitchRunsOneStepPerTick) {
  start();
  switchNow(kBrowse);
  ASSERT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  EXPECT_EQ(kBrowse + QStringLiteral(".env"), mWindow->pluginEnvironment());
  mLog.clear();

  KLPluginSwitchInfo request(kResize);
  ASSERT_TRUE(mManager->switchToPluginID(request));
  // Nothing has run yet but the question whether browse may be left.
  EXPECT_EQ(QStringList{QStringLiteral("shouldDeactivate Browse")}, mLog);
  EXPECT_EQ(3, mManager->pendingEventCount());
  EXPECT_TRUE(mManager->eventTimer()->isActive());
  EXPECT_FALSE(mManager->canSwitch());
  EXPECT_FALSE(mWindow->shouldSwitchToPlugin(request));

  // A click while the switch is under way changes nothing.
  button(kLayers)->click();
  EXPECT_EQ(3, mManager->pendingEventCount());

  mManager->pluginEventSlot();  // deactivate
  EXPECT_EQ(nullptr, mManager->currentPlugin());
  EXPECT_EQ(QStringLiteral("deactivate Browse 2 next=") + kResize, mLog.last());
  mManager->pluginEventSlot();  // environment
  EXPECT_EQ(kResize + QStringLiteral(".env"), mWindow->pluginEnvironment());
  EXPECT_EQ(nullptr, mManager->currentPlugin());
  mManager->pluginEventSlot();  // activate
  EXPECT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
  EXPECT_EQ(QStringLiteral("activate Resize"), mLog.last());
  EXPECT_EQ(0, mManager->pendingEventCount());
  EXPECT_FALSE(mManager->eventTimer()->isActive());
  EXPECT_TRUE(mManager->canSwitch());
  EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->previousPlugin());
}

TEST_F(ModuleSwitchTest, EventsWaitWhileDisabledAndTheTimerDrivesThem) {
  start();
  mManager->setPluginEventsEnabled(false);
  KLPluginSwitchInfo request(kResize);
  ASSERT_TRUE(mManager->switchToPluginID(request));
  const int queued = mManager->pendingEventCount();
  mManager->pluginEventSlot();
  EXPECT_EQ(queued, mManager->pendingEventCount());
  mManager->setPluginEventsEnabled(true);
  // The zero-interval timer runs the rest through the event loop.
  for (int i = 0; i < 50 && mManager->pendingEventCount() > 0; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
}

// Leaving a module: the exit mode it is given, what the deactivation reports, and where
// the application goes.
TEST_F(ModuleSwitchTest, ExitModesTable) {
  struct Case {
    const char* name;
    bool nonDestructive;
    HBXExitMode requested;     // 0: a switch; else exitPlugin with that mode
    int32_t deactivateResult;
    HBXExitMode given;         // the mode deactivate receives
    HBXExitMode finalMode;     // the module's exit mode afterwards
  };
  const Case cases[] = {
      {"switch from a destructive module applies", false, 0, 0, kHBXExitModeApply, kHBXExitModeApply},
      {"switch from a non-destructive module keeps settings", true, 0, 0, kHBXExitModeKeepSettings,
       kHBXExitModeKeepSettings},
      {"done", false, kHBXExitModeApply, 0, kHBXExitModeApply, kHBXExitModeApply},
      {"cancel", true, kHBXExitModeCancel, 0, kHBXExitModeCancel, kHBXExitModeCancel},
      {"failed deactivate counts as cancel", false, kHBXExitModeApply, 1063, kHBXExitModeApply, kHBXExitModeCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mResize.mInfo.nonDestructive = c.nonDestructive;
    mResize.deactivateResult = c.deactivateResult;
    start();
    switchNow(kResize);
    QSignalSpy deactivated(mManager.get(), &KLPluginMgr::pluginDeactivated);
    mLog.clear();
    if (c.requested == 0) {
      switchNow(kLayers);
    } else {
      mWindow->host()->exitPlugin(c.requested);
    }
    ASSERT_EQ(1, deactivated.count());
    const auto info = deactivated.at(0).at(0).value<KLPluginDeactivateInfo>();
    EXPECT_EQ(c.requested, info.requestedMode);
    EXPECT_EQ(kResize, info.pluginID);
    EXPECT_TRUE(mLog.contains(QStringLiteral("deactivate Resize %1 next=%2")
                                  .arg(c.given)
                                  .arg(c.requested == 0 ? kLayers : kBrowse)))
        << mLog.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(c.finalMode, mManager->pluginForID(kResize)->exitMode());
    // Without a document, leaving returns to the host module.
    EXPECT_EQ(mManager->pluginForID(c.requested == 0 ? kLayers : kBrowse), mManager->currentPlugin());
  }
}

TEST_F(ModuleSwitchTest, CancelAsksWhenTheModuleWantsConfirmation) {
  mResize.mInfo.confirmCancel = true;
  start();
  switchNow(kResize);
  {
    apptest::ScopedAnswerer answerer({1});  // Cancel
    mWindow->cancelButton()->click();
    ASSERT_EQ(1u, answerer.requests.size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to cancel editing?\n\nAny work will be lost."),
              answerer.requests[0].text);
    EXPECT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
  }
  {
    apptest::ScopedAnswerer answerer({0});  // OK
    mWindow->cancelButton()->click();
    EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  }
  // Done never asks.
  switchNow(kResize);
  apptest::ScopedAnswerer answerer({1});
  mWindow->doneButton()->click();
  EXPECT_TRUE(answerer.requests.empty());
  EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
}

// A module that wants cancelling confirmed is asked whether anything would be lost: with
// nothing, Cancel leaves at once; with work it asks.
TEST_F(ModuleSwitchTest, CancelAsksOnlyWhenWorkWouldBeLost) {
  mResize.mInfo.confirmCancel = true;
  start();
  mResize.workToLose = false;
  switchNow(kResize);
  {
    apptest::ScopedAnswerer answerer({1});  // Cancel, were it asked
    mWindow->cancelButton()->click();
    EXPECT_TRUE(answerer.requests.empty());
    EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  }
  mResize.workToLose = true;
  switchNow(kResize);
  {
    apptest::ScopedAnswerer answerer({1});  // Cancel: stays
    mWindow->cancelButton()->click();
    ASSERT_EQ(1u, answerer.requests.size());
    EXPECT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
  }
}

TEST_F(ModuleSwitchTest, ModuleThatRefusesToBeLeftStays) {
  start();
  switchNow(kResize);
  mResize.allowLeaving = false;
  mLog.clear();
  button(kBrowse)->click();
  EXPECT_EQ(QStringList{QStringLiteral("shouldDeactivate Resize")}, mLog);
  EXPECT_EQ(0, mManager->pendingEventCount());
  EXPECT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
  // The button shows the module that is still current.
  EXPECT_TRUE(button(kResize)->isChecked());
  EXPECT_FALSE(button(kBrowse)->isChecked());
}

// The view each module starts in and whether the filmstrip views may be chosen.
TEST_F(ModuleSwitchTest, ViewIndexTable) {
  struct Case {
    const char* name;
    QStringList path;  // modules activated in turn; the last one is checked
    int browseLastView;  // set on browse before the path runs, -1 leaves it
    HBXViewIndex view;
    bool allowed;
  };
  const Case cases[] = {
      {"browse first time", {kBrowse}, -1, kHBXViewIndexGrid, true},
      {"browse keeps its last view", {kBrowse}, kHBXViewIndexCompare, kHBXViewIndexCompare, true},
      {"browse after layers turns compare into detail", {kLayers, kBrowse}, kHBXViewIndexCompare, kHBXViewIndexDetail, true},
      {"browse after resize turns compare into detail", {kResize, kBrowse}, kHBXViewIndexCompare, kHBXViewIndexDetail, true},
      {"layers", {kLayers}, -1, 4, false},
      {"resize", {kResize}, -1, 5, false},
      {"module with personalities", {kBrowse, kEditing}, -1, kHBXViewIndexCoreView, true},
      {"personalities after layers", {kLayers, kEditing}, -1, kHBXViewIndexCoreView, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    mManager->pluginForID(kBrowse)->runInfo().lastView = c.browseLastView;
    for (const QString& id : c.path) switchNow(id);
    EXPECT_EQ(c.view, mWindow->viewIndex());
    EXPECT_EQ(c.allowed, mWindow->isFilmstripViewAllowed());
    EXPECT_EQ(c.allowed, mManager->filmstripViewAllowed());
    EXPECT_EQ(c.view, mManager->currentPlugin()->runInfo().lastView);
  }
}

TEST_F(ModuleSwitchTest, PersonalityButtons) {
  // Document modules' buttons need files to start from (there are no documents).
  mBrowse.selection = QStringList{QStringLiteral("/p/a.jpg")};
  mEditing.selection = mBrowse.selection;
  start();
  switchNow(kBrowse);
  // A request naming a personality starts its module in that personality.
  switchNow(QStringLiteral("develop"));
  ASSERT_EQ(mManager->pluginForID(kEditing), mManager->currentPlugin());
  EXPECT_EQ(QStringLiteral("develop"), mManager->currentPersonality());
  EXPECT_EQ(QStringLiteral("develop"), mManager->currentPlugin()->runInfo().personalityID);
  EXPECT_TRUE(button(QStringLiteral("develop"))->isChecked());

  struct Case {
    const char* name;
    const char* click;
    bool allowed;
    QStringList log;
    const char* personality;
  };
  const Case cases[] = {
      {"the active personality does nothing", "", true, {}, ""},
      {"a refused personality switch does nothing", "effects", false, {}, ""},
      {"another personality switches without leaving", "effects", true,
       {QStringLiteral("switchPersonality Edit effects")}, "effects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog.clear();
    mEditing.allowPersonalitySwitch = c.allowed;
    const QString current = mManager->currentPersonality();
    const QString key = *c.click ? QString::fromLatin1(c.click) : current;
    ASSERT_NE(nullptr, button(key)) << key.toStdString();
    ASSERT_TRUE(button(key)->isEnabled());
    button(key)->click();
    drain();
    EXPECT_EQ(c.log, mLog);
    EXPECT_EQ(*c.personality ? QString::fromLatin1(c.personality) : current, mManager->currentPersonality());
    EXPECT_EQ(mManager->pluginForID(kEditing), mManager->currentPlugin());
    EXPECT_TRUE(button(mManager->currentPersonality())->isChecked());
  }
}

TEST_F(ModuleSwitchTest, ButtonsEnabledTable) {
  struct Case {
    const char* name;
    bool batch;
    bool single;
    bool wizard;
    QStringList selection;  // what the current (browse) module would hand over
    bool browse, layers, resize;
  };
  const Case cases[] = {
      {"document modules need files", false, false, false, {}, true, false, false},
      {"with files every module can start", false, false, false, {QStringLiteral("/p/a.jpg")}, true, true, true},
      {"a batch disables all", true, false, false, {QStringLiteral("/p/a.jpg")}, false, false, false},
      {"launched for one module", false, true, false, {QStringLiteral("/p/a.jpg")}, false, false, false},
      {"wizard session: browse, layers and resize off", false, false, true, {QStringLiteral("/p/a.jpg")}, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mBrowse.selection = c.selection;
    start();
    switchNow(kBrowse);
    mWindow->setBatchRunning(c.batch);
    mWindow->setLaunchedForSingleModule(c.single);
    mWindow->setModuleWizardRunning(c.wizard);
    mManager->setPluginsEnabled(true, -1);
    EXPECT_EQ(c.browse, button(kBrowse)->isEnabled());
    EXPECT_EQ(c.layers, button(kLayers)->isEnabled());
    EXPECT_EQ(c.resize, button(kResize)->isEnabled());
    EXPECT_EQ(!(c.batch || c.single), mManager->pluginsEnabled());
    // With the buttons disabled a switch may always be asked for.
    if (c.batch || c.single) {
      EXPECT_TRUE(mManager->canSwitch());
    }
    mWindow->setBatchRunning(false);
    mWindow->setModuleWizardRunning(false);
  }
}

// A current document gives the document modules something to edit, except in browse, where
// only the selection counts.
TEST_F(ModuleSwitchTest, CurrentDocumentEnablesDocumentModules) {
  struct Case {
    const char* name;
    QString current;
    bool resize;
  };
  const Case cases[] = {
      {"in layers", kLayers, true},
      {"in browse", kBrowse, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mWithDocs = true;
    start();
    mDocs.add(QStringLiteral("/p/a.jpg"), kLayers);
    switchNow(c.current);
    mManager->setPluginsEnabled(true, -1);
    EXPECT_EQ(c.resize, button(kResize)->isEnabled());
    EXPECT_EQ(c.resize, button(QStringLiteral("develop"))->isEnabled());
  }
}

TEST_F(ModuleSwitchTest, ApplyButtonsAndRunRecord) {
  start();
  switchNow(kBrowse);
  EXPECT_TRUE(mBrowse.lastSettings);
  EXPECT_TRUE(mBrowse.lastDoneText.isEmpty());
  EXPECT_TRUE(mWindow->doneButton()->isHidden());  // not a document module: no texts

  switchNow(kResize);
  EXPECT_EQ(QStringLiteral("Done"), mResize.lastDoneText);
  EXPECT_EQ(QStringLiteral("Done"), mWindow->doneButton()->text());
  EXPECT_EQ(QStringLiteral("Cancel"), mWindow->cancelButton()->text());
  EXPECT_EQ(QStringLiteral("Applies your settings and returns to the host."), mWindow->doneButton()->toolTip());
  EXPECT_EQ(QStringLiteral("Cancel and return to the host"), mWindow->cancelButton()->toolTip());
  EXPECT_TRUE(mWindow->doneButton()->isEnabled());
  EXPECT_EQ(QStringLiteral("dSin"), QString::fromLatin1(QByteArray::fromHex(QByteArray::number(mWindow->host()->displayMode(), 16))));

  // A module's own texts replace the standard ones.
  mLayers.mInfo.doneText = QStringLiteral("Apply");
  mLayers.mInfo.showResetAll = true;
  start();
  switchNow(kLayers);
  EXPECT_EQ(QStringLiteral("Apply"), mWindow->doneButton()->text());
  EXPECT_EQ(QStringLiteral("Cancel"), mWindow->cancelButton()->text());
  EXPECT_FALSE(mWindow->findChild<QPushButton*>(QStringLiteral("ResetAllButton"))->isHidden());
  // The settings object exists only while the module is active.
  switchNow(kBrowse);
  EXPECT_EQ(nullptr, mManager->pluginForID(kLayers)->runInfo().settings());
}

TEST_F(ModuleSwitchTest, CurrentModuleAndItsPreviewer) {
  mEditing.mInfo.previewer = kHBXPreviewerCoreView;
  mResize.mInfo.previewer = kHBXPreviewerOld;
  start();
  EXPECT_TRUE(mManager->curPluginID().isEmpty());
  EXPECT_FALSE(mManager->doesPluginUseNewPreviewer(kEditing));  // nothing is current yet
  switchNow(kResize);
  EXPECT_EQ(kResize, mManager->curPluginID());
  const struct {
    QString id;
    bool expected;
  } cases[] = {{kEditing, true}, {kResize, false}, {QStringLiteral("com.example.none"), false}, {QString(), false}};
  for (const auto& c : cases) EXPECT_EQ(c.expected, mManager->doesPluginUseNewPreviewer(c.id)) << c.id.toStdString();
  // An identifier no module has falls back to the current module.
  switchNow(kEditing);
  EXPECT_EQ(kEditing, mManager->curPluginID());
  EXPECT_TRUE(mManager->doesPluginUseNewPreviewer(QStringLiteral("com.example.none")));
}

// A module that starts on the current photo gets it in the previewer it draws into; with no
// photo open there is nothing to move.
TEST_F(ModuleSwitchTest, ActivationMovesThePhotoToTheModulesPreviewer) {
  mWithDocs = true;
  mEditing.mInfo.previewer = kHBXPreviewerCoreView;
  mResize.mInfo.previewer = kHBXPreviewerOld;
  start();
  switchNow(kBrowse);
  switchNow(kEditing);
  EXPECT_TRUE(mDocs.previewers.isEmpty()) << "no photo open";
  switchNow(kBrowse);
  mDocs.add(f("a.jpg"), kBrowse);
  switchNow(kEditing);
  EXPECT_EQ(QList<int>{kHBXPreviewerCoreView}, mDocs.previewers);
  switchNow(kResize);
  EXPECT_EQ((QList<int>{kHBXPreviewerCoreView, kHBXPreviewerOld}), mDocs.previewers);
}

TEST_F(ModuleSwitchTest, FoldersInASelectionAreDroppedWithAWarning) {
  start();
  switchNow(kBrowse);
  QTemporaryDir folder;
  KLPluginSwitchInfo request(kResize);
  request.filesToOpen = QStringList{folder.path()};
  apptest::ScopedAnswerer answerer({0});
  // Only a folder: the warning, then the switch goes on without files.
  EXPECT_TRUE(mManager->switchToPluginID(request));
  drain();
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("Warning: Subdirectories Not Processed"), answerer.requests[0].title);
  EXPECT_TRUE(request.filesToOpen.isEmpty());
  EXPECT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());

  // Files would open as documents first; while they cannot be opened nothing switches.
  switchNow(kBrowse);
  const QString photo = folder.path() + QStringLiteral("/a.jpg");
  QFile(photo).open(QIODevice::WriteOnly);
  KLPluginSwitchInfo withFile(kResize);
  withFile.filesToOpen = QStringList{photo};
  EXPECT_FALSE(mManager->switchToPluginID(withFile));
  EXPECT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(0, mManager->pendingEventCount());
  EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
}

// The window's host operations that modules use to reach its panels and views.
TEST_F(ModuleSwitchTest, HostPanelsTabsAndViews) {
  start();
  HBXHost* host = mWindow->host();
  EXPECT_EQ(mWindow.get(), host->hostWindow());
  // Environments are registered once per name.
  auto* view = new QWidget();
  EXPECT_EQ(0, host->registerEnvironment(QStringLiteral("extra"), view));
  EXPECT_NE(0, host->registerEnvironment(QStringLiteral("extra"), new QWidget(mWindow.get())));
  EXPECT_NE(0, host->registerEnvironment(QStringLiteral("none"), nullptr));

  // Tabs by name, and the notice of the selected one.
  EXPECT_TRUE(host->isLeftTabWidgetSelected(QStringLiteral("BROWSE")));
  QSignalSpy selected(mWindow.get(), &KLMainWindow::leftTabSelected);
  host->selectLeftTabWidget(QStringLiteral("PRESETS"));
  EXPECT_TRUE(host->isLeftTabWidgetSelected(QStringLiteral("PRESETS")));
  EXPECT_FALSE(host->isLeftTabWidgetSelected(QStringLiteral("BROWSE")));
  ASSERT_EQ(1, selected.count());
  EXPECT_EQ(QStringLiteral("PRESETS"), selected.at(0).at(0).toString());
  host->selectLeftTabWidget(QStringLiteral("NO SUCH TAB"));
  EXPECT_TRUE(host->isLeftTabWidgetSelected(QStringLiteral("PRESETS")));
  EXPECT_TRUE(host->isRightTabWidgetSelected(QStringLiteral("OVERALL SETTINGS")));
  QSignalSpy receiverSpy(mWindow.get(), &KLMainWindow::rightTabSelected);
  EXPECT_TRUE(host->connectToLeftTabSelectedSignal(mWindow.get(), SIGNAL(rightTabSelected(QString))));
  host->selectLeftTabWidget(QStringLiteral("BROWSE"));
  EXPECT_EQ(1, receiverSpy.count());  // forwarded to the receiver's slot
  EXPECT_TRUE(host->disconnectFromLeftTabSelectedSignal(mWindow.get(), SIGNAL(rightTabSelected(QString))));
  host->selectLeftTabWidget(QStringLiteral("PRESETS"));
  EXPECT_EQ(1, receiverSpy.count());
  EXPECT_FALSE(host->connectToRightTabSelectedSignal(nullptr, SLOT(update())));

  // Side panels.
  host->setLeftAndRightPanelExpanded(false);
  EXPECT_FALSE(host->isLeftSidePanelExpanded());
  EXPECT_FALSE(host->isRightSidePanelExpanded());
  EXPECT_EQ(0, host->getVisibleRightSideWidth());
  host->setRightSidePanelExpanded(true);
  EXPECT_TRUE(host->isRightSidePanelExpanded());

  // The view index is recorded as the current module's last view.
  switchNow(kBrowse);
  host->setViewByIndex(kHBXViewIndexCompare, true);
  EXPECT_EQ(kHBXViewIndexCompare, mManager->pluginForID(kBrowse)->runInfo().lastView);
  EXPECT_EQ(kHBXViewIndexCompare, mWindow->viewIndex());

  // Without documents there is no target. A module's scratch document (a tile) is made
  // with the size asked for, never becomes the target, and is closed only once.
  EXPECT_EQ(nullptr, host->targetDoc());
  HBXDoc* doc = reinterpret_cast<HBXDoc*>(1);
  EXPECT_EQ(1005, host->makeDoc(ZRRect{0, 0, 0, 10}, 2, nullptr, 8, 3, 2, 72.0, 72.0, doc));
  EXPECT_EQ(nullptr, doc);
  ASSERT_EQ(0, host->makeDoc(ZRRect{0, 0, 10, 12}, 2, nullptr, 8, 3, 2, 72.0, 72.0, doc));
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(10, doc->canvasRect().width);
  EXPECT_EQ(12, doc->canvasRect().height);
  EXPECT_EQ(nullptr, host->targetDoc());
  EXPECT_EQ(0, host->closeDoc(doc));
  EXPECT_EQ(1016, host->closeDoc(doc));
  EXPECT_FALSE(host->isPathWriteable(QString()));

  // The preview background colour is stored and announced.
  host->setPreviewBackgroundColor(host->previewBackgroundColorLightGray());
  EXPECT_EQ(QColor(128, 128, 128), host->previewBackgroundColor());
  EXPECT_EQ(QColor(20, 20, 20), host->previewBackgroundColorDarkGray());
}

// Closing the window leaves the current module with no module to go to, then shuts down
// the modules that ask for it in load order; a switch still queued never completes and a
// second shutdown (the application's quit) does nothing.
TEST_F(ModuleSwitchTest, ClosingTheWindowShutsTheModulesDown) {
  struct Case {
    const char* name;
    bool queuedSwitch;  // a switch to resize is still in the queue
    QStringList log;
  };
  const Case cases[] = {
      {"browse current", false,
       {QStringLiteral("deactivate Browse 2 next="), QStringLiteral("shutdown Browse"), QStringLiteral("shutdown Resize")}},
      {"a switch under way", true,
       {QStringLiteral("deactivate Browse 2 next="), QStringLiteral("shutdown Browse"), QStringLiteral("shutdown Resize")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mBrowse.mInfo.needsShutdown = true;
    mResize.mInfo.needsShutdown = true;
    start();
    switchNow(kBrowse);
    if (c.queuedSwitch) {
      KLPluginSwitchInfo request(kResize);
      ASSERT_TRUE(mManager->switchToPluginID(request));
    }
    mLog.clear();
    QCloseEvent event;
    QCoreApplication::sendEvent(mWindow.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(c.log, mLog);
    EXPECT_EQ(nullptr, mManager->currentPlugin());
    EXPECT_EQ(0, mManager->pendingEventCount());

    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    EXPECT_EQ(c.log, mLog);
  }
}

// Quitting without closing the window first shuts the modules down as well, and what a
// module stores on its way out is in its settings file when the shutdown has run.
TEST_F(ModuleSwitchTest, QuitWithoutCloseShutsTheModulesDown) {
  mLayers.mInfo.needsShutdown = true;
  // A module's settings store is its product's.
  const QString name = q(kZRProductKestinLayers);
  mLayers.mInfo.name = name;
  mLayers.keyStoredAtShutdown = QStringLiteral("storedAtShutdown");
  start();
  ASSERT_NE(nullptr, mLayers.mSettings);
  const QString file = mLayers.mSettings->fileName();
  switchNow(kLayers);
  mLog.clear();
  KLShutdownCmd command;
  mWindow->addShutdownSteps(command);
  command.execute();
  EXPECT_EQ((QStringList{QStringLiteral("deactivate %1 2 next=").arg(name), QStringLiteral("shutdown %1").arg(name)}), mLog);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
  EXPECT_TRUE(written.readAll().contains("storedAtShutdown"));
}

// The modules handed to the manager are its own: at the quit they are deleted once every
// module has shut down, the last handed over first, while the window's services still run;
// the lent modules stay. Their entries go with them, a second shutdown does nothing more,
// and a later window can hand over a new module of the same identifier.
TEST_F(ModuleSwitchTest, HandedOverModulesAreDeletedAfterTheShutdownAndBeforeTheServices) {
  const QString first = QStringLiteral("com.test.first");
  const QString second = QStringLiteral("com.test.second");
  mBrowse.mInfo.needsShutdown = true;
  for (const auto& [id, name] : {std::pair{first, QStringLiteral("First")}, std::pair{second, QStringLiteral("Second")}}) {
    auto module = std::make_unique<HandedOverModule>(mLog, id, name);
    module->mInfo.needsShutdown = true;
    module->whenDeleted = [] {
      return ZRNDService::sharedInstance() != nullptr ? QStringLiteral("(settings service running)")
                                                      : QStringLiteral("(settings service gone)");
    };
    mHandedOver.push_back(std::move(module));
  }
  start();
  ASSERT_NE(nullptr, ZRNDService::sharedInstance()) << "the window runs the settings service";
  ASSERT_EQ(6, mManager->plugins().size());
  mWindow->host()->registerEnvironment(first + QStringLiteral(".env"), new QWidget());
  switchNow(first);
  ASSERT_EQ(first, mManager->curPluginID());
  mLog.clear();

  KLShutdownCmd command;
  mWindow->addShutdownSteps(command);
  command.execute();
  EXPECT_EQ((QStringList{QStringLiteral("deactivate First 2 next="), QStringLiteral("shutdown Browse"),
                         QStringLiteral("shutdown First"), QStringLiteral("shutdown Second"),
                         QStringLiteral("deleted Second (settings service running)"),
                         QStringLiteral("deleted First (settings service running)")}),
            mLog);
  EXPECT_EQ(nullptr, ZRNDService::sharedInstance()) << "the services stopped after the modules";
  EXPECT_EQ(nullptr, mManager->pluginForID(first));
  EXPECT_EQ(nullptr, mManager->pluginForID(second));
  EXPECT_EQ(4, mManager->plugins().size());
  EXPECT_NE(nullptr, mManager->pluginForID(kBrowse)) << "a lent module stays";
  EXPECT_FALSE(mManager->buttonKeys().contains(first));
  for (KLPlugin* plugin : mManager->buttonPlugins()) EXPECT_NE(second, plugin->info().pluginID);

  mLog.clear();
  mManager->shutdown();
  mWindow.reset();
  EXPECT_TRUE(mLog.isEmpty()) << mLog.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(0, mManager->addBuiltInPlugin(std::make_unique<HandedOverModule>(mLog, first, QStringLiteral("First again"))));
  EXPECT_NE(nullptr, mManager->pluginForID(first));
}

// A handed-over module whose description fails is deleted at once; one the manager holds
// goes with a manager that never shut down.
TEST_F(ModuleSwitchTest, HandedOverModulesGoWithAFailedDescriptionOrWithTheManager) {
  {
    KLPluginMgr manager{apptest::context()};
    auto refused = std::make_unique<HandedOverModule>(mLog, QStringLiteral("com.test.refused"), QStringLiteral("Refused"));
    refused->infoResult = kZRNotFoundErr;
    EXPECT_EQ(kZRNotFoundErr, manager.addBuiltInPlugin(std::move(refused)));
    EXPECT_EQ(QStringList{QStringLiteral("deleted Refused")}, mLog);
    EXPECT_TRUE(manager.plugins().isEmpty());
    mLog.clear();
    ASSERT_EQ(0, manager.addBuiltInPlugin(
                     std::make_unique<HandedOverModule>(mLog, QStringLiteral("com.test.kept"), QStringLiteral("Kept"))));
    EXPECT_TRUE(mLog.isEmpty());
  }
  EXPECT_EQ(QStringList{QStringLiteral("deleted Kept")}, mLog);
}

// ---- Documents and transactions -------------------------------------------------------------------

// Leaving layers for browse while documents are open asks first (when the setting is on);
// a "no" keeps the layers module.
TEST_F(ModuleSwitchTest, OpenFilesInLayersQuestionTable) {
  struct Case {
    const char* name;
    int setting;
    bool docsOpen;
    QString from;
    QString to;
    bool answer;
    bool asked;
    bool switched;
    int docsLeft;
  };
  const Case cases[] = {
      {"no stays in layers", 1, true, kLayers, kBrowse, false, true, false, 1},
      {"yes goes to browse", 1, true, kLayers, kBrowse, true, true, true, 1},
      {"the setting off never asks", 0, true, kLayers, kBrowse, false, false, true, 1},
      {"no documents, no question", 1, false, kLayers, kBrowse, false, false, true, 0},
      // Resize takes its photo back to browse with it.
      {"from resize, no question", 1, true, kResize, kBrowse, false, false, true, 0},
      {"to resize, no question", 1, true, kLayers, kResize, false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mWithDocs = true;
    start();
    KLSettings::sharedInstance()->mWarnOpenFilesInLayers = c.setting;
    int asked = 0;
    mManager->setOpenFilesInLayersQuestion([&] {
      ++asked;
      return c.answer;
    });
    switchNow(c.from);
    // Documents opened in layers stay with layers.
    if (c.docsOpen) mDocs.add(QStringLiteral("/p/a.jpg"), kLayers);
    KLPluginSwitchInfo request(c.to);
    request.mode = kSwitchPluginModeNow;
    EXPECT_EQ(c.switched, mManager->switchToPluginID(request));
    EXPECT_EQ(c.asked ? 1 : 0, asked);
    EXPECT_EQ(mManager->pluginForID(c.switched ? c.to : c.from), mManager->currentPlugin());
    EXPECT_EQ(c.docsLeft, mDocs.openDocumentCount());
  }
}

// Without a question of its own the manager shows the Layers module's warning over the
// main window: Cancel keeps Layers, OK with the box ticked goes and stops warning.
TEST_F(ModuleSwitchTest, OpenFilesInLayersWarningDialogDecidesTheSwitch) {
  mWithDocs = true;
  start();
  // A report of a module bundle that did not load would come up in the dialog's loop.
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest&) { return 0; });
  KLSettings::sharedInstance()->mWarnOpenFilesInLayers = 1;
  switchNow(kLayers);
  mDocs.add(QStringLiteral("/p/a.jpg"), kLayers);
  // Answers the warning once it runs (the switch may run events before it asks).
  auto answer = [](bool ok) {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, ok] {
      auto* dialog = qobject_cast<KLOpenFilesInLayersDlg*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      poll->stop();
      poll->deleteLater();
      dialog->dontWarnMeAgain()->setChecked(true);
      (ok ? dialog->okButton() : dialog->cancelButton())->click();
    });
    poll->start(0);
  };
  answer(false);
  KLPluginSwitchInfo stay(kBrowse);
  stay.mode = kSwitchPluginModeNow;
  EXPECT_FALSE(mManager->switchToPluginID(stay));
  EXPECT_EQ(mManager->pluginForID(kLayers), mManager->currentPlugin());
  EXPECT_EQ(1, KLSettings::sharedInstance()->mWarnOpenFilesInLayers);
  answer(true);
  KLPluginSwitchInfo go(kBrowse);
  go.mode = kSwitchPluginModeNow;
  EXPECT_TRUE(mManager->switchToPluginID(go));
  EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  EXPECT_EQ(0, KLSettings::sharedInstance()->mWarnOpenFilesInLayers);
  EXPECT_EQ(1, mDocs.openDocumentCount());
  ZRAlertAnswerer::setAnswerer({});
}

// A transaction begins only while browse is current and no batch runs.
TEST_F(ModuleSwitchTest, TransactionsBeginOnlyFromBrowse) {
  start();
  switchNow(kResize);
  mManager->beginTransaction(QStringLiteral("/p/a.jpg"));
  EXPECT_EQ(nullptr, mManager->transaction());
  switchNow(kBrowse);
  mWindow->setBatchRunning(true);
  mManager->beginTransaction(QStringLiteral("/p/a.jpg"));
  EXPECT_EQ(nullptr, mManager->transaction());
  mWindow->setBatchRunning(false);
  mManager->beginTransaction(QStringList{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")});
  ASSERT_NE(nullptr, mManager->transaction());
  EXPECT_EQ(2, mManager->transaction()->numItems());
  EXPECT_EQ(0, mManager->transactionChanges());
  mManager->updateItemCompleted(QStringLiteral("/p/b.jpg"), QStringLiteral("/p/b-edit.jpg"));
  EXPECT_EQ(QString(), mManager->transaction()->itemAtIndex(0).result);
  EXPECT_EQ(QStringLiteral("/p/b-edit.jpg"), mManager->transaction()->itemAtIndex(1).result);
}

// A photo selected in browse goes to the editing module; done keeps the work as the photo's
// settings and closes it without writing the photo over, and browse gets the transaction
// with the photo and no new file.
TEST_F(ModuleSwitchTest, PhotoFromBrowseIsEditedKeptAsSettingsAndReported) {
  mWithDocs = true;
  start();
  switchNow(kBrowse);
  mBrowse.selection = f({"a.jpg", "b.jpg", "c.jpg"});
  mManager->switchToPluginSlot(QStringLiteral("develop"));
  drain();
  ASSERT_EQ(mManager->pluginForID(kEditing), mManager->currentPlugin());
  EXPECT_EQ(QStringList{QStringLiteral("load ") + f("c.jpg")}, mDocs.log);
  EXPECT_EQ(kEditing, mDocs.lastPluginID);
  EXPECT_TRUE(mDocs.lastNonDestructive);
  ASSERT_NE(nullptr, mManager->transaction());
  EXPECT_EQ(f("c.jpg"), mManager->transaction()->itemAtIndex(0).source);
  // Leaving browse is no change of the photo.
  EXPECT_EQ(0, mManager->transactionChanges());
  EXPECT_EQ(QStringLiteral("Applies your settings, saves and closes the photo."), mWindow->doneButton()->toolTip());
  EXPECT_EQ(QStringLiteral("Cancel and close the photo"), mWindow->cancelButton()->toolTip());

  mLog.clear();
  mWindow->host()->exitPlugin(kHBXExitModeApply);
  ASSERT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  EXPECT_TRUE(mLog.contains(QStringLiteral("deactivate Edit 3 next=") + kBrowse)) << mLog.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ((QStringList{QStringLiteral("load ") + f("c.jpg"), QStringLiteral("close ") + f("c-edit.jpg")}), mDocs.log);
  EXPECT_EQ(QStringList{f("c.jpg") + QStringLiteral(" -> ")}, mBrowse.handedItems);
  // Browse holds the transaction now.
  EXPECT_EQ(nullptr, mManager->transaction());
}

// After an applied step within the transaction, cancelling with confirmation offers Save,
// Discard and Cancel; Save applies.
TEST_F(ModuleSwitchTest, CancelAfterChangesOffersToSave) {
  mWithDocs = true;
  mEditing.mInfo.confirmCancel = true;
  start();
  switchNow(kBrowse);
  mBrowse.selection = f({"a.jpg"});
  mManager->switchToPluginSlot(kResize);
  drain();
  ASSERT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
  // Resize applied and handed its photo on to the editing module.
  switchNow(kEditing);
  EXPECT_EQ(1, mManager->transactionChanges());
  EXPECT_EQ((QStringList{QStringLiteral("load ") + f("a.jpg"), QStringLiteral("save ") + f("a-edit.jpg")}), mDocs.log);

  std::vector<ZRAlertRequest> asked;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked.push_back(request);
    return static_cast<int>(request.buttons.indexOf(QStringLiteral("Save")));
  });
  mLog.clear();
  // The module has nothing of its own to lose; what the transaction holds is asked about.
  mEditing.workToLose = false;
  mWindow->cancelButton()->click();
  ZRAlertAnswerer::setAnswerer({});
  ASSERT_EQ(1u, asked.size());
  QStringList offered = asked[0].buttons;
  offered.sort();
  EXPECT_EQ((QStringList{QStringLiteral("Cancel"), QStringLiteral("Discard"), QStringLiteral("Save")}), offered);
  EXPECT_TRUE(mLog.contains(QStringLiteral("deactivate Edit 2 next=") + kBrowse)) << mLog.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  EXPECT_EQ(QStringLiteral("save-close ") + f("a-edit.jpg"), mDocs.log.last());
  EXPECT_EQ(QStringList{f("a.jpg") + QStringLiteral(" -> ") + f("a-edit.jpg")}, mBrowse.handedItems);
}

// What happens to the current document when its module is left.
TEST_F(ModuleSwitchTest, LeavingAModuleWithADocumentTable) {
  struct Case {
    const char* name;
    QString module;
    QString home;          // the document's home module
    bool shownInLayers;
    HBXExitMode exit;      // 0: switch to `target`; else exitPlugin
    QString target;
    HBXExitMode given;     // the mode deactivate receives
    QStringList docLog;
    QString landsIn;
    int docsLeft;
    // The undo step of the module's run: begun on entering (the module's name), then
    // pushed, undone or forgotten on leaving; nothing when the run changes no document.
    QStringList runs;
    int32_t deactivateResult = 0;
  };
  const QStringList resize{QStringLiteral("Resize")}, edit{QStringLiteral("Edit")}, layers{QStringLiteral("Layers")};
  const QString push = QStringLiteral("push"), undo = QStringLiteral("undo"), forget = QStringLiteral("forget");
  const Case cases[] = {
      {"resize done back to browse saves and closes", kResize, kBrowse, false, kHBXExitModeApply, {},
       kHBXExitModeApply, {QStringLiteral("save-close /p/a-edit.jpg")}, kBrowse, 0, resize + QStringList{push}},
      {"resize cancel back to browse closes unsaved", kResize, kBrowse, false, kHBXExitModeCancel, {},
       kHBXExitModeCancel, {QStringLiteral("close /p/a-edit.jpg")}, kBrowse, 0, resize + QStringList{undo}},
      {"resize to layers saves in place and keeps the photo", kResize, kBrowse, false, 0, kLayers, kHBXExitModeApply,
       {QStringLiteral("save /p/a-edit.jpg")}, kLayers, 1, resize + QStringList{push} + layers},
      {"done goes back to the document's home module", kResize, kLayers, false, kHBXExitModeApply, {},
       kHBXExitModeApply, {QStringLiteral("save /p/a-edit.jpg")}, kLayers, 1, resize + QStringList{push} + layers},
      {"non-destructive after layers applies", kEditing, kLayers, true, 0, kLayers, kHBXExitModeApply, {}, kLayers, 1,
       edit + QStringList{push} + layers},
      {"non-destructive before layers keeps settings", kEditing, kLayers, false, 0, kLayers,
       kHBXExitModeKeepSettings, {}, kLayers, 1, layers},
      // The cancelled non-destructive run changed nothing: its step goes with it, and no
      // later exit pushes it.
      {"cancel after layers stays cancel", kEditing, kLayers, true, kHBXExitModeCancel, {}, kHBXExitModeCancel, {},
       kLayers, 1, edit + QStringList{forget} + layers},
      {"layers keeps its documents open for browse", kLayers, kBrowse, false, 0, kBrowse, kHBXExitModeApply, {},
       kBrowse, 1, layers + QStringList{push}},
      {"a done whose deactivate fails counts as cancel and puts the document back", kResize, kLayers, false,
       kHBXExitModeApply, {}, kHBXExitModeApply, {}, kLayers, 1, resize + QStringList{undo} + layers, 1063},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mWithDocs = true;
    mLayers.mInfo.keepsDocumentsOpen = true;
    mResize.deactivateResult = c.deactivateResult;
    start();
    // Leaving Layers for browse with the document open warns first; the warning has a
    // test of its own, here the user goes on.
    mManager->setOpenFilesInLayersQuestion([] { return true; });
    mDocs.add(QStringLiteral("/p/a.jpg"), c.home, c.shownInLayers);
    switchNow(c.module);
    RecordingModule& module = c.module == kEditing ? mEditing : c.module == kLayers ? mLayers : mResize;
    module.lastSmartTarget = false;
    mLog.clear();
    if (c.exit == 0) switchNow(c.target);
    else mWindow->host()->exitPlugin(c.exit);
    const QString next = c.exit == 0 ? c.target : c.landsIn;
    EXPECT_TRUE(mLog.contains(QStringLiteral("deactivate %1 %2 next=%3").arg(module.mInfo.name).arg(c.given).arg(next)))
        << mLog.join(QLatin1Char('|')).toStdString();
    // A non-destructive module's work lands on a layer as a smart item.
    EXPECT_EQ(c.module == kEditing && c.given == kHBXExitModeApply, module.lastSmartTarget);
    EXPECT_EQ(c.docLog, mDocs.log);
    EXPECT_EQ(c.runs, mDocs.runs);
    EXPECT_EQ(mManager->pluginForID(c.landsIn), mManager->currentPlugin());
    EXPECT_EQ(c.docsLeft, mDocs.openDocumentCount());
  }
}

// Files of a switch are opened as documents before the module is entered.
TEST_F(ModuleSwitchTest, FilesOpenedForASwitchTable) {
  struct Case {
    const char* name;
    QStringList selection;
    QString key;           // the button clicked in browse
    bool opens;
    bool alreadyOpen;      // the last selected photo is open already
    QStringList docLog;
    QString landsIn;
    bool raw;
    bool openedAsPhoto;
    int warnings;
  };
  const QStringList three = f({"a.jpg", "b.jpg", "c.jpg"});
  const QString loadC = QStringLiteral("load ") + f("c.jpg");
  const Case cases[] = {
      {"editing opens the last photo", three, QStringLiteral("develop"), true, false, {loadC}, kEditing, false, false,
       0},
      {"resize opens the first of the reversed list", three, kResize, true, false, {loadC}, kResize, false, false, 0},
      {"nothing opened, no switch", three, QStringLiteral("develop"), false, false, {loadC}, kBrowse, false, false, 0},
      {"a photo open already stops with a warning", three, QStringLiteral("develop"), true, true, {}, kBrowse, false,
       false, 1},
      {"a camera raw photo is marked", f({"a.NEF"}), QStringLiteral("develop"), true, false,
       {QStringLiteral("load ") + f("a.NEF")}, kEditing, true, false, 0},
      {"a Photoshop document from browse is edited as a photo", f({"a.psd"}), QStringLiteral("develop"), true, false,
       {QStringLiteral("load ") + f("a.psd")}, kEditing, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mWithDocs = true;
    start();
    switchNow(kBrowse);
    mDocs.opens = c.opens;
    if (c.alreadyOpen) {
      mDocs.add(c.selection.last(), kLayers);
      mDocs.log.clear();
    }
    mBrowse.selection = c.selection;
    mEditing.lastOpenedAsPhoto = false;
    apptest::ScopedAnswerer answerer({0});
    mManager->switchToPluginSlot(c.key);
    drain();
    EXPECT_EQ(c.docLog, mDocs.log);
    EXPECT_EQ(mManager->pluginForID(c.landsIn), mManager->currentPlugin());
    if (!c.docLog.isEmpty()) {
      EXPECT_EQ(c.raw, mDocs.lastRaw);
    }
    if (c.landsIn == kEditing) {
      EXPECT_EQ(c.openedAsPhoto, mEditing.lastOpenedAsPhoto);
    }
    ASSERT_EQ(static_cast<size_t>(c.warnings), answerer.requests.size());
    if (c.warnings > 0) {
      EXPECT_EQ(QStringLiteral("Warning: File already open in Layers"), answerer.requests[0].title);
      EXPECT_EQ(QStringLiteral("The photo c.jpg is already open in Layers. Please close it before continuing, or access "
                               "Edit while in Layers."),
                answerer.requests[0].text);
    }
  }
}

// A switch that the window refuses after its photo was opened closes that photo unsaved;
// a document that was to close with the switch stays open with its module.
TEST_F(ModuleSwitchTest, RefusedSwitchClosesThePhotoItOpened) {
  struct Case {
    const char* name;
    QString from;
    bool docOpen;  // the module has a document of its own
    QString to;
    QStringList docLog;
  };
  const Case cases[] = {
      {"browse to editing", kBrowse, false, kEditing,
       {QStringLiteral("load ") + f("a.jpg"), QStringLiteral("close ") + f("a-edit.jpg")}},
      {"editing to resize", kEditing, true, kResize,
       {QStringLiteral("mark 1"), QStringLiteral("load ") + f("a.jpg"), QStringLiteral("close ") + f("a-edit.jpg"),
        QStringLiteral("mark 0")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mWithDocs = true;
    start();
    if (c.docOpen) mDocs.add(f("b.jpg"), kBrowse);
    switchNow(c.from);
    // A switch under way makes the window refuse another.
    KLPluginSwitchInfo queued(kLayers);
    ASSERT_TRUE(mManager->switchToPluginID(queued));
    mDocs.log.clear();
    KLPluginSwitchInfo request(c.to);
    request.filesToOpen = f({"a.jpg"});
    EXPECT_FALSE(mManager->switchToPluginID(request));
    EXPECT_EQ(c.docLog, mDocs.log);
    ASSERT_EQ(c.docOpen ? 1 : 0, mDocs.openDocumentCount());
    if (c.docOpen) {
      EXPECT_FALSE(mDocs.docs.first().marked);
    }
  }
}

// Going from the non-destructive editing module to resize hands the document's file on and
// closes the editing module's document once the switch is over.
TEST_F(ModuleSwitchTest, EditingHandsItsDocumentToResize) {
  mWithDocs = true;
  start();
  switchNow(kBrowse);
  mBrowse.selection = f({"a.jpg", "a-edit.jpg"}).mid(0, 1);
  mManager->switchToPluginSlot(QStringLiteral("develop"));
  drain();
  ASSERT_EQ(mManager->pluginForID(kEditing), mManager->currentPlugin());
  mDocs.log.clear();
  mManager->switchToPluginSlot(kResize);
  drain();
  EXPECT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
  EXPECT_EQ(kBrowse, mDocs.lastHome);
  EXPECT_EQ((QStringList{QStringLiteral("mark 1"), QStringLiteral("load ") + f("a-edit.jpg"),
                         QStringLiteral("close-marked ") + f("a-edit.jpg")}),
            mDocs.log);
  ASSERT_EQ(1, mDocs.openDocumentCount());
  EXPECT_EQ(f("a-edit.jpg"), mDocs.currentDocument().originalPath);
}

// ---- The module wizard ---------------------------------------------------------------------------

class ModuleWizardTest : public ModuleSwitchTest {
 protected:
  void startWizard(bool opens = true) {
    mWithDocs = true;
    start();
    // The files come from a host application: their documents have no home module.
    mDocs.reset(QString());
    mDocs.opens = opens;
    switchNow(kBrowse);
    mWizard = std::make_unique<KLPluginWizard>(mManager.get());
  }
  // What happened to the documents: saved and closed, or closed unsaved.
  QStringList closed() const {
    QStringList out;
    for (const QString& line : mDocs.log)
      if (line.startsWith(QLatin1String("save-close ")) || line.startsWith(QLatin1String("close "))) out << line;
    return out;
  }
  // Lets the event queue and the zero-delay timers run until nothing is left to do.
  void settle() {
    // Zero-delay timers need a few turns of the loop; a bounded number is plenty.
    for (int i = 0; i < 20; ++i) {
      drain();
      QCoreApplication::processEvents();
    }
  }
  void TearDown() override {
    mWizard.reset();
    ModuleSwitchTest::TearDown();
  }

  std::unique_ptr<KLPluginWizard> mWizard;
};

TEST_F(ModuleWizardTest, RunsTheModuleOnEachFileWithTheFirstFilesPreset) {
  startWizard();
  HBXPreset* chosen = new HBXPreset();
  mResize.endPreset = chosen;
  QSignalSpy complete(mWizard.get(), &KLPluginWizard::pluginWizardComplete);
  const QStringList files{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")};
  mWizard->start(files, kResize, QString(), kPluginWizardModeNormal, kHBXRunModeNormal);
  EXPECT_TRUE(mWizard->isRunning());
  {
    // The window refuses to close while the wizard runs.
    apptest::ScopedAnswerer answerer({0});
    EXPECT_FALSE(mWindow->canClose());
  }
  // The user applies on the first and third file and cancels the second.
  const HBXExitMode exits[] = {kHBXExitModeApply, kHBXExitModeCancel, kHBXExitModeApply};
  for (HBXExitMode mode : exits) {
    settle();
    ASSERT_EQ(mManager->pluginForID(kResize), mManager->currentPlugin());
    EXPECT_FALSE(mManager->pluginsEnabled());
    mWindow->host()->exitPlugin(mode);
    settle();
  }
  EXPECT_FALSE(mWizard->isRunning());
  EXPECT_EQ(1, complete.count());
  EXPECT_EQ((QStringList{QStringLiteral("save-close /p/a-edit.jpg"), QStringLiteral("close /p/b-edit.jpg"),
                         QStringLiteral("save-close /p/c-edit.jpg")}),
            closed());
  // Each photo itself is opened for the module, without asking how.
  EXPECT_EQ(kResize, mDocs.lastPluginID);
  EXPECT_EQ(kKLDocEditOriginal, mDocs.lastAction);
  EXPECT_FALSE(mDocs.lastShowDialog);
  EXPECT_FALSE(mDocs.lastSmart);
  EXPECT_EQ(QStringList{QStringLiteral("/p/b.jpg")}, mWizard->unprocessedFiles());
  // The first file starts without a preset, the others with the one the module ended with.
  ASSERT_EQ(3, mResize.startPresets.size());
  EXPECT_EQ(nullptr, mResize.startPresets[0]);
  EXPECT_EQ(chosen, mResize.startPresets[1]);
  EXPECT_EQ(chosen, mResize.startPresets[2]);
  // The module that was current comes back and the buttons work again.
  EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  EXPECT_TRUE(mManager->pluginsEnabled());
  apptest::ScopedAnswerer answerer({0});
  EXPECT_TRUE(mWindow->canClose());
  chosen->Release();
}

// Smart mode opens each photo itself as a smart photo; a host's run mode with a personality
// hands the personality on to the opened document.
TEST_F(ModuleWizardTest, SmartModeAndPersonalityReachTheOpenRequest) {
  startWizard();
  mWizard->start(QStringList{QStringLiteral("/p/a.psd")}, kEditing, QStringLiteral("develop"), kPluginWizardModeSmart, 2);
  settle();
  EXPECT_EQ(QStringList{QStringLiteral("load /p/a.psd")}, mDocs.log);
  EXPECT_TRUE(mDocs.lastSmart);
  EXPECT_EQ(kKLDocEditOriginal, mDocs.lastAction);
  EXPECT_FALSE(mDocs.lastShowDialog);
  EXPECT_EQ(2, mDocs.lastRunMode);
  EXPECT_TRUE(mDocs.lastPersonality);
  mWindow->host()->exitPlugin(kHBXExitModeApply);
  settle();
  EXPECT_FALSE(mWizard->isRunning());
  EXPECT_EQ(QStringList{QStringLiteral("save-close /p/a-edit.psd")}, closed());
}

// A photo whose save fails is reported as not processed.
TEST_F(ModuleWizardTest, PhotoThatCannotBeSavedIsNotProcessed) {
  startWizard();
  mDocs.saves = false;
  mWizard->start(QStringList{QStringLiteral("/p/a.jpg")}, kResize, QString(), kPluginWizardModeNormal, kHBXRunModeNormal);
  settle();
  mWindow->host()->exitPlugin(kHBXExitModeApply);
  settle();
  EXPECT_FALSE(mWizard->isRunning());
  EXPECT_EQ(QStringList{QStringLiteral("/p/a.jpg")}, mWizard->unprocessedFiles());
}

TEST_F(ModuleWizardTest, FilesThatAreNotProcessedAreReported) {
  struct Case {
    const char* name;
    QString module;
    QStringList files;
    bool opens;
    int activations;  // of the module
    QStringList unprocessed;
  };
  const QStringList three{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")};
  const Case cases[] = {
      {"an empty list stops at once", kResize, {}, true, 0, {}},
      {"the editing module edits only the first file", kEditing, three, true, 1, three.mid(1)},
      {"files that do not open are skipped", kResize, three, false, 0, three},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mBrowse.selection.clear();
    mEditing.startPresets.clear();
    mResize.startPresets.clear();
    startWizard(c.opens);
    QSignalSpy complete(mWizard.get(), &KLPluginWizard::pluginWizardComplete);
    mWizard->start(c.files, c.module, QString(), kPluginWizardModeNormal, kHBXRunModeNormal);
    for (int i = 0; i < c.activations; ++i) {
      settle();
      mWindow->host()->exitPlugin(kHBXExitModeApply);
    }
    settle();
    EXPECT_FALSE(mWizard->isRunning());
    EXPECT_EQ(1, complete.count());
    EXPECT_EQ(c.unprocessed, mWizard->unprocessedFiles());
    RecordingModule& module = c.module == kEditing ? mEditing : mResize;
    EXPECT_EQ(c.activations, module.startPresets.size());
    EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  }
}

}  // namespace

namespace {

CFDataRef dataOf(const char* text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text), static_cast<CFIndex>(strlen(text)));
}

// The filmstrip's road to another photo of the editing module: the current photo's
// settings are stored as the module closes it, the other photo opens as a photo and the
// module starts from that photo's own stored settings.
TEST_F(ModuleSwitchTest, TheFilmstripOpensAnotherPhotoInTheNonDestructiveModule) {
  mWithDocs = true;
  mEditing.mInfo.previewer = kHBXPreviewerCoreView;
  start();
  auto* catalogue = new FakeCatalogue();
  ZRExploreService::setSharedInstance(catalogue);
  auto* service = new FakeNDService();
  ZRNDService::setSharedInstance(service);
  const QString a = f("a.jpg");
  const QString b = f("b.jpg");
  for (const QString& photo : {a, b}) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, catalogue->makePhoto(ZRQtPath(photo), item, made, nullptr));
    if (item != nullptr) item->Release();
  }
  QString guidB;
  ASSERT_EQ(0, catalogue->guidFromPath(ZRQtPath(b), guidB));
  auto* record = new ZRNDPresetWrapper();
  CFDataRef stored = dataOf("b-settings");
  record->setData(stored);
  CFRelease(stored);
  ASSERT_EQ(0, service->setSettingForPhoto(guidB, kEditing, record, true, QStringLiteral("test")));
  record->Release();

  // What cannot go on: no path, no module, a module that keeps no per-photo settings.
  EXPECT_EQ(kZRBadArgumentErr, mManager->openDoc(ZRQtPath(QString())));
  EXPECT_EQ(1003, mManager->openDoc(ZRQtPath(a)));
  EXPECT_EQ(1003, mManager->closeDoc());
  switchNow(kLayers);
  EXPECT_EQ(0, mManager->closeDoc()) << "no photo to close";
  EXPECT_EQ(1025, mManager->openDoc(ZRQtPath(a)));
  EXPECT_TRUE(mDocs.log.isEmpty()) << "nothing opened";

  mDocs.add(a, kBrowse);
  EXPECT_EQ(1025, mManager->closeDoc()) << "the layers module would apply its work, not keep settings";
  switchNow(kEditing);
  HBXPreset* settingsOfA = new HBXPreset();
  CFDataRef end = dataOf("a-settings");
  settingsOfA->setInfo(end);
  CFRelease(end);
  mEditing.endPreset = settingsOfA;
  mLog.clear();
  mDocs.previewers.clear();
  ASSERT_EQ(0, mManager->openDoc(ZRQtPath(b)));
  EXPECT_EQ((QStringList{"closeDoc Edit 3", "openDoc Edit"}), mLog);
  // The photo goes to the module's previewer.
  EXPECT_EQ((QStringList{QStringLiteral("load ") + b}), mDocs.log);
  EXPECT_EQ(QList<int>{kHBXPreviewerCoreView}, mDocs.previewers);
  EXPECT_TRUE(mDocs.lastNonDestructive);
  EXPECT_FALSE(mDocs.lastShowDialog);
  EXPECT_EQ(1, mDocs.lastAction);
  EXPECT_EQ(b, mDocs.currentDocument().originalPath);
  EXPECT_TRUE(mEditing.lastOpenedAsPhoto);
  EXPECT_EQ(QStringLiteral("b-settings"), mEditing.openDocPreset);
  CFDataRef read = nullptr;
  ASSERT_EQ(0, mManager->getNonDestructiveSettings(ZRQtPath(a), read));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(QByteArray("a-settings"), QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(read)),
                                                 static_cast<int>(CFDataGetLength(read))));
  CFRelease(read);

  // A photo that cannot be opened leaves the module on its photo, which it never left.
  mLog.clear();
  mDocs.opens = false;
  EXPECT_EQ(1003, mManager->openDoc(ZRQtPath(f("c.jpg"))));
  EXPECT_TRUE(mLog.isEmpty()) << mLog.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(b, mDocs.currentDocument().originalPath);

  mEditing.endPreset = nullptr;
  mWindow.reset();
  mManager.reset();
  settingsOfA->Release();
  ZRNDService::setSharedInstance(nullptr);
  ZRExploreService::setSharedInstance(nullptr);
  service->Release();
  catalogue->Release();
}


// The settings stores of the photo as the settings service announces them: each store's
// context and data, in order.
class SettingsStores : public ZRNDService::Listener {
 public:
  void message(const QList<ZRNDServiceMsg>& messages) override {
    for (const ZRNDServiceMsg& m : messages) {
      if (m.kind() != kZRNDMsgSettingsChanged || m.record() == nullptr || m.record()->data() == nullptr) continue;
      CFDataRef data = m.record()->data();
      stores << m.context() + QLatin1Char('=') +
                    QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                                 static_cast<int>(CFDataGetLength(data))));
    }
  }
  QStringList stores;
};

// A catalogue and settings service for the test's photos, installed as the shared ones
// while it lives.
struct PhotoServices {
  PhotoServices() {
    ZRExploreService::setSharedInstance(catalogue);
    ZRNDService::setSharedInstance(settings);
    settings->addListener(&stores, 0);
  }
  ~PhotoServices() {
    settings->removeListener(&stores);
    ZRNDService::setSharedInstance(nullptr);
    ZRExploreService::setSharedInstance(nullptr);
    settings->Release();
    catalogue->Release();
  }
  void addPhoto(const QString& path, const char* stored) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, catalogue->makePhoto(ZRQtPath(path), item, made, nullptr));
    if (item != nullptr) item->Release();
    if (stored == nullptr) return;
    QString guid;
    ASSERT_EQ(0, catalogue->guidFromPath(ZRQtPath(path), guid));
    auto* record = new ZRNDPresetWrapper();
    CFDataRef data = dataOf(stored);
    record->setData(data);
    CFRelease(data);
    ASSERT_EQ(0, settings->setSettingForPhoto(guid, kEditing, record, true, QStringLiteral("test")));
    record->Release();
    stores.stores.clear();
  }
  FakeCatalogue* catalogue = new FakeCatalogue();
  FakeNDService* settings = new FakeNDService();
  SettingsStores stores;
};

// A module button's click stores the photo's settings as they stand before the switch
// ("PluginSwitch"), and when no switch comes of it, the settings stored before go back.
TEST_F(ModuleSwitchTest, AButtonClickStoresThePhotosSettingsAndPutsThemBackWhenNoSwitchHappens) {
  mWithDocs = true;
  start();
  PhotoServices services;
  const QString a = f("a.jpg");
  services.addPhoto(a, "before");
  f("a-edit.jpg");  // the document's file, which the editing module hands to layers
  mDocs.add(a, kBrowse);
  switchNow(kEditing);
  mEditing.currentSettings = "now";

  // The photo cannot be opened in layers: nothing switches.
  mDocs.opens = false;
  ASSERT_TRUE(button(kLayers)->isEnabled());
  button(kLayers)->click();
  drain();
  EXPECT_EQ(mManager->pluginForID(kEditing), mManager->currentPlugin());
  EXPECT_EQ((QStringList{QStringLiteral("PluginSwitch=now"), QStringLiteral("PluginSwitch=before")}),
            services.stores.stores);

  // Going to browse, the settings as they stand are stored first.
  services.stores.stores.clear();
  mDocs.opens = true;
  button(kBrowse)->click();
  drain();
  EXPECT_EQ(mManager->pluginForID(kBrowse), mManager->currentPlugin());
  ASSERT_FALSE(services.stores.stores.isEmpty());
  EXPECT_EQ(QStringLiteral("PluginSwitch=now"), services.stores.stores.first());
  mWindow.reset();
  mManager.reset();
}

// A personality switch stores the photo's settings ("PluginSwitchPersonality") and keeps the
// photo from being drawn while the personalities hand the stack over.
TEST_F(ModuleSwitchTest, APersonalitySwitchStoresThePhotosSettingsWithTheDrawingStopped) {
  mWithDocs = true;
  start();
  PhotoServices services;
  const QString a = f("a.jpg");
  services.addPhoto(a, nullptr);
  mDocs.add(a, kBrowse);
  switchNow(QStringLiteral("develop"));
  ASSERT_EQ(QStringLiteral("develop"), mManager->currentPersonality());
  mEditing.currentSettings = "developed";
  bool drawnDuringTheSwitch = true;
  mEditing.duringPersonalitySwitch = [&] { drawnDuringTheSwitch = mDocs.drawing; };
  button(QStringLiteral("effects"))->click();
  drain();
  EXPECT_EQ(QStringLiteral("effects"), mManager->currentPersonality());
  EXPECT_TRUE(services.stores.stores.contains(QStringLiteral("PluginSwitchPersonality=developed")))
      << services.stores.stores.join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(drawnDuringTheSwitch);
  EXPECT_TRUE(mDocs.drawing);
  mEditing.duringPersonalitySwitch = nullptr;
  mWindow.reset();
  mManager.reset();
}

// Activation starts the document on its composite ('cmSN') and tells the module whether it
// may offer cropping.
TEST_F(ModuleSwitchTest, ActivationShowsTheCompositeAndSaysWhetherCroppingIsOffered) {
  struct Case {
    const char* name;
    bool afterLayers;
    int32_t docMode;
    int conduitHost;
    bool crop;
  };
  const Case cases[] = {
      {"a photo from browse", false, kHBXDocModeNormal, 0, true},
      {"after the layers module", true, kHBXDocModeNormal, 0, false},
      {"a photo the conduit's second host sent", false, kHBXDocModeHostApp, 2, false},
      {"a photo the conduit's third host sent", false, kHBXDocModeHostApp, 3, true},
  };
  mWithDocs = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    mManager->setConduitHostKindQuery([&c] { return c.conduitHost; });
    switchNow(kBrowse);
    EXPECT_TRUE(mDocs.maskModes.isEmpty()) << "no document, no content mode";
    mDocs.add(f("a.jpg"), kBrowse);
    mDocs.docs.last().state.docMode = c.docMode;
    if (c.afterLayers) switchNow(kLayers);
    mDocs.maskModes.clear();
    switchNow(kEditing);
    EXPECT_EQ(QList<ZRPreviewContentMode>{HBXFourCC("cmSN")}, mDocs.maskModes);
    EXPECT_EQ(c.crop, mEditing.lastCropAvailable);
    EXPECT_EQ(c.crop, mManager->isCropAvailable());
  }
}

}  // namespace
