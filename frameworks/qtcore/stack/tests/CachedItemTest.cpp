// Cached items: files named by a hash of the model id and the key, inside the per-user
// cache folder whatever the two texts hold; stored bytes come back whole.
#include <ZRQtCore/ZRCoreStackCachedItem.h>

#include "StackTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

using stacktest::Ref;

TEST(StackCachedItem, FileNamesComeFromAHashAndStayInTheCacheFolder) {
  const QString folder = QDir(ZRCoreStackCachedItem::cacheFolder()).absolutePath();
  struct Case {
    QString model, key;
  };
  for (const Case& c : {Case{"../../x", "../../../etc/passwd"}, Case{"/tmp/photo.jpg", "retouch\n1"},
                         Case{QString(5000, 'm'), ""}, Case{"a", "bc"}, Case{"ab", "c"}}) {
    const QFileInfo file(ZRCoreStackCachedItem::filePath(c.model, c.key));
    EXPECT_EQ(folder, file.absolutePath()) << c.model.left(40).toStdString();
    EXPECT_EQ(72, file.fileName().size()) << "64 hex digits and the extension";
  }
  EXPECT_NE(ZRCoreStackCachedItem::filePath("a", "bc"), ZRCoreStackCachedItem::filePath("ab", "c"));
}

TEST(StackCachedItem, StoresAndReadsBackPerModel) {
  Ref<ZRCoreStackCachedItem> item(new ZRCoreStackCachedItem(QStringLiteral("refine")));
  QByteArray bytes;
  EXPECT_EQ(1016, item->load(QStringLiteral("photo-1"), bytes));
  const QByteArray pixels(100000, '\x7f');
  ASSERT_EQ(0, item->save(QStringLiteral("photo-1"), pixels));
  EXPECT_EQ(1016, item->load(QStringLiteral("photo-2"), bytes));
  ASSERT_EQ(0, item->load(QStringLiteral("photo-1"), bytes));
  EXPECT_EQ(pixels, bytes);
  EXPECT_EQ(0, item->remove(QStringLiteral("photo-1")));
  EXPECT_EQ(1016, item->load(QStringLiteral("photo-1"), bytes));
}

}  // namespace
