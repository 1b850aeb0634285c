// The styles of a filter pane and their two dialogs, on a test pane of a plain bundle
// with the test kit's settings service: the stored form ("Version" 11) and its way back
// into the bundle (values clamped), the style menu's entries and states, previews that
// never outlive the menu gesture, one undo step per applied style, saving, updating and
// deleting styles (a failed save changes nothing it should not), and what the dialogs
// accept.
#include "PaneTestSupport.h"

#include "EditingTestSupport.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreDeleteStyleDialog.h"
#include "ZRCoreSaveStyleDialog.h"

#include <TestKit/FakeNDService.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <CoreFoundation/CFPropertyList.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QRegularExpression>
#include <QTest>

using namespace panetest;

namespace {

const QString kCategoryType = QStringLiteral("PTStyles");
const QString kCategoryName = QStringLiteral("Test Styles");

// A settings service whose saves can be made to fail from a given call on.
class StyleService : public FakeNDService {
 public:
  int failSavesFrom = -1;  // the save call (counted from 0) from which saves fail
  int saves = 0;
  int32_t savePreset(ZRNDPresetWrapper* preset, bool notify) override {
    if (failSavesFrom >= 0 && saves++ >= failSavesFrom) return 1026;
    return FakeNDService::savePreset(preset, notify);
  }
};

class editing_styles : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    mService = new StyleService();
    ZRNDService::setSharedInstance(mService);  // retains it
    mService->Release();
    mBundle = mStack.add("bundle_pt_plain");
    makePane();
  }
  void TearDown() override {
    ZRAlertAnswerer::setAnswerer({});
    mPane.reset();
    ZRNDService::setSharedInstance(nullptr);
  }
  void makePane() {
    mPane = std::make_unique<PaneOf>(mStack, mBundle, FullMap(), &mController);
    ASSERT_EQ(0, mPane->result);
    ASSERT_EQ(0, (*mPane)->startupNDService(kCategoryName, kCategoryType));
    ASSERT_TRUE((*mPane)->stylesAvailable());
  }
  TestPane* pane() const { return mPane->pane.get(); }
  ZRCoreStackItem* borders() const { return Item(mBundle, "ZRCoreFilterBorders"); }
  float opacity() const { return borders()->paramFloat(CFSTR(ZRPARAM_BordersOpacity)); }
  void setOpacity(float value) { ASSERT_TRUE(borders()->setParamFloat(CFSTR(ZRPARAM_BordersOpacity), value)); }
  // A style in the pane's category with the bundle's present values (+0: the service
  // keeps it; the uuid answered).
  QString addStyle(const QString& name, bool factory) {
    CFDataRef data = pane()->createCurrentStyleData();
    EXPECT_NE(nullptr, data);
    auto* style = new ZRNDPresetWrapper();
    style->setUsage(3);
    style->setName(name);
    style->setFactory(factory);
    style->setData(data);
    style->addCategoryMembership(pane()->styleCategoryUUID());
    EXPECT_EQ(0, mService->savePreset(style, false));
    const QString uuid = style->uuid();
    if (data) CFRelease(data);
    // Stored styles name themselves, so the bundle set from one is named after it.
    const QString before = mBundle->presetStyleID();
    mBundle->setPresetStyleID(uuid);
    data = pane()->createCurrentStyleData();
    mBundle->setPresetStyleID(before);
    style->setData(data);
    EXPECT_EQ(0, mService->savePreset(style, false));
    style->Release();
    if (data) CFRelease(data);
    return uuid;
  }
  void setDefaultStyle(const QString& uuid) {
    ZRNDPresetCategory* category = nullptr;
    ASSERT_EQ(0, mService->getCategoryByUUIDCopy(pane()->styleCategoryUUID(), category));
    category->setDefaultPresetUUID(uuid);
    ASSERT_EQ(0, mService->saveCategory(category));
    category->Release();
  }
  QStringList entryTexts() const {
    QStringList out;
    for (const auto& entry : pane()->createMenuMapForStyles()) out << (entry.text.isEmpty() ? "-" : entry.text);
    return out;
  }
  ZRCoreStackPane::StyleMenuEntry entry(const QString& command) const {
    for (const auto& e : pane()->createMenuMapForStyles())
      if (e.command == command) return e;
    return {};
  }
  // Chooses a command from the menu as the user would.
  void choose(const QString& command) {
    QAction action(QStringLiteral("entry"));
    action.setData(command);
    pane()->onStyleMenuTriggered(&action);
  }

  Stack mStack;
  FakeController mController;
  StyleService* mService = nullptr;  // lent by the shared instance
  ZRCoreStackBundle* mBundle = nullptr;
  std::unique_ptr<PaneOf> mPane;
};

}  // namespace

