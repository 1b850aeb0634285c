// The editing module's menu bar, its window shortcuts and its preset-browser context
// menu, on the fake host with one photo: what the menus hold for a run record and a
// locale, what the validators enable before a menu opens, that tearing the menus down
// leaves nothing a validator can reach, which keys reach the filmstrip and the emitter
// (and that typing into a slider's edit field reaches the field only), and what the
// browser's context menu offers in either personality.
#include "EditingModuleFixture.h"

#include "DPMenuView.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCMenuController.h"
#include "PCMenuView.h"
#include "PCPersonality.h"
#include "PCPresetBrowserContextMenuContext.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeFilmstrip.h>
#include <TestKit/FakePresetBrowser.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/IZRPresetBrowserMenuContext.h>

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QUndoCommand>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

const QString kDevelop = q(kZRHBXPluginIDDevelop);
const QString kEffects = q(kZRHBXPluginIDKestinEffects);

// The texts of a menu's items, separators as "-".
QStringList texts(const QMenu* menu) {
  QStringList out;
  if (!menu) return out;
  for (const QAction* action : menu->actions()) out << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return out;
}

class editing_menus : public edittest::EditingModuleFixture {
 protected:
  PCController* controller() const {
    return mModule->currentPersonality() ? mModule->currentPersonality()->controller() : nullptr;
  }
  PCMenuView* menuView() const {
    PCController* pc = controller();
    return pc && pc->menuController() ? pc->menuController()->view() : nullptr;
  }
};

// A new bundle of the class at the end of its group of the stack (lent), or null.
ZRCoreStackBundle* AddBundle(PCStackCtrlr* stack, const QString& groupId, const QString& bundleId) {
  ZRCoreStackGroup* group = nullptr;
  EXPECT_EQ(0, stack->makeGroup(groupId, group));
  ZRCoreStackBundle* bundle = nullptr;
  EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(groupId, bundleId),
                                                     bundle));
  if (!bundle) return nullptr;
  EXPECT_EQ(0, stack->insertBundleAtIndex(group, -1, bundle));
  bundle->Release();
  return bundle;
}

// A locale for the length of a case.
class DefaultLocale {
 public:
  explicit DefaultLocale(const QLocale& locale) : mSaved(QLocale()) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(mSaved); }

 private:
  QLocale mSaved;
};

}  // namespace

