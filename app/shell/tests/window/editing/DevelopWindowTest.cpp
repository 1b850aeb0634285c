// Develop in the real window, as a photographer meets it: the Trip folder's cells, the
// DNG taken into Develop with its module button and drawn centred, an Exposure typed into
// the Tone & Color pane brightening the view with undo and redo named in the Edit menu,
// the info pane's facts and the panes' readable labels, photos larger than the view
// filling it at Fit and showing their pixels at 100 %, the wheel over the panes, leaving
// Develop by the Browse button and by Done with the settings kept beside the photo,
// settings another program puts beside a photo taken in, and the switch to Effects and
// back.
#include "DevelopSupport.h"
#include "BrowseWindowSupport.h"

#include "KLMainWindow.h"
#include "RunProgram.h"
#include "PeakMemory.h"
#include "JPEGFixtures.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QScreen>

namespace {

using wintest::WindowTest;

class DevelopWindow : public WindowTest {
 protected:
  // Starts the program on the Trip folder (plus the files `more` makes) and closes the
  // welcome window; true once the grid shows the folder.
  bool startOnTrip(const std::function<bool()>& more = {}) {
    if (!devtest::prepareTrip()) return false;
    if (more && !more()) return false;
    if (!launch(devtest::tripArguments())) return false;
    const bool shown = bool(devtest::waitForCell(QStringLiteral("Frame.dng")));
    devtest::closeWelcome();
    return shown;
  }

  // Types into the Tone & Color pane's Exposure field and presses Return.
  static void typeExposure(const QString& value) {
    wintest::typeInto(devtest::editOf(QStringLiteral("exposureSlider")), value);
  }

  // The first phase of a case that starts again: IMG_2.jpg given Exposure 1.00 in Develop
  // and left for Browse (with `sidecars`, its sidecar written beside it), then the program
  // quit.
  void editAndQuit(bool sidecars);
  // The notice of settings that cannot be read about `photo` is looked at, then closed with
  // its OK button.
  void answerNoticeAbout(const QString& photo);
};

// How close a drawn picture is to a reference image: the mean absolute grey difference
// after both are brought to 24 x 24.
double difference(const QImage& a, const QImage& b) {
  const QImage x = a.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  const QImage y = b.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      sum += (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))) / 3.0;
    }
  return sum / (24.0 * 24.0);
}

// The bounding box of the pixels of an image that are mostly green (the portrait's tree).
QRect greenBox(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qGreen(p) > 100 && qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(DevelopWindow, TheTripFolderShowsEveryPhotoWithThePortraitUprightAndTheBrokenOneUnavailable) {
  ASSERT_TRUE(startOnTrip());
  // Every photo of the folder has its cell, once the thumbnails have come.
  QStringList expected = triptest::TripFiles();
  ASSERT_TRUE(wintest::waitUntil([&] {
    QStringList shown = devtest::cellCaptions();
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    return shown == expected;
  })) << devtest::cellCaptions().join(QStringLiteral(", ")).toStdString();
  wintest::settle(2000);
  shot(QStringLiteral("grid"));

  // The portrait (a landscape frame the camera marked as turned) stands upright.
  const devtest::Cell portrait = devtest::findCell(QStringLiteral("Portrait.jpg"));
  ASSERT_TRUE(portrait);
  QRect tree;
  ASSERT_TRUE(wintest::waitUntil([&] { return !(tree = greenBox(devtest::screenOfCell(portrait))).isEmpty(); }));
  EXPECT_GT(tree.height(), tree.width() * 5 / 4) << tree.width() << " x " << tree.height();

  // The truncated JPEG shows the unavailable picture; a photo that decodes does not.
  const QImage unavailable = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/MavrelImageUnavailable"));
  ASSERT_FALSE(unavailable.isNull());
  const auto thumbnailOf = [](const devtest::Cell& cell) {
    const QImage shown = devtest::screenOfCell(cell);
    const QRect drawn = devtest::drawnPictureRect(shown);
    return drawn.isEmpty() ? shown : shown.copy(drawn);
  };
  const devtest::Cell broken = devtest::findCell(QStringLiteral("Broken.jpg"));
  const devtest::Cell good = devtest::findCell(QStringLiteral("IMG_2.jpg"));
  ASSERT_TRUE(broken);
  ASSERT_TRUE(good);
  EXPECT_TRUE(wintest::waitUntil([&] { return difference(thumbnailOf(broken), unavailable) < 20; }))
      << difference(thumbnailOf(broken), unavailable);
  EXPECT_GT(difference(thumbnailOf(good), unavailable), 2 * difference(thumbnailOf(broken), unavailable) + 15);
}

TEST_F(DevelopWindow, TheDngIsDrawnCentredAndATypedExposureBrightensItWithUndoAndRedoNamed) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  const QImage first = devtest::waitForPicture();
  shot(QStringLiteral("develop"));
  // The 64 x 48 frame is smaller than the view: Fit shows it at 100 %, in the middle.
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  const QRect drawn = devtest::drawnPictureRect(first);
  EXPECT_EQ(QSize(lumextest::kDngWidth, lumextest::kDngHeight), drawn.size());
  EXPECT_NEAR(view->width() / 2.0, drawn.center().x() + 0.5, 1.5);
  EXPECT_NEAR(view->height() / 2.0, drawn.center().y() + 0.5, 1.5);
  // Developed, not black; the lower half is the frame's grey patch.
  const QRect patch(drawn.left(), drawn.top() + drawn.height() * 5 / 8, drawn.width(), drawn.height() / 4);
  const double before = wintest::meanLuminance(first, patch);
  EXPECT_GT(before, 20.0);
  EXPECT_LT(before, 200.0);
  // The Tone & Color pane is on the right.
  ASSERT_NE(nullptr, wintest::named(QStringLiteral("exposureLabel")));
  EXPECT_GT(wintest::named(QStringLiteral("exposureLabel"))->mapTo(window(), QPoint(0, 0)).x(), view->mapTo(window(), QPoint(0, 0)).x());

  typeExposure(QStringLiteral("1.00"));
  const double brighter = devtest::waitForMean(patch, [&](double mean) { return mean > before + 8; });
  shot(QStringLiteral("exposure"));
  EXPECT_GT(brighter, before + 8) << "the view did not follow the edit";

  // The Edit menu names the step; undo takes the view back, redo brings the edit again.
  EXPECT_EQ(QStringLiteral("Undo Exposure"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo Exposure")}));
  const double undone = devtest::waitForMean(patch, [&](double mean) { return std::abs(mean - before) < 2; });
  shot(QStringLiteral("undone"));
  EXPECT_NEAR(before, undone, 2.0);
  EXPECT_EQ(QStringLiteral("0.00"), devtest::editOf(QStringLiteral("exposureSlider"))->text());
  EXPECT_EQ(QStringLiteral("Redo Exposure"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Redo")));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Redo Exposure")}));
  const double redone = devtest::waitForMean(patch, [&](double mean) { return std::abs(mean - brighter) < 2; });
  shot(QStringLiteral("redone"));
  EXPECT_NEAR(brighter, redone, 2.0);
  EXPECT_EQ(QStringLiteral("1.00"), devtest::editOf(QStringLiteral("exposureSlider"))->text());
}

