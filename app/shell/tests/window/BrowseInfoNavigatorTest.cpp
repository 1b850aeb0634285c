// The navigator pane's info tab in Browse: the photo selected in the grid, then each photo
// the Photo view steps to, shown with its name, camera, pixel size and file size.
#include "BrowseWindowSupport.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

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
  const QString sizeA = QString::asprintf("%0.1f mb", QFileInfo(folder + QStringLiteral("/A.jpg")).size() / 1048576.0);
  const QString sizeB = QString::asprintf("%0.1f mb", QFileInfo(folder + QStringLiteral("/B.jpg")).size() / 1048576.0);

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

}  // namespace
