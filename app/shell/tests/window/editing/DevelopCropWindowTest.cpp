// Develop's crop tool on a photo smaller than the view, as a user meets it: the crop frame
// is drawn on the photo (not at the view's corner) and its handles drag; and a photo
// cropped in Develop and sent to Layers arrives there as the cropped photo, named after it
// and offered for saving in its folder. The saved document is read by python3-psd-tools and
// compared with the same part of the photo as PIL decodes it.
#include "DevelopSupport.h"
#include "KLAppServices.h"
#include "ExportRoadSupport.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRWidgets/MavrelCropOptionsBar.h>
#include <ZRWidgets/MavrelDoubleLineEditBase.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QFileDialog>
#include <QProcess>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {

using namespace wintest;

class DevelopCrop : public WindowTest {
 protected:
  // The Trip folder with a 360 x 240 JPEG of a gradient crossed by black lines every 30
  // pixels ("Crop.jpg"), browsed from the start, the photo taken into Develop.
  void startInDevelop() {
    ASSERT_TRUE(triptest::MakeTrip(homePath(QStringLiteral("Pictures"))));
    ASSERT_TRUE(devtest::provideCameraFiles());
    // A first start may ask for a folder to browse; a chooser of files is left to the steps
    // that open one.
    exportroad::answerFolderChooser(devtest::tripFolder());
    ASSERT_TRUE(devtest::writeJpeg(QStringLiteral("Crop.jpg"), QSize(360, 240), 30));
    ASSERT_TRUE(launch(devtest::tripArguments()));
    devtest::closeWelcome();
    ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Crop.jpg")));
    const QImage shown = devtest::waitForPicture();
    mPhoto = devtest::drawnPictureRect(shown);
    ASSERT_EQ(QSize(360, 240), mPhoto.size()) << "the photo is not shown at 100 %";
  }

  // C chooses the crop tool; its bar shows.
  MavrelCropOptionsBar* chooseCrop() {
    window()->activateWindow();
    waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
    key(Qt::Key_C);
    MavrelCropOptionsBar* bar = nullptr;
    if (!waitUntil([&] { return (bar = find<MavrelCropOptionsBar>([](MavrelCropOptionsBar* b) { return b->isVisible(); })) != nullptr; },
                   10000))
      ADD_FAILURE() << "C shows no crop bar";
    settle(500);
    return bar;
  }