// Where a slider's handle is drawn, in the slider's coordinates.
QRect handleOf(QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.subControls = QStyle::SC_None;
  option.activeSubControls = QStyle::SC_None;
  option.orientation = slider->orientation();
  option.maximum = slider->maximum();
  option.minimum = slider->minimum();
  option.tickPosition = slider->tickPosition();
  option.tickInterval = slider->tickInterval();
  option.upsideDown = slider->invertedAppearance();
  option.direction = slider->layoutDirection();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.singleStep = slider->singleStep();
  option.pageStep = slider->pageStep();
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

TEST_F(DevelopWindow, EveryWayOfChangingTheDngsExposureRedrawsTheViewOnEveryVisit) {
  ASSERT_TRUE(startOnTrip());
  // Each gesture moves Exposure away from the side it stands on: typed, dragged along the
  // slider, and the wheel over the slider once a click has given it the focus.
  struct Gesture {
    const char* name;
    std::function<void(bool up)> apply;
  };
  const std::vector<Gesture> gestures{
      {"typed", [](bool up) { typeExposure(up ? QStringLiteral("1.00") : QStringLiteral("-1.00")); }},
      {"dragged",
       [](bool up) {
         QSlider* slider = devtest::sliderOf(QStringLiteral("exposureSlider"));
         const QPoint from = handleOf(slider).center();
         const QPoint to(up ? slider->width() * 4 / 5 : slider->width() / 5, from.y());
         wintest::drag(slider, from, to, 12);
       }},
      {"wheeled",
       [this](bool up) {
         QSlider* slider = devtest::sliderOf(QStringLiteral("exposureSlider"));
         window()->activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(window(), wintest::scaled(5000)));
         wintest::click(slider, handleOf(slider).center());
         wintest::wheel(slider, up ? 25 : -25);
       }},
  };
  for (int visit = 0; visit < 6; ++visit) {
    const Gesture& gesture = gestures[std::size_t(visit) % gestures.size()];
    SCOPED_TRACE(std::string(gesture.name) + ", visit " + std::to_string(visit + 1));
    ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
    // The photo once the window has laid its panels out again, at 100 %, where it stays.
    // Its top half (red and green) shows at any exposure; its grey lower half may be as
    // dark as the view's background.
    devtest::waitForPicture();
    QRect seen;
    ASSERT_TRUE(wintest::waitUntil([&] {
      const QRect earlier = devtest::drawnPictureRect(wintest::screenOf(devtest::editingView()));
      wintest::settle(400);
      seen = devtest::drawnPictureRect(wintest::screenOf(devtest::editingView()));
      return seen == earlier && seen.width() == lumextest::kDngWidth && seen.height() >= lumextest::kDngHeight / 2;
    })) << seen.width() << " x " << seen.height();
    const QRect drawn(seen.topLeft(), QSize(lumextest::kDngWidth, lumextest::kDngHeight));
    const QRect patch(drawn.left(), drawn.top() + drawn.height() * 5 / 8, drawn.width(), drawn.height() / 4);
    const double before = wintest::meanLuminance(wintest::screenOf(devtest::editingView()), patch);
    const double exposure = devtest::editOf(QStringLiteral("exposureSlider"))->text().toDouble();
    const bool up = exposure < 0.5;
    gesture.apply(up);
    ASSERT_TRUE(wintest::waitUntil([&] {
      const double now = devtest::editOf(QStringLiteral("exposureSlider"))->text().toDouble();
      return up ? now > exposure + 0.3 : now < exposure - 0.3;
    })) << "Exposure stayed " << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
    const double after = devtest::waitForMean(patch, [&](double mean) { return up ? mean > before + 6 : mean < before - 6; });
    shot(QString::fromLatin1(gesture.name));
    EXPECT_TRUE(up ? after > before + 6 : after < before - 6)
        << "the view stayed at " << after << " from " << before << " for Exposure "
        << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
    wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
    ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
    wintest::settle(300);
  }
}

TEST_F(DevelopWindow, TheInfoPaneShowsThePhotosFactsAndThePanesLabelsAreReadable) {
  ASSERT_TRUE(startOnTrip([] {
    return zrtest::RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Image.Make Acme", "-M", "set Exif.Image.Model Snapper 5",
                               "-M", "set Exif.Photo.ISOSpeedRatings 400", "-M", "set Exif.Photo.FNumber 28/10", "-M",
                               "set Exif.Photo.ExposureTime 1/125", "-M",
                               "set Exif.Photo.DateTimeOriginal 2024:05:06 07:08:09",
                               devtest::tripPath(QStringLiteral("IMG_2.jpg")).toStdString()}) == 0;
  }));
  // A label of Browse (with a photo selected), for the colours the panes' labels are to have.
  ASSERT_TRUE(devtest::clickCell(QStringLiteral("IMG_2.jpg")));
  QWidget* browseLabel = wintest::find<QLabel>([](QLabel* label) { return label->text() == QLatin1String("Author"); });
  ASSERT_NE(nullptr, browseLabel);
  const int browseText = devtest::brightestOf(browseLabel);

  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  MavrelInfoNavigator* info = wintest::find<MavrelInfoNavigator>();
  ASSERT_NE(nullptr, info);
  const auto valueOf = [info](MavrelInfoNavigator::Field field) {
    return info->valueLabel(field) != nullptr ? info->valueLabel(field)->text() : QString();
  };
  EXPECT_TRUE(wintest::waitUntil([&] { return valueOf(MavrelInfoNavigator::kFileName) == QLatin1String("IMG_2.jpg"); }))
      << valueOf(MavrelInfoNavigator::kFileName).toStdString();
  EXPECT_EQ(QStringLiteral("Acme Snapper 5"), valueOf(MavrelInfoNavigator::kCamera));
  EXPECT_TRUE(valueOf(MavrelInfoNavigator::kISO).contains(QLatin1String("400"))) << valueOf(MavrelInfoNavigator::kISO).toStdString();
  EXPECT_TRUE(valueOf(MavrelInfoNavigator::kAperture).contains(QLatin1String("2.8")))
      << valueOf(MavrelInfoNavigator::kAperture).toStdString();
  EXPECT_TRUE(valueOf(MavrelInfoNavigator::kShutterSpeed).contains(QLatin1String("1/125")))
      << valueOf(MavrelInfoNavigator::kShutterSpeed).toStdString();
  EXPECT_FALSE(valueOf(MavrelInfoNavigator::kCaptureDateTime).isEmpty());
  EXPECT_EQ(QStringLiteral("60x40"), valueOf(MavrelInfoNavigator::kDimensions).section(QLatin1Char(' '), 0, 0));
  shot(QStringLiteral("info"));
  // The navigator's tabs stand in a row of their own, above the facts, not over them; the
  // window still fits the screen.
  const auto inWindow = [this](QWidget* widget) { return QRect(widget->mapTo(window(), QPoint(0, 0)), widget->size()); };
  QRect tabs;
  for (QWidget* widget : wintest::allWidgets())
    if (auto* tab = qobject_cast<QToolButton*>(widget);
        tab != nullptr && tab->isVisible() && (tab->text() == QLatin1String("INFO") || tab->text() == QLatin1String("HISTOGRAM")))
      tabs |= inWindow(tab);
  ASSERT_FALSE(tabs.isEmpty());
  for (QLabel* label : info->findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) {
      EXPECT_FALSE(tabs.intersects(inWindow(label))) << label->text().toStdString() << " lies under the tabs";
    }
  }
  EXPECT_LE(window()->frameGeometry().right(), window()->screen()->geometry().right());

  // The Tone & Color labels are drawn in Browse's light text on the dark pane, not in black.
  for (const char* name : {"exposureLabel", "contrastLabel", "highlightsLabel"}) {
    QWidget* label = wintest::named(QString::fromLatin1(name));
    ASSERT_NE(nullptr, label) << name;
    EXPECT_GT(devtest::brightestOf(label), 150) << name;
    EXPECT_NEAR(browseText, devtest::brightestOf(label), 30) << name;
  }
}

