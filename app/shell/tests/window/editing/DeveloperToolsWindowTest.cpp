// The developers' tools as a developer reaches them: with "ShowDebug" set to 1 in the
// settings file (edited while the program is not running, as the README says) the Tester
// module runs a filter chain on its test picture, saves it and loads it back, and Help >
// Test Preset Converter turns a folder of legacy presets into presets of the editing module,
// and the Layers module's Help > Test UI shows the windows a user meets only in rare moments.
#include "DevelopSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"

#include "KLMainWindow.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelPresetBrowser.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

using wintest::WindowTest;

// Each case body serves both phases: in phase 1 it calls turnOnShowDebugAndRestart() and returns,
// and in phase 2 it does the real work with the switch already on. The static helpers search the
// live widgets on every call and keep no pointers, so they can be polled inside waitUntil while
// windows come and go.
class DeveloperTools : public WindowTest {
 protected:
  // Phase 1: a first start writes the settings file, and the developer switch is turned on
  // in it; the case then goes on in phase 2. False (with a failure) when the file holds no
  // switch to turn.
  bool turnOnShowDebugAndRestart() {
    wintest::chooseFolder(wintest::homePath(QString()));
    if (!launch() || !quit()) return false;
    const QString settings = wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist"));
    QFile file(settings);
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "no settings file " << settings.toStdString();
      return false;
    }
    // The file is matched as raw bytes, so the key, the line break, the single tab and the value
    // must stand exactly like this. Any other layout ends in the failure below instead of a
    // replacement that silently changes nothing.
    QByteArray text = file.readAll();
    file.close();
    const QByteArray off = "<key>ShowDebug</key>\n\t<integer>0</integer>";
    if (!text.contains(off)) {
      ADD_FAILURE() << "the settings file holds no ShowDebug 0";
      return false;
    }
    text.replace(off, "<key>ShowDebug</key>\n\t<integer>1</integer>");
    // A short or failed write returns false without a message of its own; the caller's EXPECT_TRUE
    // reports it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) return false;
    // Closing flushes QFile's buffer. The next phase reads this file at its start, so the text has
    // to be on disk before runNextPhase().
    file.close();
    return runNextPhase();
  }
  // Finds the first visible button whose whole text equals the name, whatever the case of its
  // letters, or returns null. A "&" in the text is not stripped here, so a caption with a mnemonic
  // would not match.
  static QAbstractButton* moduleButton(const QString& name) {
    for (QWidget* widget : wintest::allWidgets()) {
      auto* button = qobject_cast<QAbstractButton*>(widget);
      if (button != nullptr && button->isVisible() && button->text().compare(name, Qt::CaseInsensitive) == 0)
        return button;
    }
    return nullptr;
  }
  // The chain's panes as the user sees them, top to bottom (the order the widgets were made
  // in is not the chain's order once a chain is loaded).
  static QStringList paneTitles() {
    QList<QWidget*> panes;
    // The pane class is matched by its name, which needs no header of it here.
    for (QWidget* widget : wintest::allWidgets())
      if (widget->inherits("FTPane") && widget->isVisible()) panes.append(widget);
    // Global positions make panes with different parents comparable. The sort is stable, so panes
    // at the same height keep the order in which they were found.
    std::stable_sort(panes.begin(), panes.end(), [](QWidget* a, QWidget* b) {
      return a->mapToGlobal(QPoint(0, 0)).y() < b->mapToGlobal(QPoint(0, 0)).y();
    });
    QStringList titles;
    for (QWidget* pane : panes) titles.append(pane->windowTitle());
    return titles;
  }
  // The tester's preview: the core view inside its window.
  static QWidget* testerView() {
    // Null while the view is missing or hidden, so a non-null result also serves as the sign that
    // the tester is open.
    QWidget* view = wintest::named(QStringLiteral("openGLView"));
    return view != nullptr && view->isVisible() ? view : nullptr;
  }
  // Buttons and boxes of the tester whose text is wider than the room they were given.
  static QStringList cutTexts() {
    QStringList cut;
    QWidget* form = wintest::named(QStringLiteral("FTView"));
    // A missing window yields one entry rather than an empty list; otherwise the check that
    // nothing is cut would pass with no window to look at.
    if (form == nullptr) return {QStringLiteral("<no tester window>")};
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || button->text().isEmpty()) continue;
      // The size hint is the width the button asks for. A button "Save" that is 60 wide and asks
      // for 75 is listed as "Save (60 < 75)".
      if (button->width() < button->sizeHint().width())
        cut.append(QStringLiteral("%1 (%2 < %3)").arg(button->text()).arg(button->width()).arg(button->sizeHint().width()));
    }
    return cut;
  }
};

