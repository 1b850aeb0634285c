// The side panels of Develop and Effects on the dark theme: the Presets list (and the
// Filters list of Effects) lies on the theme's dark background like the panels around it,
// not in a white box; and the Effects pane list scrolls only downward, its panes as wide
// as the panel, even with a filter pane added.
#include "DevelopSupport.h"
#include "ModulePlacesSupport.h"

#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/ZRTheme.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

namespace {

class EditingPanelsTheme : public modplaces::PlacesTest {};

// The list view of the browser page named (its object name), as it shows.
MavrelGraphicsView* listOf(const QString& browser) {
  QWidget* page = wintest::named(browser);
  return page != nullptr ? page->findChild<MavrelGraphicsView*>() : nullptr;
}

// Clicks the left panel's tab whose text is `text`.
bool chooseLeftTab(const QString& text) {
  auto* tabs = qobject_cast<QTabWidget*>(wintest::named(QStringLiteral("LeftTabs")));
  if (tabs == nullptr) return false;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == text && tabs->isTabVisible(i)) {
      wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
      return wintest::waitUntil([&] { return tabs->currentIndex() == i; }, 5000);
    }
  return false;
}

// What the screen shows of the list's empty lower part, measured against the theme's
// background.
void expectThemeBackground(const QString& browser) {
  SCOPED_TRACE(browser.toStdString());
  MavrelGraphicsView* list = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (list = listOf(browser)) != nullptr && list->isVisible(); }, 10000));
  wintest::settle(300);
  const QImage shown = wintest::screenOf(list->viewport());
  ASSERT_FALSE(shown.isNull());
  const QRect lower(0, shown.height() * 3 / 4, shown.width() - 1, shown.height() / 4 - 1);
  const double background = qGray(QColor(ZRTheme::BACKGROUND_COLOR).rgb());
  EXPECT_NEAR(background, wintest::meanLuminance(shown, lower), 12) << "the list is drawn on the theme's background";
}

TEST_F(EditingPanelsTheme, ThePresetAndFilterListsLieOnTheThemesBackground) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  shot(QStringLiteral("develop"));
  expectThemeBackground(QStringLiteral("PresetBrowser"));

  wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
  ASSERT_TRUE(wintest::waitUntil([] {
    return devtest::moduleButton(QStringLiteral("Effects"))->isChecked() && wintest::named(QStringLiteral("addButton")) != nullptr;
  }));
  shot(QStringLiteral("effects-presets"));
  expectThemeBackground(QStringLiteral("PresetBrowser"));
  ASSERT_TRUE(chooseLeftTab(QStringLiteral("FILTERS")));
  shot(QStringLiteral("effects-filters"));
  expectThemeBackground(QStringLiteral("FilterBrowser"));
}

TEST_F(EditingPanelsTheme, TheEffectsPaneListScrollsOnlyDownward) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), QStringLiteral("IMG_2.jpg")));
  QWidget* panes = wintest::named(QStringLiteral("OverallSettingsPanes"));
  ASSERT_NE(nullptr, panes);
  QScrollArea* list = nullptr;
  for (QWidget* up = panes; up != nullptr && list == nullptr; up = up->parentWidget()) list = qobject_cast<QScrollArea*>(up);
  ASSERT_NE(nullptr, list);
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    wintest::settle(500);
    shot(QString::fromLatin1(step));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "content " << list->widget()->width() << " in "
                                                           << list->viewport()->width();
    EXPECT_LE(list->widget()->width(), list->viewport()->width());
  };
  check("effects");
  // The add-filter list, opened with the add button, scrolls only downward too.
  wintest::click(wintest::named(QStringLiteral("addButton")));
  QTableView* filters = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (filters = devtest::addFilterList()) != nullptr; }, 5000));
  wintest::settle(500);
  shot(QStringLiteral("add-list"));
  EXPECT_FALSE(filters->horizontalScrollBar()->isVisible()) << "the add-filter list scrolls sideways";
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Vintage")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::control(QStringLiteral("amountSlider")) != nullptr; }));
  check("vintage-added");

  // The right panel made narrower with its splitter (not so far that it folds away).
  auto* splitter = qobject_cast<QSplitter*>(wintest::named(QStringLiteral("HorzSplitter")));
  ASSERT_NE(nullptr, splitter);
  QSplitterHandle* handle = splitter->handle(splitter->count() - 1);
  ASSERT_NE(nullptr, handle);
  const int before = list->width();
  wintest::drag(handle, handle->rect().center(), handle->rect().center() + QPoint(60, 0));
  wintest::settle(500);
  ASSERT_TRUE(list->isVisible()) << "the panel folded away";
  EXPECT_LE(list->width(), before);
  check("narrow");
}

}  // namespace
