// Publishing 100 JPEGs (12 megapixels each) against ImageMagick resizing copies of them to
// the same size and quality, in one run. Prints both times and their ratio.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "PublishWorld.h"

#include "YSDatabase.h"

#include <RunProgram.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>

// All 100 pictures are written and copied before either clock starts, so neither time includes
// making them.
int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "Usage: publish_photo\n"
                        "Publishes 100 generated 12-megapixel JPEGs to the local drive with the loopback\n"
                        "metadata stand-in and times it beside mogrify -resize 2048x2048 -quality 80 on\n"
                        "copies of the same files.\n"))
    return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  constexpr int kPhotos = 100;
  ensureApplication();
  QTemporaryDir pictures;
  QTemporaryDir copies;
  QImage image(4000, 3000, QImage::Format_RGB32);
  // One image is repainted in full on each pass, so nothing of the previous picture remains.
  for (int i = 0; i < kPhotos; ++i) {
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    // Both hues wrap at 360 degrees: picture 10 runs from hue 370 % 360 = 10 to 910 % 360 = 190.
    // As 37 and 360 share no factor, no two of the 100 pictures start from the same hue.
    gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 120));
    gradient.setColorAt(1, QColor::fromHsv((i * 91) % 360, 120, 240));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString name = QStringLiteral("/IMG_%1.jpg").arg(i);
    image.save(pictures.path() + name, "JPEG", 92);
    // mogrify overwrites the files it is given, so it gets its own folder and the publishing
    // side's files stay untouched.
    QFile::copy(pictures.path() + name, copies.path() + name);
  }

  ZRPreviewSvc::startService();
  double publishSeconds = 0;
  {
    // The inner block destroys the world before the preview service is shut down below.
    PublishWorld world;
    if (!world.signIn()) {
      std::fprintf(stderr, "sign-in failed\n");
      return 1;
    }
    for (int i = 0; i < kPhotos; ++i) {
      ZRExplorePhoto* photo = world.addPhoto(pictures.path() + QStringLiteral("/IMG_%1.jpg").arg(i));
      world.controller->markPhotoNeedPublishing(photo->guid(), true, kYSOwnerAdjustAdd, {QStringLiteral("bench")});
      photo->Release();
    }
    // Adding and marking the photos is already done, so the clock covers the sync alone.
    const auto start = std::chrono::steady_clock::now();
    world.syncAndWait();
    publishSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int left = world.pendingToPublish().size();
    if (left != 0) std::fprintf(stderr, "%d photos not published\n", left);
  }
  ZRPreviewSvc::shutdownService();

  // mogrify fits each picture inside the box and keeps its proportions: 4000 x 3000 becomes 2048 x
  // 1536. All files go to a single process, so its start-up is counted once.
  std::vector<std::string> arguments{"/usr/bin/mogrify", "-resize", "2048x2048", "-quality", "80"};
  for (int i = 0; i < kPhotos; ++i)
    arguments.push_back((copies.path() + QStringLiteral("/IMG_%1.jpg").arg(i)).toStdString());
  const auto start = std::chrono::steady_clock::now();
  const int status = zrtest::RunProgram(arguments);
  const double mogrifySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) std::fprintf(stderr, "mogrify failed (%d)\n", status);

  // A ratio above 1 means publishing took longer: 30 s against 10 s prints 3.00.
  std::printf("publish %d photos: %.2f s\nmogrify -resize 2048x2048 -quality 80: %.2f s\nratio: %.2f (bar: 3.00)\n",
              kPhotos, publishSeconds, mogrifySeconds, publishSeconds / mogrifySeconds);
  return 0;
}