TEST_F(DeveloperTools, TheTesterRunsAChainOnItsTestPictureSavesItAndLoadsItBackWithEveryLabelWhole) {
  if (phase() == 1) {
    EXPECT_TRUE(turnOnShowDebugAndRestart());
    return;
  }
  wintest::chooseFolder(wintest::homePath(QString()));
  ASSERT_TRUE(launch());
  devtest::closeWelcome();
  QAbstractButton* tester = moduleButton(QStringLiteral("Tester"));
  ASSERT_NE(nullptr, tester) << "no Tester module with ShowDebug on";
  wintest::click(tester);
  ASSERT_TRUE(wintest::waitUntil([] { return testerView() != nullptr; }));
  wintest::settle(500);
  shot(QStringLiteral("tester"));
  // Checked before a picture or a filter is added, so it covers the buttons visible in the freshly
  // opened tester.
  EXPECT_TRUE(cutTexts().isEmpty()) << cutTexts().join(QStringLiteral(", ")).toStdString();

  // The small test picture.
  QWidget* small = wintest::named(QStringLiteral("btnOpenSmall"));
  ASSERT_NE(nullptr, small);
  wintest::click(small);
  QWidget* view = nullptr;
  QImage original;
  // A view that is still dark does not count as showing the picture: its mean luminance has to
  // pass 20.
  ASSERT_TRUE(wintest::waitUntil([&] {
    view = testerView();
    original = wintest::screenOf(view);
    return view != nullptr && wintest::meanLuminance(original) > 20.0;
  })) << "the test picture did not show";
  // The wait above ends at the first frame that is bright enough, which may be an unfinished one.
  // The picture is taken again after a pause because the comparisons below measure against it.
  wintest::settle(1000);
  original = wintest::screenOf(view);
  shot(QStringLiteral("test-picture"));

  // A filter from the add button's menu changes what the view shows. The menu opens on the
  // press and holds the click until it closes, so its entry is chosen from inside.
  auto* add = qobject_cast<QToolButton*>(wintest::named(QStringLiteral("btnAddFilter")));
  ASSERT_NE(nullptr, add);
  ASSERT_TRUE(wintest::waitUntil([&] { return add->isEnabled(); }));
  // Taken before the menu opens, so that the filter can be shown to add exactly one pane.
  const QStringList before = paneTitles();
  QStringList offered;
  QString chosen;
  // Has to be queued before the click: click(add) does not return while the menu is open, and the
  // timer fires from the menu's own event loop. The locals are captured by reference and outlive
  // the call.
  QTimer::singleShot(0, [&] {
    QMenu* filters = wintest::openMenu();
    if (filters == nullptr) return;
    // Each entry as the menu shows it: a lone "&" marks a mnemonic and is not shown.
    for (QAction* action : filters->actions()) {
      const QString text = action->text();
      QString label;
      for (int i = 0; i < text.size(); ++i) {
        // Skips the marker and keeps the character after it: "&Invert" becomes "Invert" and "Black
        // && White" becomes "Black & White". A "&" at the very end has nothing to mark and is
        // kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        label += text[i];
      }
      offered.append(label);
    }
    // Names in order of preference. The first one that is offered and can be chosen wins; once
    // chosen is set, the remaining names are passed over.
    for (const QString& name : {QStringLiteral("Black & White"), QStringLiteral("Black and White"),
                                QStringLiteral("Invert"), QStringLiteral("Vintage")})
      if (chosen.isEmpty() && offered.contains(name) && wintest::chooseFromMenu(filters, name)) chosen = name;
    // With no entry chosen the menu would stay open and hold the click, and the test would never
    // reach the assertions below.
    if (chosen.isEmpty()) filters->close();
  });
  wintest::click(add);
  // A filled offered list is enough to end the wait, so when no known filter is there the next
  // assertion fails with the list of what was offered.
  ASSERT_TRUE(wintest::waitUntil([&] { return !chosen.isEmpty() || !offered.isEmpty(); }, 10000));
  ASSERT_FALSE(chosen.isEmpty()) << "filters offered: " << offered.join(QStringLiteral(", ")).toStdString();
  // The entries read as the filters are named.
  EXPECT_TRUE(offered.contains(QStringLiteral("Black & White"))) << offered.join(", ").toStdString();
  ASSERT_TRUE(wintest::waitUntil([&] { return paneTitles().size() == before.size() + 1; }))
      << paneTitles().join(',').toStdString();
  const QStringList withFilter = paneTitles();
  const double originalMean = wintest::meanLuminance(original);
  // Compares 32 x 32 sampled pixels and averages the difference over their 3072 channel values;
  // above 3.0 the pictures differ. If red alone is off by 9 everywhere the mean is exactly 3.0 and
  // they count as the same; off by 10 it is 3.33 and they differ. Null pictures or unequal sizes
  // count as different, so a failed grab cannot pass for a match.
  const auto differsFrom = [](const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return true;
    double sum = 0;
    // scaled() ignores the aspect ratio by default, so both images are exactly 32 x 32 and every
    // pixel read below is in range.
    const QImage x = a.scaled(32, 32), y = b.scaled(32, 32);
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) {
        const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      }
    return sum / (32.0 * 32.0 * 3.0) > 3.0;
  };
  QImage filtered;
  EXPECT_TRUE(wintest::waitUntil([&] {
    filtered = wintest::screenOf(view);
    return differsFrom(filtered, original);
  })) << "the view did not change (mean " << originalMean << ")";
  wintest::settle(1000);
  // Grabbed again once the view has settled, because the loaded chain is later compared with this
  // picture.
  filtered = wintest::screenOf(view);
  shot(QStringLiteral("with-filter"));

  // Saved, reset and loaded back: the same pane and the same picture.
  const QString chain = wintest::homePath(QStringLiteral("Chains/Grey"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(chain).path()));
  wintest::chooseFolder(chain);
  wintest::click(wintest::named(QStringLiteral("btnSaveChain")));
  QString saved;
  ASSERT_TRUE(wintest::waitUntil([&] {
    // The first file to appear in the folder is taken for the saved chain, so nothing else may be
    // put there before this point.
    const QStringList files = QDir(QFileInfo(chain).path()).entryList(QDir::Files);
    if (!files.isEmpty()) saved = QFileInfo(chain).path() + QLatin1Char('/') + files.first();
    return !files.isEmpty();
  })) << "no chain file was written";
  // Only the beginning of the path is fixed; the program may add an extension to "Grey". The name
  // found on disk is the one used for loading.
  EXPECT_TRUE(saved.startsWith(chain)) << saved.toStdString();
  wintest::click(wintest::named(QStringLiteral("btnResetChain")));
  // Fewer panes than with the filter is all that is asked, since the count after a reset need not
  // equal the one before the filter was added.
  ASSERT_TRUE(wintest::waitUntil([&] { return paneTitles().size() < withFilter.size(); }))
      << paneTitles().join(',').toStdString();
  // The picture must be back to the original before loading. Otherwise the last comparison could
  // succeed on a view that had never lost the filter.
  EXPECT_TRUE(wintest::waitUntil([&] { return !differsFrom(wintest::screenOf(view), original); }))
      << "the reset chain still changes the picture";
  shot(QStringLiteral("reset"));
  wintest::chooseFolder(saved);
  wintest::click(wintest::named(QStringLiteral("btnLoadChain")));
  // The lists are compared whole, so the panes must have the same titles in the same order from
  // top to bottom.
  EXPECT_TRUE(wintest::waitUntil([&] { return paneTitles() == withFilter; })) << paneTitles().join(',').toStdString();
  EXPECT_TRUE(wintest::waitUntil([&] { return !differsFrom(wintest::screenOf(view), filtered); }))
      << "the loaded chain does not render as the saved one did";
  shot(QStringLiteral("loaded"));
  EXPECT_TRUE(quit());
}

