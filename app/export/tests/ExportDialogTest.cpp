// The Export dialog: its pane column and action menu, sources and previews, the job it
// builds, the destination panes and step, export presets and the preset name dialog.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BatchTestSupport.h"

#include "KLBatchMgr.h"
#include "KLBatchParams.h"
#include "KLBatchNameRule.h"
#include "KLBatchPreset.h"
#include "KLDoc.h"
#include "KLExportDestination.h"
#include "KLExportDlg.h"
#include "KLExportFileNamesPane.h"
#include "KLExportFileTypePane.h"
#include "KLExportLocationPane.h"
#include "KLExportNameEditor.h"
#include "KLExportPresetNameDlg.h"
#include "KLExportPresetStepPane.h"

#include <HBX/HBXPluginInfo.h>
#include <TestKit/FakeNDService.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Drives the export dialog, its panes and the preset name dialog through their accessors, and
// checks the jobs, menus and messages that come out. Many tests load a job into the dialog, change
// panes, save into a second job and compare that one. The fixture registers two step modules and
// records each alert, answering it through a function a test can replace. Fake settings and
// preview services are installed process-wide, so a test destroys its dialog first, then clears
// the shared instance, then releases the fake. Jobs, rules and presets are reference counted, and
// the code that creates one gives up its reference with Release().
QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// Separators become "-", so one list comparison covers the entries, their order and their
// grouping. A button without a menu gives an empty list.
QStringList menuTexts(QMenu* menu) {
  QStringList texts;
  if (!menu) return texts;
  for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// Reads the ids by position in the column, so the result shows the order on screen and not the
// order of adding.
QList<int> columnIDs(MavrelPanes* panes) {
  QList<int> ids;
  for (int i = 0; i < panes->paneCount(); ++i) ids << panes->paneAt(i)->id();
  return ids;
}

// An answer that presses the button of that text (mnemonics ignored) and the only button of
// a message; a question without that button fails.
std::function<int(const ZRAlertRequest&)> press(const QString& text) {
  // The text is captured by value because the returned function is stored in the fixture and
  // called long after press() has returned.
  return [text](const ZRAlertRequest& request) {
    for (int i = 0; i < request.buttons.size(); ++i) {
      // A button labelled "&Delete" matches "Delete"; the returned index is the answer the alert
      // receives.
      if (QString(request.buttons[i]).remove(QLatin1Char('&')) == text) return i;
    }
    // A plain message has one button whatever its label, so it is dismissed and the test can go on
    // to the next question.
    if (request.buttons.size() == 1) return 0;
    ADD_FAILURE() << "no button " << text.toStdString() << " in " << request.buttons.join(',').toStdString();
    return -1;
  };
}

// A combo box whose model is not a QStandardItemModel reads as disabled. The index must exist,
// since the item is used without a check.
bool itemEnabled(QComboBox* box, int index) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  return model && (model->item(index)->flags() & Qt::ItemIsEnabled);
}

// A batch-step module answering to a product name, as the develop and effects personalities do.
class ProductModule : public batchtest::RecordingModule {
 public:
  // The id names the module in a job's steps, while the product name set here is what the action
  // menu matches its entries against.
  ProductModule(CFStringRef id, CFStringRef product) : RecordingModule(q(id)) { mInfo.name = q(product); }
};

class export_dialog : public batchtest::Fixture {
 public:
  void SetUp() override {
    // The base class must be set up first, because the modules are added to the manager it
    // provides.
    batchtest::Fixture::SetUp();
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mDevelop));
    ASSERT_EQ(0, mManager.addBuiltInPlugin(&mEffects));
    // The answerer is process-wide and holds a pointer to this fixture, so TearDown() has to clear
    // it before the fixture is destroyed.
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      alerts.push_back(request);
      // Without an answer function each alert is answered with 0, its first button.
      return answer ? answer(request) : 0;
    });
  }
  void TearDown() override {
    ZRAlertAnswerer::setAnswerer({});
    batchtest::Fixture::TearDown();
  }
  // Each call makes a separate dialog without a parent; the unique_ptr destroys it, at the end of
  // the test or earlier through reset().
  std::unique_ptr<KLExportDlg> dialog() { return std::make_unique<KLExportDlg>(KLExportServices{apptest::context()}, nullptr, &mManager); }
  // A job over files, as the batch manager hands it over.
  KLBatchJob* filesJob(const QStringList& names) {
    // The caller owns the job and must release it. Names are relative to the fixture's folder and
    // need not exist, which lets tests pass missing files.
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->setPluginMgr(&mManager);
    job->sourceKind = kBatchSourceFiles;
    for (const QString& name : names) job->files << ZRQtPath(at(name));
    return job;
  }
  QStringList alertTexts() const {
    QStringList texts;
    for (const ZRAlertRequest& request : alerts) texts << request.text;
    return texts;
  }

  ProductModule mDevelop{kZRHBXPluginIDDevelop, kZRProductDevelop};
  ProductModule mEffects{kZRHBXPluginIDKestinEffects, kZRProductKestinEffects};
  // Alerts pile up over a whole test; a test that checks several situations clears the list
  // between them.
  std::vector<ZRAlertRequest> alerts;
  std::function<int(const ZRAlertRequest&)> answer;
};

}  // namespace

// ---- Column and action menu ---------------------------------------------------------------------

TEST_F(export_dialog, TheColumnReadsInIdOrderWhateverTheOrderOfEnabling) {
  auto dlg = dialog();
  dlg->initActionMenu();
  // Frames standing in for the resize and watermark panes (ids without a menu entry here).
  std::vector<std::unique_ptr<MavrelPane>> others;
  // Ids 2 and 3 are left out because the dialog has its own frames for the develop and effects
  // panes.
  for (int id : {1, 4, 5, 6, 7}) {
    others.push_back(std::make_unique<MavrelPane>());
    others.back()->setID(id);
  }
  auto frame = [&](int id) -> MavrelPane* {
    // Looks up a frame by id from either source, so the loops below can work with plain lists of
    // ids.
    if (id == ExportPaneDevelop) return dlg->developPaneFrame();
    if (id == ExportPaneEffects) return dlg->effectsPaneFrame();
    for (auto& pane : others)
      if (pane->id() == id) return pane.get();
    return nullptr;
  };
  // Panes 8, 9 and 10 are in the column from the start; the others are put in above them.
  EXPECT_EQ(QList<int>({8, 9, 10}), columnIDs(dlg->panes()));
  // Ascending, descending and mixed order must all end in the same column, so a pane's place has
  // to come from its id and not from when it was enabled.
  for (const QList<int>& order : {QList<int>{1, 2, 3, 4, 5, 6, 7}, QList<int>{7, 6, 5, 4, 3, 2, 1},
                                  QList<int>{4, 1, 7, 3, 5, 2, 6}}) {
    for (int id : order) dlg->setEnabledPane(frame(id), false, true);
    EXPECT_EQ(QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), columnIDs(dlg->panes()));
    for (int id : order) dlg->setEnabledPane(frame(id), false, false);
    // Taking the panes out again checks removal in each order and gives the next round the same
    // starting column.
    EXPECT_EQ(QList<int>({8, 9, 10}), columnIDs(dlg->panes()));
  }

  // The spy is made after the loops, so it counts only the changes that follow.
  QSignalSpy updates(dlg.get(), &KLExportDlg::updatePane);
  dlg->setEnabledPane(dlg->developPaneFrame(), false, false);  // absent already
  // The signal reports a change of state. Enabling or disabling a pane that is already so must not
  // emit it.
  EXPECT_EQ(0, updates.count());
  dlg->setEnabledPane(dlg->developPaneFrame(), false, true);
  ASSERT_EQ(1, updates.count());
  // The signal carries the new state first, then the pane's id.
  EXPECT_EQ(true, updates.at(0).at(0).toBool());
  EXPECT_EQ(ExportPaneDevelop, updates.at(0).at(1).value<ExportPaneID>());
  dlg->setEnabledPane(dlg->developPaneFrame(), false, true);  // present already
  EXPECT_EQ(1, updates.count());
  // A pane without a menu entry moves silently.
  dlg->setEnabledPane(frame(5), false, true);
  EXPECT_EQ(1, updates.count());
  // The pane is present at this point, so toggling removes it and emits the second signal, now
  // with false.
  dlg->togglePane(dlg->developPaneFrame());
  ASSERT_EQ(2, updates.count());
  EXPECT_EQ(false, updates.at(1).at(0).toBool());
  EXPECT_FALSE(dlg->isPaneEnable(ExportPaneDevelop));
  // The frames are destroyed before the dialog, as they are declared after it; this takes the last
  // of them out of the column first.
  dlg->setEnabledPane(frame(5), false, false);
}

