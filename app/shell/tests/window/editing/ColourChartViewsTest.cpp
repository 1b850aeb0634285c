// The colour chart (app/tests/ColourChart.h) as every view of the running window shows it,
// on a display that publishes a known profile as the root window's "_ICC_PROFILE" before
// the program starts: sRGB, and a wide-gamut display. The charts of one depth (8-bit
// JPEGs, 16-bit TIFFs) in sRGB, Adobe RGB, ProPhoto RGB, grey and without a profile are
// opened as a user opens them, and each view's pixels are read back from the X server and
// compared patch by patch with Little CMS's transform of the chart into the display's
// profile: every patch within ΔE2000 2, a table of ΔE per view and chart in the failure.
// Views: Browse's grid, Photo and Compare views, the filmstrip, Develop, Effects, the resize
// module's preview (of the copy made with the default options, which is sRGB, and of a copy
// made in the photo's own space as chosen in the Preferences' Files tab), the Layers mini
// browser, the Export dialog's Watermark preview, and the print dialog's preview of a photo
// in Develop (printer "PDF", Fit), with the printer-managed colour the dialog starts with
// and with a printer profile chosen: it shows the photo as it will be printed, so its
// values are the chart's brought through what the print converts into (the chosen
// profile, then the sRGB a PDF's numbers are in); and of each chart chosen in Browse's grid.
#include "BrowseGridSupport.h"
#include "BrowseWindowSupport.h"
#include "ColourChart.h"
#include "DevelopSupport.h"
#include "ExportRoadSupport.h"
#include "FilmstripSupport.h"
#include "MiniBrowserSupport.h"
#include "PhotoViewSupport.h"
#include "ResizeWindowSupport.h"
#include "WindowTest.h"

#include "XRootProperty.h"
#include "XvfbServer.h"

#include "KLPrintPreviewScene.h"
#include "KLPrintSettingsDialog.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelModuleButton.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QTabWidget>

#include <memory>
#include <sstream>
#include <string>

namespace {

using colourchart::Display;
using colourchart::Space;

enum class View {
  Grid,
  Photo,
  Compare,
  Filmstrip,
  Develop,
  Effects,
  Resize,
  ResizeInItsSpace,
  MiniBrowser,
  Export,
  Print,
  PrintThroughProfile,
  PrintFromBrowse
};

const char* viewName(View view) {
  switch (view) {
    case View::Grid: return "Grid";
    case View::Photo: return "Photo";
    case View::Compare: return "Compare";
    case View::Filmstrip: return "Filmstrip";
    case View::Develop: return "Develop";
    case View::Effects: return "Effects";
    case View::Resize: return "Resize";
    case View::ResizeInItsSpace: return "ResizeInItsSpace";
    case View::MiniBrowser: return "MiniBrowser";
    case View::Export: return "Export";
    case View::Print: return "Print";
    case View::PrintThroughProfile: return "PrintThroughProfile";
    case View::PrintFromBrowse: return "PrintFromBrowse";
  }
  return "?";
}

struct ChartCase {
  View view;
  Display display;
  int depth;
};

std::string caseName(const ::testing::TestParamInfo<ChartCase>& info) {
  return std::string(viewName(info.param.view)) + "_" + colourchart::displayName(info.param.display) + "_" +
         std::to_string(info.param.depth) + "bit";
}

// A grab and where the chart is in it; an empty box while the view shows none.
struct Seen {
  QImage grab;
  QRect box;
};

class ColourChartViews : public wintest::WindowTest, public ::testing::WithParamInterface<ChartCase> {
 protected:
  // A display of the test's own that publishes the case's profile, the charts of the case's
  // depth in the home's Pictures folder, and the program started on that folder.
  bool start() {
    mServer = std::make_unique<zrtest::XvfbServer>("1600x1000x24", true);
    const std::string display = mServer->Start();
    if (display.empty()) return false;
    mDisplay = colourchart::displayProfile(GetParam().display);
    if (!zrtest::PublishRootProperty(display, "_ICC_PROFILE", 8,
                                     std::vector<uint8_t>(mDisplay.cbegin(), mDisplay.cend())))
      return false;
    qputenv("ZR_TEST_DISPLAY", QByteArray::fromStdString(display));
    mFolder = wintest::homePath(QStringLiteral("Pictures/Charts"));
    if (!colourchart::writeCharts(mFolder, GetParam().depth)) return false;
    wintest::chooseFolder(mFolder);
    if (!launch({mFolder})) return false;
    wintest::closeWelcomePage();
    for (Space space : colourchart::allSpaces())
      if (!devtest::waitForCell(name(space), 60000)) return false;
    return true;
  }