// The stored form carries "Version" 11 and the bundle's values; read back it gives the
// values again as one undo step, and a value out of its range arrives clamped.
TEST_F(editing_styles, StoredFormRoundTripAndClamping) {
  setOpacity(0.4f);
  CFDataRef data = pane()->createCurrentStyleData();
  ASSERT_NE(nullptr, data);
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, 0, nullptr, nullptr);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(list));
  int32_t version = 0;
  auto* number = static_cast<CFNumberRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(list), CFSTR("Version")));
  ASSERT_NE(nullptr, number);
  ASSERT_TRUE(CFNumberGetValue(number, kCFNumberSInt32Type, &version));
  EXPECT_EQ(11, version);
  CFRelease(list);
  ZRNDPresetWrapper* made = pane()->createNewUserStyle(QStringLiteral("Forty"), data);
  CFRelease(data);
  ASSERT_NE(nullptr, made);
  const QString fortyID = made->uuid();
  EXPECT_FALSE(made->factory());
  EXPECT_EQ(3, made->usage());
  EXPECT_TRUE(made->isMemberOf(pane()->styleCategoryUUID()));
  made->Release();

  setOpacity(0.9f);
  const int steps = mStack.undo.count();
  choose(fortyID);
  EXPECT_FLOAT_EQ(0.4f, opacity());
  EXPECT_EQ(steps + 1, mStack.undo.count());
  mStack.undo.undo();
  EXPECT_FLOAT_EQ(0.9f, opacity());

  // A style written with a value far outside the parameter's range (an edited file).
  CFMutableDictionaryRef info = pane()->createStyleFromStyleID(fortyID);
  ASSERT_NE(nullptr, info);
  CFDataRef xml = CFPropertyListCreateXMLData(nullptr, info);
  CFRelease(info);
  QByteArray text(reinterpret_cast<const char*>(CFDataGetBytePtr(xml)), int(CFDataGetLength(xml)));
  CFRelease(xml);
  const QRegularExpression forty(QStringLiteral("<real>0\\.4\\d*</real>"));
  const QString plist = QString::fromUtf8(text);
  ASSERT_TRUE(plist.contains(forty)) << text.toStdString();
  text = QString(plist).replace(forty, QStringLiteral("<real>5000</real>")).toUtf8();
  CFDataRef edited = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.constData()), text.size());
  ZRNDPresetWrapper* wild = pane()->createNewUserStyle(QStringLiteral("Wild"), edited);
  CFRelease(edited);
  ASSERT_NE(nullptr, wild);
  choose(wild->uuid());
  wild->Release();
  EXPECT_FLOAT_EQ(1.0f, opacity()) << "clamped to the parameter's range";
}