TEST_F(export_dialog, TheActionMenuFollowsTheCurrentModule) {
  HBXPluginInfo develop, effects, browse, resizeModule, editing;
  develop.name = q(kZRProductDevelop);
  effects.name = q(kZRProductKestinEffects);
  browse.name = q(kZRProductBrowse);
  // Both modules are batch steps; they differ only in resizeStep, the flag that decides between
  // preset entries and resize presets.
  resizeModule.appliesInBatch = editing.appliesInBatch = true;
  resizeModule.resizeStep = true;
  // One module with both personalities answers for both products.
  HBXPluginInfo both;
  // The module's own name answers for Develop and its personality for Effects, so this one module
  // is enough to bring up both entries.
  both.name = q(kZRProductDevelop);
  HBXPluginPersonality personality;
  personality.productKey = q(kZRProductKestinEffects);
  both.personalities << personality;
  const QMap<int, QString> all{{ExportPaneDevelop, QStringLiteral("Develop Preset")},
                               {ExportPaneEffects, QStringLiteral("Effects Preset")}};
  // The current module limits the choice only when it is itself a batch step: with resizeStep
  // clear it removes the preset entries and leaves resize presets, with resizeStep set it does the
  // reverse. Entries also need a loaded module for their product, so a list holding only the
  // browse module gives none.
  const struct {
    const char* name;
    const HBXPluginInfo* current;
    QList<HBXPluginInfo> modules;
    QMap<int, QString> entries;
    bool resize;
  } cases[] = {
      {"no current module", nullptr, {develop, effects}, all, true},
      {"current module not a batch step", &browse, {develop, effects}, all, true},
      {"batch step with the second flag clear", &editing, {develop, effects}, {}, true},
      {"batch step with the second flag set", &resizeModule, {develop, effects}, all, false},
      {"personalities", nullptr, {both}, all, true},
      {"no step modules", nullptr, {browse}, {}, true},
  };
  for (const auto& c : cases) {
    // Both decisions are static functions of module information, so the table needs neither a
    // dialog nor loaded modules.
    EXPECT_EQ(c.entries, KLExportDlg::actionMenuEntries(c.current, c.modules)) << c.name;
    EXPECT_EQ(c.resize, KLExportDlg::resizePresetsAllowed(c.current)) << c.name;
  }
  // The dialog's own menu lists the loaded modules' entries in id order.
  auto dlg = dialog();
  dlg->initActionMenu();
  // The two modules registered by the fixture supply these entries.
  EXPECT_EQ(QStringList({"Develop Preset", "Effects Preset"}), menuTexts(dlg->actionsButton()->menu()));
}

TEST_F(export_dialog, ChoosingAPresetEntryAddsItsPaneAndChoosingItAgainRemovesIt) {
  auto dlg = dialog();
  dlg->initActionMenu();
  // Entries are in id order, so the first is Develop with pane id 2.
  QAction* develop = dlg->actionsButton()->menu()->actions().at(0);
  develop->trigger();
  EXPECT_TRUE(dlg->isPaneEnable(ExportPaneDevelop));
  // The check mark has to follow the column, as it is what shows the user which of the two a click
  // will do.
  EXPECT_TRUE(develop->isChecked());
  EXPECT_EQ(QList<int>({2, 8, 9, 10}), columnIDs(dlg->panes()));
  develop->trigger();
  EXPECT_FALSE(dlg->isPaneEnable(ExportPaneDevelop));
  EXPECT_FALSE(develop->isChecked());
}

// ---- The job -------------------------------------------------------------------------------------

TEST_F(export_dialog, SaveWritesSavedSettingsThenDevelopThenEffectsThenTheDestination) {
  photo("in/a.jpg");
  auto* settings = new FakeNDService();
  // The fake is installed before the dialog exists, so that loading the job already reads from it.
  ZRNDService::setSharedInstance(settings);
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  // Saved settings are stored under the photo's guid, and the photo has one only after the
  // catalogue has made its entry.
  ASSERT_EQ(0, mCatalogue->makePhoto(ZRQtPath(at("in/a.jpg")), item, made, nullptr));
  if (item) item->Release();
  QString guid;
  ASSERT_EQ(0, mCatalogue->guidFromPath(ZRQtPath(at("in/a.jpg")), guid));
  auto* record = new ZRNDPresetWrapper();
  CFDataRef data = batchtest::bytes("archive");
  record->setData(data);
  CFRelease(data);
  // The record is filed under the processing module's id, which is why that id appears as the
  // first step of the saved job.
  ASSERT_EQ(0, settings->setSettingForPhoto(guid, q(kZRHBXPluginIDProcess), record, false, QString()));
  record->Release();

  auto dlg = dialog();
  dlg->initActionMenu();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  ASSERT_EQ(0, dlg->load(in));
  // Loading the job has collected the one saved setting; save() later turns it into a step.
  ASSERT_EQ(1, dlg->ndSettings().size());
  // The effects pane first: the order of the job is the run's, not the user's.
  dlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDKestinEffects), false);
  dlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDDevelop), false);
  for (KLExportPresetStepPane* pane : {static_cast<KLExportPresetStepPane*>(dlg->enhancePane()),
                                       static_cast<KLExportPresetStepPane*>(dlg->effectsPane())}) {
    // The modules in this test offer no presets, so a category and a preset are put into the boxes
    // by hand. Without a choice in both, save() would refuse the step.
    pane->categoryComboBox()->addItem(QStringLiteral("Looks"));
    pane->categoryComboBox()->setCurrentIndex(0);
    pane->presetComboBox()->addItem(QStringLiteral("Warm"));
    pane->presetComboBox()->setCurrentIndex(0);
  }
  // Index 1 is the current folder, which needs no chosen path.
  dlg->destination()->locationPane()->saveToComboBox()->setCurrentIndex(1);

  auto* out = new KLBatchJob(KLExportServices{apptest::context()});
  // Saving goes into a fresh job, so each step and value found there was written by the dialog.
  ASSERT_TRUE(dlg->save(out));
  QStringList ids;
  for (int32_t i = 0; i < out->stepCount(); ++i) ids << out->stepAt(i)->pluginID();
  // Saved settings come first, then Develop, then Effects, although the Effects pane was added
  // before the Develop pane.
  EXPECT_EQ(QStringList({q(kZRHBXPluginIDProcess), q(kZRHBXPluginIDDevelop), q(kZRHBXPluginIDKestinEffects)}), ids);
  // The first step carries a setting per photo, looked up by path, where the other two carry one
  // preset for the whole run.
  ASSERT_NE(nullptr, out->stepAt(0)->settingForPhoto(ZRQtPath(at("in/a.jpg"))));
  EXPECT_EQ(QStringLiteral("Looks"), ZRQtStringUtils::createQStringFromZRString(out->stepAt(1)->preset()->category()));
  EXPECT_EQ(QStringLiteral("Warm"), ZRQtStringUtils::createQStringFromZRString(out->stepAt(2)->preset()->name()));
  EXPECT_EQ(kBatchDestCurrentFolder, out->dest);
  EXPECT_EQ(kBatchSourceFiles, out->sourceKind);
  ASSERT_NE(nullptr, out->sourceFolder());
  // The input job named only a file; the source folder is worked out from that file's location.
  EXPECT_EQ(at("in"), out->sourceFolder()->path());
  out->Release();
  in->Release();
  // The dialog goes while the fake is still installed; only then is the shared pointer cleared and
  // the last reference released.
  dlg.reset();
  ZRNDService::setSharedInstance(nullptr);
  settings->Release();
}