// The captions of the items a shown preset browser lists.
QStringList presetBrowserItems() {
  QStringList names;
  for (QWidget* widget : wintest::allWidgets()) {
    auto* browser = qobject_cast<MavrelPresetBrowser*>(widget);
    // A browser without a view or a scene has nothing to list and is passed over, which lets
    // callers poll this while the browser is still being set up.
    if (browser == nullptr || !browser->isVisible() || browser->view() == nullptr || browser->view()->scene() == nullptr)
      continue;
    for (QGraphicsItem* item : browser->view()->scene()->items()) {
      // Graphics items need not be QObjects, so qobject_cast is no use here; dynamic_cast picks
      // the captioned cells out of whatever else the scene holds.
      auto* cell = dynamic_cast<BrowserItem*>(item);
      if (cell != nullptr && cell->isVisible() && !cell->text().isEmpty()) names.append(cell->text());
    }
  }
  // Equal captions collapse into one, so the list tells which captions are shown but not how many
  // cells there are.
  names.removeDuplicates();
  return names;
}

// Double-clicks (or clicks) the shown preset browser's item captioned `name`.
bool clickPresetBrowserItem(const QString& name, bool twice) {
  // Does not wait for the item: it returns false at once when no visible cell has exactly this
  // caption. Callers therefore poll presetBrowserItems() for the name first.
  for (QWidget* widget : wintest::allWidgets()) {
    auto* browser = qobject_cast<MavrelPresetBrowser*>(widget);
    if (browser == nullptr || !browser->isVisible() || browser->view() == nullptr || browser->view()->scene() == nullptr)
      continue;
    for (QGraphicsItem* item : browser->view()->scene()->items()) {
      auto* cell = dynamic_cast<BrowserItem*>(item);
      if (cell == nullptr || !cell->isVisible() || cell->text() != name) continue;
      // Scroll first, map afterwards: scrolling changes where the cell lies in the view, so a
      // point worked out earlier could miss it.
      browser->view()->ensureVisible(cell);
      const QPoint at = browser->view()->mapFromScene(cell->sceneBoundingRect().center());
      // mapFromScene() gives viewport coordinates, so the click goes to the viewport and not to
      // the view around it.
      if (twice) wintest::doubleClick(browser->view()->viewport(), at);
      else wintest::click(browser->view()->viewport(), at);
      // Leaves both loops right after the click, which may replace the scene's items and leave the
      // pointers in the list dangling.
      return true;
    }
  }
  return false;
}