// The menu: user styles first (an ampersand shows once), a separator, the default
// factory style, the other factory styles, a separator, then the three commands.
TEST_F(editing_styles, TheStyleMenuAndItsStates) {
  const QString plain = addStyle(QStringLiteral("Plain"), true);
  const QString bold = addStyle(QStringLiteral("Bold"), true);
  setDefaultStyle(plain);
  EXPECT_EQ((QStringList{"Plain", "Bold", "-", "Update Style With Current Settings", "Save New Style...",
                         "Delete a Style..."}),
            entryTexts())
      << "only factory styles: no separator before the default";
  EXPECT_FALSE(entry(ZRCoreStackPane::kDeleteStyleMenuCommand).enabled);
  EXPECT_FALSE(entry(ZRCoreStackPane::kUpdateStyleMenuCommand).enabled);
  EXPECT_TRUE(entry(ZRCoreStackPane::kSaveStyleMenuCommand).enabled);

  const QString mine = addStyle(QStringLiteral("Salt & Pepper"), false);
  EXPECT_EQ((QStringList{"Salt && Pepper", "-", "Plain", "Bold", "-", "Update Style With Current Settings",
                         "Save New Style...", "Delete a Style..."}),
            entryTexts());
  QMenu menu;
  pane()->initStylesMenu(&menu);
  ASSERT_FALSE(menu.actions().isEmpty());
  EXPECT_EQ(QStringLiteral("Salt && Pepper"), menu.actions().first()->text()) << "shown as one ampersand";
  EXPECT_EQ(mine, menu.actions().first()->data().toString());
  EXPECT_TRUE(entry(ZRCoreStackPane::kDeleteStyleMenuCommand).enabled);

  // Set from the user style, then a slider moved: the style is starred, checked and can
  // be updated; after the update the star is gone.
  choose(mine);
  EXPECT_EQ(mine, mBundle->presetStyleID());
  EXPECT_FALSE(pane()->currentStyleModified());
  setOpacity(opacity() > 0.5f ? 0.1f : 0.9f);
  pane()->onStyleUpdateButtonTextIfModified();
  EXPECT_TRUE(pane()->currentStyleModified());
  EXPECT_EQ(QStringLiteral("Salt && Pepper*"), entryTexts().first());
  EXPECT_TRUE(entry(mine).checked);
  EXPECT_TRUE(entry(ZRCoreStackPane::kUpdateStyleMenuCommand).enabled);
  QStringList asked;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked << request.text;
    return int(request.buttons.indexOf(QStringLiteral("Update")));
  });
  choose(ZRCoreStackPane::kUpdateStyleMenuCommand);
  EXPECT_EQ(1, asked.size());
  EXPECT_FALSE(pane()->currentStyleModified());
  EXPECT_EQ(QStringLiteral("Salt && Pepper"), entryTexts().first());

  // Set from a factory style and moved off it: that entry is starred and checked too,
  // but a factory style cannot be updated.
  choose(bold);
  EXPECT_EQ(bold, mBundle->presetStyleID());
  EXPECT_FALSE(pane()->currentStyleModified());
  EXPECT_EQ(QStringLiteral("Bold"), entryTexts().at(3));
  setOpacity(opacity() > 0.5f ? 0.1f : 0.9f);
  pane()->onStyleUpdateButtonTextIfModified();
  EXPECT_TRUE(pane()->currentStyleModified());
  EXPECT_EQ((QStringList{"Salt && Pepper", "-", "Plain", "Bold*", "-", "Update Style With Current Settings",
                         "Save New Style...", "Delete a Style..."}),
            entryTexts());
  EXPECT_TRUE(entry(bold).checked);
  EXPECT_FALSE(entry(ZRCoreStackPane::kUpdateStyleMenuCommand).enabled);

  // Without the settings service the menu is off and empty.
  pane()->releaseNDService();
  pane()->initStylesMenu(&menu);
  EXPECT_FALSE(menu.isEnabled());
  EXPECT_TRUE(menu.actions().isEmpty());
}