// The panes offer what the editing module applies when the export runs: the presets with
// settings of its categories in the settings service, then of the user's, names compared
// ignoring case; another module's categories are not its.
TEST_F(export_dialog, ThePresetPanesOfferTheEditingModulesPresetsOfTheSettingsService) {
  photo("in/a.jpg");
  auto* service = new FakeNDService();
  ZRNDService::setSharedInstance(service);
  CFDataRef data = batchtest::bytes("archive");
  // Stores a category of the given type with its presets. A preset belongs to its category through
  // the uuid, and one flagged false is stored without settings data.
  const auto category = [&](const QString& type, const QString& name, const QList<QPair<QString, bool>>& presets) {
    auto* made = new ZRNDPresetCategory();
    made->setName(name);
    made->setType(type);
    EXPECT_EQ(0, service->saveCategory(made));
    for (const auto& [presetName, withSettings] : presets) {
      auto* preset = new ZRNDPresetWrapper();
      preset->setName(presetName);
      preset->addCategoryMembership(made->uuid());
      if (withSettings) preset->setData(data);
      EXPECT_EQ(0, service->savePreset(preset, false));
      preset->Release();
    }
    made->Release();
  };
  // "Blank" has no settings and must not be offered, since there would be nothing to apply.
  category(q(kZRHBXPluginIDProcess), QStringLiteral("Looks"), {{QStringLiteral("Warm"), true}, {QStringLiteral("Blank"), false}});
  // This category differs from the module's only in case and must merge with it. Its "warm"
  // likewise repeats "Warm", so only "cool" is new.
  category(QStringLiteral("User"), QStringLiteral("looks"), {{QStringLiteral("cool"), true}, {QStringLiteral("warm"), true}});
  category(QStringLiteral("User"), QStringLiteral("Portraits"), {{QStringLiteral("Soft"), true}});
  category(QStringLiteral("com.example.other"), QStringLiteral("Other"), {{QStringLiteral("Theirs"), true}});
  CFRelease(data);

  auto dlg = dialog();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  ASSERT_EQ(0, dlg->load(in));
  dlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDDevelop), false);
  KLExportPresetStepPane* pane = dlg->enhancePane();
  const auto texts = [](QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
  };
  // Four stored categories give two entries: "looks" joins "Looks", and the category of the other
  // module's type is left out.
  EXPECT_EQ(QStringList({"Looks", "Portraits"}), texts(pane->categoryComboBox()));
  // The module's spelling "Warm" wins over the user's "warm", and the order also ignores case, as
  // "cool" would otherwise come after "Warm".
  EXPECT_EQ(QStringList({"cool", "Warm"}), texts(pane->presetComboBox()));
  // This picks "cool", a preset of the user's "looks", so the checks below show that the merged
  // name still leads back to it.
  pane->presetComboBox()->setCurrentIndex(0);
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  job->runExport = true;
  ASSERT_TRUE(dlg->save(job));
  HBXPreset* chosen = nullptr;
  for (int32_t i = 0; i < job->stepCount(); ++i) {
    // The step is searched for by id instead of by position, so steps from other sources would not
    // disturb the check.
    if (job->stepAt(i)->pluginID() == q(kZRHBXPluginIDDevelop)) chosen = job->stepAt(i)->preset();
  }
  ASSERT_NE(nullptr, chosen);
  // The step stores the spelling shown in the pane, not that of the category the preset was saved
  // in.
  EXPECT_EQ(QStringLiteral("Looks"), ZRQtStringUtils::createQStringFromZRString(chosen->category()));
  EXPECT_EQ(QStringLiteral("cool"), ZRQtStringUtils::createQStringFromZRString(chosen->name()));
  // What the pane lists, the service answers settings for.
  CFDataRef found = nullptr;
  // The lookup takes the types in the same order as the pane, the module's first and then the
  // user's, and must find "cool" under the name "Looks".
  EXPECT_EQ(0, service->presetDataByName({q(kZRHBXPluginIDProcess), QStringLiteral("User")}, QStringLiteral("Looks"),
                                         QStringLiteral("cool"), found));
  if (found) CFRelease(found);
  // The preset without settings is reported as not found, which matches its absence from the pane.
  EXPECT_EQ(kZRNotFoundErr, service->presetDataByName({q(kZRHBXPluginIDProcess), QStringLiteral("User")},
                                                      QStringLiteral("Looks"), QStringLiteral("Blank"), found));
  job->Release();
  in->Release();
  dlg.reset();
  ZRNDService::setSharedInstance(nullptr);
  service->Release();
}

TEST_F(export_dialog, AStepWithoutAChoiceWarnsOnlyWhenExportedAndAddsNothing) {
  photo("in/a.jpg");
  auto dlg = dialog();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  ASSERT_EQ(0, dlg->load(in));
  dlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDDevelop), false);
  ASSERT_TRUE(dlg->isPaneEnable(ExportPaneDevelop));
  // The module's store holds no category.
  EXPECT_TRUE(dlg->enhancePane()->currentCategory().isEmpty());
  // Both rounds must refuse the job; they differ only in the message, which appears when the job
  // is to be exported.
  for (bool exported : {false, true}) {
    alerts.clear();
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->runExport = exported;
    EXPECT_FALSE(dlg->save(job));
    // The failed save leaves no half-filled step behind in the job.
    EXPECT_EQ(0, job->stepCount());
    EXPECT_EQ(exported ? QStringList({QStringLiteral("A category needs to be chosen for the %1 module.")
                                          .arg(dlg->enhancePane()->productName())})
                       : QStringList(),
              alertTexts());
    job->Release();
  }
  in->Release();
}

TEST_F(export_dialog, AFolderSourceWithoutAFolderNeedsOneOnlyForAnExport) {
  auto dlg = dialog();
  auto* in = new KLBatchJob(KLExportServices{apptest::context()});
  in->sourceKind = kBatchSourceFolder;
  ASSERT_EQ(0, dlg->load(in));
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  EXPECT_FALSE(dlg->saveSrc(job));
  // The source part is tested alone through saveSrc(), so no message about the destination can mix
  // in.
  EXPECT_EQ(QStringList({"A source needs to be chosen."}), alertTexts());
  job->Release();
  alerts.clear();
  // Cancel keeps the settings of a job that is not run, and says nothing.
  dlg->reject();
  // Cancelling still builds a job, so its settings can be kept; runExport is what tells a caller
  // not to run it.
  ASSERT_NE(nullptr, dlg->job());
  EXPECT_FALSE(dlg->job()->runExport);
  EXPECT_TRUE(alertTexts().isEmpty());
  in->Release();
}

TEST_F(export_dialog, ARefusedExportKeepsTheDialogOpenAndNoJob) {
  photo("in/a.jpg");
  auto dlg = dialog();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  ASSERT_EQ(0, dlg->load(in));
  // "Folder" without a chosen folder is refused.
  dlg->destination()->locationPane()->saveToComboBox()->setCurrentIndex(0);
  // The refused accept() leaves job() null and shows its message, and the same dialog can be
  // corrected and accepted again below.
  dlg->accept();
  EXPECT_EQ(nullptr, dlg->job());
  EXPECT_EQ(QStringList({"A destination location needs to be chosen."}), alertTexts());
  // Setting the path by code takes the place of the folder chooser.
  dlg->destination()->locationPane()->setPath(ZRQtPath(at("out"), true));
  dlg->accept();
  ASSERT_NE(nullptr, dlg->job());
  EXPECT_TRUE(dlg->job()->runExport);
  EXPECT_EQ(QDialog::Accepted, dlg->result());
  in->Release();
}

TEST_F(export_dialog, TheBatchManagerRunsTheJobTheDialogBuilds) {
  photo("in/a.jpg");
  photo("in/b.png", kZRImageFormatPNG);
  KLBatchMgr batch{KLExportServices{apptest::context()}};
  batch.setPluginMgr(&mManager);
  // Registering lets the manager open this dialog from run(), so the test does not create one
  // itself.
  KLExportDlg::registerWithBatchMgr(&batch);
  // run() does not return until the dialog has ended, so the clicks are queued beforehand and
  // happen in the event loop that runs while the dialog is open.
  QTimer::singleShot(0, [this] {
    auto* dlg = qApp->findChild<KLExportDlg*>();
    // The dialog may have no parent below the application object, in which case findChild() misses
    // it and it is found among the top-level windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!dlg) dlg = qobject_cast<KLExportDlg*>(widget);
    }
    ASSERT_NE(nullptr, dlg);
    KLExportLocationPane* location = dlg->destination()->locationPane();
    // Index 0 is the folder destination. The path is set after it because switching to this entry
    // clears the path.
    location->saveToComboBox()->setCurrentIndex(0);
    location->setPath(ZRQtPath(at("out"), true));
    // A new job writes Photoshop documents; this one asks for JPEG.
    MavrelComboBox* types = dlg->destination()->fileTypePane()->fileTypeComboBox();
    // The format is found by its text, so the test does not depend on its place in the list.
    types->setCurrentIndex(types->findText(QStringLiteral("JPEG")));
    dlg->exportButton()->click();
  });
  KLBatchParams params;
  params.files = {ZRQtPath(at("in/a.jpg")), ZRQtPath(at("in/b.png"))};
  std::vector<bool> completions;
  QObject::connect(&batch, &KLBatchMgr::batchComplete, [&](bool canceled) { completions.push_back(canceled); });
  ASSERT_EQ(0, batch.run(params, nullptr));
  // Exactly one completion, and with false for "canceled".
  EXPECT_EQ(std::vector<bool>{false}, completions);
  // "b.png" arrives as "b.jpg", which shows that the format chosen in the dialog reached the run.
  EXPECT_EQ(QStringList({"a.jpg", "b.jpg"}), filesBelow("out"));
  // The settings of the export are remembered for the next one.
  KLBatchJob* stored = new KLBatchJob(KLExportServices{apptest::context()});
  // The settings are read back into a new job through the bookmark the shared settings hold, as
  // the next export would need them.
  stored->load(KLSettings::sharedInstance()->mBatchSettingsBM);
  ASSERT_NE(nullptr, stored->destFolder());
  EXPECT_EQ(at("out"), stored->destFolder()->path());
  stored->Release();
}