// The File menu follows the run record of the first activation: the apply and cancel
// items only with the record's texts, and no quick export of a conduit run's photo.
TEST_F(editing_menus, FileMenuFollowsTheRunRecord) {
  struct Case {
    const char* name;
    QString done, cancel;
    int32_t docMode;
    QStringList items;
    bool quickExport;
  };
  const Case cases[] = {
      {"no apply flag", {}, {}, kHBXDocModeNormal,
       {"Quick Export...", "Export...", "-", "Print...", "-", "Exit"}, true},
      {"apply and cancel", "Done", "Cancel", kHBXDocModeNormal,
       {"Done", "Cancel", "-", "Quick Export...", "Export...", "-", "Print...", "-", "Exit"}, true},
      {"conduit run", {}, {}, kHBXDocModeHostApp,
       {"Quick Export...", "Export...", "-", "Print...", "-", "Exit"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBXRunInfo& run = newRun();
    run.doneText = c.done;
    run.cancelText = c.cancel;
    run.docMode = c.docMode;
    ASSERT_EQ(0, activate(run, kDevelop));
    // A fresh view builds from this record (the personality's own built at its first
    // activation and keeps its menus).
    DPMenuView view(controller()->menuController(), controller());
    ASSERT_EQ(0, view.initializeMenus());
    QMenu* file = view.menu(PCMenuView::kMenuFile);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(c.items, texts(file));
    const QKeySequence ctrlReturn(int(Qt::ControlModifier) | int(Qt::Key_Return));
    bool hasCtrlReturn = false;
    for (const QAction* a : file->actions()) hasCtrlReturn |= a->shortcut() == ctrlReturn;
    EXPECT_EQ(!c.done.isEmpty(), hasCtrlReturn);
    ASSERT_NE(nullptr, view.action(PCMenuView::kActionQuickExport));
    EXPECT_EQ(c.quickExport, view.action(PCMenuView::kActionQuickExport)->isEnabled());
    EXPECT_EQ(QAction::QuitRole, view.action(PCMenuView::kActionExit)->menuRole());
    ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
  }
}

// "Show Preview" answers the key of the keyboard the locale stands for; the Window menu
// of this platform maximizes and has no full screen item.
TEST_F(editing_menus, PreviewKeyByLocaleAndTheWindowMenuOfThisPlatform) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  struct Case {
    QLocale locale;
    int key;
  };
  const Case cases[] = {{QLocale(QLocale::German, QLocale::Germany), Qt::Key_ssharp},
                        {QLocale(QLocale::English, QLocale::UnitedStates), Qt::Key_Backslash},
                        {QLocale(QLocale::German, QLocale::Austria), Qt::Key_Backslash}};
  const bool systemGerman = QLocale::system().country() == QLocale::Germany;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    DefaultLocale locale(c.locale);
    DPMenuView view(controller()->menuController(), controller());
    ASSERT_EQ(0, view.initializeMenus());
    QAction* preview = view.action(PCMenuView::kActionShowPreview);
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(QKeySequence(systemGerman ? int(Qt::Key_ssharp) : c.key), preview->shortcut());
  }
  DPMenuView view(controller()->menuController(), controller());
  ASSERT_EQ(0, view.PCMenuView::buildWindowMenu());
  const QStringList window = texts(view.menu(PCMenuView::kMenuWindow));
  EXPECT_TRUE(window.contains(QStringLiteral("Maximize")));
  EXPECT_FALSE(window.contains(QStringLiteral("Full Screen")));
  EXPECT_EQ(nullptr, view.action(PCMenuView::kActionFullScreen));
  // The placeholder never shows: the validator names the photo first.
  ASSERT_EQ(0, view.PCMenuView::validateWindowMenu());
  EXPECT_EQ(controller()->windowMenuItemString(), view.action(PCMenuView::kActionDocumentName)->text());
  EXPECT_NE(QStringLiteral("Document Name goes here"), view.action(PCMenuView::kActionDocumentName)->text());
}

// The menus stand in the bar in their order while the personality is active; Mask items
// follow the target filter: none without one, the mask items of a filter that takes a
// mask with one.
TEST_F(editing_menus, BarOrderAndTheMaskMenuByTarget) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  QStringList added;
  for (const QString& call : mHost.calls())
    if (call.startsWith(QStringLiteral("addMenu:"))) added << call.mid(8);
  EXPECT_EQ((QStringList{"File", "Edit", "Photo", "Mask", "View", "Window", "Help"}), added)
      << "no Settings menu without the settings service";

  PCMenuView* view = menuView();
  ASSERT_NE(nullptr, view);
  // Help's welcome entry names the module's product and opens the page through the host.
  QAction* welcome = view->action(PCMenuView::kActionWelcome);
  ASSERT_NE(nullptr, welcome);
  const QString product = controller()->plugin()->productName();
  EXPECT_EQ(QStringLiteral("Welcome to %1").arg(product), welcome->text());
  welcome->trigger();
  EXPECT_EQ(1, mHost.count(QStringLiteral("doShowWelcome:%1:menu").arg(product)));
  PCStackCtrlr* stack = controller()->stackCtrlr();
  ASSERT_NE(nullptr, stack);
  const int maskItems[] = {PCMenuView::kActionInvertMask,  PCMenuView::kActionResetMask,
                           PCMenuView::kActionCopyMask,    PCMenuView::kActionPasteMask,
                           PCMenuView::kActionLuminosityMask, PCMenuView::kActionShowMask,
                           PCMenuView::kActionRedOverlay,  PCMenuView::kActionGrayscale};
  stack->setTargetBundle(nullptr);
  // The menus come enabled from the bar; opening the Mask menu validates it.
  emit view->menu(PCMenuView::kMenuMask)->aboutToShow();
  emit view->menu(PCMenuView::kMenuMaskViewMode)->aboutToShow();
  for (int id : maskItems) {
    SCOPED_TRACE(id);
    ASSERT_NE(nullptr, view->action(id));
    EXPECT_FALSE(view->action(id)->isEnabled());
  }
  EXPECT_FALSE(view->menu(PCMenuView::kMenuMaskViewMode)->isEnabled());

  // A filter that takes a mask but has none yet.
  ZRCoreStackBundle* maskable = AddBundle(stack, PCModel::kGroupEffects, PCModel::kBundleBlur);
  ASSERT_NE(nullptr, maskable);
  ASSERT_TRUE(maskable->supportsMask());
  ASSERT_EQ(nullptr, maskable->maskGroup());
  stack->setTargetBundle(maskable);
  emit view->menu(PCMenuView::kMenuMask)->aboutToShow();
  EXPECT_TRUE(view->action(PCMenuView::kActionInvertMask)->isEnabled());
  EXPECT_TRUE(view->action(PCMenuView::kActionLuminosityMask)->isEnabled());
  EXPECT_TRUE(view->action(PCMenuView::kActionShowMask)->isEnabled());
  EXPECT_FALSE(view->action(PCMenuView::kActionResetMask)->isEnabled()) << "no mask to reset";
  EXPECT_FALSE(view->action(PCMenuView::kActionCopyMask)->isEnabled());
}

