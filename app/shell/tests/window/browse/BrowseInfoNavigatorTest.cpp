// The navigator pane's info tab in Browse: the photo selected in the grid, then each photo
// the Photo view steps to, shown with its name, camera, pixel size, colour space and file
// size; nothing selected, nothing shown.
#include "BrowseWindowSupport.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <algorithm>

namespace {

using wintest::WindowTest;

class BrowseInfoNavigator : public WindowTest {
 protected:
  // The facts the shown info tab of the browse module reads, as the labels show them.
  static QString facts() {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    if (info == nullptr) return QStringLiteral("no info tab shown");
    QStringList texts;
    for (MavrelInfoNavigator::Field field : {MavrelInfoNavigator::kFileName, MavrelInfoNavigator::kCamera,
                                             MavrelInfoNavigator::kDimensions, MavrelInfoNavigator::kFileSize})
      texts.append(info->valueLabel(field) != nullptr ? info->valueLabel(field)->text() : QStringLiteral("?"));
    return texts.join(QStringLiteral(" | "));
  }
  static QString field(MavrelInfoNavigator::Field which) {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    return info != nullptr && info->valueLabel(which) != nullptr ? info->valueLabel(which)->text() : QStringLiteral("?");
  }
};

TEST_F(BrowseInfoNavigator, TheInfoTabShowsNameCameraDimensionsAndSizeOfThePhotoSelectedAndSteppedTo) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Facts"));
  ASSERT_TRUE(wintest::makePhotos(folder, {
      {QStringLiteral("A.jpg"), QStringLiteral("red"),
       {QStringLiteral("set Exif.Image.Make Snapper"), QStringLiteral("set Exif.Image.Model Snapper X1")}, 640, 480},
      {QStringLiteral("B.jpg"), QStringLiteral("green"),
       {QStringLiteral("set Exif.Image.Make Lumo"), QStringLiteral("set Exif.Image.Model Field 7")}, 300, 200},
  }));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); })) << wintest::gridNames().join(' ').toStdString();
  // Files of a few kilobytes read in kilobytes (in megabytes they would read "0.0 mb").
  const auto kilobytes = [&](const QString& name) {
    return QStringLiteral("%1 KB").arg(std::max(1, qRound(QFileInfo(folder + QLatin1Char('/') + name).size() / 1024.0)));
  };
  const QString sizeA = kilobytes(QStringLiteral("A.jpg"));
  const QString sizeB = kilobytes(QStringLiteral("B.jpg"));

  // Selected in the grid.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg")}));
  EXPECT_TRUE(wintest::waitUntil([] { return facts().startsWith(QStringLiteral("A.jpg | Snapper X1 | 640x480")); }))
      << facts().toStdString();
  EXPECT_TRUE(facts().endsWith(sizeA)) << facts().toStdString();
  shot(QStringLiteral("grid-A"));

  // The Photo view, stepped on by the arrow key: the next photo's facts.
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("A.jpg")));
  if (QAbstractButton* tab = wintest::button(QStringLiteral("Info"))) wintest::click(tab);
  EXPECT_TRUE(wintest::waitUntil([] { return facts().startsWith(QStringLiteral("A.jpg | Snapper X1 | 640x480")); }))
      << facts().toStdString();
  ASSERT_TRUE(wintest::focusPictureView());
  wintest::key(Qt::Key_Right);
  EXPECT_TRUE(wintest::waitUntil([] { return facts().startsWith(QStringLiteral("B.jpg | Lumo Field 7 | 300x200")); }))
      << facts().toStdString();
  EXPECT_TRUE(facts().endsWith(sizeB)) << facts().toStdString();
  shot(QStringLiteral("photo-B"));
}

TEST_F(BrowseInfoNavigator, TheInfoTabNamesTheColourSpaceAndEmptiesWhenNothingIsSelected) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Facts"));
  ASSERT_TRUE(wintest::makePhotos(folder, {{QStringLiteral("A.jpg"), QStringLiteral("red"), {}, 640, 480},
                                           {QStringLiteral("B.jpg"), QStringLiteral("green"), {}, 300, 200}}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); })) << wintest::gridNames().join(' ').toStdString();
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg")}));
  ASSERT_TRUE(wintest::waitUntil([] { return facts().startsWith(QStringLiteral("A.jpg")); })) << facts().toStdString();
  // A photo without a profile of its own is shown in sRGB, as Develop names it.
  EXPECT_TRUE(wintest::waitUntil([] { return field(MavrelInfoNavigator::kColorSpace).startsWith(QStringLiteral("sRGB")); }, 5000))
      << field(MavrelInfoNavigator::kColorSpace).toStdString();
  shot(QStringLiteral("A-selected"));

  // A click on the grid's empty part selects nothing: no photo, no facts.
  BRGridView* grid = wintest::browseGrid();
  ASSERT_NE(nullptr, grid);
  wintest::click(grid->viewport(), QPoint(grid->viewport()->width() - 20, grid->viewport()->height() - 20));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->gridController()->selectionKeys().isEmpty(); }, 5000));
  EXPECT_TRUE(wintest::waitUntil([] { return facts() == QStringLiteral(" |  |  | "); }, 5000)) << facts().toStdString();
  EXPECT_EQ(QString(), field(MavrelInfoNavigator::kColorSpace));
  shot(QStringLiteral("none-selected"));

  // So does Edit > Select None after another photo was selected.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("B.jpg")}));
  ASSERT_TRUE(wintest::waitUntil([] { return facts().startsWith(QStringLiteral("B.jpg")); })) << facts().toStdString();
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Select None")}));
  EXPECT_TRUE(wintest::waitUntil([] { return facts() == QStringLiteral(" |  |  | "); }, 5000)) << facts().toStdString();
}

}  // namespace
