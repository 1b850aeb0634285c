// The module's menus on visits: what the crop tool disables, one set of menus per visit with
// nothing left behind, the background colour entries, the Window menu's checks and photo
// entry, and the About entry's product.
#include "ModuleTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QMenu* MenuTitled(KRPlugin& plugin, const QString& title) {
  for (QMenu* menu : plugin.menus())
    if (menu->title() == title) return menu;
  return nullptr;
}

QAction* Entry(QMenu* menu, const QString& text) {
  if (menu == nullptr) return nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (QMenu* sub = action->menu())
      if (QAction* found = Entry(sub, text)) return found;
  }
  return nullptr;
}

// The entries' enabled states after the menu was about to show.
std::vector<bool> EnabledOnShow(QMenu* menu, const QStringList& entries) {
  emit menu->aboutToShow();
  std::vector<bool> states;
  for (const QString& text : entries) states.push_back(Entry(menu, text) && Entry(menu, text)->isEnabled());
  return states;
}

TEST(ResizeMenus, TheCropToolDisablesZoomUndoAndRedo) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  KRPlugin& plugin = *visit.plugin;
  plugin.history().SaveForUndo(QString());
  plugin.history().SaveForRedo(QString());
  const QStringList zoom{QStringLiteral("Zoom In"), QStringLiteral("Zoom Out"), QStringLiteral("Fit to Screen"),
                         QStringLiteral("Actual Pixels")};
  const QStringList edit{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Cut"), QStringLiteral("Copy"),
                         QStringLiteral("Paste")};
  const struct {
    int tool;
    bool enabled;
  } cases[] = {{KRPlugin::kToolCrop, false}, {KRPlugin::kToolPan, true}, {KRPlugin::kToolNone, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    if (c.tool == KRPlugin::kToolNone) plugin.removeTools();
    else plugin.setCurrentTool(c.tool, true);
    ASSERT_EQ(c.tool, plugin.currentTool());
    EXPECT_EQ(std::vector<bool>(4, c.enabled), EnabledOnShow(MenuTitled(plugin, QStringLiteral("View")), zoom));
    // Cut, Copy and Paste never are.
    EXPECT_EQ((std::vector<bool>{c.enabled, c.enabled, false, false, false}),
              EnabledOnShow(MenuTitled(plugin, QStringLiteral("Edit")), edit));
  }
}

// Applying, resetting or turning the crop brings the Edit menu up to date at once, not only
// when the menu next opens: its entries are what the keys act on.
TEST(ResizeMenus, EachCropStepBringsTheEditMenuUpToDate) {
  const struct {
    const char* step;
    std::function<int64_t(KRPlugin&)> run;
  } steps[] = {{"apply", [](KRPlugin& plugin) { return plugin.onCropToolbarWidgetCommitted(false); }},
               {"reset", [](KRPlugin& plugin) { return plugin.onCropToolbarWidgetCanceled(true); }},
               {"turn", [](KRPlugin& plugin) { return plugin.onCropToolbarWidgetRotated90(true); }}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    krtest::Visit visit;
    ASSERT_EQ(0, visit.enter());
    KRPlugin& plugin = *visit.plugin;
    plugin.setCurrentTool(KRPlugin::kToolPan, true);
    plugin.history().SaveForUndo(QString());
    QMenu* edit = MenuTitled(plugin, QStringLiteral("Edit"));
    ASSERT_EQ(std::vector<bool>{true}, EnabledOnShow(edit, {QStringLiteral("Undo")}));
    plugin.setCurrentTool(KRPlugin::kToolCrop, true);
    visit.crop.scene = ZRPreviewScene{ZRRectF{0, 0, 64, 48}, 1.0f, 1.0f};  // the whole photo
    ASSERT_EQ(0, step.run(plugin));
    // While the crop tool is in use Undo is off.
    EXPECT_FALSE(Entry(edit, QStringLiteral("Undo"))->isEnabled());
  }
}