// Tearing the menus down forgets their items: enabling, validating and leaving the
// personality afterwards touch nothing deleted. The menu controller builds once, and
// again after a teardown; a teardown before any build asks the view nothing.
TEST_F(editing_menus, TeardownAndBuildingOnce) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  PCMenuController* menus = controller()->menuController();
  PCMenuView* view = menuView();
  QMenu* file = view->menu(PCMenuView::kMenuFile);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(0, menus->initializeMenus());
  EXPECT_EQ(file, view->menu(PCMenuView::kMenuFile)) << "a second initializeMenus builds nothing";

  ASSERT_EQ(0, menus->destroyMenus());
  EXPECT_TRUE(view->menus().isEmpty());
  EXPECT_TRUE(view->actions().isEmpty());
  view->enableMenusAndActions(false);
  static_cast<DPMenuView*>(view)->enableMenusAndActions(true);
  for (auto validate : {&PCMenuView::validateViewMenu, &PCMenuView::validateWindowMenu,
                        &PCMenuView::validateHelpMenu, &PCMenuView::validatePreviewMenu,
                        &PCMenuView::validateBackgroundMenu, &PCMenuView::validateMaskMenu,
                        &PCMenuView::validateMaskViewModeMenu, &PCMenuView::validatePhotoMenu,
                        &PCMenuView::validateEditMenu})
    EXPECT_EQ(0, (view->*validate)());
  EXPECT_EQ(0, menus->destroyMenus()) << "nothing left to tear down";

  EXPECT_EQ(0, menus->initializeMenus());
  EXPECT_NE(nullptr, view->menu(PCMenuView::kMenuFile)) << "built again after the teardown";
  ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));

  // A controller whose menus were never built.
  DPMenuView* fresh = new DPMenuView(nullptr, nullptr);
  auto* unbuilt = new PCMenuController(nullptr, fresh);
  EXPECT_EQ(0, unbuilt->destroyMenus());
  EXPECT_TRUE(fresh->menus().isEmpty());
  unbuilt->Release();
}

// ---- Shortcuts ---------------------------------------------------------------------------------

