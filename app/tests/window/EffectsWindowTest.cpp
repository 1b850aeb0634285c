// Effects in the real window: reached from Develop with its module button, a filter added
// from the add-filter list, the Vintage pane's style buttons (the factory styles the
// program ships) setting their values and the view following each step, with undo and
// redo named in the Edit menu, and Black & White turning the view grey.
#include "DevelopSupport.h"

#include "KLMainWindow.h"

#include <ZRWidgets/MavrelToolButtonItem.h>

namespace {

using wintest::WindowTest;

class EffectsWindow : public WindowTest {
 protected:
  bool startOnTrip() {
    if (!devtest::prepareTrip()) return false;
    if (!launch(devtest::tripArguments())) return false;
    const bool shown = bool(devtest::waitForCell(QStringLiteral("IMG_2.jpg")));
    devtest::closeWelcome();
    return shown;
  }
};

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

// The pointer comes to rest on a style button (which previews the style), then clicks it.
void chooseStyle(MavrelToolButtonItem* button) {
  QTest::mouseMove(button, button->rect().center());
  wintest::settle(300);
  wintest::click(button);
  wintest::settle(300);
}

TEST_F(EffectsWindow, VintageAddedFromTheListTakesItsStyleButtonsValuesAndTheViewFollowsWithUndoAndRedo) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  const QRect drawn = devtest::drawnPictureRect(devtest::waitForPicture());
  // Effects is reached from Develop.
  wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
  ASSERT_TRUE(wintest::waitUntil([] {
    return devtest::moduleButton(QStringLiteral("Effects"))->isChecked() && wintest::named(QStringLiteral("addButton")) != nullptr;
  }));
  ZRCoreView* view = devtest::editingView();
  devtest::waitForPicture();
  wintest::settle(500);
  const QImage plain = wintest::screenOf(view);
  shot(QStringLiteral("effects"));

  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Vintage")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::control(QStringLiteral("amountSlider")) != nullptr; }));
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
  chooseStyle(warm);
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
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(warmth(wintest::screenOf(view), drawn) - plainWarmth) < 3; }, 15000));
  shot(QStringLiteral("undone"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Redo Vintage")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return devtest::editOf(QStringLiteral("amountSlider"))->text() == warmAmount; }));
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(warmth(wintest::screenOf(view), drawn) - warmed) < 3; }, 15000));
  shot(QStringLiteral("redone"));

  // "Cool" is another set of values, drawn too.
  const QString warmSaturation = devtest::editOf(QStringLiteral("saturationSlider"))->text();
  chooseStyle(cool);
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

}  // namespace