// Resting on a style previews it; resting on a command entry, closing the menu, an outside
// reload or the pane's end give the values back. Nothing reaches the undo stack.
TEST_F(editing_styles, PreviewsNeverOutliveTheGesture) {
  setOpacity(0.3f);
  const QString thirty = addStyle(QStringLiteral("Thirty"), false);
  setOpacity(0.7f);
  const int steps = mStack.undo.count();
  struct Case {
    const char* name;
    std::function<void(TestPane*)> end;
  };
  const Case cases[] = {
      {"resting on Save New Style", [](TestPane* p) { p->onStyleChanging(ZRCoreStackPane::kSaveStyleMenuCommand); }},
      {"the menu closes", [](TestPane* p) { p->onStyleMenuDismissed(); }},
      {"an outside reload", [](TestPane* p) { p->reload(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane()->onStyleChanging(thirty);
    EXPECT_FLOAT_EQ(0.3f, opacity());
    EXPECT_TRUE(pane()->stylePreviewPending());
    c.end(pane());
    EXPECT_FALSE(pane()->stylePreviewPending());
    EXPECT_FLOAT_EQ(0.7f, opacity());
    EXPECT_EQ(steps, mStack.undo.count());
  }
  // A preview chosen becomes one step.
  pane()->onStyleChanging(thirty);
  pane()->onStyleChanged(thirty);
  EXPECT_FLOAT_EQ(0.3f, opacity());
  EXPECT_EQ(steps + 1, mStack.undo.count());
  // The pane goes while previewing.
  setOpacity(0.7f);
  pane()->onStyleChanging(thirty);
  mPane.reset();
  EXPECT_FLOAT_EQ(0.7f, opacity());
}

// The pane's style row: a button named after a factory style previews it while the
// pointer rests on it and applies it as one step when clicked, a button without a style is
// off, the last button's menu offers the styles; the applied style's button shows a star
// once the values leave it. Without styles the whole row is off.
TEST_F(editing_styles, TheStyleRowPreviewsAppliesAndShowsItsStyle) {
  setOpacity(0.3f);
  const QString warm = addStyle(QStringLiteral("Warm"), true);
  setOpacity(0.5f);
  const QString mine = addStyle(QStringLiteral("Mine"), false);
  setOpacity(0.7f);
  auto* row = new MavrelToolButtonGroup(pane());
  auto* layout = new QHBoxLayout(row);
  QList<MavrelToolButtonItem*> buttons;
  for (const char* text : {"Warm", "Gone", "More"}) {
    auto* button = new MavrelToolButtonItem(row);
    button->setText(QString::fromLatin1(text));
    layout->addWidget(button);
    buttons << button;
  }
  pane()->initializeStyleButtonsIfNecessary();
  ASSERT_EQ(row, pane()->styleButtons());
  EXPECT_EQ(warm, buttons[0]->id());
  EXPECT_TRUE(buttons[0]->isEnabled());
  EXPECT_FALSE(buttons[1]->isEnabled()) << "no factory style of that name";
  ASSERT_NE(nullptr, buttons[2]->styleMenu());
  EXPECT_TRUE(buttons[2]->isEnabled());

  const int steps = mStack.undo.count();
  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(buttons[0], &enter);
  EXPECT_FLOAT_EQ(0.3f, opacity());
  QApplication::sendEvent(buttons[0], &leave);
  EXPECT_FLOAT_EQ(0.7f, opacity()) << "moving on without a click leaves the values";
  EXPECT_FALSE(pane()->stylePreviewPending());
  EXPECT_EQ(steps, mStack.undo.count());

  QApplication::sendEvent(buttons[0], &enter);
  buttons[0]->click();
  QApplication::sendEvent(buttons[0], &leave);
  EXPECT_FLOAT_EQ(0.3f, opacity());
  EXPECT_EQ(steps + 1, mStack.undo.count());
  EXPECT_EQ(warm, mBundle->presetStyleID());
  EXPECT_EQ(QStringLiteral("Warm"), buttons[0]->text());
  setOpacity(0.6f);
  emit pane()->modelChanged(nullptr);
  EXPECT_EQ(QStringLiteral("Warm*"), buttons[0]->text());

  // The menu: filled as it opens; resting on an entry previews, closing undoes, the
  // chosen entry is applied after the closing.
  QMenu* menu = buttons[2]->styleMenu();
  emit menu->aboutToShow();
  QAction* mineEntry = nullptr;
  for (QAction* action : menu->actions())
    if (action->data().toString() == mine) mineEntry = action;
  ASSERT_NE(nullptr, mineEntry);
  EXPECT_EQ(QStringLiteral("Mine"), mineEntry->text());
  emit menu->hovered(mineEntry);
  EXPECT_FLOAT_EQ(0.5f, opacity());
  emit menu->aboutToHide();
  EXPECT_FLOAT_EQ(0.6f, opacity());
  emit menu->triggered(mineEntry);
  EXPECT_FLOAT_EQ(0.5f, opacity());
  EXPECT_EQ(steps + 2, mStack.undo.count());
  EXPECT_EQ(QStringLiteral("Warm"), buttons[0]->text()) << "another style is the bundle's now";

  // Without the settings service nothing of the row works.
  pane()->releaseNDService();
  pane()->initializeStyleButtonsIfNecessary();
  for (MavrelToolButtonItem* button : buttons) EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
}

// Saving a new style names the bundle after it (an empty name saves nothing); deleting
// the bundle's style through the dialog clears the name.
TEST_F(editing_styles, SaveAndDeleteThroughTheDialogs) {
  const QString first = addStyle(QStringLiteral("First"), false);
  choose(first);
  QString typed;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    if (request.kind != "dialog") return -1;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<ZRCoreSaveStyleDialog*>(widget)) dialog->setName(typed);
    return 0;
  });
  for (const QString& name : {QString(), QStringLiteral("   ")}) {
    typed = name;
    choose(ZRCoreStackPane::kSaveStyleMenuCommand);
    EXPECT_EQ(first, mBundle->presetStyleID()) << "nothing saved";
  }
  typed = QStringLiteral("  Second ");
  choose(ZRCoreStackPane::kSaveStyleMenuCommand);
  ZRNDPresetWrapper* second = pane()->findStyleByNameCopy(QStringLiteral("Second"), false);
  ASSERT_NE(nullptr, second) << "saved under the trimmed name";
  EXPECT_EQ(second->uuid(), mBundle->presetStyleID());
  second->Release();

  // Deleting "First" (not the bundle's) keeps the name; deleting the bundle's clears it.
  QString victim = QStringLiteral("First");
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) { return int(request.buttons.indexOf(victim)); });
  const QString secondID = mBundle->presetStyleID();
  choose(ZRCoreStackPane::kDeleteStyleMenuCommand);
  EXPECT_EQ(secondID, mBundle->presetStyleID());
  victim = QStringLiteral("Second");
  choose(ZRCoreStackPane::kDeleteStyleMenuCommand);
  EXPECT_TRUE(mBundle->presetStyleID().isEmpty());
  for (const QString& uuid : {first, secondID}) {
    ZRNDPresetWrapper* gone = pane()->findStyleByIDCopy(uuid);
    EXPECT_EQ(nullptr, gone);
    if (gone) gone->Release();
  }
}