// ---- Sources and previews ------------------------------------------------------------------------

namespace {

// The colour of a picture's first pixel, 8 bits a plane.
std::vector<int> firstPixel(__ZRImage* image) {
  // The buffer has one byte a plane, so the image must have 8 bits a plane. The read starts at the
  // corner of the bounds, which need not be 0,0.
  const int planes = ZRImageGetNumPlanes(image);
  std::vector<uint8_t> bytes(static_cast<size_t>(planes), 0);
  const ZRRect bounds = ZRImageGetBounds(image);
  ZRImageRead2(image, ZRRect{bounds.x, bounds.y, 1, 1}, 0, planes - 1, bytes.data(), planes, 0);
  return std::vector<int>(bytes.begin(), bytes.end());
}

// A module whose current photo is a 16-bit composite.
class CompositeModule : public batchtest::RecordingModule {
 public:
  CompositeModule() : RecordingModule(QStringLiteral("com.example.composite")) {}
  // Gives a 40 by 20 picture with 16 bits a plane and four planes, without a colour profile. The
  // caller owns the image and releases it.
  int32_t createCompositeImage(bool, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                               __ZRProgress*) override {
    *profile = nullptr;
    size = ZRSize{40, 20};
    const int32_t result =
        ZRImageCreateWithParams2(ZRRect{0, 0, 40, 20}, 16, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, image);
    const float colour[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    // The fill covers planes 0 to 3, so the fourth plane is set to 1.0 along with the colour.
    if (result == 0) ZRImageFillColor(*image, colour, 0, 3);
    return result;
  }
};

}  // namespace

TEST_F(export_dialog, WithoutAPictureThePanesShowTheBlackPlaceholder) {
  // The folder must exist, so that the first case tests an empty folder and not a missing one.
  QDir().mkpath(at("empty"));
  const struct {
    const char* name;
    QList<ZRQtPath> files;
    QStringList alerts;
  } cases[] = {
      {"empty folder", {ZRQtPath(at("empty"), true)},
       {"The source directory is empty or there are no source files available."}},
      {"missing file", {ZRQtPath(at("in/gone.jpg"))}, {}},
      {"photo the catalogue does not know", {ZRQtPath(at("in/a.jpg"))}, {}},
  };
  // The file is on disk but gets no catalogue entry here, which sets the third case apart from the
  // missing file.
  photo("in/a.jpg");
  for (const auto& c : cases) {
    alerts.clear();
    auto dlg = dialog();
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->files = c.files;
    // An unknown photo and a folder load nothing and still open the dialog.
    EXPECT_EQ(0, dlg->load(job)) << c.name;
    // Only the empty folder is worth a message; the other two open with the placeholder and stay
    // silent.
    EXPECT_EQ(c.alerts, alertTexts()) << c.name;
    // The dialog has a picture even when nothing could be loaded, so the panes need no separate
    // path for a missing one.
    ASSERT_NE(nullptr, dlg->sourceImage()) << c.name;
    const ZRRect bounds = ZRImageGetBounds(dlg->sourceImage());
    // The preview box the watermark step gives; never a division by zero.
    EXPECT_EQ(dlg->previewSize().width(), bounds.width) << c.name;
    EXPECT_EQ(dlg->previewSize().height(), bounds.height) << c.name;
    EXPECT_GT(bounds.width, 1) << c.name;
    // Black and fully opaque: the fourth value is 255, not 0.
    EXPECT_EQ(std::vector<int>({0, 0, 0, 255}), firstPixel(dlg->sourceImage())) << c.name;
    // The original width must stay above zero, as scales are worked out from it.
    EXPECT_GT(dlg->origWidth(), 0) << c.name;
    job->Release();
  }
  // A box below one pixel gives a one-pixel placeholder.
  __ZRImage* tiny = nullptr;
  // A width of -1 is raised to 1, so there is a real image even before the box has a size.
  ASSERT_EQ(0, KLExportDlg::createSolidFillImage(-1, -1, 0.0f, tiny));
  EXPECT_EQ(1, ZRImageGetBounds(tiny).width);
  ZRImageRelease(tiny);
}

TEST_F(export_dialog, AModulesSixteenBitCompositeBecomesAnEightBitPreview) {
  CompositeModule module;
  // Size and resolution are outputs; -1 by -1 cannot be mistaken for the 40 by 20 the module
  // reports.
  QSize size(-1, -1);
  double resolution = 0;
  __ZRImage* image = nullptr;
  // The path is empty and the document null, so the picture can come only from the module.
  ASSERT_EQ(0, KLExportDlg::createImageFromFile(KLExportServices{apptest::context()}, ZRQtPath(), &module, nullptr, true, 0, 0, 0.0f, size, resolution, image,
                                                nullptr, false));
  // The module delivers 16 bits a plane, and the conversion to 8 keeps the size and the four
  // planes.
  EXPECT_EQ(8, ZRImageGetDepth(image));
  EXPECT_EQ(QSize(40, 20), size);
  EXPECT_EQ(4, ZRImageGetNumPlanes(image));
  ZRImageRelease(image);
}

TEST_F(export_dialog, ADocumentSourceGivesAFourPlanePictureAndItsResolution) {
  const struct {
    const char* name;
    int32_t planes;
  } cases[] = {{"three planes get a transparent fourth", 3}, {"four planes stay as they are", 4}};
  for (const auto& c : cases) {
    // The resolution of 150 differs from the default of 300, so finding it below proves that it
    // was read from the document.
    __ZRDoc* native = ZRDocCreateWithParams(ZRRect{0, 0, 30, 10}, kZRColorSpaceRGB, 8, c.planes, 1, 150.0, 150.0);
    ASSERT_NE(nullptr, native) << c.name;
    __ZRImage* pixels = nullptr;
    // The alpha flag is set only for four planes; the three-plane case thus has no transparency
    // and must gain a plane.
    ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 30, 10}, 8, c.planes, kZRColorSpaceRGB, c.planes == 4,
                                          kZRImageDataSourceMemory, &pixels));
    __ZRLayer* layer = ZRDocAddLayerParams(native, CFSTR("only"), ZRRect{0, 0, 30, 10}, true, c.planes == 4 ? 1 : 0, 0, -1);
    ASSERT_NE(nullptr, layer) << c.name;
    ZRLayerSetImage(layer, pixels);
    // The layer keeps the image for the document, so the test gives up its own reference at once.
    ZRImageRelease(pixels);
    auto* doc = new KLDoc(apptest::context());
    ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false)) << c.name;
    // The loaded KLDoc is used after this release, so it does not depend on the test's reference
    // to the native document.
    ZRDocRelease(native);
    QSize size(-1, -1);
    double resolution = 0;
    __ZRImage* image = nullptr;
    ASSERT_EQ(0, KLExportDlg::createImageFromFile(KLExportServices{apptest::context()}, ZRQtPath(), nullptr, doc, true, 0, 0, 0.0f, size, resolution, image,
                                                  nullptr, false))
        << c.name;
    // Both cases end with four planes: the plane is added where it is missing and not doubled
    // where it exists.
    EXPECT_EQ(4, ZRImageGetNumPlanes(image)) << c.name;
    EXPECT_EQ(150.0, resolution) << c.name;
    ZRImageRelease(image);
    doc->Release();
  }
}

