// A photo whose file name is no UTF-8 (a byte of an old Latin-1 name), and one that another
// program copies into the folder, are photos like any other in the browse grid: each shows
// its picture, not the damaged-file picture.
#include "GridItemSupport.h"
#include "RunProgram.h"
#include "TripFixture.h"
#include "WindowTest.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

using wintest::WindowTest;

class GridFileNames : public WindowTest {
 protected:
  // Whether the cell captioned `name` draws IMG_10's sand colour in its picture's middle.
  static bool drawsSand(const QString& name) {
    BrowserItem* cell = wintest::gridItemInView(name);
    if (cell == nullptr || cell->pixmapPart() == nullptr) return false;
    const QImage screen = wintest::screenOf(wintest::gridView()->viewport());
    const QPoint middle = wintest::onCell(cell, cell->pixmapPart()->geometry());
    if (!screen.rect().contains(middle)) return false;
    const QColor seen(screen.pixel(middle));
    return std::abs(seen.red() - 204) < 25 && std::abs(seen.green() - 178) < 25 && std::abs(seen.blue() - 102) < 25;
  }
  static void pointerAway() {
    QWidget* viewport = wintest::gridView()->viewport();
    QTest::mouseMove(viewport, QPoint(viewport->width() - 5, viewport->height() - 5));
  }
};

TEST_F(GridFileNames, AJpegWhoseNameIsNoUtf8ShowsItsPicture) {
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  // IMG_10's sand-coloured bytes under the name "Sand\xe9.jpg", written as bytes.
  QFile source(trip + QStringLiteral("/IMG_10.jpg"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray jpeg = source.readAll();
  const QByteArray raw = trip.toUtf8() + "/Sand\xe9.jpg";
  FILE* file = std::fopen(raw.constData(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(jpeg.constData(), 1, static_cast<size_t>(jpeg.size()), file), static_cast<size_t>(jpeg.size()));
  std::fclose(file);
  ASSERT_TRUE(launch({trip}));
  wintest::closeWelcomePage();
  // The program reads the folder's names as it lists them; so does this test, after start.
  const QString name = QFile::decodeName(QByteArray("Sand\xe9.jpg"));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridItemInView(name) != nullptr; })) << "the photo is not shown";
  pointerAway();
  EXPECT_TRUE(wintest::waitUntil([&] { return drawsSand(name); }, 20000)) << "the thumbnail is not the photo's picture";
  shot(QStringLiteral("latin1-name"));
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  ASSERT_TRUE(quit());
}

}  // namespace

namespace {

// A photo another program copies into the folder the grid shows appears within seconds,
// with its picture.
TEST_F(GridFileNames, APhotoCopiedInByAnotherProgramAppearsWithItsPicture) {
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  const QString trip = pictures + QStringLiteral("/Trip");
  ASSERT_TRUE(launch({trip}));
  wintest::closeWelcomePage();
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridItemInView(QStringLiteral("Portrait.jpg")) != nullptr; }));
  wintest::settle(1000);
  ASSERT_EQ(0, zrtest::RunProgram({"/bin/cp", (trip + QStringLiteral("/IMG_10.jpg")).toStdString(),
                                   (trip + QStringLiteral("/Copied.jpg")).toStdString()}));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::gridItemInView(QStringLiteral("Copied.jpg")) != nullptr; }, 15000))
      << "the copied photo is not shown";
  pointerAway();
  EXPECT_TRUE(wintest::waitUntil([] { return drawsSand(QStringLiteral("Copied.jpg")); }, 20000))
      << "the copied photo's thumbnail is not its picture";
  shot(QStringLiteral("copied-in"));
  ASSERT_TRUE(quit());
}

}  // namespace

namespace {

// Photos of one camera, their names alike but for the number, short and long: the captions
// the grid draws under them (selected, so that they show) differ, so a user tells them
// apart.
TEST_F(GridFileNames, CaptionsOfAlikeNamesShowWhereTheNamesDiffer) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Camera"));
  const QStringList names{QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_20240101_1001.jpg"),
                          QStringLiteral("IMG_20240101_1002.jpg")};
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& name : names)
    ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "64x48", "xc:gray50", (folder + QLatin1Char('/') + name).toStdString()}));
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcomePage();
  for (const QString& name : names)
    ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridItemInView(name) != nullptr; })) << name.toStdString();
  for (int i = 0; i < names.size(); ++i) {
    BrowserItem* cell = wintest::gridItemInView(names[i]);
    ASSERT_NE(nullptr, cell);
    wintest::click(wintest::gridView()->viewport(), wintest::onCell(cell, cell->pixmapPart()->geometry()),
                   Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
  }
  pointerAway();
  wintest::settle(500);
  const QImage screen = wintest::screenOf(wintest::gridView()->viewport());
  QList<QImage> captions;
  for (const QString& name : names) {
    BrowserItem* cell = wintest::gridItemInView(name);
    ASSERT_NE(nullptr, cell);
    ASSERT_NE(kZRSelectionStateNotSelected, cell->selectionState()) << name.toStdString();
    // The band below the picture, where the caption is drawn.
    const QRectF box = cell->pixmapPart()->geometry();
    const QRectF band(0, box.bottom() + 1, cell->size().width(), cell->size().height() - box.bottom() - 1);
    const QRect area = wintest::gridView()->mapFromScene(cell->mapToScene(band)).boundingRect() & screen.rect();
    ASSERT_FALSE(area.isEmpty());
    captions << screen.copy(area);
  }
  shot(QStringLiteral("captions"));
  for (int pair = 0; pair < names.size(); pair += 2) {
    ASSERT_EQ(captions[pair].size(), captions[pair + 1].size());
    EXPECT_NE(captions[pair], captions[pair + 1])
        << names[pair].toStdString() << " and " << names[pair + 1].toStdString() << " read the same";
  }
}

}  // namespace
