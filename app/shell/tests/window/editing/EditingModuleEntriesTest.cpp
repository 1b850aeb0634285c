// Entries of Develop and Effects that must do what they say: Window names the photo shown,
// checked, and keeps it so when chosen; "Fill" in the zoom popup makes the photo cover the
// whole view where "Fit" showed all of it with the ground above and below.
#include "ModulePlacesSupport.h"

#include "KLMainWindow.h"

#include <ZRWidgets/MavrelPopupMenuButton.h>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using modplaces::Place;
using modplaces::placeName;

// The entry of the Window menu that names the photo, as the menu shows it when it opens.
QAction* photoEntry(const QString& photo) {
  if (!wintest::menu({QStringLiteral("Window")})) return nullptr;
  QMenu* open = wintest::openMenu();
  QAction* found = nullptr;
  if (open != nullptr)
    for (QAction* action : open->actions())
      if (action->text().contains(photo)) found = action;
  return found;
}

void closeMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    wintest::settle(50);
  }
}

class EditingModuleEntries : public modplaces::PlacesTest, public ::testing::WithParamInterface<Place> {};

TEST_P(EditingModuleEntries, WindowNamesThePhotoCheckedAndChoosingItKeepsItChecked) {
  ASSERT_TRUE(reach(GetParam())) << "could not reach " << placeName(GetParam());
  QAction* entry = photoEntry(QStringLiteral("IMG_2"));
  ASSERT_NE(nullptr, entry) << "the Window menu does not name the photo";
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_TRUE(entry->isChecked()) << "the photo shown is not checked";
  const QString text = entry->text();
  shot(QStringLiteral("window-menu"));
  closeMenus();
  ASSERT_TRUE(wintest::menu({QStringLiteral("Window"), text}));
  wintest::settle(200);
  entry = photoEntry(QStringLiteral("IMG_2"));
  ASSERT_NE(nullptr, entry);
  EXPECT_TRUE(entry->isChecked()) << "choosing the photo unchecked it";
  closeMenus();
  EXPECT_TRUE(window()->isVisible());
  EXPECT_FALSE(window()->isMinimized());
}

TEST_P(EditingModuleEntries, FillInTheZoomPopupMakesAWidePhotoCoverTheView) {
  // A wide photo: fitted, the ground shows above and below it; filled, it covers the view.
  ASSERT_TRUE(devtest::prepareTrip());
  ASSERT_TRUE(devtest::writeJpeg(QStringLiteral("Wide.jpg"), QSize(1800, 450)));
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Wide.jpg")));
  devtest::closeWelcome();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Wide.jpg")));
  devtest::waitForPicture();
  if (GetParam() == Place::Effects) {
    wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
    ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Effects"))->isChecked(); }));
    devtest::waitForPicture();
  }
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  const QRect topBand(view->width() / 4, 3, view->width() / 2, 8);
  const auto topLuminance = [&] { return wintest::meanLuminance(wintest::screenOf(view), topBand); };
  const double fitted = topLuminance();
  auto* stops = qobject_cast<MavrelPopupMenuButton*>(wintest::named(QStringLiteral("mZoomStopButton")));
  ASSERT_NE(nullptr, stops);
  QWidget* zoom = wintest::named(QStringLiteral("mZoomSlider"));
  auto* percent = zoom != nullptr ? zoom->findChild<QLineEdit*>() : nullptr;
  const double fitPercent = percent != nullptr ? percent->text().toDouble() : 0;
  shot(QStringLiteral("fit"));
  ASSERT_TRUE(wintest::chooseFromButtonMenu(stops, QStringLiteral("Fill")));
  double filled = fitted;
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs((filled = topLuminance()) - fitted) > 30; }, 10000))
      << "the top of the view stays the ground: " << fitted << " then " << filled;
  ASSERT_NE(nullptr, percent);
  EXPECT_GT(percent->text().toDouble(), fitPercent * 2) << percent->text().toStdString();
  shot(QStringLiteral("fill"));
}

// Tone & Color's "Reduce Vibrance on Skin" shows its whole text in the pane's width.
TEST_P(EditingModuleEntries, ToneAndColorShowsTheWholeReduceVibranceOnSkinText) {
  if (GetParam() != Place::Develop) GTEST_SKIP() << "the pane is Develop's";
  ASSERT_TRUE(reach(GetParam()));
  QWidget* box = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (box = wintest::named(QStringLiteral("cbReduceVibranceOnSkin"))) != nullptr; }));
  wintest::settle(500);
  EXPECT_GE(box->width(), box->sizeHint().width()) << "the text is cut: " << box->width() << " of "
                                                   << box->sizeHint().width() << " px";
  // And the pane does not spill over its column to make room.
  QWidget* pane = box->parentWidget();
  ASSERT_NE(nullptr, pane);
  EXPECT_LE(box->geometry().right(), pane->width());
  // Brought into sight with clicks below the scroll bar's handle, to be looked at.
  QScrollArea* area = nullptr;
  for (QWidget* up = box->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget())
    area = qobject_cast<QScrollArea*>(up);
  if (area != nullptr && area->verticalScrollBar()->isVisible()) {
    QScrollBar* bar = area->verticalScrollBar();
    for (int i = 0; i < 8 && !box->visibleRegion().boundingRect().contains(box->rect()); ++i) {
      wintest::click(bar, QPoint(bar->width() / 2, bar->height() - 24));
      wintest::settle(100);
    }
  }
  shot(QStringLiteral("tone-and-color"));
}

INSTANTIATE_TEST_SUITE_P(DevelopAndEffects, EditingModuleEntries, ::testing::Values(Place::Develop, Place::Effects),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(placeName(info.param)); });

}  // namespace
