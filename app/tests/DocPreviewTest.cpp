// The preview helpers of documents: the still-picture provider keeps the original
// rectangle in the picture's orientation, the option combo box finds its before/after
// pair by exact text, and floating widgets are centred on the preview.
#include "AppTestSupport.h"
#include "KLImageDataProvider.h"
#include "KLPreviewCtrlr.h"
#include "KLPreviewOptionComboBox.h"
#include "LayerTestSupport.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

TEST(DocPreview, OriginalRectTakesThePicturesOrientation) {
  apptest::App();
  struct Case {
    int32_t width, height;
    ZRRectF expected;
  };
  const Case cases[] = {
      {800, 1200, {0, 0, 2000, 3000}},  // a tall picture turns a wide rectangle
      {1200, 800, {0, 0, 3000, 2000}},  // same orientation: unchanged
      {1000, 1000, {0, 0, 3000, 2000}},  // a square never swaps
  };
  for (const Case& c : cases) {
    layertest::Image image = layertest::makeImage(ZRRect{0, 0, c.width, c.height}, 8, 4, 1);
    auto* provider = new KLImageDataProvider();
    EXPECT_FALSE(provider->imageLoaded());
    provider->setImage(image.get());
    provider->setOriginalRect(ZRRectF{0, 0, 3000, 2000});
    const ZRRectF rect = provider->origImageRectAt100();
    EXPECT_EQ(c.expected.width, rect.width) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.height, rect.height) << c.width << "x" << c.height;
    EXPECT_TRUE(provider->imageLoaded());
    provider->Release();
  }
}

TEST(DocPreview, BeforeAndAfterAreFoundByExactText) {
  apptest::App();
  KLPreviewOptionComboBox box;
  box.addOptions({QStringLiteral("Before")});
  EXPECT_FALSE(box.containsBeforeAndAfterOptions());
  box.addOptions({QStringLiteral("Before"), QStringLiteral("after")});
  EXPECT_FALSE(box.containsBeforeAndAfterOptions());
  box.addOptions({QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Split")});
  EXPECT_TRUE(box.containsBeforeAndAfterOptions());
  box.selectOption(QStringLiteral("split"));
  EXPECT_EQ(0, box.currentIndex());
  box.selectOption(QStringLiteral("Split"));
  EXPECT_EQ(2, box.currentIndex());
}

TEST(DocPreview, FloatingWidgetsAreCentredOnThePreview) {
  apptest::App();
  QMainWindow window;
  auto* preview = new QWidget(&window);
  window.setCentralWidget(preview);
  window.resize(400, 300);
  QWidget spinner;
  spinner.resize(40, 40);
  QWidget empty;  // no size: left where it is
  KLPreviewCtrlr* controller = KLPreviewCtrlr::sharedInstance();
  ASSERT_EQ(0, controller->initialize(&window, preview));
  controller->setSize(QSize(40, 40));
  KLPreviewObject centred(&spinner, kPreviewObjectPosCentered);
  controller->centerObject(&centred);
  const QPoint centre = preview->mapToGlobal(QPoint(0, 0)) + QPoint(preview->width() / 2, preview->height() / 2);
  EXPECT_EQ(centre - QPoint(20, 20), spinner.pos());
  empty.move(5, 5);
  empty.resize(0, 0);
  KLPreviewObject none(&empty, kPreviewObjectPosCentered);
  controller->centerObject(&none);
  EXPECT_EQ(QPoint(5, 5), empty.pos());
  controller->initialize(nullptr, nullptr);
}

}  // namespace