// An arithmetic-coded JPEG of a few hundred bytes declaring 20000 x 20000, its scan closed
// after ten bytes with a real end of image, taken into Develop: the user is told it ends
// early, it is drawn as the strip its bytes can hold (1 Mi blocks, 20000 x 2240 pixels),
// and the program's peak of resident memory grows by what Develop takes for a photo of
// that size (45 megapixels), where the declared picture is nine times as large.
TEST_F(DevelopWindow, AnArithmeticCodedJPEGThatDeclaresMoreThanItsBytesHoldIsDevelopedAsItsStrip) {
  ASSERT_TRUE(startOnTrip([] {
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(QColor(120, 90, 60));
    const QString picture = wintest::homePath(QStringLiteral("small.ppm")), small = wintest::homePath(QStringLiteral("small.jpg"));
    if (!tile.save(picture, "PPM") ||
        zrtest::RunProgram({"/usr/bin/cjpeg", "-arithmetic", "-outfile", small.toStdString(), picture.toStdString()}) != 0)
      return false;
    QFile in(small);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray read = in.readAll();
    const std::vector<uint8_t> bytes = zrtest::jpeg::ScanCutBefore(
        zrtest::jpeg::Declaring(std::vector<uint8_t>(read.begin(), read.end()), 20000, 20000), 10, {0xFF, 0xD9});
    QFile out(devtest::tripPath(QStringLiteral("Bomb.jpg")));
    return out.open(QIODevice::WriteOnly) &&
           out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
  }));
  ASSERT_TRUE(wintest::waitUntil([] { return bool(devtest::findCell(QStringLiteral("Bomb.jpg"))); }));
  wintest::settle(2000);
  wintest::answerMessage(QStringLiteral("OK"));
  const bool reset = zrtest::RestartPeakMemory();
  const long before = zrtest::StatusKilobytes("VmRSS");
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Bomb.jpg")));
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  wintest::settle(5000);
  shot(QStringLiteral("developed"));
  const QRect drawn = devtest::drawnPictureRect(wintest::screenOf(view));
  EXPECT_FALSE(drawn.isEmpty()) << "nothing is drawn";
  // A strip far wider than tall, not a square of made-up rows.
  EXPECT_GT(drawn.width(), 4 * drawn.height()) << drawn.width() << " x " << drawn.height();
  EXPECT_TRUE(wintest::messagesShown().join(QLatin1Char('\n')).contains(QStringLiteral("Bomb.jpg ends early")))
      << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  const long grown = zrtest::StatusKilobytes("VmHWM") - before;
  if (!reset || before < 0) GTEST_SKIP() << "the process's peak memory cannot be started again here";
  EXPECT_LT(grown, 2560L * 1024) << "kB more at the peak";
}

TEST_F(DevelopWindow, APhotoLargerThanTheViewFillsItAtFitShowsItsPixelsAt100AndFollowsEveryEdit) {
  ASSERT_TRUE(startOnTrip([] {
    return devtest::writeJpeg(QStringLiteral("Wide.jpg"), QSize(1200, 800)) &&
           devtest::writeJpeg(QStringLiteral("Grid.jpg"), QSize(1200, 800), 10) &&
           devtest::writeJpeg(QStringLiteral("Huge.jpg"), QSize(6000, 4000), 0, 85);
  }));
  for (const char* name : {"Wide.jpg", "Huge.jpg"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QString::fromLatin1(name)));
    ZRCoreView* view = devtest::editingView();
    ASSERT_NE(nullptr, view);
    // At Fit the photo fills the view's width (it is wider than the view's shape) and
    // stands in the middle; it stays drawn.
    const double aspect = 1.5;
    QRect drawn;
    ASSERT_TRUE(wintest::waitUntil(
        [&] {
          // The window may still settle its panels: the view's size is taken each time.
          const QSize expected(view->width(), int(std::lround(view->width() / aspect)));
          drawn = devtest::drawnPictureRect(wintest::screenOf(view));
          return std::abs(drawn.width() - expected.width()) <= 2 && std::abs(drawn.height() - expected.height()) <= 2;
        },
        30000))
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << " x " << drawn.height() << " in " << view->width()
        << " x " << view->height();
    EXPECT_NEAR(view->height() / 2.0, drawn.center().y() + 0.5, 2.0);
    shot(QStringLiteral("fit"));
    wintest::settle(4000);
    const QImage still = wintest::screenOf(view);
    EXPECT_EQ(drawn, devtest::drawnPictureRect(still)) << "the picture went away after it was drawn";

    // An edit redraws it.
    const double before = wintest::meanLuminance(still, drawn);
    typeExposure(QStringLiteral("1.00"));
    const double after = devtest::waitForMean(drawn, [&](double mean) { return mean > before + 8; }, 30000);
    EXPECT_GT(after, before + 8);
    shot(QStringLiteral("exposure"));
    wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
    ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
    wintest::settle(500);
  }

  // The zoom field says the zoom the view draws at; at 100 % the photo's own pixels show:
  // the lines drawn every ten pixels are ten view pixels apart and one pixel wide.
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Grid.jpg")));
  ZRCoreView* view = devtest::editingView();
  ASSERT_TRUE(wintest::waitUntil([&] {
    const QRect drawn = devtest::drawnPictureRect(wintest::screenOf(view));
    return drawn.width() >= view->width() - 2 &&
           std::abs(devtest::editOf(QStringLiteral("mZoomSlider"))->text().toDouble() - 100.0 * view->width() / 1200.0) < 0.6;
  })) << devtest::editOf(QStringLiteral("mZoomSlider"))->text().toStdString() << " for a view " << view->width() << " wide";
  wintest::typeInto(devtest::editOf(QStringLiteral("mZoomSlider")), QStringLiteral("100"));
  QImage shown;
  QList<int> lines;
  const auto findLines = [&] {
    shown = wintest::screenOf(view);
    lines.clear();
    const int y = shown.height() / 2 + 5;
    for (int x = 3; x < shown.width() - 3; ++x) {
      const int here = qGray(shown.pixel(x, y));
      if (here + 40 < qGray(shown.pixel(x - 3, y)) && here + 40 < qGray(shown.pixel(x + 3, y))) lines.append(x);
    }
    return lines.size() > shown.width() / 12;
  };
  ASSERT_TRUE(wintest::waitUntil(findLines, 20000)) << "lines " << lines.size();
  shot(QStringLiteral("100-percent"));
  int regular = 0;
  for (int i = 1; i < lines.size(); ++i) regular += lines[i] - lines[i - 1] == 10;
  EXPECT_GE(regular, (lines.size() - 1) * 9 / 10) << "lines " << lines.size();
  EXPECT_EQ(QStringLiteral("100.00"), devtest::editOf(QStringLiteral("mZoomSlider"))->text());
}

// The colour cast of a picture: mean blue minus mean red.
double coolness(const QImage& image, QRect area) {
  double sum = 0;
  qint64 count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum += qBlue(p) - qRed(p);
      ++count;
    }
  return count > 0 ? sum / double(count) : 0;
}