  QString name(Space space) const { return colourchart::chartFileName(space, GetParam().depth); }

  // Waits until `look` shows the chart and what it shows holds still (the same values in
  // three grabs running), or fits Little CMS's values; then measures the last grab. With
  // `via`, the values wanted are those of a copy of the chart made in that profile.
  colourchart::Measurement settleAndMeasure(Space space, const std::function<Seen()>& look,
                                            const QByteArray& via = {}) {
    return settleAndMeasureThrough(space, look, via.isEmpty() ? std::vector<QByteArray>{} : std::vector<QByteArray>{via});
  }
  colourchart::Measurement settleAndMeasureThrough(Space space, const std::function<Seen()>& look,
                                                   const std::vector<QByteArray>& vias) {
    colourchart::Measurement last;
    std::string before;
    int same = 0;
    wintest::waitUntil(
        [&] {
          const Seen seen = look();
          if (seen.box.isEmpty()) {
            wintest::settle(200);
            return false;
          }
          last = colourchart::measure(seen.grab, seen.box, mDisplay, space, GetParam().depth, vias);
          if (last.worst() <= kLimit) return true;
          const std::string now = colourchart::tableLine("", space, last);
          same = now == before ? same + 1 : 0;
          before = now;
          if (same >= 2) return true;
          wintest::settle(400);
          return false;
        },
        30000);
    return last;
  }

  void record(Space space, const colourchart::Measurement& m) {
    mTable += colourchart::tableLine(viewName(GetParam().view), space, m);
    if (m.patches.empty() || m.worst() > kLimit) mFailed = true;
  }

  // Back to Browse's grid from an editing module or a browse view.
  void backToGrid() {
    if (MavrelModuleButton* browse = devtest::moduleButton(QStringLiteral("Browse"))) {
      if (!browse->isChecked()) wintest::click(browse);
    }
    if (QAbstractButton* thumbnails = wintest::button(QStringLiteral("Thumbnails"))) wintest::click(thumbnails);
    wintest::waitUntil([&] { return bool(devtest::findCell(name(Space::SRGB))); }, 30000);
  }