TEST_F(export_dialog, OnlyTheLatestPreviewIsShownAndTheDialogStopsListeningWhenItGoes) {
  photo("in/a.jpg");
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  // The photo is catalogued first, as in the test of the saved settings, and the returned item is
  // released because only the catalogue entry matters.
  ASSERT_EQ(0, mCatalogue->makePhoto(ZRQtPath(at("in/a.jpg")), item, made, nullptr));
  if (item) item->Release();
  auto* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  {
    auto dlg = dialog();
    // The dialog starts listening when it is made, before any preview is asked for.
    EXPECT_EQ(1, previews->listenerCount());
    // Two requests: the answer to the first comes last and is not shown.
    EXPECT_EQ(1007, dlg->createPreviewForPath(ZRQtPath(at("in/a.jpg"))));
    EXPECT_EQ(1007, dlg->createPreviewForPath(ZRQtPath(at("in/a.jpg"))));
    const QList<int32_t> jobs = previews->pendingJobs();
    ASSERT_EQ(2, jobs.size());
    auto docOf = [](int width, int height) {
      return doctest::makeLayeredDoc(width, height, 8, {{"only", {0.1f, 0.2f, 0.3f, 1.0f}}});
    };
    __ZRDoc* newer = docOf(64, 32);
    // The second request is answered first, with a document of 64 by 32.
    ASSERT_EQ(0, previews->finishJob(jobs.at(1), newer));
    ZRDocRelease(newer);
    // Running the event loop lets an answer that arrives as a queued event reach the dialog before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(64.0, dlg->origWidth());
    EXPECT_EQ(32.0, dlg->origHeight());
    __ZRDoc* older = docOf(20, 40);
    // The answer to the first request comes late and in another shape, 20 by 40, so showing it by
    // mistake would be noticed.
    ASSERT_EQ(0, previews->finishJob(jobs.at(0), older));
    ZRDocRelease(older);
    QCoreApplication::processEvents();
    EXPECT_EQ(64.0, dlg->origWidth());
    ASSERT_NE(nullptr, dlg->sourceImage());
    // The shown picture is scaled, so its proportion is checked: 2 to 1 fits the 64 by 32 answer,
    // while the late one would give 1 to 2.
    EXPECT_EQ(ZRImageGetBounds(dlg->sourceImage()).width, 2 * ZRImageGetBounds(dlg->sourceImage()).height);
  }
  // The dialog went with its scope. Had it stayed registered, a later preview would call into a
  // destroyed object.
  EXPECT_EQ(0, previews->listenerCount());
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}

TEST_F(export_dialog, AJobLoadsWholeUnderAnotherProgressWindow) {
  photo("in/a.jpg");
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  // Another window's progress is already running before the dialog starts to load.
  ASSERT_EQ(0, progress->beginProgress(nullptr));
  auto dlg = dialog();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  in->dest = kBatchDestCurrentFolder;
  auto* step = new KLBatchStep();
  step->setPluginID(q(kZRHBXPluginIDDevelop));
  // The job brings a Develop step, so loading must open that pane without a click in the menu.
  in->addStep(step);
  step->Release();
  EXPECT_EQ(0, dlg->load(in));
  EXPECT_TRUE(dlg->isPaneEnable(ExportPaneDevelop));
  EXPECT_EQ(kBatchDestCurrentFolder, dlg->destination()->locationPane()->getSaveToDestination());
  // Loading has got to the point of connecting the pane updates and did not stop early because of
  // the running progress.
  EXPECT_TRUE(dlg->updatePaneConnected());
  // The other window is still the one running.
  EXPECT_TRUE(progress->progressRunning());
  // Ends the progress begun by this test, because the manager is shared with the tests that
  // follow.
  progress->endProgress();
  in->Release();
}

TEST_F(export_dialog, APhotoWithoutAResolutionIsTakenAtThreeHundred) {
  auto dlg = dialog();
  // Nothing has been loaded yet, so this is the starting value; an unknown path falls back to the
  // same number.
  EXPECT_EQ(300.0, dlg->resolution());
  EXPECT_EQ(300.0, dlg->getImageResolution(ZRQtPath(at("in/unknown.jpg"))));
}

TEST_F(export_dialog, SavedSettingsOfFoldersAreReadOnceEvenThroughLinks) {
  photo("in/a.jpg");
  QDir().mkpath(at("in/sub"));
  // A link back up would walk the tree for ever.
  ASSERT_TRUE(QFile::link(at("in"), at("in/sub/loop")));
  // A settings service is installed so that the folders are really searched, although the search
  // can yield nothing here.
  auto* settings = new FakeNDService();
  ZRNDService::setSharedInstance(settings);
  auto dlg = dialog();
  QMap<ZRQtPath, ZRNDPresetWrapper*> map;
  // The same folder is passed twice on top of the link inside it, so both ways of meeting a folder
  // again are covered.
  EXPECT_EQ(0, dlg->loadNonDestructiveSettings({ZRQtPath(at("in"), true), ZRQtPath(at("in"), true)}, map));
  EXPECT_TRUE(map.isEmpty());  // nothing is catalogued
  // An empty list is not an error and leaves the map as it was.
  EXPECT_EQ(0, dlg->loadNonDestructiveSettings({}, map));
  dlg.reset();
  ZRNDService::setSharedInstance(nullptr);
  settings->Release();
}

// ---- Destination -----------------------------------------------------------------------------------

namespace {

// A rule list of one text.
CFMutableArrayRef textRules(const QString& text) {
  // The caller owns the array and must release it with CFRelease(). The array keeps the rule
  // alive, so the local reference is dropped right after the append.
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
  auto* rule = new KLBatchNameRule();
  rule->setType(kBatchNameRuleText);
  rule->setText(text);
  CFArrayAppendValue(rules, rule);
  rule->Release();
  return rules;
}

// Fills the file names pane the way a loaded job does: the rules go into a temporary job and the
// pane is initialised from it, which replaces the rows it had.
void setRules(KLExportFileNamesPane* names, const QList<std::pair<KLBatchNameRuleType, QString>>& rules) {
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  CFMutableArrayRef list = KLBatchNameRule::createRuleArray();
  for (const auto& entry : rules) {
    auto* rule = new KLBatchNameRule();
    rule->setType(entry.first);
    rule->setText(entry.second);
    CFArrayAppendValue(list, rule);
    rule->Release();
  }
  job->setNameRules(list);
  CFRelease(list);
  names->initialize(job);
  job->Release();
}

}  // namespace

TEST_F(export_dialog, TheDestinationWritesWhatItsPanesSay) {
  photo("in/a.jpg");
  auto dlg = dialog();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  in->fileType = kZRImageFormatJPEG;
  ASSERT_EQ(0, dlg->load(in));
  KLExportDestination* destination = dlg->destination();
  KLExportLocationPane* location = destination->locationPane();

  // Round trip: an empty name does not matter, and only the destination is written.
  setRules(destination->fileNamesPane(), {{kBatchNameRuleText, QString()}});
  // The selection is set with signals blocked, so the pane does not react to it as to a user's
  // choice.
  location->saveToComboBox()->setCurrentIndexAndBlockSignals(kBatchDestRoundTrip);
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  // 12 is not the 100 that a full save writes further down, so finding it unchanged shows that the
  // quality was left alone.
  job->quality = 12;
  EXPECT_TRUE(destination->save(job));
  EXPECT_EQ(kBatchDestRoundTrip, job->dest);
  EXPECT_EQ(12, job->quality);
  EXPECT_TRUE(!job->nameRules() || CFArrayGetCount(job->nameRules()) == 0);
  job->Release();

  // Current folder with an empty name.
  location->saveToComboBox()->setCurrentIndex(kBatchDestCurrentFolder);
  job = new KLBatchJob(KLExportServices{apptest::context()});
  // The same empty name that the round trip let pass is refused here, because now the run has to
  // name a file.
  EXPECT_FALSE(destination->save(job));
  EXPECT_EQ(QStringList({"The generated name has no characters"}), alertTexts());
  job->Release();

  // A folder: the bookmark kept from the last job is reused for the same path only.
  setRules(destination->fileNamesPane(), {{kBatchNameRuleCurrentName, QString()}});
  ZRBookmark* kept = nullptr;
  ASSERT_EQ(0, ZRBookmark::create(at("out"), true, kept));
  // The bookmark is handed over first and the same path is chosen afterwards; save() then has to
  // match the two.
  destination->setBookmark(kept);
  location->saveToComboBox()->setCurrentIndex(kBatchDestFolder);
  location->setPath(ZRQtPath(at("out"), true));
  job = new KLBatchJob(KLExportServices{apptest::context()});
  EXPECT_TRUE(destination->save(job));
  // The pointers are compared, not the paths, since a new bookmark for the same folder would also
  // have an equal path.
  EXPECT_EQ(kept, job->destFolder());
  EXPECT_EQ(kZRImageFormatJPEG, job->fileType);
  EXPECT_EQ(100, job->quality);
  job->Release();
  // "OUT" differs from "out" only in case. The paths must be compared exactly, or the export would
  // go to the wrong folder.
  QDir().mkpath(at("OUT"));
  location->setPath(ZRQtPath(at("OUT"), true));
  job = new KLBatchJob(KLExportServices{apptest::context()});
  EXPECT_TRUE(destination->save(job));
  ASSERT_NE(nullptr, job->destFolder());
  EXPECT_NE(kept, job->destFolder());
  EXPECT_EQ(at("OUT"), job->destFolder()->path());
  job->Release();
  kept->Release();
  in->Release();
}