TEST_F(DeveloperTools, LegacyPresetsOfTheTestFolderBecomePresetsOfTheBrowserAndOneRendersOnAPhoto) {
  if (phase() == 1) {
    EXPECT_TRUE(turnOnShowDebugAndRestart());
    return;
  }
  // A legacy preset of one warming filter, in the product's own "TestPresets" folder.
  const QString data = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
  // The names come back below: the folder "Looks" is looked for as a category and the file's base
  // name "Warm Sun" as the preset in it.
  const QString preset = data + QStringLiteral("/TestPresets/Looks/Warm Sun.ZREffects");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(preset).path()));
  {
    // The enclosing block ends the file's life, so the preset is flushed and closed before the
    // program starts.
    QFile file(preset);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>layerList</key><array>"
               "<dict><key>filterType</key><string>filterSunshine</string><key>amount</key><integer>100</integer></dict>"
               "</array></dict></plist>");
  }
  ASSERT_TRUE(devtest::prepareTrip());
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("IMG_2.jpg")));
  devtest::closeWelcome();
  // The conversion has to come before Effects is opened, where the browser is expected to list its
  // result.
  ASSERT_TRUE(wintest::menu({QStringLiteral("Help"), QStringLiteral("Test Preset Converter")}));
  wintest::settle(1000);
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), QStringLiteral("IMG_2.jpg")));
  const QImage before = devtest::waitForPicture();
  shot(QStringLiteral("effects"));
  // The category, then the preset in it.
  ASSERT_TRUE(wintest::waitUntil([] { return presetBrowserItems().contains(QStringLiteral("Looks")); }, 20000))
      << presetBrowserItems().join(QStringLiteral(", ")).toStdString();
  // A category is opened with a double click, while a single click on the preset below applies it.
  ASSERT_TRUE(clickPresetBrowserItem(QStringLiteral("Looks"), true));
  ASSERT_TRUE(wintest::waitUntil([] { return presetBrowserItems().contains(QStringLiteral("Warm Sun")); }, 20000))
      << presetBrowserItems().join(QStringLiteral(", ")).toStdString();
  shot(QStringLiteral("looks"));
  ASSERT_TRUE(clickPresetBrowserItem(QStringLiteral("Warm Sun"), false));
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  // The rectangle is found once, on the picture before the preset, and used for both means. That
  // keeps the area around the photo from diluting the change, and relies on the photo staying in
  // the same place.
  const QRect drawn = devtest::drawnPictureRect(before);
  const double was = wintest::meanLuminance(before, drawn);
  double now = was;
  EXPECT_TRUE(wintest::waitUntil([&] {
    now = wintest::meanLuminance(wintest::screenOf(view), drawn);
    // A change either way counts: from a mean of 110, 112.5 keeps waiting while 114 or 106 ends
    // it.
    return std::abs(now - was) > 3.0;
  }, 20000)) << "mean before " << was << ", after " << now;
  shot(QStringLiteral("applied"));
  EXPECT_TRUE(quit());
}

