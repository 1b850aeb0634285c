// The handles of a selected mask bug in the editing module's view, dragged as a user drags
// them: the rotation handle turns a linear bug (the view draws its line upright), the
// feather handle of a round bug widens its feather (the bar's feather slider follows) and
// leaves the bug where it is, and each drag is one step that undo takes back. A bug placed
// by a click confines its filter to its side with its fade, in the view and in the photo
// exported.
#include "DevelopSupport.h"
#include "ExportRoadSupport.h"
#include "KLAppServices.h"
#include "ModulePlacesSupport.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "KLMaskBugOptionsBar.h"
#include "KLUtils.h"

#include <HBX/HBXToolManager.h>
#include <HBX/HBXTypes.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewOverlayMaskBug.h>

#include <QComboBox>
#include <QSlider>
#include <QtTest/QTest>

#include <cmath>

namespace {

class EffectsMaskBugHandles : public modplaces::PlacesTest {
 protected:
  // The program started on the Trip folder with one more photo in it, large enough for a
  // bug's handles to stand apart on it: 900 x 600 of one strong orange.
  bool startWithOrange() {
    if (!devtest::prepareTrip()) return false;
    QImage orange(900, 600, QImage::Format_RGB32);
    orange.fill(QColor(230, 120, 40));
    if (!orange.save(devtest::tripPath(QStringLiteral("Orange.jpg")), "JPEG", 95)) return false;
    if (!launch(devtest::tripArguments())) return false;
    const bool shown = bool(devtest::waitForCell(QStringLiteral("Orange.jpg")));
    devtest::closeWelcome();
    return shown;
  }
  // The mean spread between a picture's strongest and weakest channel: 0 where the Black &
  // White filter shows, more where a bug masks it away.
  static double colourfulness(const QImage& image, QRect area) {
    double sum = 0;
    qint64 count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        sum += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
        ++count;
      }
    return count > 0 ? sum / double(count) : 0;
  }
  // The colourfulness of a picture's rows at fractions of its height: the median over the
  // row's pixels in the left third, away from a bug's centre and handles.
  static std::vector<double> rowColour(const QImage& image, QRect area, const std::vector<double>& fractions) {
    std::vector<double> out;
    for (double f : fractions) {
      const int y = area.top() + int(f * area.height());
      std::vector<int> spread;
      for (int x = area.left() + area.width() / 20; x < area.left() + area.width() / 3; ++x) {
        const QRgb p = image.pixel(x, y);
        spread.push_back(std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}));
      }
      std::nth_element(spread.begin(), spread.begin() + spread.size() / 2, spread.end());
      out.push_back(spread.empty() ? 0 : spread[spread.size() / 2]);
    }
    return out;
  }
  // The same of a picture file as PIL decodes it, over the whole rows; empty when unread.
  static std::vector<double> pilRowColour(const QString& path, const std::vector<double>& fractions) {
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys\n"
                                    "from PIL import Image\n"
                                    "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                    "w, h = im.size\n"
                                    "for f in sys.argv[2:]:\n"
                                    "    y = int(float(f) * h)\n"
                                    "    s = sorted(max(p) - min(p) for p in (im.getpixel((x, y)) for x in range(w)))\n"
                                    "    print(s[len(s) // 2])\n"),
                     path};
    for (double f : fractions) args << QString::number(f);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), args);
    std::vector<double> out;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return out;
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      out.push_back(line.toDouble());
    return out;
  }
  // Whether a row profile is that of a filter above a linear bug's band and the photo
  // below it (rows at kRows; the band from a quarter to three quarters of the height):
  // grey above, the photo's colour below, rising through the band, partly coloured in it.
  static const std::vector<double>& kRows() {
    static const std::vector<double> rows{0.05, 0.15, 0.35, 0.45, 0.55, 0.65, 0.85, 0.95};
    return rows;
  }
  static std::string sidesFault(const std::vector<double>& rows, double plain) {
    if (rows.size() != kRows().size()) return "no rows read";
    std::string shown;
    for (double r : rows) shown += std::to_string(int(r)) + " ";
    if (rows[0] > 6 || rows[1] > 6) return "not grey above the band: " + shown;
    if (rows[6] < plain * 0.85 || rows[7] < plain * 0.85) return "not the photo's colour below the band: " + shown;
    for (size_t i = 2; i + 1 < 6; ++i)
      if (rows[i + 1] + 3 < rows[i]) return "the band does not rise: " + shown;
    bool partly = false;
    for (size_t i = 2; i < 6; ++i) partly = partly || (rows[i] > 10 && rows[i] < plain * 0.85);
    if (!partly) return "no fade in the band: " + shown;
    return {};
  }
  // Whether the view draws a bug's line through a point: the whitest pixel within two of
  // it stands out from the picture around it (white, or half white for a bug that is not
  // selected), against the darkest of the pixels seven away across, one way or another (the
  // picture itself is grey on the filter's side of the bug and orange on the other, and
  // fades between slowly).
  static bool lineThrough(QWidget* view, QPoint at) {
    const QImage shown = wintest::screenOf(view);
    auto whiteness = [&shown](QPoint p) {
      if (!shown.rect().contains(p)) return -1;
      const QRgb c = shown.pixel(p);
      return std::min({qRed(c), qGreen(c), qBlue(c)});
    };
    int whitest = -1;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) whitest = std::max(whitest, whiteness(at + QPoint(dx, dy)));
    int around = 256;
    for (const QPoint step : {QPoint(7, 0), QPoint(-7, 0), QPoint(0, 7), QPoint(0, -7)}) {
      const int w = whiteness(at + step);
      if (w >= 0) around = std::min(around, w);
    }
    return whitest >= 0 && around <= 255 && whitest - around > 40;
  }
  // The selected bug of the photo's mask (read only).
  static __ZRPreviewBugModel* selectedBug() {
    KLDoc* doc = wintest::services().docMgr().current();
    ZRCoreStackCtrlr* stack = doc != nullptr ? doc->stackCtrlr() : nullptr;
    ZRCoreStackBundle* bundle = stack != nullptr ? stack->targetBundle() : nullptr;
    return bundle != nullptr ? bundle->selectedBug() : nullptr;
  }
  void undoByKey() {
    window()->activateWindow();
    wintest::waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
    wintest::key(Qt::Key_Z, Qt::ControlModifier);
  }
  // The pointer rests on `from` (the tool takes the part under it), presses, goes through
  // the points and lets go at the last.
  static void dragThrough(QWidget* view, QPoint from, const std::vector<QPoint>& through) {
    QTest::mouseMove(view, from);
    wintest::settle(200);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QPoint last = from;
    for (const QPoint& to : through) {
      for (int step = 1; step <= 5; ++step) {
        const QPoint at = last + (to - last) * step / 5;
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      }
      last = to;
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, last);
    wintest::settle(500);
  }
};