namespace {

class editing_shortcuts : public editing_menus {
 protected:
  void SetUp() override {
    editing_menus::SetUp();
    mHost.filmstripObject = &mFilmstrip;
    QWidget* window = mHost.hostWindow();
    window->resize(400, 300);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void TearDown() override {
    editing_menus::TearDown();
    mHost.filmstripObject = nullptr;
  }
  void press(int keys) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mHost.hostWindow();
    QTest::keyClick(target, Qt::Key(keys & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(keys & Qt::KeyboardModifierMask));
  }

  FakeFilmstrip mFilmstrip;
};

}  // namespace

// The filmstrip keys act on the selection through the module's undo stack, the brush
// keys re-emit the emitter's signals, O shows the mask, Ctrl+B does nothing from here.
TEST_F(editing_shortcuts, KeysReachTheFilmstripAndTheEmitter) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  PCController* pc = controller();
  mFilmstrip.clearCalls();
  struct Case {
    int keys;
    QString call;
  };
  const Case filmstripCases[] = {
      {Qt::Key_6, "setSelectionColor:1"},    {Qt::Key_9, "setSelectionColor:4"},
      {Qt::Key_0, "setSelectionColor:5"},    {Qt::Key_3, "setSelectionRating:3"},
      {Qt::Key_1, "setSelectionRating:1"},   {Qt::Key_Delete, "deleteSelection"},
      {Qt::Key_Backspace, "deleteSelection"}, {Qt::Key_Slash, "deselect"},
      {int(Qt::ControlModifier) | Qt::Key_A, "selectAll"}, {int(Qt::ControlModifier) | Qt::Key_D, "selectNone"},
  };
  for (const Case& c : filmstripCases) {
    SCOPED_TRACE(c.call.toStdString());
    mFilmstrip.clearCalls();
    press(c.keys);
    EXPECT_EQ(QStringList{c.call}, mFilmstrip.calls());
    if (!c.call.startsWith(QStringLiteral("select")) && c.call != QStringLiteral("deselect")) {
      EXPECT_EQ(&pc->undoStack(), mFilmstrip.lastUndoStack());
    }
  }

  mFilmstrip.clearCalls();
  PCEmitter* hub = pc->emitter();
  ASSERT_NE(nullptr, hub);
  QSignalSpy larger(hub, &PCEmitter::brushSizeLarger);
  QSignalSpy opacity30(hub, &PCEmitter::brushOpacity30);
  QSignalSpy mode(hub, &PCEmitter::toggleBrushMode);
  press(Qt::Key_BracketRight);
  press(int(Qt::AltModifier) | Qt::Key_3);
  press(Qt::Key_X);
  EXPECT_EQ(1, larger.count());
  EXPECT_EQ(1, opacity30.count());
  EXPECT_EQ(1, mode.count());
  EXPECT_TRUE(mFilmstrip.calls().isEmpty()) << "Alt+3 is the brush's, not a rating: "
                                             << mFilmstrip.calls().join(',').toStdString();

  // Ctrl+B is in the table and does nothing from it.
  ASSERT_NE(nullptr, pc->shortcutKey(17));
  mHost.clearCalls();
  press(int(Qt::ControlModifier) | Qt::Key_B);
  EXPECT_TRUE(mFilmstrip.calls().isEmpty());
  EXPECT_TRUE(mHost.calls().isEmpty()) << mHost.calls().join(',').toStdString();
  EXPECT_EQ(nullptr, pc->shortcutKey(24));
  EXPECT_EQ(nullptr, pc->shortcutKey(25));
}

// Typing a value into a slider's edit field reaches the field only: no photo is rated or
// deleted. With the focus back on the window the keys act again.
TEST_F(editing_shortcuts, ATextFieldWithTheFocusKeepsTheSingleKeys) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  ZRCoreStackPaneColorTone* pane = toneAndColor();
  ASSERT_NE(nullptr, pane);
  // The panes live in the right panel of the host's window.
  mOverall->setParent(mHost.hostWindow());
  mOverall->show();
  QLineEdit* field = pane->ui()->exposureSlider->lineEdit();
  ASSERT_NE(nullptr, field);
  field->setFocus();
  ASSERT_EQ(field, QApplication::focusWidget());
  field->selectAll();
  mFilmstrip.clearCalls();
  press(Qt::Key_3);
  press(Qt::Key_Backspace);
  press(Qt::Key_3);
  press(Qt::Key_Delete);
  press(Qt::Key_Slash);
  EXPECT_TRUE(mFilmstrip.calls().isEmpty()) << mFilmstrip.calls().join(',').toStdString();
  EXPECT_EQ(QStringLiteral("3/"), field->text().left(2));
  // Shortcuts with a modifier stay the window's while typing.
  press(int(Qt::ControlModifier) | Qt::Key_D);
  EXPECT_EQ(QStringList{"selectNone"}, mFilmstrip.calls());

  mFilmstrip.clearCalls();
  mHost.hostWindow()->setFocus();
  press(Qt::Key_3);
  EXPECT_EQ(QStringList{"setSelectionRating:3"}, mFilmstrip.calls());
  mOverall->setParent(nullptr);
}