  // Edit > Preferences, the Files tab: the colour space copies are made in becomes `profile`
  // (a display name of the list), and OK keeps it.
  static bool chooseCopySpace(const QString& profile) {
    bool chosen = false, answered = false;
    wintest::whenModal([&](QWidget* modal) {
      auto* box = modal->findChild<QComboBox*>(QStringLiteral("colorSpaceFilesComboBox"));
      auto* tabs = modal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
      auto* buttons = modal->findChild<QDialogButtonBox*>();
      if (box == nullptr || tabs == nullptr || buttons == nullptr) return false;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(box)) wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
      wintest::settle(200);
      chosen = exportroad::chooseInCombo(box, profile);
      wintest::click(buttons->button(chosen ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
      answered = true;
      return true;
    });
    if (!wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")})) return false;
    return wintest::waitUntil([&] { return answered && QApplication::activeModalWidget() == nullptr; }, 20000) && chosen;
  }

  // The installed profile a copy "in the photo's own space" is made in.
  static QString copySpaceOf(Space space) {
    switch (space) {
      case Space::AdobeRGB: return QStringLiteral("Adobe RGB (1998)");
      case Space::ProPhotoRGB: return QStringLiteral("ProPhoto RGB");
      default: return QStringLiteral("sRGB IEC61966-2.1");
    }
  }

  // ---- Looking at each view ---------------------------------------------------------------

  // The grid cell's picture, against the cell's own background just outside it.
  static Seen gridCell(const QString& caption) {
    const devtest::Cell cell = devtest::findCell(caption);
    if (!cell || cell.item->pixmapPart() == nullptr) return {};
    const QImage viewport = wintest::screenOf(cell.view->viewport());
    const QRect picture = cell.view->mapFromScene(cell.item->pixmapPart()->sceneBoundingRect()).boundingRect();
    const QRect whole = cell.rect() & viewport.rect();
    if (whole.isEmpty()) return {};
    const QRgb background = viewport.pixel(whole.left() + 2, whole.top() + 2);
    return {viewport, colourchart::chartIn(viewport, background, picture)};
  }

  // The largest core view (Photo view, Develop, Effects), against its own background.
  static Seen coreView() {
    ZRCoreView* view = wintest::shownCoreView();
    if (view == nullptr) return {};
    const QImage grab = wintest::screenOf(view);
    return {grab, colourchart::chartIn(grab, view->backgroundColor().rgb())};
  }

  // One half of the compare view: the framed photo's, along the view's longer side.
  static Seen compareHalf(bool second) {
    ZRCoreView* view = wintest::shownCoreView();
    if (view == nullptr) return {};
    const QImage grab = wintest::screenOf(view);
    const bool wide = grab.width() >= grab.height();
    const QRect half = wide ? QRect(second ? grab.width() / 2 : 0, 0, grab.width() / 2, grab.height())
                            : QRect(0, second ? grab.height() / 2 : 0, grab.width(), grab.height() / 2);
    return {grab, colourchart::chartIn(grab, view->backgroundColor().rgb(), half)};
  }

  // The filmstrip's cell of the chart, against the strip's background beside its picture.
  static Seen filmstripCell(const QString& caption) {
    KLFilmstripView* strip = wintest::filmstrip();
    if (strip == nullptr) return {};
    for (int row = 0; row < strip->count(); ++row) {
      if (strip->item(row)->text() != caption) continue;
      strip->scrollToItem(strip->item(row));
      const QImage grab = wintest::screenOf(strip->viewport());
      QRect cell = strip->visualItemRect(strip->item(row)) & grab.rect();
      if (cell.isEmpty()) return {};
      // The caption under the picture is left out: only the icon's part of the cell.
      const QSize icon = strip->iconSize();
      const QRect picture(cell.left() + (cell.width() - icon.width()) / 2, cell.top(), icon.width(), icon.height() + 4);
      const QRgb background = grab.pixel(cell.left() + 1, cell.top() + 1);
      return {grab, colourchart::chartIn(grab, background, picture & cell)};
    }
    return {};
  }

  // The resize module's preview of the document, against its own background.
  static Seen resizePreview() {
    QWidget* view = resizewin::preview();
    if (view == nullptr) return {};
    const QImage grab = wintest::screenOf(view);
    return {grab, colourchart::chartIn(grab, grab.pixel(1, 1))};
  }

  // The mini browser cell's picture, against the cell's own background just outside it.
  static Seen miniBrowserPicture(const QString& caption) {
    BrowserItem* cell = wintest::miniBrowserCell(caption);
    if (cell == nullptr || cell->pixmapPart() == nullptr) return {};
    QGraphicsView* view = wintest::miniBrowser()->view();
    const QImage viewport = wintest::screenOf(view->viewport());
    const QRect picture = view->mapFromScene(cell->pixmapPart()->sceneBoundingRect()).boundingRect();
    const QRect whole = view->mapFromScene(cell->sceneBoundingRect()).boundingRect() & viewport.rect();
    if (whole.isEmpty()) return {};
    const QRgb background = viewport.pixel(whole.left() + 2, whole.top() + 2);
    return {viewport, colourchart::chartIn(viewport, background, picture)};
  }

  // The Export dialog's Watermark pane's preview of the first photo, against the pane's
  // preview box around it.
  static Seen exportPreview(QWidget* dialog) {
    QWidget* pane = exportroad::child(dialog, QStringLiteral("KLExportWatermarkPane"));
    QWidget* box = pane != nullptr ? exportroad::child(pane, QStringLiteral("widgetPreview")) : nullptr;
    auto* label = pane != nullptr ? exportroad::child<QLabel>(pane, QStringLiteral("labelPreview")) : nullptr;
    if (box == nullptr || label == nullptr || label->pixmap(Qt::ReturnByValue).isNull()) return {};
    // The box has a frame of its own; the label lies where the picture is drawn.
    const QImage grab = wintest::screenOf(box);
    const QRect where = label->geometry();
    const QRgb background = grab.pixel(grab.width() / 2, std::max(0, where.top() - 3));
    return {grab, colourchart::chartIn(grab, background, where)};
  }

  // The print dialog's preview: the photo where the scene draws it inside the print area,
  // against the paper's white around it.
  static Seen printPreview(KLPrintSettingsDialog* dialog) {
    QGraphicsView* view = dialog->previewView();
    KLPrintPreviewScene* scene = dialog->previewScene();
    if (view == nullptr || scene == nullptr || scene->imageRect().isEmpty() || scene->printImage().isNull()) return {};
    const QImage grab = wintest::screenOf(view->viewport());
    const QRect photo = view->mapFromScene(scene->imageRect() & scene->printArea()).boundingRect();
    return {grab, colourchart::chartIn(grab, qRgb(255, 255, 255), photo)};
  }

  // The ICC bytes of an installed profile, by the name the print dialog lists it under.
  static QByteArray installedProfile(const QString& name) {
    CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(name);
    __ZRColorProfile* profile = nullptr;
    const int32_t result = ZRColorProfileCreateWithName(text, &profile);
    if (text != nullptr) CFRelease(text);
    QByteArray bytes;
    if (result == 0 && profile != nullptr) {
      if (CFDataRef data = ZRColorProfileGetICCData(profile)) {
        bytes = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), int(CFDataGetLength(data)));
        CFRelease(data);
      }
    }
    if (profile != nullptr) ZRColorProfileRelease(profile);
    return bytes;
  }