TEST_F(EffectsMaskBugHandles, TheRotationHandleTurnsALinearBugAndTheFeatherHandleSoftensARoundOne) {
  ASSERT_TRUE(startWithOrange());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), QStringLiteral("Orange.jpg")));
  QRect drawn = devtest::drawnPictureRect(devtest::waitForPicture());
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
  ASSERT_TRUE(wintest::waitUntil([&] { return colourfulness(wintest::screenOf(view), drawn) < 6; }, 15000));
  window()->activateWindow();
  wintest::waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
  wintest::key(Qt::Key_M);
  KLDoc* doc = wintest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(wintest::waitUntil([doc] { return doc->toolManager()->CurrentToolName() == kHBXPreviewerToolMaskBug2; },
                                 5000));
  // The tool's bar comes in above the view and moves the picture down: measured again.
  wintest::settle(1000);
  drawn = devtest::drawnPictureRect(wintest::screenOf(view));

  // A linear bug across the middle: the view draws its line across the picture.
  const QPoint centre = drawn.center();
  QTest::mouseMove(view, centre);
  wintest::settle(200);
  wintest::click(view, centre);
  ASSERT_TRUE(wintest::waitUntil([&] { return selectedBug() != nullptr; }, 10000)) << "no bug placed";
  ASSERT_EQ(kZRPreviewBugShapeLinear, ZRPreviewBugModelGetBugShape(selectedBug()));
  const float turnedBefore = ZRPreviewBugModelGetRotationAngle(selectedBug());
  const QPoint aside = centre + QPoint(drawn.width() / 3, 0), below = centre + QPoint(0, drawn.height() / 3);
  EXPECT_TRUE(wintest::waitUntil([&] { return lineThrough(view, aside) && !lineThrough(view, below); }, 10000))
      << "the bug's line is not drawn across";
  shot(QStringLiteral("linear-bug"));

  // Its rotation handle stands on the line, right of the centre: taken a quarter turn round
  // to below the centre, the bug turns with it and its line stands upright.
  const int reach = int(ZRCoreViewOverlayMaskBug::kRotationHandleAlongLine);
  dragThrough(view, centre + QPoint(reach, 0),
              {centre + QPoint(int(reach * 0.92), int(reach * 0.38)), centre + QPoint(int(reach * 0.71), int(reach * 0.71)),
               centre + QPoint(int(reach * 0.38), int(reach * 0.92)), centre + QPoint(0, reach)});
  ASSERT_NE(nullptr, selectedBug());
  EXPECT_NEAR(turnedBefore + M_PI / 2, ZRPreviewBugModelGetRotationAngle(selectedBug()), 0.05);
  EXPECT_TRUE(wintest::waitUntil([&] { return lineThrough(view, below) && !lineThrough(view, aside); }, 10000))
      << "the turned line is not drawn upright";
  shot(QStringLiteral("turned"));
  undoByKey();
  EXPECT_TRUE(wintest::waitUntil([&] { return lineThrough(view, aside) && !lineThrough(view, below); }, 10000))
      << "Undo left the bug turned";
  shot(QStringLiteral("turn-undone"));
  if (selectedBug() == nullptr) {
    // Undo gave the mask its bugs back as they were: the bug is chosen again by its centre.
    QTest::mouseMove(view, centre);
    wintest::settle(200);
    wintest::click(view, centre);
  }
  ASSERT_NE(nullptr, selectedBug());
  EXPECT_NEAR(turnedBefore, ZRPreviewBugModelGetRotationAngle(selectedBug()), 0.01);

  // The bar's "Vignette" makes the selected bug round; its feather handle stands on the
  // feather's ring, up and to the right of the centre. Taken in to the centre, the feather
  // spans the whole bug: the bar's slider shows it, and the vignette's edge softens.
  auto* bar = wintest::find<KLMaskBugOptionsBar>();
  ASSERT_NE(nullptr, bar);
  QComboBox* presets = bar->presetPopup();
  const int vignette = presets->findText(QStringLiteral("Vignette"));
  ASSERT_GE(vignette, 0);
  presets->setFocus(Qt::TabFocusReason);
  for (int step = 0; step < presets->count() && presets->currentIndex() != vignette; ++step) {
    wintest::key(presets->currentIndex() < vignette ? Qt::Key_Down : Qt::Key_Up);
    wintest::settle(100);
  }
  __ZRPreviewBugModel* bug = selectedBug();
  ASSERT_NE(nullptr, bug);
  ASSERT_NE(kZRPreviewBugShapeLinear, ZRPreviewBugModelGetBugShape(bug)) << "the vignette is round";
  wintest::settle(1000);
  shot(QStringLiteral("vignette"));
  const float featherBefore = ZRPreviewBugModelGetFeatherAmountPercent(bug);
  ASSERT_LT(featherBefore, 0.9f);
  const ZRPointF at = ZRPreviewBugModelGetBugCenterRI(bug);
  const QPointF middle(drawn.left() + at.x * drawn.width(), drawn.top() + at.y * drawn.height());
  const double a = ZRPreviewBugModelGetHorzRadiusPercent(bug) * drawn.width();
  const double b = ZRPreviewBugModelGetVertExtentPercent(bug) * drawn.height();
  const double ring = (1.0 - featherBefore) * M_SQRT1_2;
  const QPoint handle = (middle + QPointF(a * ring, -b * ring)).toPoint();
  dragThrough(view, handle, {((middle + QPointF(handle)) / 2).toPoint(), middle.toPoint()});
  EXPECT_GT(ZRPreviewBugModelGetFeatherAmountPercent(bug), 0.9f);
  EXPECT_GE(bar->featherSlider()->value(), 90) << "the bar shows the feather";
  EXPECT_EQ(ZRPreviewBugModelGetBugCenterRI(bug).x, at.x) << "the handle moved the bug";
  EXPECT_EQ(ZRPreviewBugModelGetBugCenterRI(bug).y, at.y) << "the handle moved the bug";
  shot(QStringLiteral("feathered"));
  undoByKey();
  EXPECT_TRUE(wintest::waitUntil(
      [&] {
        KLDoc* current = wintest::services().docMgr().current();
        ZRCoreStackBundle* bundle = current->stackCtrlr()->targetBundle();
        return bundle != nullptr && bundle->bugCount() == 1 &&
               std::abs(ZRPreviewBugModelGetFeatherAmountPercent(bundle->bugModelAtIndex(0)) - featherBefore) < 0.01f;
      },
      15000))
      << "Undo left the feather";
  EXPECT_TRUE(wintest::messagesShown().isEmpty()) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// Black & White under a linear bug placed by a click at the photo's middle (the tool's