// doSaveStyle with a failing second save keeps the bundle's style id.
TEST_F(editing_styles, AFailedSaveOfTheNewStylesIdKeepsTheBundlesStyle) {
  const QString first = addStyle(QStringLiteral("First"), false);
  choose(first);
  mService->failSavesFrom = 1;
  mService->saves = 0;
  // The answerer presses Save after the name was typed into the running dialog's field.
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest& request) {
    if (request.kind != "dialog") return -1;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<ZRCoreSaveStyleDialog*>(widget)) dialog->setName(QStringLiteral("Kept"));
    return 0;
  });
  choose(ZRCoreStackPane::kSaveStyleMenuCommand);
  EXPECT_EQ(first, mBundle->presetStyleID()) << "the new style's id could not be stored";
}

// The Save Style dialog offers Save only for a name that is more than blanks, refuses a
// taken name whatever its case (staying open with the name selected), takes no '*' and
// cuts names at 100 characters.
TEST_F(editing_styles, TheSaveStyleDialog) {
  addStyle(QStringLiteral("Warm"), false);
  addStyle(QStringLiteral("Factory Look"), true);
  ZRCoreSaveStyleDialog dialog(nullptr, pane());
  QPushButton* save = dialog.ui()->mButtonBox->button(QDialogButtonBox::Save);
  QLineEdit* field = dialog.ui()->mStyleEditField;
  struct Case {
    QString typed;
    bool offered;
  };
  for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{"a", true}, Case{" b ", true}}) {
    SCOPED_TRACE(c.typed.toStdString());
    field->setText(c.typed);
    EXPECT_EQ(c.offered, save->isEnabled());
  }
  QStringList warnings;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    warnings << request.text;
    return 0;
  });
  for (const QString& taken : {QStringLiteral("wARM"), QStringLiteral("factory look")}) {
    SCOPED_TRACE(taken.toStdString());
    dialog.setResult(QDialog::Rejected);
    field->setText(taken);
    dialog.onAccepted();
    EXPECT_EQ(QDialog::Rejected, dialog.result()) << "stays open";
    EXPECT_EQ(taken, field->selectedText());
  }
  EXPECT_EQ((QStringList{"Style 'wARM' already exists. Please enter another name.",
                         "Style 'factory look' already exists. Please enter another name."}),
            warnings);
  field->clear();
  QTest::keyClicks(field, QStringLiteral("a*b"));
  EXPECT_EQ(QStringLiteral("ab"), field->text());
  field->setText(QString(150, QLatin1Char('x')));
  EXPECT_EQ(100, field->text().size());
  field->setText(QStringLiteral("Fresh"));
  dialog.show();
  QCoreApplication::processEvents();
  const QImage shot = dialog.grab().toImage();
  shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/save-style-dialog.png"));
  EXPECT_GE(shot.width(), 350) << "the field is at least 350 wide";
  dialog.onAccepted();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
}