TEST_F(DevelopWindow, AComboListClosedWithEscapeLeavesThePhotoAsTheComboShowsIt) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  ZRCoreView* view = devtest::editingView();
  const QRect drawn = devtest::drawnPictureRect(devtest::waitForPicture());
  const double asShot = coolness(wintest::screenOf(view), drawn);
  auto* combo = qobject_cast<QComboBox*>(wintest::named(QStringLiteral("whiteBalanceComboBox")));
  ASSERT_NE(nullptr, combo);
  const QString shown = combo->currentText();
  // The list opens on a click; moving down it previews the white balances on the photo.
  wintest::click(combo);
  ASSERT_TRUE(wintest::waitUntil([combo] { return combo->view()->isVisible(); }, 5000));
  QWidget* list = combo->view();
  const auto warmedOrCooled = [&] { return std::abs(coolness(wintest::screenOf(view), drawn) - asShot) > 6; };
  bool previewed = false;
  for (int step = 0; step < combo->count() && !previewed; ++step) {
    QTest::keyClick(list, Qt::Key_Down);
    previewed = wintest::waitUntil(warmedOrCooled, 3000);
  }
  shot(QStringLiteral("previewing"));
  ASSERT_TRUE(previewed) << "no entry of the list changed the photo's colour";
  // Escape closes the list without a choice: the combo shows its old value, and so does
  // the photo; no step was made.
  QTest::keyClick(list, Qt::Key_Escape);
  ASSERT_TRUE(wintest::waitUntil([combo] { return !combo->view()->isVisible(); }, 5000));
  EXPECT_EQ(shown, combo->currentText());
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(coolness(wintest::screenOf(view), drawn) - asShot) < 2; }, 10000))
      << coolness(wintest::screenOf(view), drawn) << " against " << asShot;
  shot(QStringLiteral("escaped"));
  EXPECT_EQ(QStringLiteral("Undo"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
}

TEST_F(DevelopWindow, TabInANumberFieldMovesOnAndHidesThePanelsOnlyOutsideOne) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window(), wintest::scaled(5000)));
  QLineEdit* exposure = devtest::editOf(QStringLiteral("exposureSlider"));
  ASSERT_NE(nullptr, exposure);
  wintest::typeInto(exposure, QStringLiteral("0.50"), false);
  ASSERT_TRUE(exposure->hasFocus());
  wintest::key(Qt::Key_Tab);
  wintest::settle(500);
  shot(QStringLiteral("tab-in-exposure"));
  // The pane with the field is still there, and the focus went on from the field.
  EXPECT_TRUE(exposure->isVisible());
  EXPECT_FALSE(exposure->hasFocus());
  // Outside a text field Tab is still Hide Panels.
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  wintest::click(view);
  view->setFocus(Qt::MouseFocusReason);
  wintest::key(Qt::Key_Tab);
  EXPECT_TRUE(wintest::waitUntil([&] { return !exposure->isVisible(); }, 5000));
  shot(QStringLiteral("tab-in-view"));
}

TEST_F(DevelopWindow, TheWheelOverAPaneSliderChangesItOnlyOnceTheSliderHasTheFocus) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  QSlider* contrast = devtest::sliderOf(QStringLiteral("contrastSlider"));
  QLineEdit* field = devtest::editOf(QStringLiteral("contrastSlider"));
  ASSERT_NE(nullptr, contrast);
  const int value = contrast->value();
  const QString text = field->text();
  // Turning the wheel while the pointer passes over the slider leaves the setting alone.
  wintest::wheel(contrast, 2);
  wintest::wheel(contrast, -5);
  wintest::settle(300);
  EXPECT_FALSE(contrast->hasFocus());
  EXPECT_EQ(value, contrast->value());
  EXPECT_EQ(text, field->text());
  EXPECT_EQ(QStringLiteral("Undo"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
  // Clicked, the slider has the focus and the wheel moves it. (Without a window manager
  // the window is active only once it is asked to be, as a click on it does.)
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window(), wintest::scaled(5000)));
  wintest::click(contrast, QPoint(contrast->width() / 2, contrast->height() / 2));
  ASSERT_TRUE(contrast->hasFocus());
  const int clicked = contrast->value();
  wintest::wheel(contrast, 2);
  EXPECT_TRUE(wintest::waitUntil([&] { return contrast->value() != clicked; }, 3000));
  EXPECT_NE(text, field->text());
}

// Preferences > Sidecar Options: the box that saves the settings beside each photo.
void turnOnSidecars() {
  wintest::whenModal([](QWidget* modal) {
    auto* box = modal->findChild<QCheckBox*>(QStringLiteral("saveCorvaneSidecarFiles"));
    if (box == nullptr) return false;
    auto* tabs = modal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(box)) wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
    wintest::settle(200);
    if (!box->isChecked()) wintest::click(box, QPoint(8, box->height() / 2));
    auto* buttons = modal->findChild<QDialogButtonBox*>();
    if (buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr) return false;
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")}));
  wintest::settle(500);
}

// The sidecar of a photo beside it: its file name and its text (empty when there is none).
QString sidecarText(const QString& photo) {
  QDirIterator it(devtest::tripFolder(), {QStringLiteral("*.corvane")}, QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!QFileInfo(path).completeBaseName().startsWith(QFileInfo(photo).completeBaseName())) continue;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
  }
  return {};
}

// The settings store's folder, in the user's data folder.
QString settingsStoreFolder() {
  return ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text() + QStringLiteral("/NDService");
}

// Runs `use` on each database file of the settings store, opened read-only unless `write`;
// the connection is closed and removed afterwards.
void withEachStore(bool write, const std::function<void(QSqlDatabase&)>& use) {
  for (const QFileInfo& store : QDir(settingsStoreFolder()).entryInfoList(QDir::Files)) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("settings-store"));
      db.setDatabaseName(store.filePath());
      if (!write) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
      if (db.open()) {
        use(db);
        db.close();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("settings-store"));
  }
}

// Rewrites the store's records outside the program: `change` gets each record's text and
// answers whether it changed it. The count of records written again.
int rewriteStoredRecords(const std::function<bool(QString&)>& change) {
  int written = 0;
  withEachStore(true, [&](QSqlDatabase& db) {
    QSqlQuery rows(db);
    QList<QStringList> updates;
    if (rows.exec(QStringLiteral("SELECT guid, type, record FROM settings"))) {
      while (rows.next()) {
        QString record = QString::fromUtf8(rows.value(2).toByteArray());
        if (change(record)) updates.append({rows.value(0).toString(), rows.value(1).toString(), record});
      }
    }
    for (const QStringList& update : updates) {
      QSqlQuery write(db);
      write.prepare(QStringLiteral("UPDATE settings SET record = ? WHERE guid = ? AND type = ?"));
      write.addBindValue(update[2].toUtf8());
      write.addBindValue(update[0]);
      write.addBindValue(update[1]);
      if (write.exec()) ++written;
    }
  });
  return written;
}

// The kinds of the records the settings service holds for a photo, read from its store:
// the records whose photo has its sidecar beside `photo` (sidecars on).
QStringList storedRecordTypes(const QString& photo) {
  QStringList types;
  withEachStore(false, [&](QSqlDatabase& db) {
    QSqlQuery rows(db);
    if (rows.exec(QStringLiteral("SELECT s.type, c.path FROM settings s JOIN sidecars c ON c.guid = s.guid"))) {
      while (rows.next())
        if (QFileInfo(rows.value(1).toString()).completeBaseName().startsWith(QFileInfo(photo).completeBaseName()) &&
            QFileInfo(rows.value(1).toString()).absolutePath() == QFileInfo(devtest::tripPath(photo)).absolutePath())
          types << rows.value(0).toString();
    }
  });
  return types;
}