TEST_F(export_dialog, LinuxNamesAreCheckedAgainstTwoHundredFiftyFiveBytesWithTheirExtension) {
  KLExportDestination destination(KLExportServices{apptest::context()}, nullptr);
  destination.setNameLimitRule(KLExportDestination::NameLimitRule::kLinux);
  // "é" takes two bytes; ".jpg" four.
  const struct {
    int bytes;
    bool fits;
  } cases[] = {{254, true}, {255, true}, {256, false}};
  for (const auto& c : cases) {
    // For 255 bytes the name is "é" with two bytes and 249 letters x, plus four for ".jpg".
    // Counted in characters it would be one shorter, and the case of 256 would pass by mistake.
    const QString name = QStringLiteral("é") + QString(c.bytes - 2 - 4, QLatin1Char('x'));
    // nameExcess() tells how far a name is over the limit, so zero or less means that it fits.
    EXPECT_EQ(c.fits, destination.nameExcess(name, QStringLiteral(".jpg"), QString()) <= 0) << c.bytes;
  }
  // Windows counts the folder's characters too, macOS only the name's.
  destination.setNameLimitRule(KLExportDestination::NameLimitRule::kWindows);
  // The folder has 215 characters and the name 45, together 260, which is 5 over 255. The next
  // line's 40 gives exactly 255 and no excess.
  EXPECT_EQ(5, destination.nameExcess(QString(45, QLatin1Char('n')), QString(), QString(255 - 40, QLatin1Char('p'))));
  EXPECT_EQ(0, destination.nameExcess(QString(40, QLatin1Char('n')), QString(), QString(255 - 40, QLatin1Char('p'))));
  destination.setNameLimitRule(KLExportDestination::NameLimitRule::kMac);
  // Only the 256 characters of the name count, giving 1 over; the 900 of the folder change
  // nothing.
  EXPECT_EQ(1, destination.nameExcess(QString(256, QLatin1Char('n')), QString(), QString(900, QLatin1Char('p'))));
}

TEST_F(export_dialog, EveryTooLongSourceNameIsLoggedAndTheExportFailsOnce) {
  // With ".jpg" the name has 204 bytes and fits on disk; only the 60 characters added by the rule
  // take it to 264, past the limit of 255.
  const QString longName = QString(200, QLatin1Char('l'));
  photo("in/" + longName + ".jpg");
  photo("in/sub/" + longName + "2.jpg");
  photo("in/short.jpg");
  auto dlg = dialog();
  auto* in = new KLBatchJob(KLExportServices{apptest::context()});
  in->sourceKind = kBatchSourceFolder;
  ZRBookmark* folder = nullptr;
  ASSERT_EQ(0, ZRBookmark::create(at("in"), true, folder));
  in->setSourceFolder(folder);
  folder->Release();
  // The second long file lies in a sub-folder, so this flag decides whether the check gets to see
  // it.
  in->includeSubfolders = true;
  ASSERT_EQ(0, dlg->load(in));
  KLExportDestination* destination = dlg->destination();
  destination->setNameLimitRule(KLExportDestination::NameLimitRule::kLinux);
  destination->locationPane()->setPath(ZRQtPath(at("out"), true));
  // The current name with a text of 60 characters: the long names pass 255 bytes.
  CFMutableArrayRef rules = textRules(QString(60, QLatin1Char('t')));
  auto* name = new KLBatchNameRule();
  // A new rule stands for the current name without further settings, and it is put in front so
  // that the name comes before the text.
  CFArrayInsertValueAtIndex(rules, 0, name);
  name->Release();
  EXPECT_FALSE(destination->checkForLengthLimitations(in, rules));
  in->includeSubfolders = false;
  // Without sub-folders one long name is still left in the folder itself, so the check must fail
  // again.
  EXPECT_FALSE(destination->checkForLengthLimitations(in, rules));
  // Rules that do not use the current name need no per-file check.
  CFMutableArrayRef textOnly = textRules(QStringLiteral("t"));
  // A text gives each file the same length, so the sources need not be walked to check it.
  EXPECT_FALSE(KLExportDestination::nameEditorUsesFilename(textOnly));
  EXPECT_TRUE(KLExportDestination::nameEditorUsesFilename(rules));
  // A job of a document alone has no file to check.
  auto* documentJob = new KLBatchJob(KLExportServices{apptest::context()});
  auto* doc = new KLDoc(apptest::context());
  documentJob->setSourceImage(doc);
  doc->Release();
  // The rules do use the current name, but a document alone gives no file to measure, so the check
  // passes.
  EXPECT_TRUE(destination->checkForLengthLimitations(documentJob, rules));
  documentJob->Release();
  CFRelease(rules);
  CFRelease(textOnly);

  setRules(destination->fileNamesPane(), {{kBatchNameRuleCurrentName, QString()}, {kBatchNameRuleText, QString(60, 't')}});
  in->files = {ZRQtPath(at("in/" + longName + ".jpg")), ZRQtPath(at("in/short.jpg")),
               ZRQtPath(at("in/sub/" + longName + "2.jpg"))};
  destination->locationPane()->saveToComboBox()->setCurrentIndexAndBlockSignals(kBatchDestFolder);
  alerts.clear();
  // Two of the three listed files are too long and "short.jpg" is not, yet the user sees one
  // message for the whole export.
  EXPECT_FALSE(destination->save(in));
  EXPECT_EQ(QStringList({"One or more files exceed the maximum size allowed."}), alertTexts());
  in->Release();
}

// ---- Location, file names and file type -----------------------------------------------------------

TEST_F(export_dialog, TheLocationOffersWhatTheSourcesAllow) {
  photo("in/a.jpg");
  // The enabled entries and the selection follow from the sources and the host. The last two cases
  // differ only in the host number, which takes away the current folder.
  const struct {
    const char* name;
    bool files;
    bool hostRun;
    int host;
    std::vector<bool> enabled;  // Folder, Current Folder, Round Trip
    int selected;
  } cases[] = {
      {"no source files", false, false, 0, {true, false, false}, 0},
      {"files", true, false, 0, {true, true, false}, 1},
      {"host run", true, true, 0, {true, true, true}, 2},
      {"host run of host 3", true, true, 3, {true, false, true}, 2},
  };
  for (const auto& c : cases) {
    KLExportDestination destination(KLExportServices{apptest::context()}, nullptr);
    // The frame belongs to the test. It is declared after the destination and is therefore
    // destroyed before it.
    std::unique_ptr<MavrelPane> frame(destination.getLocationPane());
    KLExportLocationPane* location = destination.locationPane();
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    // Each case asks for a folder, so a selection of 1 or 2 shows that initialize() replaced the
    // stored choice with one that suits the sources.
    job->dest = kBatchDestFolder;
    job->hostRun = c.hostRun;
    job->host = c.host;
    if (c.files) job->files = {ZRQtPath(at("in/a.jpg"))};
    location->initialize(job);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.enabled[size_t(i)], itemEnabled(location->saveToComboBox(), i)) << c.name << i;
    EXPECT_EQ(c.selected, location->getSaveToDestination()) << c.name;
    job->Release();
  }
  // "Current Folder" shows the photo's folder; "Folder" asks again.
  KLExportDestination destination(KLExportServices{apptest::context()}, nullptr);
  std::unique_ptr<MavrelPane> frame(destination.getLocationPane());
  KLExportLocationPane* location = destination.locationPane();
  KLBatchJob* job = filesJob({"in/a.jpg"});
  location->initialize(job);
  location->saveToComboBox()->setCurrentIndex(kBatchDestCurrentFolder);
  // The path comes from the folder of the job's first file.
  EXPECT_EQ(at("in"), location->path().text());
  location->saveToComboBox()->setCurrentIndex(kBatchDestFolder);
  // The folder taken from the photo must not be left behind as if the user had chosen it.
  EXPECT_TRUE(location->path().isEmpty());
  // A cancelled chooser keeps the path; a folder that cannot be written asks again.
  location->setPath(ZRQtPath(at("out"), true));
  // Three answers serve two clicks: the empty text is a cancelled chooser and uses up the first
  // click, while the second click gets the unusable folder, shows the warning and asks again at
  // once.
  QStringList offered{QString(), at("missing/folder"), at("in")};
  location->setFolderChooser([&offered](QWidget*, const QString&) { return offered.takeFirst(); });
  location->onChooseClicked();
  EXPECT_EQ(at("out"), location->path().text());
  location->onChooseClicked();
  EXPECT_EQ(at("in"), location->path().text());
  EXPECT_EQ(QStringList({"You do not have write permissions for the chosen directory.  Please choose another."}),
            alertTexts());
  job->Release();
}