TEST_F(DeveloperTools, LayersTestUIEntriesEachOpenTheirWindowAndCloseWithItsButton) {
  if (phase() == 1) {
    EXPECT_TRUE(turnOnShowDebugAndRestart());
    return;
  }
  wintest::chooseFolder(wintest::homePath(QString()));
  ASSERT_TRUE(launch());
  devtest::closeWelcome();
  MavrelModuleButton* layers = wintest::find<MavrelModuleButton>([](MavrelModuleButton* button) {
    // The mnemonic marker is removed from a copy of the text, so "&Layers" matches too and the
    // button keeps its caption.
    return button->text().remove(QLatin1Char('&')).compare(QStringLiteral("Layers"), Qt::CaseInsensitive) == 0;
  });
  ASSERT_NE(nullptr, layers);
  wintest::click(layers);
  wintest::settle(1000);

  struct Case {
    QString entry;
    QString closeButton;
    QString shotName;
    QString title;
    QStringList texts;  // each must be among the window's texts
  };
  const Case cases[] = {
      {QStringLiteral("Auto Update UI"), QStringLiteral("Close"), QStringLiteral("test-ui-auto-update"),
       QStringLiteral("Auto Update Test"),
       {QStringLiteral("Test window: the update notices a user would get (all)."), QStringLiteral("Update Available"),
        QStringLiteral("A new version is available. Install it with your system's package manager."),
        QStringLiteral("No Update Available")}},
      {QStringLiteral("Crash Report UI"), QStringLiteral("Close"), QStringLiteral("test-ui-crash-report"),
       QStringLiteral("Crash Report Test"),
       {QStringLiteral("Test window: the crash report form. Nothing is sent from here."), QStringLiteral("Crash Report"),
        QStringLiteral("What were you doing when it happened?")}},
      {QStringLiteral("ZRWidgets UI"), QStringLiteral("OK"), QStringLiteral("test-ui-kestin-brush-help"),
       QStringLiteral("Kestin Brush"), {QStringLiteral("Paint along the edges of the photo")}},
      {QStringLiteral("OpenGL Error UI"), QStringLiteral("OK"), QStringLiteral("test-ui-open-error"),
       QStringLiteral("Corvane Lumex"),
       {QStringLiteral("The photo cannot be opened because it no longer exists (it may have been moved, renamed or "
                       "deleted): Test Photo")}},
  };
  // What the modal window shows: its title, and the texts of its labels and group boxes.
  struct Shown {
    QString title;
    QStringList texts;
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.entry.toStdString());
    Shown shown;
    bool closed = false;
    // Set up before the menu entry is chosen, because a modal window can hold that call until it
    // is closed. The flag closed turns true only after the named button was found in this window
    // and clicked.
    wintest::whenModal([&](QWidget* modal) {
      if (qobject_cast<QDialog*>(modal) == nullptr) return false;
      wintest::settle(300);
      shown.title = modal->windowTitle();
      for (QWidget* child : modal->findChildren<QWidget*>()) {
        if (!child->isVisible()) continue;
        // Label texts and group box titles go into one list, so an expected text may be found as
        // either.
        if (auto* label = qobject_cast<QLabel*>(child); label != nullptr && !label->text().isEmpty())
          shown.texts.append(label->text());
        if (auto* box = qobject_cast<QGroupBox*>(child)) shown.texts.append(box->title());
      }
      shot(test.shotName);
      QAbstractButton* close = wintest::button(test.closeButton, modal);
      if (close == nullptr) return false;
      wintest::click(close);
      closed = true;
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("Help"), QStringLiteral("Test UI"), test.entry}));
    EXPECT_TRUE(wintest::waitUntil([&] { return closed; }, 20000)) << "no window with a " << test.closeButton.toStdString()
                                                                   << " button";
    // The flag is set straight after the click, when the window may still be closing. Waiting
    // until no modal window is left keeps it out of the way of the next entry.
    EXPECT_TRUE(wintest::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    EXPECT_EQ(test.title, shown.title);
    // Texts are compared whole, not as parts: "No Update Available" does not satisfy the expected
    // "Update Available". These checks do not stop the loop, so the remaining entries are still
    // tried after a mismatch.
    for (const QString& text : test.texts)
      EXPECT_TRUE(shown.texts.contains(text)) << text.toStdString() << " not in: "
                                              << shown.texts.join(QStringLiteral(" | ")).toStdString();
  }
  EXPECT_TRUE(quit());
}

}  // namespace
