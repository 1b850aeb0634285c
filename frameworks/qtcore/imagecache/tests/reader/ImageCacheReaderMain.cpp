// A second process for the disk-cache tests: opens the cache of an index and a folder,
// prints what the index lists (dumpToString) and then, for each picture it lists, whether
// it reads back at its size ("read <path> <kind> <variant> <width>x<height>").
//   imagecache_reader <index file> <cache folder>
#include <ZRQtPreview/ZRImageCacheMgr.h>

#include <ZRCore/ZRImage.h>

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "Usage: imagecache_reader <index file> <cache folder>\n");
    return 2;
  }
  auto* params = new ZRImageCacheParams();
  params->setDatabaseFile(ZRQtPath(QString::fromLocal8Bit(argv[1])));
  params->setCacheFolder(ZRQtPath(QString::fromLocal8Bit(argv[2]), true));
  ZRImageCache* cache = nullptr;
  const int32_t result = ZRImageCacheMgr::getCacheCopy(params, cache);
  params->Release();
  if (result != 0) {
    std::fprintf(stderr, "open failed: %d\n", result);
    return 1;
  }
  const QString dump = cache->dumpToString();
  std::fputs(dump.toUtf8().constData(), stdout);
  for (const QString& line : dump.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    __ZRImage* image = nullptr;
    int32_t level = 0;
    if (cache->read(ZRQtPath(fields.value(0)), fields.value(1).toInt(), fields.value(2), nullptr, image, level) == 0 &&
        image) {
      std::printf("read %s %s %s %dx%d\n", fields.value(0).toUtf8().constData(), fields.value(1).toUtf8().constData(),
                  fields.value(2).toUtf8().constData(), ZRImageGetWidth(image), ZRImageGetHeight(image));
      ZRImageRelease(image);
    }
  }
  cache->Release();
  ZRImageCacheMgr::closeUnused();
  return 0;
}