TEST_F(DevelopWindow, LeavingDevelopByBrowseOrByDoneKeepsTheSettingsBesideThePhotoAndTheyComeBack) {
  ASSERT_TRUE(startOnTrip());
  turnOnSidecars();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("1.00"));
  wintest::settle(500);
  // Back in Browse through its module button: the sidecar lies beside the DNG.
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  EXPECT_TRUE(wintest::waitUntil([] { return !sidecarText(QStringLiteral("Frame.dng")).isEmpty(); }, 10000));
  // The settings service holds the photo's record as well.
  EXPECT_FALSE(storedRecordTypes(QStringLiteral("Frame.dng")).isEmpty());
  shot(QStringLiteral("browse"));
  // Opened again, the photo shows its exposure.
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("1.00"); }))
      << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
  const QString firstSidecar = sidecarText(QStringLiteral("Frame.dng"));

  // Done keeps the new value too and goes all the way back to Browse.
  typeExposure(QStringLiteral("0.50"));
  wintest::settle(500);
  QAbstractButton* done = wintest::button(QStringLiteral("Done"));
  ASSERT_NE(nullptr, done);
  wintest::click(done);
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }))
      << "the window stayed half-way between the modules";
  EXPECT_FALSE(devtest::moduleButton(QStringLiteral("Develop"))->isChecked());
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Frame.dng")));
  shot(QStringLiteral("after-done"));
  EXPECT_TRUE(wintest::waitUntil([&] { return sidecarText(QStringLiteral("Frame.dng")) != firstSidecar; }, 10000));
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("0.50"); }))
      << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
  shot(QStringLiteral("reopened"));
  // The photo itself was not written over.
  QFile dng(devtest::tripPath(QStringLiteral("Frame.dng")));
  ASSERT_TRUE(dng.open(QIODevice::ReadOnly));
  EXPECT_TRUE(dng.readAll().startsWith("II*"));
}

TEST_F(DevelopWindow, SwitchingFromDevelopToEffectsAndBackKeepsTheWindowAndTheEdit) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  const QRect drawn = devtest::drawnPictureRect(devtest::waitForPicture());
  typeExposure(QStringLiteral("1.00"));
  wintest::settle(1000);
  const double edited = wintest::meanLuminance(wintest::screenOf(devtest::editingView()), drawn);
  wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Effects"))->isChecked(); }));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::named(QStringLiteral("addButton")) != nullptr; }));
  const QImage effects = devtest::waitForPicture();
  shot(QStringLiteral("effects"));
  // Effects shows the photo with its development.
  EXPECT_NEAR(edited, wintest::meanLuminance(effects, drawn), 3.0);
  wintest::click(devtest::moduleButton(QStringLiteral("Develop")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Develop"))->isChecked(); }));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider")) != nullptr; }));
  EXPECT_EQ(QStringLiteral("1.00"), devtest::editOf(QStringLiteral("exposureSlider"))->text());
  shot(QStringLiteral("develop-again"));
}

// The records of a settings store or sidecar (XML property lists) made as a later version
// of the program writes them: each settings archive ("data", itself a property list)
// gets "archive_version" 2, its record's checksum is made again and every date of the
// record is later. `changed` counts the archives.
QString raiseArchiveVersions(const QString& text, int& changed) {
  const QRegularExpression data(QStringLiteral("<data>([^<]*)</data>"));
  const QRegularExpression version(QStringLiteral("(<key>archive_version</key>\\s*<integer>)1(</integer>)"));
  const QRegularExpression checksum(QStringLiteral("(<key>checksum</key>\\s*<string>)([0-9a-f]{64})(</string>)"));
  QString out;
  int from = 0;
  for (QRegularExpressionMatchIterator it = data.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QByteArray archive = QByteArray::fromBase64(match.captured(1).toLatin1());
    QString decoded = QString::fromUtf8(archive);
    QString head = text.mid(from, match.capturedStart(1) - from);
    const QRegularExpressionMatch found = version.match(decoded);
    if (found.hasMatch()) {
      decoded.replace(found.capturedStart(0), found.capturedLength(0),
                      found.captured(1) + QLatin1Char('2') + found.captured(2));
      archive = decoded.toUtf8();
      ++changed;
      QRegularExpressionMatch last;
      for (QRegularExpressionMatchIterator c = checksum.globalMatch(head); c.hasNext();) last = c.next();
      if (last.hasMatch())
        head.replace(last.capturedStart(2), last.capturedLength(2),
                     QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()));
    }
    out += head + QString::fromLatin1(archive.toBase64());
    from = match.capturedEnd(1);
  }
  out += text.mid(from);
  const QString later = QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODate);
  out.replace(QRegularExpression(QStringLiteral("<date>[^<]*</date>")), QStringLiteral("<date>%1</date>").arg(later));
  return out;
}

// A later version of the program has stored the photos' settings again, in its settings
// store and in the sidecars: the archives it wrote are of its own version. The count of
// archives changed.
int storeSettingsOfALaterVersion(const QString& sidecarPath) {
  int changed = 0;
  QFile file(sidecarPath);
  if (file.open(QIODevice::ReadOnly)) {
    const QString text = raiseArchiveVersions(QString::fromUtf8(file.readAll()), changed);
    file.close();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
  }
  rewriteStoredRecords([&](QString& record) {
    int one = 0;
    record = raiseArchiveVersions(record, one);
    changed += one;
    return one > 0;
  });
  return changed;
}

QString sidecarPathOf(const QString& photo) {
  QDirIterator it(devtest::tripFolder(), {QStringLiteral("*.corvane")}, QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QString path = it.next();
    if (QFileInfo(path).completeBaseName().startsWith(QFileInfo(photo).completeBaseName())) return path;
  }
  return {};
}

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void DevelopWindow::editAndQuit(bool sidecars) {
  ASSERT_TRUE(startOnTrip());
  if (sidecars) turnOnSidecars();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("1.00"));
  wintest::settle(500);
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  if (sidecars) {
    ASSERT_TRUE(wintest::waitUntil([] { return !sidecarPathOf(QStringLiteral("IMG_2.jpg")).isEmpty(); }, 10000));
  }
  ASSERT_TRUE(quit());
}

void DevelopWindow::answerNoticeAbout(const QString& photo) {
  wintest::whenModal([this, photo](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || !box->text().contains(photo)) return false;
    shot(QStringLiteral("notice"));
    for (QAbstractButton* button : box->buttons())
      if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) wintest::click(button);
    return true;
  });
}

TEST_F(DevelopWindow, SettingsThatCannotBeReadAreKeptAsTheyAreTheUserIsToldOnceAndThePhotoOpensWithoutThem) {
  const QString marker = wintest::homePath(QStringLiteral("sidecar-made"));
  if (phase() == 1) {
    // A photo with settings beside it, then quit.
    editAndQuit(true);
    if (HasFatalFailure()) return;
    // A newer version of the program writes the settings again in its own form.
    ASSERT_GT(storeSettingsOfALaterVersion(sidecarPathOf(QStringLiteral("IMG_2.jpg"))), 1);
    QFile(marker).open(QIODevice::WriteOnly);
    EXPECT_TRUE(runNextPhase());
    return;
  }
  ASSERT_TRUE(QFile::exists(marker));
  const QString sidecar = sidecarPathOf(QStringLiteral("IMG_2.jpg"));
  const QByteArray stored = bytesOf(sidecar);
  ASSERT_FALSE(stored.isEmpty());
  answerNoticeAbout(QStringLiteral("IMG_2.jpg"));
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("IMG_2.jpg")));
  devtest::closeWelcome();
  const int before = wintest::messagesShown().size();
  // The photo opens, from fresh settings, and the user is told why.
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::messagesShown().size() > before; }, 10000));
  EXPECT_TRUE(wintest::messagesShown().last().contains(QLatin1String("IMG_2.jpg"))) << wintest::messagesShown().last().toStdString();
  EXPECT_EQ(QStringLiteral("0.00"), devtest::editOf(QStringLiteral("exposureSlider"))->text());
  shot(QStringLiteral("told"));
  // Leaving without a change leaves the stored settings as they were, byte for byte.
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  wintest::settle(1500);
  EXPECT_EQ(stored, bytesOf(sidecar));
  // Opened again: no second message; switching to Effects and back stores nothing either.
  const int told = wintest::messagesShown().size();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Effects"))->isChecked(); }));
  wintest::settle(1000);
  shot(QStringLiteral("effects"));
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  const bool browsing = wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); });
  shot(QStringLiteral("effects-left"));
  ASSERT_TRUE(browsing) << wintest::messagesShown().join(QStringLiteral(" / ")).toStdString();
  wintest::settle(1500);
  EXPECT_EQ(told, wintest::messagesShown().size());
  EXPECT_EQ(stored, bytesOf(sidecar));
  // A change made by the user is kept: the settings are then the user's new ones.
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("0.50"));
  wintest::settle(500);
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  const bool back = wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); });
  shot(QStringLiteral("changed-and-left"));
  ASSERT_TRUE(back) << wintest::messagesShown().join(QStringLiteral(" / ")).toStdString();
  EXPECT_TRUE(wintest::waitUntil([&] { return bytesOf(sidecar) != stored; }, 10000));
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("0.50"); }));
}