  // File > Print for the photo Develop shows: printer "PDF", and either the printer-managed
  // colour or the printer profile `profile` with the relative colorimetric intent, chosen in
  // the dialog's lists; its preview measured against the chart brought through `vias`;
  // then Cancel.
  void measurePrintPreview(Space space, const QString& profile, const std::vector<QByteArray>& vias) {
    bool looked = false;
    wintest::whenModal([&](QWidget* modal) {
      auto* dialog = dynamic_cast<KLPrintSettingsDialog*>(modal);
      if (dialog == nullptr) return false;
      wintest::settle(500);
      EXPECT_TRUE(exportroad::chooseInCombo(dialog->printerComboBox(), QStringLiteral("PDF")));
      EXPECT_TRUE(exportroad::chooseInCombo(dialog->colorProfileComboBox(),
                                            profile.isEmpty() ? QStringLiteral("Printer Managed Color") : profile));
      if (!profile.isEmpty()) {
        EXPECT_TRUE(exportroad::chooseInCombo(dialog->renderingIntentComboBox(), QStringLiteral("Relative Colorimetric")));
      }
      wintest::settle(300);
      const colourchart::Measurement m = settleAndMeasureThrough(space, [dialog] { return printPreview(dialog); }, vias);
      record(space, m);
      shot(QStringLiteral("print-") + QString::fromLatin1(colourchart::spaceName(space)));
      if (QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"), dialog)) wintest::click(cancel);
      looked = true;
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Print")}));
    ASSERT_TRUE(wintest::waitUntil([&] { return looked; }, 60000)) << "the print dialog did not show";
    ASSERT_TRUE(wintest::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
  }

  static constexpr double kLimit = 2.0;
  std::unique_ptr<zrtest::XvfbServer> mServer;
  QByteArray mDisplay;
  QString mFolder;
  std::string mTable;
  bool mFailed = false;
};

TEST_P(ColourChartViews, EveryPatchIsWithinDeltaETwoOfLittleCMS) {
  ASSERT_TRUE(start());
  const View view = GetParam().view;
  const std::vector<Space> spaces = colourchart::allSpaces();
  switch (view) {
    case View::Grid:
      for (Space space : spaces) record(space, settleAndMeasure(space, [&] { return gridCell(name(space)); }));
      shot(QStringLiteral("grid"));
      break;
    case View::Photo:
      for (Space space : spaces) {
        ASSERT_TRUE(wintest::showInPhotoView(name(space))) << name(space).toStdString();
        record(space, settleAndMeasure(space, [] { return coreView(); }));
        shot(QString::fromLatin1(colourchart::spaceName(space)));
        backToGrid();
      }
      break;
    case View::Compare:
      // The Adobe RGB chart beside the sRGB one, in name order: Adobe RGB first.
      ASSERT_TRUE(devtest::clickCell(name(Space::AdobeRGB)));
      ASSERT_TRUE(devtest::clickCell(name(Space::SRGB), Qt::ControlModifier));
      ASSERT_NE(nullptr, wintest::button(QStringLiteral("Compare")));
      wintest::click(wintest::button(QStringLiteral("Compare")));
      record(Space::AdobeRGB, settleAndMeasure(Space::AdobeRGB, [] { return compareHalf(false); }));
      record(Space::SRGB, settleAndMeasure(Space::SRGB, [] { return compareHalf(true); }));
      shot(QStringLiteral("compare"));
      break;
    case View::Filmstrip: {
      // The strip marks the photo being edited with a tint of its own: each chart is
      // measured while another one is edited.
      ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), name(Space::SRGB)));
      ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("View Mode"), QStringLiteral("Filmstrip View")}));
      ASSERT_TRUE(wintest::waitUntil([] { return wintest::filmstrip() != nullptr; }, 10000));
      for (Space space : spaces)
        if (space != Space::SRGB) record(space, settleAndMeasure(space, [&] { return filmstripCell(name(space)); }));
      shot(QStringLiteral("filmstrip"));
      const wintest::Cell other = wintest::filmstripCell(name(Space::Untagged));
      ASSERT_TRUE(other.found());
      wintest::click(other.widget, other.at);
      ASSERT_TRUE(wintest::waitUntil([&] {
        KLFilmstripView* strip = wintest::filmstrip();
        return strip != nullptr && strip->currentItem() != nullptr && strip->currentItem()->text() == name(Space::Untagged);
      }, 30000));
      wintest::settle(500);
      record(Space::SRGB, settleAndMeasure(Space::SRGB, [&] { return filmstripCell(name(Space::SRGB)); }));
      shot(QStringLiteral("filmstrip-after"));
      break;
    }
    case View::Resize:
    case View::ResizeInItsSpace:
      for (Space space : spaces) {
        // The resize module takes RGB photos only, like the editing modules.
        if (space == Space::Grey) continue;
        // The module works on a copy: by default an sRGB one, whose colours are the chart's
        // clipped to sRGB; or one in the photo's own space, chosen as a user chooses it.
        const bool ownSpace = view == View::ResizeInItsSpace;
        if (ownSpace) {
          ASSERT_TRUE(chooseCopySpace(copySpaceOf(space))) << name(space).toStdString();
        }
        const QByteArray via = ownSpace ? QByteArray() : colourchart::profileOf(Space::SRGB);
        ASSERT_TRUE(devtest::clickCell(name(space)));
        MavrelModuleButton* resize = devtest::moduleButton(QStringLiteral("Resize"));
        ASSERT_NE(nullptr, resize);
        wintest::click(resize);
        ASSERT_TRUE(wintest::waitUntil([] {
          MavrelPaneControlsWidget* size = resizewin::pane("KRPaneDocumentSize");
          return size != nullptr && size->isVisible() && resizewin::preview() != nullptr;
        })) << name(space).toStdString();
        record(space, settleAndMeasure(space, [] { return resizePreview(); }, via));
        shot(QString::fromLatin1(colourchart::spaceName(space)));
        QPushButton* cancel = resizewin::applyButton(QStringLiteral("CancelButton"));
        ASSERT_NE(nullptr, cancel);
        wintest::click(cancel);
        backToGrid();
      }
      break;
    case View::MiniBrowser: {
      MavrelModuleButton* layers = devtest::moduleButton(QStringLiteral("Layers"));
      ASSERT_NE(nullptr, layers);
      wintest::click(layers);
      ASSERT_TRUE(wintest::waitUntil([] { return wintest::miniBrowser() != nullptr; }, 30000)) << "no mini browser shows";
      // The mini browser starts in the Pictures folder: the charts are in its folder "Charts".
      if (!wintest::waitUntil([&] { return wintest::miniBrowserCell(name(Space::SRGB)) != nullptr; }, 5000)) {
        BrowserItem* folder = nullptr;
        ASSERT_TRUE(wintest::waitUntil([&] { return (folder = wintest::miniBrowserCell(QStringLiteral("Charts"))) != nullptr; }, 20000));
        QGraphicsView* view = wintest::miniBrowser()->view();
        wintest::doubleClick(view->viewport(), view->mapFromScene(folder->sceneBoundingRect().center()));
      }
      for (Space space : spaces) record(space, settleAndMeasure(space, [&] { return miniBrowserPicture(name(space)); }));
      shot(QStringLiteral("mini-browser"));
      break;
    }
    case View::Export:
      // File > Export with the chart chosen, the Watermark step added through the dialog's
      // action menu: its pane shows the photo. The dialog is cancelled with Escape.
      for (Space space : spaces) {
        ASSERT_TRUE(devtest::clickCell(name(space)));
        bool looked = false;
        wintest::whenModal([&](QWidget* dialog) {
          if (!exportroad::isExportDialog(dialog)) return false;
          wintest::settle(800);  // the dialog slides in
          auto* actions = exportroad::child<QAbstractButton>(dialog, QStringLiteral("mActionsToolButton"));
          if (actions != nullptr) {
            exportroad::chooseFromButtonMenu(actions, QStringLiteral("Watermark"));
            record(space, settleAndMeasure(space, [dialog] { return exportPreview(dialog); }));
            shot(QString::fromLatin1(colourchart::spaceName(space)));
            looked = true;
          }
          QTest::keyClick(dialog, Qt::Key_Escape);
          return true;
        });
        ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Export")}));
        ASSERT_TRUE(wintest::waitUntil([&] { return looked; }, 30000)) << "the Export dialog did not show its panes";
        ASSERT_TRUE(wintest::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
      }
      break;
    case View::PrintFromBrowse:
      // The photo chosen in the grid, each chart (grey too) printed as the file it is.
      for (Space space : spaces) {
        // A 16-bit grey TIFF opens as no document, so it makes no page to print.
        if (space == Space::Grey && GetParam().depth == 16) continue;
        ASSERT_TRUE(devtest::clickCell(name(space))) << name(space).toStdString();
        measurePrintPreview(space, QString(), {colourchart::profileOf(Space::SRGB)});
      }
      break;
    case View::Print:
    case View::PrintThroughProfile: {
      // A PDF's numbers are sRGB: the print goes into it, through the chosen profile when
      // there is one.
      const QString chosen = view == View::PrintThroughProfile ? QStringLiteral("Adobe RGB (1998)") : QString();
      std::vector<QByteArray> vias;
      if (!chosen.isEmpty()) {
        vias.push_back(installedProfile(chosen));
        ASSERT_FALSE(vias.back().isEmpty()) << "no installed profile " << chosen.toStdString();
      }
      vias.push_back(colourchart::profileOf(Space::SRGB));
      for (Space space : spaces) {
        // Develop takes RGB photos only.
        if (space == Space::Grey) continue;
        ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), name(space))) << name(space).toStdString();
        ASSERT_TRUE(wintest::waitUntil([] { return !coreView().box.isEmpty(); }, 30000)) << name(space).toStdString();
        measurePrintPreview(space, chosen, vias);
        backToGrid();
      }
      break;
    }
    case View::Develop:
    case View::Effects:
      for (Space space : spaces) {
        // The editing modules take RGB photos only (a grey one is refused with a message).
        if (space == Space::Grey) continue;
        ASSERT_TRUE(devtest::openIn(QString::fromLatin1(viewName(view)), name(space))) << name(space).toStdString();
        record(space, settleAndMeasure(space, [] { return coreView(); }));
        shot(QString::fromLatin1(colourchart::spaceName(space)));
        backToGrid();
      }
      break;
  }
  EXPECT_FALSE(mFailed) << "ΔE2000 per chart (" << viewName(view) << ", " << colourchart::displayName(GetParam().display)
                        << ", " << GetParam().depth << "-bit):\n"
                        << mTable;
  EXPECT_TRUE(quit());
}

std::vector<ChartCase> allCases() {
  std::vector<ChartCase> out;
  for (View view : {View::Grid, View::Photo, View::Compare, View::Filmstrip, View::Develop, View::Effects, View::Resize,
                    View::ResizeInItsSpace, View::MiniBrowser, View::Export, View::Print, View::PrintThroughProfile,
                    View::PrintFromBrowse})
    for (Display display : {Display::SRGB, Display::WideGamut})
      for (int depth : {8, 16}) out.push_back({view, display, depth});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Views, ColourChartViews, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
