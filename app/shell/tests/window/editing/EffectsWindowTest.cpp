// Effects in the real window: reached from Develop with its module button, a filter added
// from the add-filter list, the Vintage pane's style buttons (the factory styles the
// program ships) setting their values and the view following each step, with undo and
// redo named in the Edit menu, and Black & White turning the view grey.
#include "DevelopSupport.h"
#include "KLAppServices.h"
#include "ModulePlacesSupport.h"

#include "KLMainWindow.h"

#include "KLDoc.h"
#include "KLDocMgr.h"

#include <HBX/HBXToolManager.h>
#include <HBX/HBXTypes.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QElapsedTimer>
#include <QStackedWidget>

namespace {

class EffectsWindow : public modplaces::PlacesTest {};

// The colourfulness of a picture: the mean spread between its strongest and weakest
// channel, and its warmth: mean red minus mean blue.
double colourfulness(const QImage& image, QRect area) {
  double sum = 0;
  qint64 count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
      ++count;
    }
  return count > 0 ? sum / double(count) : 0;
}

double warmth(const QImage& image, QRect area) {
  double sum = 0;
  qint64 count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum += qRed(p) - qBlue(p);
      ++count;
    }
  return count > 0 ? sum / double(count) : 0;
}

TEST_F(EffectsWindow, VintageAddedFromTheListTakesItsStyleButtonsValuesAndTheViewFollowsWithUndoAndRedo) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  // Effects is reached from Develop.
  wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
  ASSERT_TRUE(wintest::waitUntil([] {
    return devtest::moduleButton(QStringLiteral("Effects"))->isChecked() && wintest::named(QStringLiteral("addButton")) != nullptr;
  }));
  ZRCoreView* view = devtest::editingView();
  // The view is laid out again as the module's panes come, which on a busy machine can be
  // well after the photo first shows: what the later steps are measured against is the
  // photo as drawn in a view whose size has stood still for a second.
  QImage plain;
  auto steadyPicture = [&] {
    QSize size = view->size();
    QElapsedTimer steady;
    steady.start();
    return wintest::waitUntil([&] {
      if (view->size() != size) {
        size = view->size();
        steady.restart();
      }
      plain = wintest::screenOf(view);
      return steady.elapsed() > 1000 && !devtest::drawnPictureRect(plain).isEmpty();
    }, 20000);
  };
  ASSERT_TRUE(steadyPicture()) << "the view shows no photo";
  shot(QStringLiteral("effects"));

  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Vintage")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::control(QStringLiteral("amountSlider")) != nullptr; }));
  // Vintage at its defaults leaves the photo as it was; the panel beside the view may take
  // the width its style row's whole names need, so the photo is measured again.
  ASSERT_TRUE(steadyPicture()) << "the view shows no photo";
  const QRect drawn = devtest::drawnPictureRect(plain);
  EXPECT_EQ(QStringLiteral("Undo Add Vintage"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
  shot(QStringLiteral("vintage-added"));

  // The style buttons are the Vintage styles the program ships: "Warm" sets its values and
  // the view warms.
  auto* warm = qobject_cast<MavrelToolButtonItem*>(wintest::named(QStringLiteral("warmButton")));
  auto* cool = qobject_cast<MavrelToolButtonItem*>(wintest::named(QStringLiteral("coolButton")));
  ASSERT_NE(nullptr, warm);
  ASSERT_NE(nullptr, cool);
  EXPECT_TRUE(warm->isEnabled());
  EXPECT_TRUE(cool->isEnabled());
  const QString amountBefore = devtest::editOf(QStringLiteral("amountSlider"))->text();
  const double plainWarmth = warmth(plain, drawn);
  devtest::chooseStyle(warm);
  EXPECT_TRUE(wintest::waitUntil([&] { return devtest::editOf(QStringLiteral("amountSlider"))->text() != amountBefore; }))
      << "Amount stayed " << amountBefore.toStdString();
  EXPECT_NE(QStringLiteral("0"), devtest::editOf(QStringLiteral("saturationSlider"))->text());
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(warmth(wintest::screenOf(view), drawn) - plainWarmth) > 8; }, 15000))
      << "the view did not follow the style";
  const double warmed = warmth(wintest::screenOf(view), drawn);
  shot(QStringLiteral("warm"));
  const QString warmAmount = devtest::editOf(QStringLiteral("amountSlider"))->text();
  EXPECT_EQ(QStringLiteral("Undo Vintage"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));

  // Undo takes the style back, redo brings it again.
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo Vintage")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return devtest::editOf(QStringLiteral("amountSlider"))->text() == amountBefore; }));
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(warmth(wintest::screenOf(view), drawn) - plainWarmth) < 3; }, 15000))
      << warmth(wintest::screenOf(view), drawn) << " for " << plainWarmth;
  shot(QStringLiteral("undone"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Redo Vintage")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return devtest::editOf(QStringLiteral("amountSlider"))->text() == warmAmount; }));
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(warmth(wintest::screenOf(view), drawn) - warmed) < 3; }, 15000));
  shot(QStringLiteral("redone"));

  // "Cool" is another set of values, drawn too.
  const QString warmSaturation = devtest::editOf(QStringLiteral("saturationSlider"))->text();
  devtest::chooseStyle(cool);
  EXPECT_TRUE(wintest::waitUntil([&] { return devtest::editOf(QStringLiteral("saturationSlider"))->text() != warmSaturation; }));
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(warmth(wintest::screenOf(view), drawn) - warmed) > 3; }, 15000))
      << warmth(wintest::screenOf(view), drawn) << " after " << warmed;
  shot(QStringLiteral("cool"));
  EXPECT_EQ(QStringLiteral("Undo Vintage"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
}

TEST_F(EffectsWindow, BlackAndWhiteAddedFromTheListTurnsTheViewGrey) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), QStringLiteral("IMG_2.jpg")));
  const QImage plain = devtest::waitForPicture();
  const QRect drawn = devtest::drawnPictureRect(plain);
  ZRCoreView* view = devtest::editingView();
  ASSERT_GT(colourfulness(plain, drawn), 40) << "the sea is blue";
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
  EXPECT_TRUE(wintest::waitUntil([&] { return colourfulness(wintest::screenOf(view), drawn) < 6; }, 15000))
      << colourfulness(wintest::screenOf(view), drawn);
  shot(QStringLiteral("black-and-white"));
  EXPECT_EQ(QStringLiteral("Undo Add Black & White"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
}

// The masks group of Effects' well: its masking-bug button is offered once the photo has a
// filter to mask, M typed straight after the filter was chosen from the add list chooses
// it (its button checked, its bar shown), a click on the photo
// places a bug that brings part of the photo's colour back through the Black & White, and
// Undo takes the bug away again.
TEST_F(EffectsWindow, MChoosesTheMaskingBugWhoseClickMasksTheFilterAndUndoTakesItBack) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), QStringLiteral("IMG_2.jpg")));
  const QImage plain = devtest::waitForPicture();
  const QRect drawn = devtest::drawnPictureRect(plain);
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
  ASSERT_TRUE(wintest::waitUntil([&] { return colourfulness(wintest::screenOf(view), drawn) < 6; }, 15000))
      << "the filter turns the photo grey first";

  auto* bug = wintest::find<MavrelToolButton>(
      [](MavrelToolButton* b) { return b->isVisible() && b->toolTip() == QStringLiteral("Masking Bug"); });
  ASSERT_NE(nullptr, bug) << "Effects' well shows the masking bug";
  EXPECT_TRUE(wintest::waitUntil([bug] { return bug->isEnabled(); }, 5000)) << "offered with a filter to mask";
  EXPECT_EQ(QKeySequence(Qt::Key_M), bug->shortcut());
  window()->activateWindow();
  wintest::waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
  wintest::key(Qt::Key_M);
  ASSERT_TRUE(wintest::waitUntil([bug] { return bug->isChecked(); }, 5000)) << "M checks the masking bug";
  KLDoc* doc = wintest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  EXPECT_TRUE(wintest::waitUntil([doc] { return doc->toolManager()->CurrentToolName() == kHBXPreviewerToolMaskBug2; },
                                 5000))
      << "M makes the masking bug the document's tool";
  auto* options = wintest::find<QStackedWidget>(
      [](QStackedWidget* s) { return s->objectName() == QStringLiteral("ToolOptions"); });
  ASSERT_NE(nullptr, options);
  ASSERT_NE(nullptr, options->currentWidget());
  EXPECT_STREQ("KLMaskBugOptionsBar", options->currentWidget()->metaObject()->className()) << "its own bar shows";
  wintest::settle(500);

  // A click on the photo, a third of the way in: the bug masks the filter around it.
  const QPoint at = drawn.topLeft() + QPoint(drawn.width() / 3, drawn.height() / 2);
  QTest::mouseMove(view, at);
  wintest::settle(200);
  wintest::click(view, at);
  EXPECT_TRUE(wintest::waitUntil([&] { return colourfulness(wintest::screenOf(view), drawn) > 8; }, 15000))
      << "the bug left the photo grey: " << colourfulness(wintest::screenOf(view), drawn);
  shot(QStringLiteral("bug-placed"));

  window()->activateWindow();
  wintest::key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wintest::waitUntil([&] { return colourfulness(wintest::screenOf(view), drawn) < 6; }, 15000))
      << "Undo took the bug away: " << colourfulness(wintest::screenOf(view), drawn);
  shot(QStringLiteral("bug-undone"));
  EXPECT_TRUE(wintest::messagesShown().isEmpty()) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// A photo taken from Browse into Develop may be cropped: the crop button is enabled, and C
// chooses the crop tool with its own bar.
TEST_F(EffectsWindow, APhotoFromBrowseIsOfferedTheCropToolInDevelop) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  auto* crop = wintest::find<MavrelToolButton>(
      [](MavrelToolButton* b) { return b->isVisible() && b->toolTip() == QStringLiteral("Crop Tool"); });
  ASSERT_NE(nullptr, crop);
  EXPECT_TRUE(crop->isEnabled());
  window()->activateWindow();
  wintest::waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
  wintest::key(Qt::Key_C);
  EXPECT_TRUE(wintest::waitUntil([crop] { return crop->isChecked(); }, 5000)) << "C checks the crop button";
  KLDoc* doc = wintest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  EXPECT_TRUE(wintest::waitUntil([doc] { return doc->toolManager()->CurrentToolName() == kHBXPreviewerToolCrop2; }, 5000));
  shot(QStringLiteral("crop"));
  EXPECT_TRUE(wintest::messagesShown().isEmpty()) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