// Every record of the settings store, as its rows hold them (type and record text).
QStringList storedRecords() {
  QStringList records;
  withEachStore(false, [&](QSqlDatabase& db) {
    QSqlQuery rows(db);
    if (rows.exec(QStringLiteral("SELECT type, record FROM settings ORDER BY guid, type")))
      while (rows.next()) records << rows.value(0).toString() + QLatin1Char(' ') + rows.value(1).toString();
  });
  return records;
}

// Damages the store's records outside the program: each record's checksum no longer
// matches its settings (its first digit changed). The count of records changed.
int breakStoredChecksums() {
  const QRegularExpression checksum(QStringLiteral("(<key>checksum</key>\\s*<string>)([0-9a-f])"));
  return rewriteStoredRecords([&](QString& record) {
    const QRegularExpressionMatch match = checksum.match(record);
    if (!match.hasMatch()) return false;
    record.replace(match.capturedStart(2), 1, match.captured(2) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
  });
}

// Stored settings damaged outside the program, met in Develop.
class DamagedSettings : public DevelopWindow {
 protected:
  // The photo opens in Develop from fresh settings and the user is told once why; leaving
  // it unchanged, and opening it again, tells nothing more. `unchanged` reads what must
  // stay as it was, byte for byte, all along.
  void opensWithoutThemToldOnce(const QString& photo, const std::function<QByteArray()>& unchanged) {
    const QByteArray before = unchanged();
    answerNoticeAbout(photo);
    ASSERT_TRUE(launch(devtest::tripArguments()));
    ASSERT_TRUE(devtest::waitForCell(photo));
    devtest::closeWelcome();
    // The grid draws the photo as it is: the blue sea, not a blank cell.
    EXPECT_TRUE(wintest::waitUntil(
        [&] {
          const devtest::Cell cell = devtest::findCell(photo);
          if (!cell) return false;
          const QImage shown = devtest::screenOfCell(cell);
          const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 3);
          return qBlue(middle) > qRed(middle) + 60;
        },
        20000))
        << "the grid shows no picture of " << photo.toStdString();
    shot(QStringLiteral("browse"));
    const int shown = wintest::messagesShown().size();
    ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), photo)) << "Develop did not open " << photo.toStdString();
    devtest::waitForPicture();
    ASSERT_TRUE(wintest::waitUntil([&] { return wintest::messagesShown().size() > shown; }, 10000)) << "nothing was said";
    EXPECT_TRUE(wintest::messagesShown().last().contains(photo)) << wintest::messagesShown().last().toStdString();
    EXPECT_EQ(QStringLiteral("0.00"), devtest::editOf(QStringLiteral("exposureSlider"))->text());
    shot(QStringLiteral("told"));
    for (int visit = 1; visit <= 2; ++visit) {
      if (visit == 2) {
        ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), photo));
        devtest::waitForPicture();
      }
      wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
      ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
      wintest::settle(1500);
      EXPECT_EQ(before, unchanged()) << "after visit " << visit;
    }
    EXPECT_EQ(shown + 1, wintest::messagesShown().size()) << wintest::messagesShown().join(QStringLiteral(" / ")).toStdString();
  }
};

// A record changed outside the program (its checksum no longer matches): the photo still
// opens, without it, and the user is told; the record stays as it is until the user
// changes the photo, and then the change is kept.
TEST_F(DamagedSettings, ARecordWithABadChecksumLeavesThePhotoToOpenWithoutItAndSaysSo) {
  const QString marker = wintest::homePath(QStringLiteral("record-made"));
  if (phase() == 1) {
    editAndQuit(false);
    if (HasFatalFailure()) return;
    ASSERT_GE(breakStoredChecksums(), 1);
    QFile(marker).open(QIODevice::WriteOnly);
    EXPECT_TRUE(runNextPhase());
    return;
  }
  ASSERT_TRUE(QFile::exists(marker));
  ASSERT_FALSE(storedRecords().isEmpty());
  opensWithoutThemToldOnce(QStringLiteral("IMG_2.jpg"), [] { return storedRecords().join(QLatin1Char('\n')).toUtf8(); });
  if (HasFatalFailure()) return;
  // The user's change replaces the damaged record and comes back.
  const QStringList damaged = storedRecords();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("0.50"));
  wintest::settle(500);
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return storedRecords() != damaged; }, 10000));
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("0.50"); }))
      << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
  shot(QStringLiteral("changed-kept"));
}

// Sidecars on, on a machine whose settings store holds nothing of the photo: its sidecar,
// cut in half, is the only word on its settings. The photo opens without them, the user is
// told, and the sidecar is left as it is.
TEST_F(DamagedSettings, ADamagedSidecarWithoutARecordIsLeftAsItIsAndTheUserIsTold) {
  const QString marker = wintest::homePath(QStringLiteral("sidecar-cut"));
  if (phase() == 1) {
    editAndQuit(true);
    if (HasFatalFailure()) return;
    const QString sidecar = sidecarPathOf(QStringLiteral("IMG_2.jpg"));
    const QByteArray whole = bytesOf(sidecar);
    QFile cut(sidecar);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(whole.size() / 2, cut.write(whole.left(whole.size() / 2)));
    cut.close();
    for (const QFileInfo& file : QDir(settingsStoreFolder()).entryInfoList(QDir::Files)) ASSERT_TRUE(QFile::remove(file.filePath()));
    QFile(marker).open(QIODevice::WriteOnly);
    EXPECT_TRUE(runNextPhase());
    return;
  }
  ASSERT_TRUE(QFile::exists(marker));
  const QString sidecar = sidecarPathOf(QStringLiteral("IMG_2.jpg"));
  ASSERT_FALSE(bytesOf(sidecar).isEmpty());
  opensWithoutThemToldOnce(QStringLiteral("IMG_2.jpg"), [sidecar] { return bytesOf(sidecar); });
  if (HasFatalFailure()) return;
  const QByteArray cut = bytesOf(sidecar);
  ASSERT_TRUE(quit());
  EXPECT_EQ(cut, bytesOf(sidecar));
}

// The pixels of `image` close to the Trip's sea as shot (IMG_2.jpg without settings).
int seaAsShot(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - 51) <= 24 && std::abs(qGreen(p) - 102) <= 24 && std::abs(qBlue(p) - 204) <= 24) ++count;
    }
  return count;
}