// The Delete Style dialog lists the user styles under a header entry that cannot be
// chosen; Delete waits for a choice.
TEST_F(editing_styles, TheDeleteStyleDialog) {
  const QString warm = addStyle(QStringLiteral("Warm"), false);
  addStyle(QStringLiteral("Cool"), false);
  addStyle(QStringLiteral("Factory"), true);
  ZRCoreDeleteStyleDialog dialog(nullptr, pane());
  QComboBox* combo = dialog.ui()->mStylesComboBox;
  QPushButton* remove = dialog.ui()->mButtonBox->button(QDialogButtonBox::Ok);
  EXPECT_EQ(QStringLiteral("Delete"), remove->text());
  ASSERT_EQ(3, combo->count()) << "factory styles are not offered";
  EXPECT_EQ(QStringLiteral(" - Select Style to Delete - "), combo->itemText(0));
  EXPECT_EQ(QStringLiteral("Cool"), combo->itemText(1));
  EXPECT_EQ(0, combo->currentIndex());
  EXPECT_FALSE(remove->isEnabled());
  auto* model = qobject_cast<QStandardItemModel*>(combo->model());
  ASSERT_NE(nullptr, model);
  EXPECT_FALSE(model->item(0)->isEnabled());
  EXPECT_FALSE(model->item(0)->isSelectable());
  combo->setCurrentIndex(2);
  EXPECT_TRUE(remove->isEnabled());
  dialog.show();
  QCoreApplication::processEvents();
  dialog.grab().toImage().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/delete-style-dialog.png"));
  dialog.onAccepted();
  EXPECT_EQ(warm, dialog.presetStyleID());

  ZRCoreDeleteStyleDialog none(nullptr, nullptr);
  EXPECT_EQ(0, none.ui()->mStylesComboBox->count());
  EXPECT_FALSE(none.ui()->mButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
}

// A develop style never changes the blending options; an effects style carries them.
TEST_F(editing_styles, ADevelopStyleLeavesTheBlendingOptions) {
  ASSERT_EQ(0, edittest::RegisterStackModelOnce());
  Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  struct Case {
    QString group, bundle;
    bool keepsBlending;
  };
  const Case cases[] = {{PCModel::kGroupDevelop, PCModel::kBundleLensCorrection, false},
                        {PCModel::kGroupEffects, PCModel::kBundleVignette, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group.toStdString());
    ZRCoreStackGroup* group = nullptr;
    ASSERT_EQ(0, stack->makeGroup(c.group, group));
    ZRCoreStackBundle* bundle = nullptr;
    ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(c.group, c.bundle),
                                                       bundle));
    ASSERT_EQ(0, stack->insertBundleAtIndex(group, -1, bundle));
    bundle->Release();
    Ref<TestPane> styled(new TestPane());
    ZRCoreStackPaneParams params;
    params.bundle = bundle;
    params.stackCtrlr = stack.get();
    params.undoStack = &mStack.undo;
    params.controller = &mController;
    ASSERT_EQ(0, styled->initialize(params));
    ASSERT_EQ(0, styled->startupNDService(kCategoryName, c.group));
    // A stored style that carries blending options.
    CFMutableDictionaryRef info = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    CFMutableDictionaryRef blending = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(info, kZRCoreStackKeyBlendingOptions, blending);
    CFRelease(blending);
    CFDataRef data = CFPropertyListCreateXMLData(nullptr, info);
    CFRelease(info);
    ZRNDPresetWrapper* style = styled->createNewUserStyle(QStringLiteral("Blend"), data);
    CFRelease(data);
    ASSERT_NE(nullptr, style);
    CFMutableDictionaryRef read = styled->createStyleFromPreset(style);
    style->Release();
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(c.keepsBlending, CFDictionaryContainsKey(read, kZRCoreStackKeyBlendingOptions));
    CFRelease(read);
  }
}