  // The bar's width field (the first of its two size fields).
  static QLineEdit* widthField(MavrelCropOptionsBar* bar) {
    QList<MavrelDoubleLineEditBase*> fields;
    for (MavrelDoubleLineEditBase* field : bar->findChildren<MavrelDoubleLineEditBase*>())
      if (field->isVisible()) fields.append(field);
    std::sort(fields.begin(), fields.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    return fields.isEmpty() ? nullptr : fields.first();
  }

  // The bounding box of the pixels of `shown` that `take` takes; empty when none.
  static QRect boxOf(const QImage& shown, const std::function<bool(QRgb)>& take) {
    int left = shown.width(), top = shown.height(), right = -1, bottom = -1;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (take(shown.pixel(x, y))) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  }
  // The photo as the view shows it: its colourful pixels (the view, its shade and the frame
  // are grey).
  static QRect photoIn(const QImage& shown) {
    return boxOf(shown, [](QRgb p) {
      return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 25;
    });
  }
  // The crop frame as the view shows it: its white lines and handles.
  static QRect frameIn(const QImage& shown) {
    return boxOf(shown, [](QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; });
  }

  QRect mPhoto;  // where the photo lies in the editing view, before the crop tool
};

TEST_F(DevelopCrop, TheFrameIsDrawnOnASmallPhotoAndItsHandleDrags) {
  startInDevelop();
  if (HasFatalFailure()) return;
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  MavrelCropOptionsBar* bar = chooseCrop();
  ASSERT_NE(nullptr, bar);
  // The frame, with its handles, stands around the photo, wherever the view shows it (not
  // at the view's corner).
  QImage framed;
  QRect photo, frame;
  const auto around = [&] {
    return std::abs(frame.left() - photo.left()) <= 5 && std::abs(frame.top() - photo.top()) <= 5 &&
           std::abs(frame.right() - photo.right()) <= 5 && std::abs(frame.bottom() - photo.bottom()) <= 5;
  };
  waitUntil([&] {
    framed = screenOf(view);
    photo = photoIn(framed), frame = frameIn(framed);
    return around();
  }, 5000);
  shot(QStringLiteral("crop-tool"));
  EXPECT_NEAR(360, photo.width(), 3);
  EXPECT_NEAR(240, photo.height(), 3);
  EXPECT_TRUE(around()) << "the frame stands at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                        << frame.height() << ", the photo at " << photo.x() << "," << photo.y();

  // The right-hand handle, dragged 60 pixels to the left, takes the crop's right edge with it.
  const QPoint handle(photo.right() + 1, photo.center().y());
  QTest::mouseMove(view, handle);
  settle(300);
  drag(view, handle, handle - QPoint(60, 0), 12);
  settle(500);
  shot(QStringLiteral("dragged"));
  QLineEdit* width = widthField(bar);
  ASSERT_NE(nullptr, width);
  EXPECT_EQ(240, qRound(width->text().remove(QLatin1Char(',')).toDouble())) << "the bar's W reads " << width->text().toStdString();

  QAbstractButton* apply = button(QStringLiteral("Apply"), bar);
  ASSERT_NE(nullptr, apply);
  click(apply);
  QRect cropped;
  EXPECT_TRUE(waitUntil([&] {
    cropped = devtest::drawnPictureRect(screenOf(view));
    return std::abs(cropped.width() - 240) <= 2 && std::abs(cropped.height() - 240) <= 2;
  }, 20000)) << "the cropped photo shows " << cropped.width() << " x " << cropped.height();
  shot(QStringLiteral("cropped"));
}

TEST_F(DevelopCrop, ACroppedPhotoSentToLayersIsTheCroppedPhotoBesideIt) {
  startInDevelop();
  if (HasFatalFailure()) return;
  MavrelCropOptionsBar* bar = chooseCrop();
  ASSERT_NE(nullptr, bar);
  QLineEdit* width = widthField(bar);
  ASSERT_NE(nullptr, width);
  typeInto(width, QStringLiteral("200"), true);
  settle(500);
  QAbstractButton* apply = button(QStringLiteral("Apply"), bar);
  ASSERT_NE(nullptr, apply);
  click(apply);
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  QRect cropped;
  ASSERT_TRUE(waitUntil([&] {
    cropped = devtest::drawnPictureRect(screenOf(view));
    return std::abs(cropped.width() - 200) <= 2 && std::abs(cropped.height() - 240) <= 2;
  }, 20000)) << "the cropped photo shows " << cropped.width() << " x " << cropped.height();
  shot(QStringLiteral("cropped-in-develop"));

  QAbstractButton* layers = button(QStringLiteral("LAYERS"));
  ASSERT_NE(nullptr, layers);
  click(layers);
  ASSERT_TRUE(waitUntil([] {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->isLayers() && KLPluginMgr::sharedInstance()->pendingEventCount() == 0 &&
           wintest::services().docMgr().current() != nullptr;
  }, 60000)) << messagesShown().join(QStringLiteral(" | ")).toStdString();
  settle(1000);
  shot(QStringLiteral("in-layers"));
  const QString trip = devtest::tripFolder();
  KLDoc* doc = wintest::services().docMgr().current();
  EXPECT_EQ(trip + QStringLiteral("/Crop copy.psd"), doc->docPath());
  const ZRRect canvas = ZRDocGetBounds(doc->nativeDoc());
  EXPECT_EQ(200, canvas.width);
  EXPECT_EQ(240, canvas.height);
  auto* tabs = qobject_cast<QTabWidget*>(named(QStringLiteral("DocumentTabs")));
  ASSERT_NE(nullptr, tabs);
  EXPECT_EQ(QStringLiteral("Crop copy.psd"), tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&')));
  // The Info pane names the copy and gives its size.
  const auto infoShows = [](const QString& text) {
    return find<QLabel>([&](QLabel* label) { return label->isVisible() && label->text().startsWith(text); }) != nullptr;
  };
  EXPECT_TRUE(waitUntil([&] { return infoShows(QStringLiteral("Crop copy.psd")); }, 10000)) << "Info does not name the copy";
  EXPECT_TRUE(infoShows(QStringLiteral("200x240"))) << "Info does not give the cropped size";
  EXPECT_FALSE(infoShows(QStringLiteral("360x240"))) << "Info gives the photo's size before the crop";

  // Save As offers the photo's folder and the copy's name, and saves there.
  QString offeredFolder, offeredName;
  const QString saved = trip + QStringLiteral("/Crop copy.psd");
  whenModal([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (chooser == nullptr || chooser->acceptMode() != QFileDialog::AcceptSave) return false;
    // What the chooser offers, as it first shows (a chooser that takes the typing only in
    // part is answered again, its field holding that typing).
    if (offeredFolder.isEmpty()) {
      offeredFolder = chooser->directory().absolutePath();
      // The field holds the proposed file, whole or by its name.
      if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        offeredName = QFileInfo(name->text()).fileName();

      shot(QStringLiteral("save-as"));
    }
    return enterPath(chooser, saved);
  });
  ASSERT_TRUE(menu({QStringLiteral("File"), QStringLiteral("Save As")}));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(saved) && !offeredFolder.isEmpty(); }, 60000));
  settle(1000);
  EXPECT_EQ(trip, offeredFolder);
  EXPECT_EQ(QStringLiteral("Crop copy.psd"), offeredName);

  // The saved document is the part of the photo the crop kept, its middle 200 columns: of
  // the photo's parts of that size it differs least from that one (the copy is in another
  // colour space, so not by nothing), and clearly more from the parts beside it.
  static const QString script = QStringLiteral(
      "import sys\n"
      "from PIL import Image, ImageChops, ImageStat\n"
      "from psd_tools import PSDImage\n"
      "doc = PSDImage.open(sys.argv[1]).composite().convert('L')\n"
      "photo = Image.open(sys.argv[2]).convert('L')\n"
      "print(doc.size[0], doc.size[1])\n"
      "for left in (0, 80, 160):\n"
      "    part = photo.crop((left, 0, left + doc.size[0], doc.size[1]))\n"
      "    print(left, ImageStat.Stat(ImageChops.difference(part, doc)).mean[0])\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, saved, trip + QStringLiteral("/Crop.jpg")});
  ASSERT_TRUE(python.waitForFinished(120000));
  ASSERT_EQ(0, python.exitCode()) << python.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(4, lines.size()) << lines.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(QStringLiteral("200 240"), lines[0].trimmed());
  const double left = lines[1].section(QLatin1Char(' '), 1).toDouble();
  const double middle = lines[2].section(QLatin1Char(' '), 1).toDouble();
  const double right = lines[3].section(QLatin1Char(' '), 1).toDouble();
  EXPECT_LT(middle * 2, left) << lines.join(QStringLiteral(" | ")).toStdString();
  EXPECT_LT(middle * 2, right) << lines.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
