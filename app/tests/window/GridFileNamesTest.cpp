// A photo whose file name is no UTF-8 (a byte of an old Latin-1 name) is a photo like any
// other in the browse grid: its thumbnail is its picture, not the damaged-file picture.
#include "GridItemSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

using wintest::WindowTest;

class GridFileNames : public WindowTest {};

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
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridItem(name) != nullptr; })) << "the photo is not shown";
  QWidget* viewport = wintest::gridView()->viewport();
  QTest::mouseMove(viewport, QPoint(viewport->width() - 5, viewport->height() - 5));
  auto sandy = [&] {
    BrowserItem* cell = wintest::gridItem(name);
    if (cell == nullptr || cell->pixmapPart() == nullptr) return false;
    const QImage screen = wintest::screenOf(viewport);
    const QPoint middle = wintest::onCell(cell, cell->pixmapPart()->geometry());
    if (!screen.rect().contains(middle)) return false;
    const QColor seen(screen.pixel(middle));
    return std::abs(seen.red() - 204) < 25 && std::abs(seen.green() - 178) < 25 && std::abs(seen.blue() - 102) < 25;
  };
  EXPECT_TRUE(wintest::waitUntil(sandy, 20000)) << "the thumbnail is not the photo's picture";
  shot(QStringLiteral("latin1-name"));
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  ASSERT_TRUE(quit());
}

}  // namespace
