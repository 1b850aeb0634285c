// A layered document cropped in the Resize module, as a user crops it: a layer moved with
// the move tool first, then Layers' Resize button, the crop tool of the well, its corner
// dragged, Apply, Done. Back in Layers every layer keeps its pixels where they were on the
// canvas, the moved one where it was moved to: the saved file's composite is the moved
// document's composite (both made by psd-tools) cut to the crop by PIL, and the file agrees
// with the view and with the document.
#include "ExportRoadSupport.h"
#include "LayersScenes.h"
#include "LayersWindowTest.h"
#include "ResizeWindowSupport.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLUtils.h"

#include <ZRWidgets/MavrelModuleButton.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QtTest/QTest>

namespace {

using namespace wintest;

class LayersResizeCrop : public LayersWindowTest {
 protected:
  static QWidget* cropBar() {
    return find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelCropOptionsBar") && widget->isVisible(); });
  }

  // A drag on Resize's preview from one point of the picture to another, given in the
  // picture's pixels, which the preview shows in `shown` (widget points).
  static void dragOnPreview(QWidget* preview, QRect shown, QPointF from, QPointF to) {
    const double scale = double(shown.width()) / layerscenes::kWidth;
    const auto at = [&](QPointF p) { return shown.topLeft() + QPoint(int(p.x() * scale + 0.5), int(p.y() * scale + 0.5)); };
    const QPoint start = at(from), end = at(to);
    QTest::mouseMove(preview, start);
    settle(200);
    QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 8; ++step) {
      const QPoint now = start + (end - start) * step / 8;
      QMouseEvent move(QEvent::MouseMove, now, preview->mapToGlobal(now), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(preview, &move);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, end);
    settle(500);
  }

  // The share (per mille) of the pixels in which psd-tools' composite of `saved` and PIL's
  // cut, at `origin`, of its composite of `original` differ by more than 40 in a channel
  // (the crop may land between whole pixels: a disc's edge then differs a little); -1 and
  // the error when unread.
  static int cutDifference(const QString& original, const QString& saved, QPoint origin, QString& error) {
    static const QString script = QStringLiteral(
        "import sys\n"
        "import numpy as np\n"
        "from psd_tools import PSDImage\n"
        "b = PSDImage.open(sys.argv[2]).composite().convert('RGB')\n"
        "x, y = int(sys.argv[3]), int(sys.argv[4])\n"
        "a = PSDImage.open(sys.argv[1]).composite().convert('RGB').crop((x, y, x + b.size[0], y + b.size[1]))\n"
        "d = np.abs(np.asarray(a).astype(int) - np.asarray(b).astype(int)).max(axis=2)\n"
        "print(int(1000 * (d > 40).mean()))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, original, saved,
                                                      QString::number(origin.x()), QString::number(origin.y())});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
      error = QString::fromUtf8(python.readAllStandardError()).right(400);
      return -1;
    }
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toInt();
  }
};

