// What a pane shows of its bundle's mask and the grain pictures it offers: the mask
// thumbnail and the mask button's icon are drawn from the stack's render of the mask over
// the whole photo; a bundle without a mask shows an empty thumbnail; a stack that cannot
// render keeps what was shown. The film grain combo lists the grain folder once.
#include "PaneTestSupport.h"

#include "ZRCoreStackOptionsWidget.h"

#include <ZRWidgets/MavrelComboBox.h>

#include <ZRQtStack/ZRCoreFilterFilmGrain.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRWidgets/ZRTheme.h>

#include <ZRCore/ZRImage.h>

#include <QDir>
#include <memory>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace panetest;

// A photo of 8 by 4 pixels as the stack's base image.
void GiveStackAPhoto(Stack& stack) {
  __ZRImage* image = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 8, 4}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &image));
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
  ZRImageFillColor(image, grey, 0, 3);
  stack.ctrlr->setBaseImage(image);
  stack.ctrlr->setOrigImageRectAt100(ZRRectF{0, 0, 8, 4});
  ZRImageRelease(image);
}

QPixmap Thumbnail(ZRCoreStackOptionsWidget* options) {
  return options->ui()->maskingOptionsThumbnail->pixmap(Qt::ReturnByValue);
}

TEST(PaneMasking, ThumbnailAndIconShowTheMaskOverTheWholePhoto) {
  Stack stack;
  ZRCoreStackBundle* bundle = stack.add("bundle_pt_blend");
  PaneOf pane(stack, bundle, "[]");
  ASSERT_EQ(0, pane.result);
  ZRCoreStackOptionsWidget* options = pane->optionsWidget();
  ASSERT_NE(nullptr, options);
  // The frame's header asks for the mask button; the test keeps it.
  std::unique_ptr<QWidget> maskButton(pane->leftWidget());
  ASSERT_NE(nullptr, pane->maskButton());
  options->show();

  // No mask yet: the thumbnail is empty.
  pane->updateMaskingOptionsThumbnail();
  EXPECT_TRUE(Thumbnail(options).isNull());

  ZRCoreStackMaskGroup* group = nullptr;
  ASSERT_EQ(0, stack.ctrlr->makeMask(bundle, group));
  ASSERT_NE(nullptr, bundle->maskGroup());

  // A mask but no photo to render it over: nothing is drawn, nothing shown changes.
  pane->updateMaskingOptionsThumbnail();
  EXPECT_TRUE(Thumbnail(options).isNull());
  EXPECT_TRUE(pane->maskButton()->icon().isNull());

  GiveStackAPhoto(stack);
  pane->updateMaskingOptionsThumbnail();
  const QPixmap thumbnail = Thumbnail(options);
  ASSERT_FALSE(thumbnail.isNull());
  // The 2:1 photo fitted whole into the thumbnail, framed in the theme's border colour.
  const QSize box = options->maskingOptionsThumbnailSize() * thumbnail.devicePixelRatio();
  EXPECT_EQ(box.width(), thumbnail.width());
  EXPECT_EQ(box.width() / 2, thumbnail.height());
  const QImage pixels = thumbnail.toImage();
  EXPECT_EQ(QColor(ZRTheme::BORDER_COLOR).rgb(), pixels.pixel(0, 0));
  // A fresh mask has nothing painted: black inside the frame; inverted it is white.
  EXPECT_EQ(qRgb(0, 0, 0), pixels.pixel(pixels.width() / 2, pixels.height() / 2));
  ASSERT_EQ(0, stack.ctrlr->invertMask(bundle));
  pane->updateMaskingOptionsThumbnail();
  const QImage inverted = Thumbnail(options).toImage();
  EXPECT_EQ(qRgb(255, 255, 255), inverted.pixel(inverted.width() / 2, inverted.height() / 2));
  const QList<QSize> iconSizes = pane->maskButton()->icon().availableSizes();
  ASSERT_EQ(1, iconSizes.size());
  EXPECT_EQ(QSize(30, 15) * thumbnail.devicePixelRatio(), iconSizes.first());

  // The photo goes away: what was shown stays rather than blanking on a failed render.
  const qint64 shown = Thumbnail(options).cacheKey();
  stack.ctrlr->setBaseImage(nullptr);
  pane->updateMaskingOptionsThumbnail();
  EXPECT_EQ(shown, Thumbnail(options).cacheKey());
}

TEST(PaneMasking, FilmGrainComboListsTheGrainFolderOnce) {
  App();
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  const QString folder = ZRCoreFilterFilmGrain::getFilmGrainPath();
  ASSERT_TRUE(QDir().mkpath(folder + "/sub"));  // folders are not grain pictures
  for (const char* name : {"Fine.png", "Coarse.tif"}) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  MavrelComboBox combo;
  ZRCoreStackPane::populateFilmGrainComboBox(combo);
  ASSERT_EQ(3, combo.count());
  struct Entry {
    const char* text;
    const char* data;
  };
  const Entry expected[] = {{"None", ""}, {"Coarse", "Coarse.tif"}, {"Fine", "Fine.png"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(QString::fromLatin1(expected[i].text), combo.itemText(i)) << i;
    EXPECT_EQ(QString::fromLatin1(expected[i].data), combo.itemData(i).toString()) << i;
  }
  // A filled combo is left as it is when the pane fills it again.
  QFile(folder + "/Extra.png").open(QIODevice::WriteOnly);
  ZRCoreStackPane::populateFilmGrainComboBox(combo);
  EXPECT_EQ(3, combo.count());

  if (oldData.isNull()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", oldData);
  }
}

}  // namespace