TEST(ResizeMenus, EachVisitHasOneSetOfMenusAndLeavesNoneBehind) {
  krtest::Visit visit;
  QPointer<QMenu> lastBackground;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(0, visit.enter());
    ASSERT_EQ(6u, visit.plugin->menus().size());
    QStringList titles;
    for (QMenu* menu : visit.plugin->menus()) titles << menu->title();
    EXPECT_EQ((QStringList{"File", "Edit", "Preset", "View", "Window", "Help"}), titles);
    QAction* background = Entry(MenuTitled(*visit.plugin, QStringLiteral("View")), QStringLiteral("Preview Background Color"));
    ASSERT_NE(nullptr, background);
    lastBackground = background->menu();
    QAction* zoomIn = Entry(MenuTitled(*visit.plugin, QStringLiteral("View")), QStringLiteral("Zoom In"));
    EXPECT_EQ((QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))}),
              zoomIn->shortcuts());
    visit.leave(kHBXExitModeCancel);
    EXPECT_TRUE(visit.plugin->menus().empty());
    // The menus go once the event loop turns: a leave may run from one of their entries.
    EXPECT_FALSE(lastBackground.isNull()) << "a menu went while its entry could still be running";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lastBackground.isNull()) << "the background submenu goes with its menu";
  }
  for (const char* title : {"File", "Edit", "Preset", "View", "Window", "Help"}) {
    SCOPED_TRACE(title);
    EXPECT_EQ(5, visit.host.count(QStringLiteral("addMenu:") + QString::fromLatin1(title)));
    EXPECT_EQ(5, visit.host.count(QStringLiteral("removeMenu:") + QString::fromLatin1(title)));
  }
}

TEST(ResizeMenus, ABackgroundColourIsTheOnlyOneChecked) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  QMenu* view = MenuTitled(*visit.plugin, QStringLiteral("View"));
  Entry(view, QStringLiteral("Dark Gray"))->trigger();
  EXPECT_EQ(QColor(20, 20, 20), visit.host.previewBackgroundColor());
  emit view->aboutToShow();
  for (const char* colour : {"Black", "Dark Gray", "Light Gray", "White"})
    EXPECT_EQ(QString::fromLatin1(colour) == QStringLiteral("Dark Gray"),
              Entry(view, QString::fromLatin1(colour))->isChecked())
        << colour;
}

// Each time the Window menu opens it shows the state as it is then: the solo switch as the
// entry left it in the settings, the control panel shown or not as the host has it, and the
// photo entry naming the document.
TEST(ResizeMenus, TheWindowMenuShowsSoloModeThePanelsAndThePhotoAsTheyAreWhenItOpens) {
  krtest::Visit visit;
  ASSERT_EQ(0, visit.enter());
  QMenu* window = MenuTitled(*visit.plugin, QStringLiteral("Window"));
  ASSERT_NE(nullptr, window);
  QAction* solo = Entry(window, QStringLiteral("Solo Mode"));
  QAction* panel = Entry(window, QStringLiteral("Show Control Panel"));
  QAction* hide = Entry(window, QStringLiteral("Hide Panels"));
  ASSERT_TRUE(solo && panel && hide);
  const bool soloAtStart = visit.plugin->soloMode();
  const int soloCallsAtStart = visit.host.count(QStringLiteral("setPanesSoloEnabled"));
  const struct {
    bool toggleSolo;
    bool panelShown;
  } steps[] = {{false, true}, {true, false}, {true, true}, {false, false}};
  bool soloNow = soloAtStart;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "toggle " << step.toggleSolo << " panel " << step.panelShown);
    if (step.toggleSolo) {
      solo->trigger();
      soloNow = !soloNow;
    }
    visit.host.setRightSidePanelExpanded(step.panelShown);
    emit window->aboutToShow();
    EXPECT_EQ(soloNow, solo->isChecked());
    EXPECT_EQ(soloNow, visit.plugin->soloMode()) << "the switch is kept in the settings";
    EXPECT_EQ(step.panelShown, panel->isChecked());
    EXPECT_EQ(!step.panelShown, hide->isChecked());
  }
  EXPECT_EQ(soloCallsAtStart + 2, visit.host.count(QStringLiteral("setPanesSoloEnabled"))) << "each toggle tells the host";
  EXPECT_NE(nullptr, Entry(window, QStringLiteral("Photo.psd"))) << "the photo entry names the document";
}

TEST(ResizeMenus, AboutNamesTheFamilyApplicationWhenItHostsTheModule) {
  for (const bool family : {false, true}) {
    SCOPED_TRACE(family);
    krtest::Visit visit;
    HBXRunInfo& run = visit.newRun();
    run.fullProduct = family;
    ASSERT_EQ(0, visit.plugin->activate(run));
    const QString about = family ? QStringLiteral("About Corvane Lumex") : QStringLiteral("About Corvane Resize");
    EXPECT_NE(nullptr, Entry(visit.plugin->helpMenu(), about));
  }
}

}  // namespace