// Making the shortcuts again does not double them; after they are destroyed, and after
// the personality is left, no key reaches the module.
TEST_F(editing_shortcuts, RemadeOnceAndGoneAfterDestroy) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  PCController* pc = controller();
  ASSERT_EQ(0, pc->createShortcutKeys());
  mFilmstrip.clearCalls();
  press(Qt::Key_3);
  EXPECT_EQ(QStringList{"setSelectionRating:3"}, mFilmstrip.calls()) << "once, not twice";
  EXPECT_EQ(34, mHost.hostWindow()->findChildren<QShortcut*>().size());

  QSignalSpy larger(pc->emitter(), &PCEmitter::brushSizeLarger);
  pc->destroyShortcutKeys();
  EXPECT_TRUE(mHost.hostWindow()->findChildren<QShortcut*>().isEmpty());
  mFilmstrip.clearCalls();
  for (int keys : {int(Qt::Key_3), int(Qt::Key_6), int(Qt::Key_Delete), int(Qt::Key_BracketRight)}) press(keys);
  EXPECT_TRUE(mFilmstrip.calls().isEmpty());
  EXPECT_EQ(0, larger.count());

  ASSERT_EQ(0, pc->createShortcutKeys());
  ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
  EXPECT_TRUE(mHost.hostWindow()->findChildren<QShortcut*>().isEmpty()) << "leaving removes them";
  press(Qt::Key_3);
  EXPECT_TRUE(mFilmstrip.calls().isEmpty());
}

// ---- Preset-browser context menu ---------------------------------------------------------------

// The context registers with the browser while a personality is active: no insert entry
// in Develop, nor in Effects without an effect; its entries act through the controller
// (import and category export through the host, commands onto the module's undo stack)
// and do nothing once the personality was left.
TEST_F(editing_menus, PresetBrowserContextMenu) {
  FakePresetBrowser browser;
  mHost.presetBrowserObject = &browser;
  for (const QString& personality : {kDevelop, kEffects}) {
    SCOPED_TRACE(personality.toStdString());
    HBXRunInfo& run = newRun();
    ASSERT_EQ(0, activate(run, personality));
    IZRPresetBrowserMenuContext* context = browser.menuContext();
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(controller()->presetMenuContext(), context);
    EXPECT_EQ(2, context->menuContextID());
    EXPECT_EQ(mHost.hostWindow(), context->parent());
    EXPECT_EQ(nullptr, context->makeProgressProvider());
    EXPECT_FALSE(context->insertPresetCallback()) << "no effect to insert into";
    ASSERT_NE(nullptr, AddBundle(controller()->stackCtrlr(), PCModel::kGroupEffects, PCModel::kBundleVignette));
    EXPECT_EQ(personality == kEffects, bool(context->insertPresetCallback()))
        << "only the effects personality inserts into an effect";
    EXPECT_TRUE(context->usePresetCallback());
    EXPECT_TRUE(context->updatePresetCallback());
    EXPECT_FALSE(context->deletePresetCallback()) << "the browser's own";
    EXPECT_FALSE(context->renamePresetCallback());
    EXPECT_FALSE(context->exportPresetCallback());

    mHost.clearCalls();
    context->importPresetCallback()(context);
    context->exportPresetCategoryCallback()(context, "category-1", ZRQtPath(QStringLiteral("/tmp")));
    EXPECT_EQ((QStringList{"importPresets", "exportPresetCategory:category-1"}), mHost.calls());
    const int before = controller()->undoStack().count();
    context->pushUndoCommand(new QUndoCommand(QStringLiteral("From the browser")));
    EXPECT_EQ(before + 1, controller()->undoStack().count());

    // An open menu may still hold the entries after the personality is left.
    auto importEntry = context->importPresetCallback();
    context->AddRef();
    ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
    EXPECT_EQ(nullptr, browser.menuContext());
    mHost.clearCalls();
    importEntry(context);
    EXPECT_TRUE(mHost.calls().isEmpty());
    EXPECT_EQ(nullptr, context->parent());
    context->Release();
  }
  mHost.presetBrowserObject = nullptr;
}