// "beyondTheCorner" (600 x 400: a striped bar from (-40, -30) past the top left, a disc at
// (380, 200), a backdrop), its disc moved up and left, cropped in Resize by its crop's top
// left corner dragged in.
TEST_F(LayersResizeCrop, EveryLayerKeepsItsPixelsWhereTheyWereOnTheCanvas) {
  ASSERT_TRUE(startInLayers());
  const QString original = homePath(QStringLiteral("Corner.psd"));
  ASSERT_TRUE(writeScriptedPsd(original, layerscenes::kWidth, layerscenes::kHeight, layerscenes::beyondTheCorner()));
  ASSERT_NE(nullptr, openWithFileMenu(original));
  settle(500);
  shot(QStringLiteral("opened"));
  // The disc (row 1) dragged by (-160, -80) with the move tool: its layer now lies away from
  // where its pixels were read.
  click(layersList()->viewport(), rowRect(1).center());
  settle(200);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
  strokeOnCanvas({QPointF(460, 280), QPointF(380, 240), QPointF(300, 200)});
  press(Qt::Key_Return);
  const auto discX = [&] {
    for (KLLayer* layer : doc()->layerArray())
      if (layer->displayName() == QStringLiteral("Red disc")) return doc()->layerBounds(layer->GetLayerID()).x;
    return -1;
  };
  ASSERT_TRUE(waitUntil([&] { return discX() == 220; }, 10000)) << "the disc lies at x " << discX();
  settle(500);
  shot(QStringLiteral("disc-moved"));
  // Resize's Done writes the document back to its file: the moved document is saved and
  // kept aside.
  const QString moved = homePath(QStringLiteral("Moved.psd"));
  ASSERT_TRUE(saveAs(moved));
  const QString kept = homePath(QStringLiteral("Moved kept.psd"));
  ASSERT_TRUE(QFile::copy(moved, kept));

  MavrelModuleButton* resize = exportroad::moduleButton(QStringLiteral("Resize"));
  ASSERT_NE(nullptr, resize);
  click(resize);
  ASSERT_TRUE(waitUntil([] {
    MavrelPaneControlsWidget* size = resizewin::pane("KRPaneDocumentSize");
    return size != nullptr && size->isVisible();
  })) << "the resize panes do not show";
  settle(1000);
  auto* crop = find<QAbstractButton>([](QAbstractButton* button) {
    return button->isVisible() && qstrcmp(button->metaObject()->className(), "MavrelCropToolButton") == 0;
  });
  ASSERT_NE(nullptr, crop) << "no crop tool in the tool well";
  click(crop);
  ASSERT_TRUE(waitUntil([] { return cropBar() != nullptr; }, 10000)) << "the crop tool's bar does not show";
  settle(500);
  QWidget* preview = resizewin::preview();
  ASSERT_NE(nullptr, preview);
  // The crop's corner handles stand on the picture's corners.
  const QRect shown = resizewin::pictureIn(screenOf(preview));
  ASSERT_GT(shown.width(), 100) << "the preview shows no picture";
  dragOnPreview(preview, shown, {0, 0}, {100, 70});
  settle(800);
  shot(QStringLiteral("crop-dragged"));
  QAbstractButton* apply = cropBar() != nullptr ? button(QStringLiteral("Apply"), cropBar()) : nullptr;
  ASSERT_NE(nullptr, apply);
  click(apply);
  settle(1000);
  shot(QStringLiteral("crop-applied"));
  QPushButton* done = resizewin::applyButton(QStringLiteral("DoneButton"));
  ASSERT_NE(nullptr, done);
  click(done);
  MavrelModuleButton* layers = exportroad::moduleButton(QStringLiteral("Layers"));
  ASSERT_TRUE(waitUntil([&] { return layers != nullptr && layers->isChecked() && canvas() != nullptr; }, 60000))
      << "Done did not go back to Layers";
  ASSERT_TRUE(waitUntil([&] { return doc()->GetCanvasSize().width < layerscenes::kWidth; }, 10000))
      << "the canvas is " << doc()->GetCanvasSize().width << " wide; log: "
      << exportroad::tailOf(KLUtils::logFilePath(), 2500);
  const ZRSize cropped = doc()->GetCanvasSize();
  // Cut off at the left and the top, the bar that reached past them with it.
  EXPECT_GT(layerscenes::kWidth - cropped.width, 50);
  EXPECT_GT(layerscenes::kHeight - cropped.height, 30);
  settle(1000);
  activateMainWindow();

  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonPanTool")));
  settle(500);
  shot(QStringLiteral("cropped"));
  const std::vector<ViewSample> view = viewSamples();
  const QString saved = homePath(QStringLiteral("Cropped.psd"));
  ASSERT_TRUE(saveAs(saved));
  EXPECT_EQ("", savedPsdDisagrees(saved, cropped.width, cropped.height, view).toStdString());
  EXPECT_EQ("", psdDiffersFromDocument(saved).toStdString());
  // The crop's bottom right corner stayed on the canvas's.
  QString error;
  const QPoint origin(layerscenes::kWidth - cropped.width, layerscenes::kHeight - cropped.height);
  const int differing = cutDifference(kept, saved, origin, error);
  EXPECT_GE(differing, 0) << error.toStdString();
  EXPECT_LE(differing, 10)
      << "the saved composite is not the original's cut at (" << origin.x() << ", " << origin.y() << ") " << error.toStdString();
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