TEST_F(export_dialog, TheLocationHeaderElidesALongFolderInItsMiddleToItsWidth) {
  KLExportDestination destination(KLExportServices{apptest::context()}, nullptr);
  std::unique_ptr<MavrelPane> frame(destination.getLocationPane());
  KLExportLocationPane* location = destination.locationPane();
  frame->resize(320, frame->sizeHint().height());
  // The frame must be shown and its events handled, or the header would not yet have the width it
  // elides to.
  frame->show();
  QApplication::processEvents();
  auto* header = frame->findChild<MavrelLabel*>(QStringLiteral("mSummaryPaneLabel"));
  ASSERT_NE(nullptr, header);
  // The folder need not exist; only its text is shown.
  const QString folder = QStringLiteral("/home/user/Pictures/A very long folder name of exported photos/2026/"
                                        "Holidays in the mountains/Selected for printing");
  location->setPath(ZRQtPath(folder, true));
  QApplication::processEvents();
  // The label keeps the whole path as its full text, while the shown text has an ellipsis, still
  // ends in the last folder's name and fits when measured in the label's own font.
  const auto shows = [&] {
    EXPECT_EQ(folder, header->fullText());
    EXPECT_TRUE(header->text().contains(QChar(0x2026))) << header->text().toStdString();
    EXPECT_TRUE(header->text().endsWith(QStringLiteral("printing"))) << header->text().toStdString();
    EXPECT_LE(header->fontMetrics().horizontalAdvance(header->text()), header->width());
  };
  shows();
  // Wider, it shows more of the folder, still within its width.
  const QString narrow = header->text();
  frame->resize(520, frame->height());
  QApplication::processEvents();
  shows();
  // 520 pixels are still too few for the whole path, so the ellipsis remains, but the text must
  // have been elided again from the full path and not from the short form.
  EXPECT_GT(header->text().size(), narrow.size());
}

TEST_F(export_dialog, TheFileNamesPaneBuildsTheExampleAndTheRunsNumbers) {
  KLExportDestination destination(KLExportServices{apptest::context()}, nullptr);
  std::unique_ptr<MavrelPane> frame(destination.getFileNamesPane());
  KLExportFileNamesPane* names = destination.fileNamesPane();
  ASSERT_EQ(1, names->nameEditors().size());
  // One row with the current name is the starting state; "MyFile" stands for the name of a source
  // file in the example.
  EXPECT_EQ(QStringLiteral("MyFile"), names->namePreviewLabel()->fullText());

  // A text row after the current name.
  names->nameEditors().at(0)->addButton()->click();
  ASSERT_EQ(2, names->nameEditors().size());
  KLExportNameEditor* text = names->nameEditors().at(1);
  text->updateControls(kBatchNameRuleText);
  text->textLineEdit()->setText(QStringLiteral("_small"));
  // QLineEdit does not emit textEdited for setText(), so the slot is called directly to act as
  // typing.
  text->onFileNameLineEditTextEdited(QStringLiteral("_small"));
  EXPECT_EQ(QStringLiteral("MyFile_small"), names->namePreviewLabel()->fullText());

  // Typed digits give the first number and its width; the run counts on from there.
  text->updateControls(kBatchNameRuleSerialNumber);
  // Changing the row's type drops the old text, as "_small" would be no number.
  EXPECT_TRUE(text->textLineEdit()->text().isEmpty());
  text->onFileNameLineEditTextEdited(QStringLiteral("007"));
  EXPECT_EQ(QStringLiteral("MyFile007"), names->namePreviewLabel()->fullText());
  CFMutableArrayRef rules = names->nameRulesCopy();
  // "007" means start at 7 with three digits. The rules keep the count between calls, so the next
  // name gets 008 although its source name is different.
  EXPECT_EQ(QStringLiteral("a007"), KLBatchNameRule::createNameFromRules(QStringLiteral("a"), rules, false));
  EXPECT_EQ(QStringLiteral("b008"), KLBatchNameRule::createNameFromRules(QStringLiteral("b"), rules, false));
  CFRelease(rules);

  // Six rows stop the adding; removing one starts it again; the last row stays.
  while (names->nameEditors().size() < KLExportFileNamesPane::kMaxRows) names->nameEditors().at(0)->addButton()->click();
  for (KLExportNameEditor* row : names->nameEditors()) EXPECT_FALSE(row->addButton()->isEnabled());
  // Five rows are left, one below the limit, so adding has to come back on every row and not only
  // on the one that was clicked.
  names->nameEditors().at(2)->removeButton()->click();
  for (KLExportNameEditor* row : names->nameEditors()) EXPECT_TRUE(row->addButton()->isEnabled());
  while (names->nameEditors().size() > 1) names->nameEditors().at(0)->removeButton()->click();
  // Removing the only row has no effect, since a name needs at least one rule.
  names->nameEditors().at(0)->removeButton()->click();
  EXPECT_EQ(1, names->nameEditors().size());

  // A job with eight stored rules shows them all, with adding off.
  QList<std::pair<KLBatchNameRuleType, QString>> eight;
  for (int i = 0; i < 8; ++i) eight.append({kBatchNameRuleText, QString::number(i)});
  setRules(names, eight);
  // The limit of six applies to adding by hand; stored rules beyond it are kept, or loading and
  // saving a job would lose them.
  EXPECT_EQ(8, names->nameEditors().size());
  EXPECT_FALSE(names->nameEditors().at(0)->addButton()->isEnabled());
  EXPECT_EQ(QStringLiteral("01234567"), names->namePreviewLabel()->fullText());
}

TEST_F(export_dialog, TheFileTypePaneOffersTheWritableFormatsAndTheWholeQualityRange) {
  photo("in/a.jpg");
  KLExportDestination destination(KLExportServices{apptest::context()}, nullptr);
  std::unique_ptr<MavrelPane> frame(destination.getFileTypePane());
  KLExportFileTypePane* type = destination.fileTypePane();
  KLBatchJob* job = filesJob({"in/a.jpg"});
  // File type 0 means that each file keeps its own format.
  job->fileType = 0;
  job->quality = 100;
  type->initialize(job);
  EXPECT_EQ(QStringLiteral("Same as Source"), type->fileTypeComboBox()->itemText(0));
  EXPECT_EQ(0, type->fileType());
  // isHidden() is asked because the frame is not shown: isVisible() would be false whatever the
  // pane had decided.
  EXPECT_TRUE(type->qualityWidget()->isHidden());
  // The quality keeps its value while the slider is hidden.
  EXPECT_EQ(100, type->quality());
  EXPECT_EQ(100, type->qualityWidget()->maximum());
  EXPECT_EQ(0, type->qualityWidget()->minimum());
  // A raw source cannot be written as itself.
  job->files << ZRQtPath(at("in/b.dng"));
  job->fileType = kZRImageFormatTIFF;
  type->initialize(job);
  EXPECT_EQ(QStringLiteral("JPEG"), type->fileTypeComboBox()->itemText(0));
  EXPECT_EQ(kZRImageFormatTIFF, type->fileType());
  EXPECT_TRUE(type->qualityWidget()->isHidden());
  // Choosing JPEG, now the first entry, brings the quality slider back, as TIFF had no use for it.
  type->fileTypeComboBox()->setCurrentIndex(0);
  EXPECT_FALSE(type->qualityWidget()->isHidden());
  EXPECT_TRUE(type->qualityWidget()->isEnabled());
  // The profile list ends with the import entry until a reset.
  const int count = type->colorProfileComboBox()->count();
  ASSERT_GT(count, 1);
  EXPECT_EQ(QStringLiteral("Import Color Profile..."), type->colorProfileComboBox()->itemText(count - 1));
  type->onReset();
  // The count is read again here because the reset shortens or rebuilds the list.
  EXPECT_NE(QStringLiteral("Import Color Profile..."),
            type->colorProfileComboBox()->itemText(type->colorProfileComboBox()->count() - 1));
  EXPECT_EQ(kZRImageFormatJPEG, type->fileType());
  job->Release();
}

// ---- Presets -----------------------------------------------------------------------------------------