// A damaged record met in Browse's Photo and Compare views: each draws the photo as shot,
// as the grid does, and the user is told once in all, Develop included.
TEST_F(DamagedSettings, ThePhotoAndCompareViewsShowAPhotoWithADamagedRecordAsShotAndSaySoOnce) {
  const QString marker = wintest::homePath(QStringLiteral("record-broken"));
  const QString photo = QStringLiteral("IMG_2.jpg");
  if (phase() == 1) {
    editAndQuit(false);
    if (HasFatalFailure()) return;
    ASSERT_GE(breakStoredChecksums(), 1);
    QFile(marker).open(QIODevice::WriteOnly);
    EXPECT_TRUE(runNextPhase());
    return;
  }
  ASSERT_TRUE(QFile::exists(marker));
  answerNoticeAbout(photo);
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(photo));
  devtest::closeWelcome();
  const int before = wintest::messagesShown().size();

  auto viewShowsSea = [] {
    ZRCoreView* view = wintest::shownPictureView();
    return view != nullptr && seaAsShot(wintest::screenOf(view)) > 400;
  };
  ASSERT_TRUE(wintest::showInPhotoView(photo));
  EXPECT_TRUE(wintest::waitUntil(viewShowsSea, 20000)) << "the Photo view does not draw the photo as shot";
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::messagesShown().size() > before; }, 10000)) << "nothing was said";
  if (wintest::messagesShown().size() > before) {
    EXPECT_TRUE(wintest::messagesShown().last().contains(photo)) << wintest::messagesShown().last().toStdString();
  }
  shot(QStringLiteral("photo-view"));
  // Away and back: drawn again, nothing said again.
  ASSERT_TRUE(wintest::focusPictureView());
  wintest::key(Qt::Key_Right);
  wintest::settle(1500);
  wintest::key(Qt::Key_Left);
  EXPECT_TRUE(wintest::waitUntil(viewShowsSea, 20000)) << "the Photo view does not draw the photo again";
  shot(QStringLiteral("photo-view-again"));

  // Compare, beside another photo.
  wintest::click(wintest::button(QStringLiteral("Thumbnails")));
  ASSERT_TRUE(wintest::selectCells({photo, QStringLiteral("IMG_10.jpg")}));
  wintest::click(wintest::button(QStringLiteral("Compare")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->isCompareView(); }, 10000));
  EXPECT_TRUE(wintest::waitUntil(viewShowsSea, 20000)) << "the Compare view does not draw the photo as shot";
  shot(QStringLiteral("compare"));
  wintest::settle(1000);
  EXPECT_EQ(before + 1, wintest::messagesShown().size()) << wintest::messagesShown().join(QStringLiteral(" / ")).toStdString();

  // Develop was told too: it opens the photo without its settings and says nothing more.
  wintest::click(wintest::button(QStringLiteral("Thumbnails")));
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), photo));
  devtest::waitForPicture();
  wintest::settle(1500);
  EXPECT_EQ(QStringLiteral("0.00"), devtest::editOf(QStringLiteral("exposureSlider"))->text());
  EXPECT_EQ(before + 1, wintest::messagesShown().size()) << wintest::messagesShown().join(QStringLiteral(" / ")).toStdString();
  shot(QStringLiteral("develop"));
}

// Cancel warns that work will be lost only when there is work: a photo opened and left
// unchanged goes back to Browse at once; a changed one asks, stays on Cancel and leaves
// without keeping the change on OK.
TEST_F(DevelopWindow, CancelAsksBeforeLosingWorkOnlyWhenThePhotoWasChanged) {
  ASSERT_TRUE(startOnTrip());
  const QString photo = QStringLiteral("IMG_2.jpg");
  const QStringList records = storedRecords();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), photo));
  devtest::waitForPicture();
  shot(QStringLiteral("opened"));
  const int told = wintest::messagesShown().size();
  QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"));
  ASSERT_NE(nullptr, cancel);
  wintest::click(cancel);
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }, 10000))
      << "Cancel on an unchanged photo did not go back to Browse";
  wintest::settle(1000);
  shot(QStringLiteral("cancelled-unchanged"));
  EXPECT_EQ(told, wintest::messagesShown().size()) << wintest::messagesShown().join(QStringLiteral(" / ")).toStdString();

  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), photo));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("1.00"));
  wintest::settle(500);
  wintest::answerMessage(QStringLiteral("Cancel"));
  wintest::click(wintest::button(QStringLiteral("Cancel")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::messagesShown().size() > told; }, 10000)) << "nothing was asked";
  EXPECT_TRUE(wintest::messagesShown().last().contains(QStringLiteral("Any work will be lost.")))
      << wintest::messagesShown().last().toStdString();
  wintest::settle(500);
  EXPECT_TRUE(devtest::moduleButton(QStringLiteral("Develop"))->isChecked()) << "the question's Cancel left Develop";
  shot(QStringLiteral("asked-and-stayed"));
  wintest::answerMessage(QStringLiteral("OK"));
  wintest::click(wintest::button(QStringLiteral("Cancel")));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }, 10000));
  EXPECT_EQ(told + 2, wintest::messagesShown().size());
  wintest::settle(1000);
  shot(QStringLiteral("cancelled-changed"));
  // The cancelled change was not stored.
  EXPECT_EQ(records, storedRecords());
}

// What the settings service last wrote or read in the sidecar beside `photo`, as it keeps
// it in its store (empty when it keeps none).
QString sidecarDigestOf(const QString& photo) {
  QString digest;
  withEachStore(false, [&](QSqlDatabase& db) {
    QSqlQuery rows(db);
    if (rows.exec(QStringLiteral("SELECT digest, path FROM sidecars")))
      while (rows.next())
        if (QFileInfo(rows.value(1).toString()).completeBaseName() == QFileInfo(photo).completeBaseName())
          digest = rows.value(0).toString();
  });
  return digest;
}

// Another program (a copy from a second computer, a sync tool) puts older settings into
// the sidecar of a photo the grid shows: they are taken in, and the photo opens in Develop
// with them; the program's own writes of the sidecar before were no question.
TEST_F(DevelopWindow, SettingsAnotherProgramPutsIntoAShownPhotosSidecarAreTakenIn) {
  ASSERT_TRUE(startOnTrip());
  turnOnSidecars();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("1.00"));
  wintest::settle(500);
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  ASSERT_TRUE(wintest::waitUntil([] { return !sidecarPathOf(QStringLiteral("Frame.dng")).isEmpty(); }, 10000));
  const QString sidecar = sidecarPathOf(QStringLiteral("Frame.dng"));
  const QByteArray atOne = bytesOf(sidecar);
  // What the other program will put back: the sidecar with Exposure at 1.00.
  const QString elsewhere = wintest::homePath(QStringLiteral("elsewhere.corvane"));
  ASSERT_TRUE(QFile::copy(sidecar, elsewhere));

  // Here the photo goes on to 0.50.
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("1.00"); }));
  typeExposure(QStringLiteral("0.50"));
  wintest::settle(500);
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  ASSERT_TRUE(wintest::waitUntil([&] { return bytesOf(sidecar) != atOne; }, 10000));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Frame.dng")));
  // The program's own writes settle without a question and without writing again.
  wintest::settle(2500);
  const QByteArray atHalf = bytesOf(sidecar);
  const QString ownDigest = sidecarDigestOf(QStringLiteral("Frame.dng"));
  ASSERT_FALSE(ownDigest.isEmpty());
  const int told = wintest::messagesShown().size();
  wintest::settle(2500);
  EXPECT_EQ(atHalf, bytesOf(sidecar));
  EXPECT_EQ(told, wintest::messagesShown().size()) << wintest::messagesShown().join(QStringLiteral(" / ")).toStdString();

  ASSERT_EQ(0, zrtest::RunProgram({"/bin/cp", elsewhere.toStdString(), sidecar.toStdString()}));
  EXPECT_TRUE(wintest::waitUntil([&] { return sidecarDigestOf(QStringLiteral("Frame.dng")) != ownDigest; }, 15000))
      << "the sidecar's settings were not taken in";
  // The sidecar, written in place, is no photo of the grid.
  wintest::settle(1500);
  EXPECT_FALSE(devtest::cellCaptions().contains(QStringLiteral("Frame.corvane")))
      << devtest::cellCaptions().join(QStringLiteral(", ")).toStdString();
  shot(QStringLiteral("taken-in"));
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("1.00"); }))
      << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
  shot(QStringLiteral("develop-from-sidecar"));
  // Taken as it was: the sidecar is what the other program wrote.
  EXPECT_EQ(bytesOf(elsewhere), bytesOf(sidecar));
}