// first preset, "Linear Top"): the view shows the filter above the bug's band, the photo's
// orange below it and a fade between, and the JPEG exported from Effects, read by PIL, is
// the same.
TEST_F(EffectsMaskBugHandles, ALinearBugConfinesBlackAndWhiteToItsSideInTheViewAndTheExport) {
  ASSERT_TRUE(startWithOrange());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Effects"), QStringLiteral("Orange.jpg")));
  QRect drawn = devtest::drawnPictureRect(devtest::waitForPicture());
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  const double plain = colourfulness(wintest::screenOf(view), drawn);
  ASSERT_GT(plain, 150);
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
  ASSERT_TRUE(wintest::waitUntil([&] { return colourfulness(wintest::screenOf(view), drawn) < 6; }, 15000));
  window()->activateWindow();
  wintest::waitUntil([this] { return QApplication::activeWindow() == window(); }, 5000);
  wintest::key(Qt::Key_M);
  KLDoc* doc = KLDocMgr::sharedInstance()->current();
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(wintest::waitUntil([doc] { return doc->toolManager()->CurrentToolName() == kHBXPreviewerToolMaskBug2; },
                                 5000));
  wintest::settle(1000);
  drawn = devtest::drawnPictureRect(wintest::screenOf(view));
  const QPoint centre = drawn.center();
  QTest::mouseMove(view, centre);
  wintest::settle(200);
  wintest::click(view, centre);
  ASSERT_TRUE(wintest::waitUntil([&] { return selectedBug() != nullptr; }, 10000)) << "no bug placed";
  std::string fault;
  EXPECT_TRUE(wintest::waitUntil(
      [&] {
        fault = sidesFault(rowColour(wintest::screenOf(view), drawn, kRows()), plain);
        return fault.empty();
      },
      15000))
      << "the view: " << fault;
  shot(QStringLiteral("bug-sides"));

  exportroad::ExportChoice choice;
  choice.folder = wintest::homePath(QStringLiteral("Pictures/out"));
  ASSERT_TRUE(QDir().mkpath(choice.folder));
  choice.text = QStringLiteral("Sides_");
  exportroad::exportThrough({QStringLiteral("File"), QStringLiteral("Export")}, choice,
                            [this](const QString& step) { shot(step); });
  const QStringList written = exportroad::filesIn(choice.folder);
  ASSERT_EQ(1, written.size()) << exportroad::tailOf(KLUtils::logFilePath());
  const QString file = choice.folder + QLatin1Char('/') + written.first();
  EXPECT_EQ("", sidesFault(pilRowColour(file, kRows()), plain)) << "the export";
  EXPECT_TRUE(wintest::messagesShown().isEmpty()) << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