TEST_F(export_dialog, PresetsAreSavedListedChosenAndDeleted) {
  photo("in/a.jpg");
  auto dlg = dialog();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  dlg->initializePresets();
  ASSERT_EQ(0, dlg->load(in));
  // With no preset stored there is nothing to choose, update or delete, so only saving and
  // resetting are offered.
  EXPECT_EQ(QStringList({"Save New Preset with Current Settings...", "Reset Export"}),
            menuTexts(dlg->presetButton()->menu()));
  ASSERT_NE(nullptr, dlg->sourceImage());
  // The size of the picture is kept to show later that choosing a preset leaves the photo in
  // place.
  const ZRRect shown = ZRImageGetBounds(dlg->sourceImage());

  // Save: the name dialog is answered by typing a name and pressing Create.
  dlg->destination()->locationPane()->saveToComboBox()->setCurrentIndex(kBatchDestCurrentFolder);
  // saveExport() waits for the name dialog, so the typing is queued first and finds the dialog as
  // the active modal window.
  QTimer::singleShot(0, [] {
    auto* names = qobject_cast<KLExportPresetNameDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, names);
    names->nameEdit()->setText(QStringLiteral("Web"));
    names->buttonBox()->button(QDialogButtonBox::Ok)->click();
  });
  dlg->saveExport();
  // Saving also makes the new preset the current one, which adds the entries for updating and
  // deleting it.
  EXPECT_EQ(QStringLiteral("Web"), dlg->presetButton()->text());
  ASSERT_EQ(1u, dlg->presets().size());
  EXPECT_EQ(QStringList({"Web", "-", "Save New Preset with Current Settings...", "Update with Current Settings",
                         "Delete Current Preset", "-", "Reset Export"}),
            menuTexts(dlg->presetButton()->menu()));

  // Reset, then choose the preset: its destination comes back, the photo stays.
  dlg->presetSelected(KLExportDlg::kPresetMenuReset);
  EXPECT_TRUE(dlg->presetButton()->text().isEmpty());
  // The destination is moved away from the preset's, so the value found after choosing it can only
  // have come from the preset.
  dlg->destination()->locationPane()->saveToComboBox()->setCurrentIndex(kBatchDestFolder);
  EXPECT_TRUE(dlg->presetSelected(0));
  EXPECT_EQ(QStringLiteral("Web"), dlg->presetButton()->text());
  EXPECT_EQ(kBatchDestCurrentFolder, dlg->destination()->locationPane()->getSaveToDestination());
  ASSERT_NE(nullptr, dlg->sourceImage());
  EXPECT_EQ(shown.width, ZRImageGetBounds(dlg->sourceImage()).width);
  EXPECT_EQ(shown.height, ZRImageGetBounds(dlg->sourceImage()).height);
  // Past the end of the list there is nothing to choose.
  EXPECT_FALSE(dlg->presetSelected(1));
  EXPECT_FALSE(dlg->presetSelected(-1));

  // A cancelled delete keeps the preset and the name.
  answer = press("Cancel");
  dlg->presetSelected(KLExportDlg::kPresetMenuDelete);
  EXPECT_EQ(1u, dlg->presets().size());
  EXPECT_EQ(QStringLiteral("Web"), dlg->presetButton()->text());
  answer = press("Delete");
  dlg->presetSelected(KLExportDlg::kPresetMenuDelete);
  EXPECT_EQ(0u, dlg->presets().size());
  // The button must not go on showing the name of a preset that no longer exists.
  EXPECT_TRUE(dlg->presetButton()->text().isEmpty());
  in->Release();
}

TEST_F(export_dialog, ThePresetNameDialogEndsWithZeroOnlyAfterASave) {
  QDir().mkpath(at("store"));
  ZRPresetManager store(ZRQtStringUtils::createZRStringFromQString(at("store")), ZRQtStringUtils::createZRStringFromQString("Batch"),
                        ZRQtStringUtils::createZRStringFromQString("ZRBatch"));
  auto* preset = new KLBatchPreset();
  preset->setName(ZRQtStringUtils::createZRStringFromQString("Old"));
  // The preset is really stored, so its own name already counts as taken when the dialog opens
  // with it.
  ASSERT_TRUE(store.savePreset(ZRString(), preset));

  // The last argument chooses between making a new preset and editing one, which shows in the
  // window title.
  KLExportPresetNameDlg names(nullptr, *preset, &store, false);
  EXPECT_EQ(QStringLiteral("New Preset"), names.windowTitle());
  EXPECT_EQ(QStringLiteral("Create"), names.buttonBox()->button(QDialogButtonBox::Ok)->text());
  EXPECT_EQ(QStringLiteral("Old"), names.nameEdit()->text());
  // Separators and the characters file systems refuse cannot be typed.
  for (const char* typed : {"a/b", "a:b", "a\\b", "a*b", "a\"b"}) {
    // validate() takes its text by reference and may change it, so each case needs a variable of
    // its own.
    QString text = QString::fromUtf8(typed);
    int position = 0;
    EXPECT_EQ(QValidator::Invalid, names.nameEdit()->validator()->validate(text, position)) << typed;
  }
  // An existing name and No: the dialog stays open.
  answer = press("No");
  names.show();
  // The answer No leads to two messages: the question and then the failure, after which another
  // name can be tried.
  names.createButtonClickedSlot();
  EXPECT_TRUE(names.isVisible());
  EXPECT_EQ(QStringList({"The preset already exists. Overwrite it?", "Failed to save preset. Invalid preset name."}),
            alertTexts());
  // The close button, the box's own accept and Cancel all read as "not saved".
  names.close();
  EXPECT_EQ(KLExportPresetNameDlg::kCancelled, names.result());
  names.show();
  // The plain accept() saves nothing, so it must not end with the result that callers read as
  // saved.
  names.accept();
  EXPECT_EQ(KLExportPresetNameDlg::kCancelled, names.result());
  // A save that fails shows why and stays open.
  KLExportPresetNameDlg failing(nullptr, *preset, nullptr, true);
  EXPECT_EQ(QStringLiteral("Edit Preset"), failing.windowTitle());
  alerts.clear();
  failing.show();
  failing.nameEdit()->setText(QStringLiteral("Other"));
  failing.createButtonClickedSlot();
  EXPECT_TRUE(failing.isVisible());
  // The name is different from the stored one and there is no store to look in, so no question
  // about overwriting comes first.
  EXPECT_EQ(QStringList({"Failed to save preset."}), alertTexts());
  // Yes replaces the preset and ends with 0.
  alerts.clear();
  answer = press("Yes");
  names.show();
  names.createButtonClickedSlot();
  EXPECT_FALSE(names.isVisible());
  EXPECT_EQ(QStringList({"The preset already exists. Overwrite it?"}), alertTexts());
  // kSaved is 0, the result of a dialog that did save; the name can be read after the window has
  // closed.
  EXPECT_EQ(KLExportPresetNameDlg::kSaved, names.result());
  EXPECT_EQ(QStringLiteral("Old"), names.presetName());
  preset->deletePreset();
}

// ---- The window ----------------------------------------------------------------------------------

TEST_F(export_dialog, TheWindowShowsItsPanesTopDownInIdOrder) {
  photo("in/a.jpg");
  auto dlg = dialog();
  KLBatchJob* in = filesJob({"in/a.jpg"});
  ASSERT_EQ(0, dlg->load(in));
  dlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDKestinEffects), false);
  dlg->addPluginStepAfterPaneID(q(kZRHBXPluginIDDevelop), false);
  // Positions are worked out only once the window is shown and its events are handled.
  dlg->show();
  QCoreApplication::processEvents();
  const QImage shot = dlg->grab().toImage();
  // The picture is written for people to look at; no check depends on it.
  shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/export-dialog.png"));
  // Each pane lies below the one before it, and the buttons below them all.
  int previous = -1;
  for (int i = 0; i < dlg->panes()->paneCount(); ++i) {
    // Panes may sit inside other widgets, so their positions are converted to the dialog's
    // coordinates before they are compared.
    const int top = dlg->panes()->paneAt(i)->mapTo(dlg.get(), QPoint(0, 0)).y();
    // Starting from -1 lets a first pane at 0 pass; after that each top must be strictly lower on
    // the screen than the last.
    EXPECT_GT(top, previous) << dlg->panes()->paneAt(i)->id();
    previous = top;
  }
  const std::pair<QAbstractButton*, const char*> buttons[] = {
      {dlg->savePresetButton(), "Save Preset"}, {dlg->cancelButton(), "Cancel"}, {dlg->exportButton(), "Export"}};
  for (const auto& [button, text] : buttons) {
    EXPECT_TRUE(button->isVisible()) << text;
    EXPECT_EQ(QString::fromLatin1(text), button->text());
    // The variable now holds the top of the last pane, so each button must start below that point.
    EXPECT_GT(button->mapTo(dlg.get(), QPoint(0, 0)).y(), previous) << text;
  }
  dlg->hide();
  in->Release();
}