// A developed photo renamed in the grid (Edit > Rename File): its settings sidecar goes
// with it under the new name, its thumbnail still shows it as developed, and it opens in
// Develop with its settings.
TEST_F(DevelopWindow, ADevelopedPhotoRenamedKeepsItsSidecarItsThumbnailAndItsSettings) {
  ASSERT_TRUE(startOnTrip());
  turnOnSidecars();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("1.00"));
  wintest::settle(500);
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  ASSERT_TRUE(wintest::waitUntil([] { return QFile::exists(devtest::tripPath(QStringLiteral("IMG_2.corvane"))); }, 10000));
  devtest::Cell cell = devtest::waitForCell(QStringLiteral("IMG_2.jpg"));
  ASSERT_TRUE(cell);
  // The thumbnail as developed, once it has been drawn again with the settings.
  wintest::settle(2000);
  double developed = -1;
  wintest::waitUntil([&] {
    cell = devtest::findCell(QStringLiteral("IMG_2.jpg"));
    developed = cell ? wintest::meanLuminance(devtest::screenOfCell(cell)) : -1;
    return developed > 0;
  });
  shot(QStringLiteral("developed"));

  ASSERT_TRUE(devtest::clickCell(QStringLiteral("IMG_2.jpg")));
  wintest::whenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog->objectName() != QStringLiteral("KLRenameDialog")) return false;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("mNameLE"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (field == nullptr || buttons == nullptr) return false;
    wintest::typeInto(field, QStringLiteral("Harbour"), false);
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Rename File")}));
  ASSERT_TRUE(wintest::waitUntil([] { return QFile::exists(devtest::tripPath(QStringLiteral("Harbour.jpg"))); }));
  EXPECT_TRUE(wintest::waitUntil([] { return QFile::exists(devtest::tripPath(QStringLiteral("Harbour.corvane"))); }, 10000))
      << "the settings sidecar did not follow the photo";
  EXPECT_FALSE(QFile::exists(devtest::tripPath(QStringLiteral("IMG_2.corvane"))));
  // The renamed photo's thumbnail is the developed picture, not a placeholder.
  double renamed = -1;
  EXPECT_TRUE(wintest::waitUntil([&] {
    const devtest::Cell now = devtest::findCell(QStringLiteral("Harbour.jpg"));
    renamed = now ? wintest::meanLuminance(devtest::screenOfCell(now)) : -1;
    return renamed > 0 && std::abs(renamed - developed) < 6;
  }, 20000)) << "developed " << developed << ", renamed " << renamed;
  shot(QStringLiteral("renamed"));
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Harbour.jpg")));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("1.00"); }))
      << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
}

// The titles of the panes the right panel shows.
QStringList paneTitles(QWidget* window) {
  QStringList titles;
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->isVisible() && label->text().size() > 3 && label->text() == label->text().toUpper() &&
        label->text() != QLatin1String("EXIF"))
      titles << label->text();
  return titles;
}

TEST_F(DevelopWindow, TheDngReachesTheThirteenDevelopPanes) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("Frame.dng")));
  devtest::waitForPicture();
  // Three panes stand on every photo; the add-filter list offers eight more, each of which
  // opens its pane when pressed; noise reduction and sharpening have panes for their
  // bundles but are not offered there.
  const QStringList standing{QStringLiteral("TONE & COLOR"), QStringLiteral("DETAILS"), QStringLiteral("LENS CORRECTION")};
  for (const QString& title : standing) EXPECT_TRUE(paneTitles(window()).contains(title)) << title.toStdString();
  wintest::click(wintest::named(QStringLiteral("addButton")));
  QTableView* list = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (list = devtest::addFilterList()) != nullptr; }, 5000));
  QStringList offered;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      const QString name = list->model()->index(row, column).data().toString();
      if (!name.isEmpty()) offered << name;
    }
  shot(QStringLiteral("offered"));
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ((QStringList{"Black & White", "Color Adjustment", "Curves", "Glow", "Skin Retouching", "Split Tone",
                         "Transform", "Vignette"}),
            offered);
  for (const QString& name : offered) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(devtest::addFilter(name));
    EXPECT_TRUE(wintest::waitUntil([&] { return paneTitles(window()).contains(name.toUpper()); }, 10000))
        << paneTitles(window()).join(QStringLiteral(", ")).toStdString();
  }
  shot(QStringLiteral("all-added"));
  // All eleven stand together; nothing is offered twice.
  for (const QString& name : standing + offered)
    EXPECT_TRUE(paneTitles(window()).contains(name.toUpper())) << name.toStdString();
}

TEST_F(DevelopWindow, SettingsCopiedInDevelopArePastedOntoThreePhotosWhoseThumbnailsChangeAndEachKeepsThem) {
  ASSERT_TRUE(startOnTrip());
  turnOnSidecars();
  const QStringList targets{QStringLiteral("IMG_10.jpg"), QStringLiteral("Scan16.tif"), QStringLiteral("Alpha.png")};
  // The thumbnails as they are before.
  wintest::settle(1500);
  QMap<QString, double> before;
  for (const QString& name : targets) {
    const devtest::Cell cell = devtest::waitForCell(name);
    ASSERT_TRUE(cell);
    before.insert(name, wintest::meanLuminance(devtest::screenOfCell(cell)));
  }
  // A brighter photo in Develop, its settings copied.
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  typeExposure(QStringLiteral("1.50"));
  wintest::settle(500);
  ASSERT_TRUE(wintest::menu({QStringLiteral("Settings"), QStringLiteral("Copy Settings")}));
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  // Three other photos selected, the settings pasted onto them.
  ASSERT_TRUE(devtest::clickCell(targets[0]));
  ASSERT_TRUE(devtest::clickCell(targets[1], Qt::ControlModifier));
  ASSERT_TRUE(devtest::clickCell(targets[2], Qt::ControlModifier));
  ASSERT_TRUE(devtest::pasteSettings([this] { shot(QStringLiteral("paste-dialog")); }));
  // Their thumbnails are drawn with the settings, and each keeps them beside it.
  for (const QString& name : targets) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(wintest::waitUntil(
        [&] {
          const devtest::Cell cell = devtest::findCell(name);
          return cell && wintest::meanLuminance(devtest::screenOfCell(cell)) > before.value(name) + 5;
        },
        30000))
        << "the thumbnail stayed at " << before.value(name);
    EXPECT_TRUE(wintest::waitUntil([&] { return !sidecarText(name).isEmpty(); }, 10000));
    EXPECT_FALSE(storedRecordTypes(name).isEmpty());
  }
  shot(QStringLiteral("pasted"));
  // Opened, one of them shows the exposure it was given.
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), targets[1]));
  EXPECT_TRUE(wintest::waitUntil([] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == QLatin1String("1.50"); }))
      << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
}

}  // namespace
