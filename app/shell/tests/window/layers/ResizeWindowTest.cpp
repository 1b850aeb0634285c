// The resize module as a photographer meets it in the main window: taken from Browse with
// the module button, its panes in frames whose headers switch them on, three times larger
// with the fractal method and saved at that size by "Done", tiled 2 x 2 and wrapped with
// wings, presets saved and clicked, the panes held still while the crop tool is in use, and
// the module's own menu keys and entries;
// the Layers "Close" button, printing a photo to one A4 PDF page, and an export to a
// 2048-pixel long edge with a watermark.
#include "ResizeWindowSupport.h"
#include "RunProgram.h"

#include "KLMainWindow.h"
#include "KLUtils.h"

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMenuBar>

namespace {

using wintest::WindowTest;

// The share of a picture's pixels near a colour.
double shareNear(const QImage& image, QColor colour) {
  if (image.isNull()) return 0;
  int64_t count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (resizewin::near(image.pixel(x, y), colour)) ++count;
  return static_cast<double>(count) / (static_cast<double>(image.width()) * image.height());
}

class ResizeWindow : public WindowTest {
 protected:
  void SetUp() override { ASSERT_TRUE(resizewin::writePhotos()); }

  bool launchOnPhotos() {
    exportroad::answerFolderChooser(resizewin::photoFolder());
    if (!launch({resizewin::photoFolder()})) return false;
    exportroad::closeWelcome();
    if (wintest::waitUntil([&] { return bool(exportroad::findCell(QStringLiteral("Halves.jpg"))); }, 60000)) return true;
    shot(QStringLiteral("no-cells"));
    ADD_FAILURE() << "the grid did not show the photos";
    return false;
  }

  // Selects the photo in the grid and clicks the "Resize" module button; true once the
  // module's panes show.
  bool resizeFromBrowse(const QString& photo) {
    if (!exportroad::selectCells({photo})) {
      ADD_FAILURE() << "the photo is not selected";
      return false;
    }
    MavrelModuleButton* resize = exportroad::moduleButton(QStringLiteral("Resize"));
    if (resize == nullptr) {
      ADD_FAILURE() << "no Resize button";
      return false;
    }
    wintest::click(resize);
    const bool shown = wintest::waitUntil([] {
      MavrelPaneControlsWidget* size = resizewin::pane("KRPaneDocumentSize");
      return size != nullptr && size->isVisible();
    });
    if (!shown) {
      shot(QStringLiteral("no-resize"));
      ADD_FAILURE() << "the resize panes do not show";
    }
    return shown;
  }

  // Chooses the entry of a pane's combo box by keyboard: the lists of the boxes open at the
  // screen's foot, where a click cannot reach their lower entries.
  static void chooseByKeys(const char* paneClass, const QString& box, const QString& entry) {
    auto* combo = resizewin::control<QComboBox>(paneClass, box);
    ASSERT_NE(nullptr, combo) << box.toStdString();
    const int wanted = combo->findText(entry);
    ASSERT_GE(wanted, 0) << "no " << entry.toStdString() << " in " << box.toStdString();
    for (int step = 0; step < combo->count() && combo->currentIndex() != wanted; ++step) {
      // A message the module shows meanwhile takes the focus while it is up; the keys go to
      // the box once it is gone.
      ASSERT_TRUE(wintest::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
      // Pressed on the box itself: under load the window may not be the active one yet, and
      // a key sent to the focus would then go to the window instead.
      combo->setFocus(Qt::TabFocusReason);
      QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
      wintest::settle(100);
    }
    ASSERT_EQ(entry, combo->currentText()) << box.toStdString();
  }

  // The Document Size pane's width in percent, typed as a user does: the unit chosen by
  // keyboard, then the value and Return.
  void typeWidthPercent(const QString& value) {
    ASSERT_NO_FATAL_FAILURE(chooseByKeys("KRPaneDocumentSize", QStringLiteral("widthComboBox"), QStringLiteral("percent")));
    QLineEdit* width = resizewin::control<QLineEdit>("KRPaneDocumentSize", QStringLiteral("widthEdit"));
    ASSERT_NE(nullptr, width);
    wintest::typeInto(width, value);
    wintest::settle(300);
  }

  // Saves the current settings from Preset › Save Preset... under `name` in the category
  // "Prints", typed into the save dialog.
  void savePreset(const QString& name) {
    wintest::whenModal([this, name](QWidget* modal) {
      if (modal->objectName() != QLatin1String("HBXPresetDialog")) return false;
      auto* nameField = modal->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
      auto* category = modal->findChild<QComboBox*>(QStringLiteral("categoryCombo"));
      QAbstractButton* save = wintest::button(QStringLiteral("Save"), modal);
      if (nameField == nullptr || category == nullptr || category->lineEdit() == nullptr || save == nullptr) return false;
      wintest::typeInto(nameField, name, false);
      wintest::typeInto(category->lineEdit(), QStringLiteral("Prints"), false);
      shot(QStringLiteral("save-preset"));
      wintest::click(save);
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("Preset"), QStringLiteral("Save Preset")}));
    wintest::settle(500);
  }

  // Opens the user's presets of the category "Prints" in the module's preset browser.
  void openMyPrints() {
    auto* browser = wintest::find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelPresetBrowser"); });
    ASSERT_NE(nullptr, browser) << "no preset browser";
    if (!exportroad::findCell(QStringLiteral("Prints"))) {
      QAbstractButton* presetsTab = wintest::button(QStringLiteral("PRESETS"), browser);
      ASSERT_NE(nullptr, presetsTab) << "no presets tab in the browser";
      wintest::click(presetsTab);
      wintest::settle(300);
      QAbstractButton* mine = wintest::button(QStringLiteral("My Presets"), browser);
      ASSERT_NE(nullptr, mine) << "no My Presets in the browser";
      wintest::click(mine);
      wintest::settle(500);
    }
    ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Prints"))) << "the browser shows no category of the preset";
    wintest::settle(500);
  }

  // Whether the entry of the menu bar's menu is enabled, as the open menu shows it; the
  // menu is closed again. -1 when there is no such entry.
  int menuEntryEnabled(const QString& title, const QString& entry) {
    QMenuBar* bar = window()->menuBar();
    QAction* heading = nullptr;
    for (QAction* action : bar->actions())
      if (action->isVisible() && action->text().remove(QLatin1Char('&')) == title) heading = action;
    if (heading == nullptr || heading->menu() == nullptr) return -1;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(heading).center());
    QMenu* menu = heading->menu();
    if (!wintest::waitUntil([menu] { return menu->isVisible(); }, 5000)) return -1;
    int enabled = -1;
    for (QAction* action : menu->actions())
      if (action->text().remove(QLatin1Char('&')) == entry) enabled = action->isEnabled() ? 1 : 0;
    shot(QStringLiteral("menu-") + title);
    QTest::keyClick(menu, Qt::Key_Escape);
    wintest::settle(200);
    return enabled;
  }

  // The crop tool's bar shows the crop's size, whole: a squeezed field shows only its last
  // digits.
  static void expectCropBarSize(double width, double height) {
    QWidget* bar = wintest::find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelCropOptionsBar"); });
    ASSERT_NE(nullptr, bar) << "the crop tool's bar does not show";
    // The bar's own fields (a spin box's field belongs to its box), left to right.
    QList<QLineEdit*> fields;
    for (QLineEdit* field : bar->findChildren<QLineEdit*>())
      if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr) fields << field;
    std::sort(fields.begin(), fields.end(), [](QLineEdit* a, QLineEdit* b) { return a->x() < b->x(); });
    ASSERT_GE(fields.size(), 2);
    const double wanted[] = {width, height};
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(side == 0 ? "width" : "height");
      QLineEdit* field = fields.at(side);
      EXPECT_NEAR(wanted[side], QLocale().toDouble(field->text()), 0.01) << field->text().toStdString();
      EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()) + 4, field->contentsRect().width())
          << "the field shows only part of " << field->text().toStdString();
    }
  }

  // The crop tool's bar's Apply.
  static void applyCropBar() {
    QWidget* bar = wintest::find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelCropOptionsBar"); });
    ASSERT_NE(nullptr, bar) << "the crop tool's bar does not show";
    QAbstractButton* apply = wintest::button(QStringLiteral("Apply"), bar);
    ASSERT_NE(nullptr, apply);
    wintest::click(apply);
    wintest::settle(800);
  }

  // The width or height the Document Size pane shows, as a number.
  static double shown(const char* field) {
    QLineEdit* edit = resizewin::control<QLineEdit>("KRPaneDocumentSize", QString::fromLatin1(field));
    return edit != nullptr ? QLocale().toDouble(edit->text()) : -1;
  }
  static double shownWidth() { return shown("widthEdit"); }

  // Exports the photo from the grid with File › Export to a long edge of 2048 pixels with
  // `mark` as its watermark in the bottom-right corner (the pane's own size and inset), the
  // file named after `prefix`; `image` is the file read back.
  void exportWithWatermark(const QImage& mark, const QString& prefix, QImage& image) {
    const QString markPath = wintest::homePath(prefix + QStringLiteral("Mark.png"));
    ASSERT_TRUE(mark.save(markPath, "PNG"));
    const QString out = wintest::homePath(QStringLiteral("Pictures/Out"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(launchOnPhotos());
    ASSERT_TRUE(exportroad::selectCells({QStringLiteral("Halves.jpg")}));

    bool filled = false;
    wintest::whenModal([&](QWidget* dialog) {
      if (!exportroad::isExportDialog(dialog)) return false;
      wintest::settle(800);  // the dialog slides in
      auto* actions = exportroad::child<QAbstractButton>(dialog, QStringLiteral("mActionsToolButton"));
      if (actions == nullptr) return ADD_FAILURE() << "no action button", true;
      exportroad::chooseFromButtonMenu(actions, QStringLiteral("Photo Size"));
      QWidget* size = nullptr;
      wintest::waitUntil([&] { return (size = exportroad::child(dialog, QStringLiteral("KLExportPhotoSizePane"))) != nullptr; }, 5000);
      if (size == nullptr) return ADD_FAILURE() << "no Photo Size pane", true;
      EXPECT_TRUE(exportroad::chooseInCombo(exportroad::child<QComboBox>(size, QStringLiteral("mResizeToComboBox")),
                                            QStringLiteral("Long Edge")));
      auto* edge = exportroad::child<QLineEdit>(size, QStringLiteral("mHeightLineEdit"));  // the edge's one field
      if (edge == nullptr) return ADD_FAILURE() << "no edge field", true;
      wintest::typeInto(edge, QStringLiteral("2048"), false);
      QTest::keyClick(edge, Qt::Key_Tab);
      exportroad::chooseFromButtonMenu(actions, QStringLiteral("Watermark"));
      QWidget* watermark = nullptr;
      wintest::waitUntil(
          [&] { return (watermark = exportroad::child(dialog, QStringLiteral("KLExportWatermarkPane"))) != nullptr; }, 5000);
      if (watermark == nullptr) return ADD_FAILURE() << "no Watermark pane", true;
      exportroad::chooseFolderThrough(exportroad::child<QAbstractButton>(watermark, QStringLiteral("mChooseLogoFileButton")),
                                      markPath);
      auto* corner = exportroad::child<QAbstractButton>(watermark, QStringLiteral("mBtnLocation8"));
      if (corner == nullptr) return ADD_FAILURE() << "no bottom-right place", true;
      wintest::click(corner);
      wintest::settle(300);
      shot(QStringLiteral("export-dialog"));
      exportroad::ExportChoice choice;
      choice.folder = out;
      choice.text = prefix;
      choice.quality = 100;
      exportroad::fillExportDialog(dialog, choice);
      filled = !::testing::Test::HasFailure();
      if (!filled && dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Export")}));
    ASSERT_TRUE(filled) << "the Export dialog did not open or could not be filled";
    const QString file = out + QLatin1Char('/') + prefix + QStringLiteral("001.jpg");
    const bool written = wintest::waitUntil([&] { return !exportroad::readBack(file).isNull(); }, 60000);
    shot(QStringLiteral("exported"));
    ASSERT_TRUE(written) << exportroad::filesIn(out).join(QStringLiteral(", ")).toStdString() << "\n"
                         << exportroad::tailOf(KLUtils::logFilePath(), 2000);
    image = exportroad::readBack(file);
  }

  // The preview shows the whole picture of the halves photo, each part in its colour (a
  // tile that is not drawn is black or the view's background); `step` names the shot.
  void expectWholePicture(QWidget* view, const QString& step) {
    struct Part {
      const char* where;
      QRectF area;  // fractions of the picture
      QColor colour;
    };
    const Part parts[] = {
        {"the green band at the top left", QRectF(0.05, 0.02, 0.15, 0.05), QColor(30, 180, 30)},
        {"the red half at the bottom left", QRectF(0.05, 0.75, 0.2, 0.2), QColor(200, 30, 30)},
        {"the blue half at the top right", QRectF(0.75, 0.2, 0.2, 0.2), QColor(30, 30, 200)},
        {"the blue half at the bottom right", QRectF(0.75, 0.75, 0.2, 0.2), QColor(30, 30, 200)},
    };
    QImage seen;
    QRect picture;
    const bool drawn = wintest::waitUntil(
        [&] {
          seen = wintest::screenOf(view);
          picture = resizewin::pictureIn(seen);
          if (picture.width() < 100) return false;
          for (const Part& part : parts)
            if (resizewin::shareIn(seen, picture, part.area, part.colour) < 0.8) return false;
          return true;
        },
        20000);
    shot(step);
    for (const Part& part : parts) {
      SCOPED_TRACE(part.where);
      EXPECT_GT(resizewin::shareIn(seen, picture, part.area, part.colour), 0.8)
          << "picture at " << picture.x() << "," << picture.y() << " " << picture.width() << "x" << picture.height();
    }
    ASSERT_TRUE(drawn) << "log: " << exportroad::tailOf(KLUtils::logFilePath(), 3000);
  }

  // The cell's caption (below its picture) as the screen shows it holds text: pixels far
  // from the caption's own background, the colour at its left end.
  void expectCaptionShown(const exportroad::Cell& cell) {
    QGraphicsItem* picture = cell.item->pixmapPart();
    ASSERT_NE(nullptr, picture);
    const QRectF whole = cell.item->sceneBoundingRect(), above = picture->sceneBoundingRect();
    const QRect caption = cell.view->mapFromScene(QRectF(whole.left() + 4, above.bottom() + 1, whole.width() - 8,
                                                         whole.bottom() - above.bottom() - 3))
                              .boundingRect();
    const QImage screen = wintest::screenOf(cell.view->viewport());
    ASSERT_FALSE(screen.isNull());
    const QRgb background = screen.pixel(caption.left(), caption.center().y());
    int text = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
      for (int x = caption.left(); x <= caption.right(); ++x)
        if (screen.valid(x, y) && !resizewin::near(screen.pixel(x, y), QColor(background), 60)) ++text;
    EXPECT_GT(text, 20) << "no caption text under " << cell.item->text().toStdString() << " in " << caption.width()
                        << "x" << caption.height();
  }

  // "Done" as a user clicks it: it saves the resized photo as one new file in the photos'
  // folder (beside the files `before`), which `copy` names once it reads back.
  void doneWritesOneCopy(const QStringList& before, QString& copy) {
    QPushButton* done = resizewin::applyButton(QStringLiteral("DoneButton"));
    ASSERT_NE(nullptr, done);
    wintest::click(done);
    QStringList added;
    const bool saved = wintest::waitUntil(
        [&] {
          added = exportroad::filesIn(resizewin::photoFolder());
          for (const QString& file : before) added.removeAll(file);
          return !added.isEmpty() && exportroad::readBack(resizewin::photoPath(added.first())).width() > 0;
        },
        60000);
    shot(QStringLiteral("after-done"));
    ASSERT_TRUE(saved) << "nothing was written; log: " << exportroad::tailOf(KLUtils::logFilePath(), 2000);
    ASSERT_EQ(1, added.size()) << added.join(QStringLiteral(", ")).toStdString();
    copy = resizewin::photoPath(added.first());
  }

  // Selects the photo and clicks the "Layers" module button; true once Layers shows it with
  // its apply buttons (and so its menus).
  bool openInLayers(const QString& photo) {
    if (!exportroad::selectCells({photo})) return false;
    MavrelModuleButton* layers = exportroad::moduleButton(QStringLiteral("Layers"));
    if (layers == nullptr) return false;
    wintest::click(layers);
    const bool open = wintest::waitUntil([] {
      auto* tabs = qobject_cast<QTabWidget*>(wintest::named(QStringLiteral("DocumentTabs")));
      QPushButton* close = resizewin::applyButton(QStringLiteral("CloseButton"));
      return tabs != nullptr && tabs->count() == 1 && close != nullptr && close->isEnabled();
    });
    if (!open) shot(QStringLiteral("not-in-layers"));
    return open;
  }
};

TEST_F(ResizeWindow, FromBrowseThreeTimesWithTheFractalMethodIsSavedAtThatSizeByDone) {
  ASSERT_TRUE(launchOnPhotos());
  const QStringList before = exportroad::filesIn(resizewin::photoFolder());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));

  // The centre shows the photo the module works on, not the grid it came from.
  QWidget* documents = wintest::named(QStringLiteral("DocumentTabs"));
  ASSERT_NE(nullptr, documents);
  EXPECT_TRUE(wintest::waitUntil([documents] { return documents->isVisible(); })) << "the centre keeps the grid";
  wintest::settle(1500);
  shot(QStringLiteral("resize-from-browse"));
  const QImage centre = wintest::screenOf(documents);
  EXPECT_GT(shareNear(centre, QColor(200, 30, 30)), 0.05) << "the photo's red half is not shown";
  EXPECT_GT(shareNear(centre, QColor(30, 30, 200)), 0.05) << "the photo's blue half is not shown";

  // The panes stand in frames: a header with the title and, where a pane has work to switch
  // on, its on/off box.
  for (const char* paneClass : {"KRPaneDocumentSize", "KRPaneTiling", "KRPaneGalleryWrap", "KRPaneSharpening",
                                "KRPaneFilmGrain"}) {
    SCOPED_TRACE(paneClass);
    MavrelPane* frame = resizewin::frameOf(resizewin::pane(paneClass));
    ASSERT_NE(nullptr, frame) << "the pane has no frame";
    EXPECT_TRUE(frame->header()->isVisible());
  }
  for (const char* paneClass : {"KRPaneTiling", "KRPaneGalleryWrap", "KRPaneSharpening", "KRPaneFilmGrain"}) {
    SCOPED_TRACE(paneClass);
    MavrelCheckBox* onOff = resizewin::pane(paneClass)->onOffCheckBox();
    EXPECT_TRUE(onOff->isVisible()) << "no on/off box in the header";
  }

  // 300 % with the fractal method ("Vantell").
  ASSERT_TRUE(resizewin::expand("KRPaneAlgorithm")) << "the Settings pane does not open";
  ASSERT_TRUE(exportroad::chooseInCombo(resizewin::control<QComboBox>("KRPaneAlgorithm",
                                                                       QStringLiteral("algorithmAlgorithmComboBox")),
                                        QStringLiteral("Vantell")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("300")));

  // The preview shows the whole resized photo, not only its first tile: at 900 x 600 the
  // picture spans four tiles, and each part of it has the colour it has in the photo.
  QWidget* view = resizewin::preview();
  ASSERT_NE(nullptr, view);
  // The photo as it was shows until the new size reaches the view: give it that time.
  wintest::settle(1500);
  ASSERT_NO_FATAL_FAILURE(expectWholePicture(view, QStringLiteral("three-times")));

  // "Done" resizes, saves the photo as a copy beside it and goes back to Browse.
  QString copy;
  ASSERT_NO_FATAL_FAILURE(doneWritesOneCopy(before, copy));
  EXPECT_EQ(QSize(900, 600), exportroad::readBack(copy).size()) << copy.toStdString();
  EXPECT_EQ(QSize(300, 200), resizewin::fileSize(resizewin::photoPath(QStringLiteral("Halves.jpg"))))
      << "the original is kept";
  // Back in Browse, with its menus.
  MavrelModuleButton* browse = exportroad::moduleButton(QStringLiteral("Browse"));
  ASSERT_NE(nullptr, browse);
  EXPECT_TRUE(wintest::waitUntil([browse] { return browse->isChecked(); })) << "no module is active after Done";
  EXPECT_TRUE(wintest::waitUntil([] { return bool(exportroad::findCell(QStringLiteral("Halves.jpg"))); }));
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "shown: " << message.toStdString();
}

// The copy Resize works on is made as the Files preferences say (16-bit, 300 pixels per inch
// unless changed): "Done" writes it at that depth and resolution, as ImageMagick reads the
// file, though the JPEG it came from is 8-bit.
TEST_F(ResizeWindow, TheCopyResizeSavesHasTheFilesPreferencesDepthAndResolution) {
  ASSERT_TRUE(launchOnPhotos());
  const QStringList before = exportroad::filesIn(resizewin::photoFolder());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("200")));
  QString copy;
  ASSERT_NO_FATAL_FAILURE(doneWritesOneCopy(before, copy));
  QProcess identify;
  identify.start(QStringLiteral("/usr/bin/identify"),
                 {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-format"),
                  QStringLiteral("%w %h %z %x\n"), copy + QStringLiteral("[0]")});
  ASSERT_TRUE(identify.waitForFinished(60000));
  const QStringList seen = QString::fromUtf8(identify.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
  ASSERT_EQ(4, seen.size()) << seen.join(' ').toStdString() << identify.readAllStandardError().toStdString();
  EXPECT_EQ(QStringLiteral("600"), seen[0]);
  EXPECT_EQ(QStringLiteral("400"), seen[1]);
  EXPECT_EQ(QStringLiteral("16"), seen[2]) << "bit depth";
  EXPECT_NEAR(300.0, seen[3].toDouble(), 0.5) << "resolution " << seen[3].toStdString();
}

// The copy Resize works on has the resolution the Files preferences give it (300 ppi), not
// the one its JPEG states (100): the Info tab says what the Document Size pane says.
TEST_F(ResizeWindow, TheInfoTabStatesTheCopysResolutionAsTheDocumentSizePaneDoes) {
  const QString hundred = resizewin::photoPath(QStringLiteral("Hundred.jpg"));
  ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "300x200", "xc:teal", "-units", "PixelsPerInch",
                                   "-density", "100", hundred.toStdString()}));
  QProcess exiftool;
  exiftool.start(QStringLiteral("/usr/bin/exiftool"), {QStringLiteral("-s3"), QStringLiteral("-XResolution"), hundred});
  ASSERT_TRUE(exiftool.waitForFinished(20000));
  ASSERT_EQ(QByteArray("100"), exiftool.readAllStandardOutput().trimmed());
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(wintest::waitUntil([] { return bool(exportroad::findCell(QStringLiteral("Hundred.jpg"))); }));
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Hundred.jpg")));
  auto* resolution = qobject_cast<QLineEdit*>(wintest::named(QStringLiteral("resolutionEdit")));
  ASSERT_NE(nullptr, resolution);
  ASSERT_TRUE(wintest::waitUntil([&] { return resolution->text().toDouble() > 0; })) << resolution->text().toStdString();
  const int stated = static_cast<int>(resolution->text().toDouble() + 0.5);
  EXPECT_EQ(300, stated) << "the Document Size pane says " << resolution->text().toStdString();
  if (QAbstractButton* tab = wintest::button(QStringLiteral("Info"))) wintest::click(tab);
  auto dimensions = [] {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    MavrelLabel* label = info != nullptr ? info->valueLabel(MavrelInfoNavigator::kDimensions) : nullptr;
    return label != nullptr ? label->text() : QString();
  };
  const QString expected = QStringLiteral("300x200 @ %1 ppi").arg(stated);
  EXPECT_TRUE(wintest::waitUntil([&] { return dimensions() == expected; }, 10000))
      << "the Info tab says \"" << dimensions().toStdString() << "\", the copy is " << expected.toStdString();
  shot(QStringLiteral("info-and-document-size"));
}

// The fractal method's preview at twice the size of a 360 x 240 photo, in the window as
// large as the screen (1600 x 1000): every part of the picture shows its colour, no tile
// of it black.
TEST_F(ResizeWindow, ThePreviewAtTwiceTheSizeShowsTheWholePhoto) {
  ASSERT_TRUE(resizewin::halves(QSize(360, 240)).save(resizewin::photoPath(QStringLiteral("Small.jpg")), "JPEG", 95));
  ASSERT_TRUE(launchOnPhotos());
  QWidget* top = window()->window();
  top->resize(QSize(1600, 1000));
  ASSERT_TRUE(wintest::waitUntil([&] { return top->width() == 1600; })) << top->width();
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Small.jpg")));
  ASSERT_TRUE(resizewin::expand("KRPaneAlgorithm")) << "the Settings pane does not open";
  ASSERT_TRUE(exportroad::chooseInCombo(resizewin::control<QComboBox>("KRPaneAlgorithm",
                                                                       QStringLiteral("algorithmAlgorithmComboBox")),
                                        QStringLiteral("Vantell")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("200")));
  QWidget* view = resizewin::preview();
  ASSERT_NE(nullptr, view);
  wintest::settle(1500);
  ASSERT_NO_FATAL_FAILURE(expectWholePicture(view, QStringLiteral("twice")));
}

TEST_F(ResizeWindow, ThePanesHoldStillWhileTheCropToolIsInUse) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  // The crop tool of the tool well.
  QAbstractButton* crop = wintest::find<QAbstractButton>([](QAbstractButton* button) {
    return button->isVisible() && qstrcmp(button->metaObject()->className(), "MavrelCropToolButton") == 0;
  });
  ASSERT_NE(nullptr, crop) << "no crop tool in the tool well";
  wintest::click(crop);
  wintest::settle(1000);
  shot(QStringLiteral("cropping"));
  const char* panes[] = {"KRPaneDocumentSize", "KRPaneTiling",    "KRPaneGalleryWrap", "KRPaneSharpening",
                         "KRPaneFilmGrain",    "KRPaneAlgorithm", "KRPanePixelDimensions"};
  for (const char* paneClass : panes) {
    SCOPED_TRACE(paneClass);
    MavrelPaneControlsWidget* pane = resizewin::pane(paneClass);
    ASSERT_NE(nullptr, pane);
    EXPECT_FALSE(pane->isEnabled());
  }
  // A click on the wrap's switch mid-crop changes nothing.
  MavrelCheckBox* wrap = resizewin::pane("KRPaneGalleryWrap")->onOffCheckBox();
  const bool wrapOn = wrap->isChecked();
  wintest::click(wrap);
  wintest::settle(300);
  EXPECT_EQ(wrapOn, wrap->isChecked()) << "the wrap was switched during a crop";
}

TEST_F(ResizeWindow, LayersCloseButtonClosesThePhotoAsFileCloseDoes) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(openInLayers(QStringLiteral("Halves.jpg"))) << "the photo is not open in Layers";
  auto* tabs = qobject_cast<QTabWidget*>(wintest::named(QStringLiteral("DocumentTabs")));
  QPushButton* close = resizewin::applyButton(QStringLiteral("CloseButton"));
  shot(QStringLiteral("in-layers"));
  // The edit copy was never saved: the button asks, as File › Close does.
  wintest::answerMessage(QStringLiteral("Don't Save"));
  wintest::click(close);
  EXPECT_TRUE(wintest::waitUntil([tabs] { return tabs->count() == 0; }, 10000)) << "the photo is still open";
  shot(QStringLiteral("closed"));
  const QStringList shown = wintest::messagesShown();
  ASSERT_EQ(1, shown.size());
  EXPECT_TRUE(shown.first().contains(QStringLiteral("save the changes"))) << shown.first().toStdString();
}

// A preset saved from the Preset menu comes back from the browser with its size: the click
// hands the size to the crop tool as a crop of that size, and the crop bar's Apply takes it.
TEST_F(ResizeWindow, ASavedPresetComesBackWithItsSizeThroughTheCropBar) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("250")));
  ASSERT_NEAR(250, shownWidth(), 0.01);
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Wide")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("120")));
  ASSERT_NEAR(120, shownWidth(), 0.01);
  ASSERT_NO_FATAL_FAILURE(openMyPrints());
  shot(QStringLiteral("before-click"));
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Wide"))) << "the browser shows no saved preset";
  wintest::settle(500);
  shot(QStringLiteral("preset-clicked"));
  // The preset's size comes as a crop of that size, left to the user on the crop tool; the
  // crop bar's Apply takes it.
  ASSERT_NO_FATAL_FAILURE(expectCropBarSize(250, 250));
  ASSERT_NO_FATAL_FAILURE(applyCropBar());
  EXPECT_NEAR(250, shownWidth(), 0.01) << "the preset did not bring its width; log: "
                                       << exportroad::tailOf(KLUtils::logFilePath(), 2000);
}

// Preset › Save Preset offers the name the editing modules' save dialog offers, not the
// "Imported Preset" of an import, and Save takes it.
TEST_F(ResizeWindow, TheSavePresetDialogOffersAnUntitledName) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  QString offered = QStringLiteral("(not seen)");
  bool saveEnabled = false;
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QLatin1String("HBXPresetDialog")) return false;
    auto* nameField = modal->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    QAbstractButton* save = wintest::button(QStringLiteral("Save"), modal);
    QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"), modal);
    if (nameField == nullptr || save == nullptr || cancel == nullptr) return false;
    offered = nameField->text();
    saveEnabled = save->isEnabled();
    shot(QStringLiteral("save-preset"));
    wintest::click(cancel);
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Preset"), QStringLiteral("Save Preset")}));
  wintest::settle(500);
  EXPECT_EQ(QStringLiteral("Untitled Preset"), offered);
  EXPECT_TRUE(saveEnabled);
}

// A preset's size waits on the crop tool; the crop bar's Cancel brings back the size set
// before the click (120 %), not the photo's own size.
TEST_F(ResizeWindow, CancelOnTheCropBarAfterAPresetBringsBackTheSizeBefore) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("250")));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Wide")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("120")));
  ASSERT_NEAR(120, shownWidth(), 0.01);
  ASSERT_NO_FATAL_FAILURE(openMyPrints());
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Wide"))) << "the browser shows no saved preset";
  wintest::settle(500);
  ASSERT_NO_FATAL_FAILURE(expectCropBarSize(250, 250));
  QWidget* bar = wintest::find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelCropOptionsBar"); });
  ASSERT_NE(nullptr, bar);
  QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"), bar);
  ASSERT_NE(nullptr, cancel);
  wintest::click(cancel);
  wintest::settle(800);
  shot(QStringLiteral("cancelled"));
  EXPECT_NEAR(120, shownWidth(), 0.01) << "Cancel did not bring back the width before the preset";
  EXPECT_NEAR(120, shown("heightEdit"), 0.01);
}

// A size of the Document Size pane's preset menu goes to the crop tool; the crop bar's
// Cancel brings back the size before it, however that size was set, and closes the crop
// bar. On a 1000 x 666 photo (made at 300 pixels per inch) each way sets 120 %: 1200 x 799.
class ResizeCancelAfterAMenuPreset : public ResizeWindow {
 protected:
  void SetUp() override {
    ResizeWindow::SetUp();
    ASSERT_TRUE(resizewin::halves(QSize(1000, 666)).save(resizewin::photoPath(QStringLiteral("Print.jpg")), "JPEG", 95));
  }

  static QString pixelField(const char* name) {
    QLineEdit* edit = resizewin::control<QLineEdit>("KRPanePixelDimensions", QString::fromLatin1(name));
    return edit != nullptr ? edit->text() : QString();
  }
  static QString fileSizeLine() {
    auto* label = resizewin::control<QLabel>("KRPanePixelDimensions", QStringLiteral("fileSizeLabel"));
    return label != nullptr ? label->text() : QString();
  }
  static QWidget* cropBar() {
    return wintest::find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelCropOptionsBar"); });
  }
  // What the Pixel Dimensions pane shows: "1200 x 799 (120%)" as its fields and File Size line give it.
  static void expectSize120(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_NEAR(1200, QLocale().toDouble(pixelField("widthEdit")), 0.5) << pixelField("widthEdit").toStdString();
    EXPECT_NEAR(799, QLocale().toDouble(pixelField("heightEdit")), 1.0) << pixelField("heightEdit").toStdString();
    EXPECT_TRUE(fileSizeLine().contains(QStringLiteral("(120%)"))) << fileSizeLine().toStdString();
  }

  // A shown button of the preset browser with the text, found among the browser's own
  // widgets.
  static QAbstractButton* browserButton(QWidget* browser, const QString& text) {
    for (QAbstractButton* candidate : browser->findChildren<QAbstractButton*>())
      if (candidate->isVisible() && candidate->text().compare(text, Qt::CaseInsensitive) == 0) return candidate;
    return nullptr;
  }

  // Opens the user's presets of `category` in the module's preset browser.
  void openMyPresets(const QString& category) {
    auto* browser = wintest::find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelPresetBrowser"); });
    ASSERT_NE(nullptr, browser) << "no preset browser";
    if (!exportroad::findCell(category)) {
      // A browser made for this visit shows its tabs once it is laid out.
      QAbstractButton* presetsTab = nullptr;
      wintest::waitUntil([&] { return (presetsTab = browserButton(browser, QStringLiteral("PRESETS"))) != nullptr; }, 10000);
      ASSERT_NE(nullptr, presetsTab) << "no presets tab in the browser";
      wintest::click(presetsTab);
      wintest::settle(300);
      QAbstractButton* mine = nullptr;
      wintest::waitUntil([&] { return (mine = browserButton(browser, QStringLiteral("My Presets"))) != nullptr; }, 10000);
      ASSERT_NE(nullptr, mine) << "no My Presets in the browser";
      wintest::click(mine);
      wintest::settle(500);
    }
    if (!exportroad::findCell(category)) shot(QStringLiteral("no-category"));
    ASSERT_TRUE(exportroad::clickCell(category)) << "the browser shows no category " << category.toStdString();
    wintest::settle(500);
  }

  // Preset › Inches › 8 x 10 in, then the crop bar's Cancel, then Escape: the size before
  // the preset stays, and the crop bar is closed.
  void cancelTheInchesPreset() {
    ASSERT_TRUE(resizewin::expand("KRPanePixelDimensions"));
    expectSize120("before the preset");
    auto* presets = resizewin::control<QAbstractButton>("KRPaneDocumentSize", QStringLiteral("presetComboBox"));
    ASSERT_NE(nullptr, presets);
    ASSERT_TRUE(wintest::chooseFromButtonMenu(presets, {QStringLiteral("Inches"), QStringLiteral("8 x 10 in")}));
    wintest::settle(800);
    shot(QStringLiteral("inches-preset"));
    QWidget* bar = cropBar();
    ASSERT_NE(nullptr, bar) << "the preset's size did not go to the crop tool";
    QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"), bar);
    ASSERT_NE(nullptr, cancel);
    wintest::click(cancel);
    wintest::settle(800);
    shot(QStringLiteral("cancelled"));
    expectSize120("after Cancel");
    EXPECT_EQ(nullptr, cropBar()) << "the crop bar is still open";
    wintest::key(Qt::Key_Escape);
    wintest::settle(500);
    shot(QStringLiteral("escape"));
    expectSize120("after Escape");
  }
};

TEST_F(ResizeCancelAfterAMenuPreset, ASizeSetInPercent) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Print.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("120")));
  ASSERT_NO_FATAL_FAILURE(cancelTheInchesPreset());
}

TEST_F(ResizeCancelAfterAMenuPreset, ASizeSetInPixels) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Print.jpg")));
  ASSERT_NO_FATAL_FAILURE(chooseByKeys("KRPaneDocumentSize", QStringLiteral("widthComboBox"), QStringLiteral("pixels")));
  wintest::typeInto(resizewin::control<QLineEdit>("KRPaneDocumentSize", QStringLiteral("widthEdit")), QStringLiteral("1200"));
  wintest::settle(300);
  ASSERT_NO_FATAL_FAILURE(cancelTheInchesPreset());
}

TEST_F(ResizeCancelAfterAMenuPreset, ADocumentSizeOfFiveInchesAt240PixelsPerInch) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Print.jpg")));
  ASSERT_NO_FATAL_FAILURE(chooseByKeys("KRPaneDocumentSize", QStringLiteral("widthComboBox"), QStringLiteral("inches")));
  wintest::typeInto(resizewin::control<QLineEdit>("KRPaneDocumentSize", QStringLiteral("resolutionEdit")), QStringLiteral("240"));
  wintest::settle(300);
  wintest::typeInto(resizewin::control<QLineEdit>("KRPaneDocumentSize", QStringLiteral("widthEdit")), QStringLiteral("5"));
  wintest::settle(300);
  shot(QStringLiteral("five-inches"));
  ASSERT_NO_FATAL_FAILURE(cancelTheInchesPreset());
}

TEST_F(ResizeCancelAfterAMenuPreset, ASizeAUserPresetBrought) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Print.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("120")));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Print 120")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("100")));
  ASSERT_NO_FATAL_FAILURE(openMyPresets(QStringLiteral("Prints")));
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Print 120"))) << "the browser shows no saved preset";
  wintest::settle(500);
  ASSERT_NO_FATAL_FAILURE(applyCropBar());
  ASSERT_NO_FATAL_FAILURE(cancelTheInchesPreset());
}

TEST_F(ResizeCancelAfterAMenuPreset, TheLastUsedSettings) {
  ASSERT_TRUE(launchOnPhotos());
  const QStringList before = exportroad::filesIn(resizewin::photoFolder());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Print.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("120")));
  QString copy;
  ASSERT_NO_FATAL_FAILURE(doneWritesOneCopy(before, copy));
  ASSERT_TRUE(wintest::waitUntil([] { return bool(exportroad::findCell(QStringLiteral("Print.jpg"))); }));
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Print.jpg")));
  ASSERT_NO_FATAL_FAILURE(openMyPresets(QStringLiteral("Recently Used")));
  shot(QStringLiteral("recently-used"));
  // The newest of the last used settings is the first of their numbered files.
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Recently Used 1"))) << "the browser shows no last used settings";
  wintest::settle(500);
  ASSERT_NO_FATAL_FAILURE(applyCropBar());
  ASSERT_NO_FATAL_FAILURE(cancelTheInchesPreset());
}

// The user's presets in the browser show their names whether selected or not: the caption
// under a preset that is not selected holds text that stands out from the cell.
TEST_F(ResizeWindow, UserPresetsShowTheirNamesWhenNotSelected) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("250")));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Wide")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("150")));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Tall")));
  ASSERT_NO_FATAL_FAILURE(openMyPrints());
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Tall"))) << "the browser shows no saved preset";
  wintest::settle(800);
  shot(QStringLiteral("one-selected"));
  const exportroad::Cell wide = exportroad::findCell(QStringLiteral("Wide"));
  ASSERT_TRUE(wide) << "the browser shows no Wide";
  ASSERT_EQ(QStringList{QStringLiteral("Tall")}, exportroad::selectedCells());
  ASSERT_NO_FATAL_FAILURE(expectCaptionShown(wide));
}

// The crop tool's bar in a window as large as the screen (1600 x 1000): its Cancel and
// Apply stand whole inside the window, where a click reaches them without scrolling, and
// Apply takes the crop.
TEST_F(ResizeWindow, TheCropBarKeepsApplyAndCancelInView) {
  ASSERT_TRUE(launchOnPhotos());
  QWidget* top = window()->window();
  top->resize(QSize(1600, 1000));
  ASSERT_TRUE(wintest::waitUntil([&] { return top->width() == 1600; })) << top->width();
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("250")));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Wide")));
  ASSERT_NO_FATAL_FAILURE(openMyPrints());
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Wide"))) << "the browser shows no saved preset";
  wintest::settle(800);
  shot(QStringLiteral("crop-bar"));
  QWidget* bar = wintest::find<QWidget>([](QWidget* widget) { return widget->inherits("MavrelCropOptionsBar"); });
  ASSERT_NE(nullptr, bar);
  for (const char* name : {"Cancel", "Apply"}) {
    SCOPED_TRACE(name);
    QAbstractButton* button = wintest::button(QString::fromLatin1(name), bar);
    ASSERT_NE(nullptr, button);
    const QRect inWindow(button->mapTo(top, QPoint(0, 0)), button->size());
    EXPECT_TRUE(top->rect().contains(inWindow)) << inWindow.x() << "," << inWindow.y() << " in " << top->width();
    EXPECT_EQ(QRegion(button->rect()), button->visibleRegion()) << "the button is partly hidden";
  }
  ASSERT_NO_FATAL_FAILURE(expectCropBarSize(250, 250));
  ASSERT_NO_FATAL_FAILURE(applyCropBar());
  EXPECT_NEAR(250, shownWidth(), 0.01);
}

// "Update Preset with Current Settings" is offered as Delete and Edit are: only while one of
// the user's own presets is chosen.
TEST_F(ResizeWindow, UpdatePresetIsOfferedOnlyWhileAUserPresetIsChosen) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  const auto offered = [](const QString& text) {
    if (!wintest::menu({QStringLiteral("Preset")})) return -1;
    QMenu* open = wintest::openMenu();
    int state = -1;
    if (open != nullptr) {
      for (QAction* action : open->actions())
        if (action->text() == text) state = action->isEnabled() ? 1 : 0;
      QTest::keyClick(open, Qt::Key_Escape);
    }
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    wintest::settle(200);
    return state;
  };
  const QString update = QStringLiteral("Update Preset with Current Settings");
  EXPECT_EQ(0, offered(update)) << "offered with no preset chosen";
  EXPECT_EQ(0, offered(QStringLiteral("Delete Preset")));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Wide")));
  ASSERT_NO_FATAL_FAILURE(openMyPrints());
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Wide"))) << "the browser shows no saved preset";
  wintest::settle(500);
  EXPECT_EQ(1, offered(update)) << "not offered with the user's preset chosen";
  EXPECT_EQ(1, offered(QStringLiteral("Delete Preset")));
}

// With gallery wrap on, a preset's crop is applied at once: the click brings the preset's
// size and wings, and the Edit menu then offers Undo. The settings before the click had no
// wrap, so Undo hands their size back to the crop tool as a crop of that size (no Redo while
// the crop tool is in use); the crop bar's Apply takes it.
TEST_F(ResizeWindow, AGalleryWrapPresetIsAppliedAtOnceAndUndoInTheEditMenuBringsBackTheSizeBefore) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("200")));
  MavrelPaneControlsWidget* wrap = resizewin::pane("KRPaneGalleryWrap");
  ASSERT_NE(nullptr, wrap);
  // The copy is 300 pixels per inch: the wrap's first thickness of 2 inches is more than the
  // two-inch photo takes, which the module says before it uses the largest it can.
  wintest::answerMessage(QStringLiteral("OK"));
  wintest::click(wrap->onOffCheckBox());
  wintest::settle(300);
  ASSERT_TRUE(wrap->isOnOffChecked()) << "gallery wrap did not switch on";
  ASSERT_TRUE(resizewin::expand("KRPaneGalleryWrap"));
  shot(QStringLiteral("wrap-on"));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Wrapped")));
  wintest::click(wrap->onOffCheckBox());
  wintest::settle(300);
  ASSERT_FALSE(wrap->isOnOffChecked());
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("120")));
  EXPECT_EQ(0, menuEntryEnabled(QStringLiteral("Edit"), QStringLiteral("Undo"))) << "nothing to undo yet";

  ASSERT_NO_FATAL_FAILURE(openMyPrints());
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Wrapped"))) << "the browser shows no saved preset";
  wintest::settle(800);
  shot(QStringLiteral("preset-clicked"));
  EXPECT_NEAR(200, shownWidth(), 0.01) << "the preset did not bring its width";
  EXPECT_NEAR(200, shown("heightEdit"), 0.01) << "the photo did not keep its shape";
  // The photo's pixels, the wings apart: twice the 300 x 200 photo, not a multiple of its
  // pixel count.
  ASSERT_TRUE(resizewin::expand("KRPanePixelDimensions"));
  for (const auto& [field, pixels] : {std::pair{"widthEdit", 600.0}, std::pair{"heightEdit", 400.0}}) {
    QLineEdit* edit = resizewin::control<QLineEdit>("KRPanePixelDimensions", QString::fromLatin1(field));
    ASSERT_NE(nullptr, edit) << field;
    EXPECT_NEAR(pixels, QLocale().toDouble(edit->text()), 0.5) << field;
  }
  EXPECT_TRUE(wrap->isOnOffChecked()) << "the preset did not bring its gallery wrap";
  EXPECT_EQ(1, menuEntryEnabled(QStringLiteral("Edit"), QStringLiteral("Undo")));
  EXPECT_EQ(0, menuEntryEnabled(QStringLiteral("Edit"), QStringLiteral("Redo")));

  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}));
  wintest::settle(800);
  shot(QStringLiteral("undone"));
  EXPECT_FALSE(wrap->isOnOffChecked()) << "Undo left gallery wrap on";
  EXPECT_EQ(0, menuEntryEnabled(QStringLiteral("Edit"), QStringLiteral("Undo"))) << "one step of undo only";
  ASSERT_NO_FATAL_FAILURE(expectCropBarSize(120, 120));
  ASSERT_NO_FATAL_FAILURE(applyCropBar());
  EXPECT_NEAR(120, shownWidth(), 0.01) << "Undo did not bring back the width before the click";
  for (const QString& message : wintest::messagesShown().mid(1)) ADD_FAILURE() << "shown: " << message.toStdString();
}

// The module's own menus answer their keys and entries in the main window: Ctrl+2 (Window ›
// Pixel Dimensions) opens the pane and closes it again, and View › Preview Background Color
// paints the preview's background in the colour chosen, which the submenu then shows checked.
TEST_F(ResizeWindow, TheWindowMenusKeyFoldsAPaneAndTheViewMenuPaintsThePreviewBackground) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  MavrelPaneControlsWidget* pixels = resizewin::pane("KRPanePixelDimensions");
  ASSERT_NE(nullptr, pixels);
  const bool expandedAtStart = pixels->isExpanded();
  for (const bool expanded : {!expandedAtStart, expandedAtStart}) {
    SCOPED_TRACE(expanded);
    wintest::key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(wintest::waitUntil([&] { return pixels->isExpanded() == expanded; }, 5000))
        << "Ctrl+2 did not fold the Pixel Dimensions pane";
  }

  const struct {
    const char* entry;
    QColor colour;
  } backgrounds[] = {{"White", QColor(255, 255, 255)}, {"Black", QColor(0, 0, 0)}};
  for (const auto& background : backgrounds) {
    SCOPED_TRACE(background.entry);
    const QString entry = QString::fromLatin1(background.entry);
    ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("Preview Background Color"), entry}));
    wintest::settle(500);
    QWidget* view = resizewin::preview();
    ASSERT_NE(nullptr, view);
    const QImage grab = view->grab().toImage();
    shot(QStringLiteral("background-") + entry);
    ASSERT_FALSE(grab.isNull());
    EXPECT_TRUE(resizewin::near(grab.pixel(2, 2), background.colour, 24))
        << "the preview's corner is " << QColor(grab.pixel(2, 2)).name().toStdString();
    // Opening the View menu brings its checks up to date.
    ASSERT_EQ(1, menuEntryEnabled(QStringLiteral("View"), QStringLiteral("Zoom In")));
    QAction* chosen = nullptr;
    for (QAction* title : window()->menuBar()->actions())
      if (title->isVisible() && title->menu() && title->text().remove(QLatin1Char('&')) == QStringLiteral("View"))
        for (QAction* action : title->menu()->actions())
          if (action->menu() && action->text() == QStringLiteral("Preview Background Color"))
            for (QAction* colour : action->menu()->actions())
              if (colour->text() == entry) chosen = colour;
    ASSERT_NE(nullptr, chosen) << "no such entry in the background submenu";
    EXPECT_TRUE(chosen->isChecked()) << "the submenu does not show the colour chosen";
  }
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "shown: " << message.toStdString();
}

// Tiling belongs to the preset that has it: a preset without tiling, clicked while the crop
// of a tiled one is still on the crop tool, leaves tiling off once its crop is applied.
TEST_F(ResizeWindow, APresetWithoutTilingClickedAfterATiledOneLeavesTilingOff) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  MavrelPaneControlsWidget* tiling = resizewin::pane("KRPaneTiling");
  ASSERT_NE(nullptr, tiling);
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("150")));
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Plain")));
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("200")));
  wintest::click(tiling->onOffCheckBox());
  wintest::settle(300);
  ASSERT_TRUE(tiling->isOnOffChecked()) << "tiling did not switch on";
  ASSERT_NO_FATAL_FAILURE(savePreset(QStringLiteral("Tiled")));
  wintest::click(tiling->onOffCheckBox());
  wintest::settle(300);
  ASSERT_FALSE(tiling->isOnOffChecked());

  ASSERT_NO_FATAL_FAILURE(openMyPrints());
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Tiled")));
  wintest::settle(500);
  ASSERT_TRUE(exportroad::clickCell(QStringLiteral("Plain")));
  wintest::settle(500);
  shot(QStringLiteral("plain-clicked"));
  ASSERT_NO_FATAL_FAILURE(expectCropBarSize(150, 150));
  ASSERT_NO_FATAL_FAILURE(applyCropBar());
  shot(QStringLiteral("crop-applied"));
  EXPECT_NEAR(150, shownWidth(), 0.01);
  EXPECT_FALSE(tiling->isOnOffChecked()) << "the tiled preset's tiling came back with the plain one";
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "shown: " << message.toStdString();
}

// Tiling 2 x 2 as JPEG files into a chosen folder: "Done" writes four tiles named after the
// photo's file with their row and column (and the number that keeps a name new), each a
// quarter of the photo with its colours. The photo, from a JPEG, has no transparency.
TEST_F(ResizeWindow, TilingTwoByTwoWritesFourTilesNamedAfterThePhoto) {
  const QString folder = wintest::homePath(QStringLiteral("Tiles"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  MavrelPaneControlsWidget* tiling = resizewin::pane("KRPaneTiling");
  ASSERT_NE(nullptr, tiling);
  wintest::click(tiling->onOffCheckBox());
  wintest::settle(300);
  ASSERT_TRUE(tiling->isOnOffChecked()) << "tiling did not switch on";
  ASSERT_TRUE(resizewin::expand("KRPaneTiling"));
  ASSERT_NO_FATAL_FAILURE(chooseByKeys("KRPaneTiling", QStringLiteral("widthComboBox"), QStringLiteral("columns")));
  wintest::settle(200);
  for (const char* field : {"widthEdit", "heightEdit"}) {
    QLineEdit* edit = resizewin::control<QLineEdit>("KRPaneTiling", QString::fromLatin1(field));
    ASSERT_NE(nullptr, edit) << field;
    wintest::typeInto(edit, QStringLiteral("2"));
    wintest::settle(200);
  }
  ASSERT_NO_FATAL_FAILURE(chooseByKeys("KRPaneTiling", QStringLiteral("fileTypeComboBox"), QStringLiteral("JPEG")));
  exportroad::chooseFolderThrough(resizewin::control<QAbstractButton>("KRPaneTiling", QStringLiteral("filePathButton")),
                                  folder);
  wintest::settle(300);
  shot(QStringLiteral("tiling-set"));

  // The printing hint for tiles, if it is shown, is taken with OK.
  wintest::answerMessage(QStringLiteral("OK"));
  QPushButton* done = resizewin::applyButton(QStringLiteral("DoneButton"));
  ASSERT_NE(nullptr, done);
  wintest::click(done);
  QStringList expected;
  for (const char* place : {"R0C0", "R0C1", "R1C0", "R1C1"})
    expected << QStringLiteral("Halves %1 1.jpg").arg(QString::fromLatin1(place));
  QStringList tiles;
  const bool written = wintest::waitUntil(
      [&] {
        tiles = QDir(folder).entryList(QDir::Files, QDir::Name);
        if (tiles.size() < 4) return false;
        for (const QString& tile : tiles)
          if (resizewin::fileSize(folder + QLatin1Char('/') + tile).isEmpty()) return false;
        return true;
      },
      60000);
  shot(QStringLiteral("tiled"));
  ASSERT_TRUE(written) << tiles.join(QStringLiteral(", ")).toStdString() << "\nlog: "
                       << exportroad::tailOf(KLUtils::logFilePath(), 2000);
  EXPECT_EQ(expected, tiles);
  // Each tile is its quarter of the photo: the left column red below the green band, the
  // right column blue.
  for (int i = 0; i < tiles.size() && i < expected.size(); ++i) {
    SCOPED_TRACE(tiles.at(i).toStdString());
    const QImage tile = exportroad::readBack(folder + QLatin1Char('/') + tiles.at(i));
    ASSERT_EQ(QSize(150, 100), tile.size());
    const bool left = i % 2 == 0, top = i < 2;
    const QColor body = left ? QColor(200, 30, 30) : QColor(30, 30, 200);
    EXPECT_GT(resizewin::shareIn(tile, tile.rect(), QRectF(0.1, 0.4, 0.8, 0.5), body), 0.9);
    if (top) {
      EXPECT_GT(resizewin::shareIn(tile, tile.rect(), QRectF(0.1, 0.02, 0.8, 0.1), QColor(30, 180, 30)), 0.9);
    }
  }
}

// Gallery wrap of 64 pixels (the least the pane takes): "Done" saves the photo with wings of
// that width on every side, each the mirror of the photo's edge it stands by.
TEST_F(ResizeWindow, GalleryWrapAddsWingsThatReflectThePhotosEdges) {
  ASSERT_TRUE(launchOnPhotos());
  const QStringList before = exportroad::filesIn(resizewin::photoFolder());
  ASSERT_TRUE(resizeFromBrowse(QStringLiteral("Halves.jpg")));
  MavrelPaneControlsWidget* wrap = resizewin::pane("KRPaneGalleryWrap");
  ASSERT_NE(nullptr, wrap);
  // The copy is 300 pixels per inch: the wrap's first thickness of 2 inches is more than the
  // one-inch photo takes, which the module says before it uses the largest it can.
  wintest::answerMessage(QStringLiteral("OK"));
  wintest::click(wrap->onOffCheckBox());
  wintest::settle(300);
  ASSERT_TRUE(wrap->isOnOffChecked()) << "gallery wrap did not switch on";
  ASSERT_TRUE(resizewin::expand("KRPaneGalleryWrap"));
  // The module says so once the wrap is on; the answer is given before the boxes are used.
  ASSERT_TRUE(wintest::waitUntil([] { return !wintest::messagesShown().isEmpty(); }, 20000)) << "no word on the thickness";
  ASSERT_NO_FATAL_FAILURE(chooseByKeys("KRPaneGalleryWrap", QStringLiteral("typeComboBox"), QStringLiteral("Reflect")));
  ASSERT_NO_FATAL_FAILURE(chooseByKeys("KRPaneGalleryWrap", QStringLiteral("thicknessComboBox"), QStringLiteral("pixels")));
  QLineEdit* thickness = resizewin::control<QLineEdit>("KRPaneGalleryWrap", QStringLiteral("thicknessEdit"));
  ASSERT_NE(nullptr, thickness);
  wintest::typeInto(thickness, QStringLiteral("64"));
  wintest::settle(300);
  // The wings go into the photo's own layer, so the file holds one picture to measure.
  auto* ownLayer = resizewin::control<QAbstractButton>("KRPaneGalleryWrap", QStringLiteral("addToNewLayerCheckBox"));
  ASSERT_NE(nullptr, ownLayer);
  if (ownLayer->isChecked()) wintest::click(ownLayer);
  wintest::settle(300);
  ASSERT_FALSE(ownLayer->isChecked());
  shot(QStringLiteral("wrap-set"));

  QString copy;
  ASSERT_NO_FATAL_FAILURE(doneWritesOneCopy(before, copy));
  const QImage image = exportroad::readBack(copy);
  ASSERT_EQ(QSize(428, 328), image.size()) << "64 pixels on every side of the 300 x 200 photo";
  // A wing's pixel d from the photo's edge is the photo's pixel d inside it: the top wing is
  // green next to the photo (the band is 20 pixels high) and red or blue further out.
  struct Probe {
    const char* name;
    QPoint at;
    QColor colour;
  };
  for (const Probe& probe : {Probe{"the left wing", QPoint(10, 200), QColor(200, 30, 30)},
                             Probe{"the right wing", QPoint(417, 200), QColor(30, 30, 200)},
                             Probe{"the top wing by the photo", QPoint(150, 54), QColor(30, 180, 30)},
                             Probe{"the top wing's outer part on the left", QPoint(150, 10), QColor(200, 30, 30)},
                             Probe{"the top wing's outer part on the right", QPoint(300, 10), QColor(30, 30, 200)},
                             Probe{"the bottom wing on the left", QPoint(150, 317), QColor(200, 30, 30)},
                             Probe{"the bottom wing on the right", QPoint(300, 317), QColor(30, 30, 200)},
                             Probe{"the photo's red half", QPoint(150, 200), QColor(200, 30, 30)},
                             Probe{"the photo's blue half", QPoint(300, 200), QColor(30, 30, 200)},
                             Probe{"the photo's green band", QPoint(214, 74), QColor(30, 180, 30)}}) {
    SCOPED_TRACE(probe.name);
    const QRgb pixel = image.pixel(probe.at);
    EXPECT_TRUE(resizewin::near(pixel, probe.colour)) << qRed(pixel) << "," << qGreen(pixel) << "," << qBlue(pixel);
  }
  // Nothing but the thickness answered when the wrap was switched on.
  for (const QString& message : wintest::messagesShown().mid(1)) ADD_FAILURE() << "shown: " << message.toStdString();
}

// From Layers, 300 % and "Done": back in Layers the view shows the document at its new size,
// as large on the screen as the zoom field of the view's bar says, and View > Fit to Screen
// fits the new size into the view. The view made narrower after it fitted (as the window's
// layout settling after the fit makes it, which failed now and then) fits again, and the
// field says so; so it does made wide again.
TEST_F(ResizeWindow, FromLayersTheViewFollowsTheNewSizeAfterDone) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(openInLayers(QStringLiteral("Halves.jpg"))) << "the photo is not open in Layers";
  MavrelModuleButton* resize = exportroad::moduleButton(QStringLiteral("Resize"));
  ASSERT_NE(nullptr, resize);
  wintest::click(resize);
  ASSERT_TRUE(wintest::waitUntil([] {
    MavrelPaneControlsWidget* size = resizewin::pane("KRPaneDocumentSize");
    return size != nullptr && size->isVisible();
  })) << "the resize panes do not show";
  ASSERT_NO_FATAL_FAILURE(typeWidthPercent(QStringLiteral("300")));
  wintest::settle(1000);
  QPushButton* done = resizewin::applyButton(QStringLiteral("DoneButton"));
  ASSERT_NE(nullptr, done);
  wintest::click(done);
  MavrelModuleButton* layers = exportroad::moduleButton(QStringLiteral("Layers"));
  ASSERT_NE(nullptr, layers);
  ASSERT_TRUE(wintest::waitUntil([layers] { return layers->isChecked(); }, 60000)) << "Done did not go back to Layers";

  // The zoom the bar's field shows, and the picture's size on the screen: 900 x 600 pixels
  // at that zoom.
  const auto zoomShown = [] {
    QWidget* slider = wintest::find<QWidget>(
        [](QWidget* widget) { return widget->isVisible() && widget->objectName() == QLatin1String("mZoomSlider"); });
    QLineEdit* field = slider != nullptr ? slider->findChild<QLineEdit*>() : nullptr;
    return field != nullptr ? QLocale().toDouble(field->text()) : -1.0;
  };
  const auto pictureOnScreen = [] {
    QWidget* view = resizewin::preview();
    return view != nullptr ? resizewin::pictureIn(wintest::screenOf(view)) : QRect();
  };
  const auto followsZoom = [&] {
    const double zoom = zoomShown();
    const QRect picture = pictureOnScreen();
    return zoom > 0 && picture.width() > 0 && std::abs(picture.width() - 900 * zoom / 100) <= 3 &&
           std::abs(picture.height() - 600 * zoom / 100) <= 3;
  };
  const bool followed = wintest::waitUntil(followsZoom, 10000);
  shot(QStringLiteral("back-in-layers"));
  EXPECT_TRUE(followed) << "zoom " << zoomShown() << ", picture "
                        << pictureOnScreen().width() << " x " << pictureOnScreen().height();

  // The view narrower once it has fitted (the window made narrower, as the layout settling
  // after the fit makes it): still fitted, the picture within the view at the zoom shown.
  QWidget* top = window()->window();
  const int wide = top->width();
  top->resize(QSize(wide - 120, top->height()));
  ASSERT_TRUE(wintest::waitUntil([&] { return top->width() == wide - 120; })) << top->width();
  const auto fitsTheView = [&] {
    QWidget* shown = resizewin::preview();
    const QRect picture = pictureOnScreen();
    return followsZoom() && shown != nullptr && picture.width() <= shown->width() && picture.height() <= shown->height() &&
           (std::abs(picture.width() - shown->width()) <= 4 || std::abs(picture.height() - shown->height()) <= 4);
  };
  EXPECT_TRUE(wintest::waitUntil(fitsTheView, 10000))
      << "after the view narrowed: zoom " << zoomShown() << ", picture " << pictureOnScreen().width() << " x "
      << pictureOnScreen().height() << " in a view " << (resizewin::preview() ? resizewin::preview()->width() : 0) << " wide";
  shot(QStringLiteral("narrower"));
  top->resize(QSize(wide, top->height()));
  ASSERT_TRUE(wintest::waitUntil([&] { return top->width() == wide; })) << top->width();
  EXPECT_TRUE(wintest::waitUntil(fitsTheView, 10000))
      << "wide again: zoom " << zoomShown() << ", picture " << pictureOnScreen().width() << " x "
      << pictureOnScreen().height();

  ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("Actual Pixels")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return std::abs(zoomShown() - 100) < 0.01; }, 10000)) << "zoom " << zoomShown();
  ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("Fit to Screen")}));
  wintest::settle(800);
  shot(QStringLiteral("fitted"));
  QWidget* view = resizewin::preview();
  ASSERT_NE(nullptr, view);
  const QRect picture = pictureOnScreen();
  EXPECT_TRUE(wintest::waitUntil(followsZoom, 10000))
      << "zoom " << zoomShown() << ", picture " << picture.width() << " x " << picture.height();
  // Fitted: the picture meets the view's sides along one direction, and keeps its 3 : 2.
  EXPECT_TRUE(std::abs(picture.width() - view->width()) <= 4 || std::abs(picture.height() - view->height()) <= 4)
      << "picture " << picture.width() << " x " << picture.height() << " in a view of " << view->width() << " x "
      << view->height();
  EXPECT_NEAR(1.5, static_cast<double>(picture.width()) / std::max(1, picture.height()), 0.03);
}

// A photo opened from a JPEG into Layers is saved with File > Save As: the file holds the
// photo, and neither the next module switch nor the end of the program says it could not be
// saved.
TEST_F(ResizeWindow, LayersSaveAsOfAPhotoFromAJpegWritesItAndNothingSaysItFailedLater) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(openInLayers(QStringLiteral("Halves.jpg"))) << "the photo is not open in Layers";
  const QString saved = wintest::homePath(QStringLiteral("Saved Halves.psd"));
  exportroad::answerSaveChooser(saved);
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Save As")}));
  const bool written = wintest::waitUntil([&] { return exportroad::readBack(saved).width() > 0; }, 30000);
  shot(QStringLiteral("saved"));
  ASSERT_TRUE(written) << "nothing was written; log: " << exportroad::tailOf(KLUtils::logFilePath(), 2000);
  const QImage image = exportroad::readBack(saved);
  ASSERT_EQ(QSize(300, 200), image.size());
  // A photo brought from Browse is edited in Layers as a copy in the module's own colour
  // space (Adobe RGB), so the file's numbers are not the JPEG's: each part of the photo keeps
  // its colour, the red and blue halves and the green band at the top.
  const auto dominant = [](QRgb pixel, int channel) {
    const int values[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (int other = 0; other < 3; ++other)
      if (other != channel && values[channel] < values[other] + 50) return false;
    return true;
  };
  EXPECT_TRUE(dominant(image.pixel(60, 120), 0)) << std::hex << image.pixel(60, 120);
  EXPECT_TRUE(dominant(image.pixel(240, 120), 2)) << std::hex << image.pixel(240, 120);
  EXPECT_TRUE(dominant(image.pixel(150, 8), 1)) << std::hex << image.pixel(150, 8);

  // Browse, past the note that the photo stays open in Layers.
  wintest::whenModal([](QWidget* modal) {
    if (modal->objectName() != QLatin1String("KLOpenFilesInLayersDlg")) return false;
    QAbstractButton* ok = wintest::button(QStringLiteral("OK"), modal);
    if (ok == nullptr) return false;
    wintest::click(ok);
    return true;
  });
  MavrelModuleButton* browse = exportroad::moduleButton(QStringLiteral("Browse"));
  ASSERT_NE(nullptr, browse);
  wintest::click(browse);
  EXPECT_TRUE(wintest::waitUntil([browse] { return browse->isChecked(); }));
  wintest::settle(1500);
  shot(QStringLiteral("in-browse"));
  EXPECT_TRUE(quit()) << "the program did not end";
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "shown: " << message.toStdString();
}

// What a poppler tool prints for the file.
QString poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ResizeWindow, LayersPrintToPdfWritesOneA4PageWithThePhotoFitted) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(openInLayers(QStringLiteral("Halves.jpg"))) << "the photo is not open in Layers";
  const QString pdf = wintest::homePath(QStringLiteral("Halves print.pdf"));
  // The settings dialog's Print, then the PDF's name in the file chooser.
  wintest::whenModal([this](QWidget* modal) {
    if (modal->windowTitle() != QLatin1String("Print Settings")) return false;
    QAbstractButton* print = wintest::button(QStringLiteral("Print"), modal);
    if (print == nullptr) return false;
    // The click comes after this handler has returned: printing opens the file chooser,
    // which the next handler answers.
    QTimer::singleShot(1500, print, [this, modal, print] {
      shot(QStringLiteral("print-settings"));
      // The preview page shows the photo: its red and blue halves side by side.
      QWidget* page = modal->findChild<QWidget*>(QStringLiteral("mPreviewGraphicsView"));
      const QImage preview = wintest::screenOf(page);
      EXPECT_GT(shareNear(preview, QColor(200, 30, 30)), 0.05) << "the preview page shows no red half";
      EXPECT_GT(shareNear(preview, QColor(30, 30, 200)), 0.05) << "the preview page shows no blue half";
      wintest::click(print);
    });
    return true;
  });
  exportroad::answerSaveChooser(pdf);
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Print")}));
  const bool written = wintest::waitUntil([&pdf] { return QFile(pdf).size() > 0; }, 60000);
  shot(QStringLiteral("printed"));
  ASSERT_TRUE(written) << "no PDF; log: " << exportroad::tailOf(KLUtils::logFilePath(), 2000);
  const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  // One picture of the photo's 3 : 2, scaled to fit the page's printable width.
  QStringList rows = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
  rows = rows.mid(2);
  rows.removeAll(QString());
  ASSERT_EQ(1, rows.size()) << rows.join(QLatin1Char('\n')).toStdString();
  const QStringList fields = rows.first().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  ASSERT_GE(fields.size(), 5);
  const int width = fields[3].toInt(), height = fields[4].toInt();
  EXPECT_GT(width, 300) << "the photo is not fitted to the page";
  EXPECT_NEAR(1.5, static_cast<double>(width) / std::max(1, height), 0.02);
}

// Answers the next Print Settings dialog with its Print button. The click comes after the
// handler has returned: printing opens the file chooser, which the next handler answers.
void answerPrintSettings() {
  wintest::whenModal([](QWidget* modal) {
    if (modal->windowTitle() != QLatin1String("Print Settings")) return false;
    QAbstractButton* print = wintest::button(QStringLiteral("Print"), modal);
    if (print == nullptr) return false;
    QTimer::singleShot(1000, print, [print] { wintest::click(print); });
    return true;
  });
}

// The PDF's chooser given a folder opens it and asks on, so the file is named inside it;
// a PDF that cannot be written (its folder does not exist) is not printed and the user is
// told why, naming the file.
TEST_F(ResizeWindow, LayersPrintToPdfOpensAFolderItIsGivenAndSaysInWordsWhenThePdfCannotBeWritten) {
  ASSERT_TRUE(launchOnPhotos());
  ASSERT_TRUE(openInLayers(QStringLiteral("Halves.jpg"))) << "the photo is not open in Layers";
  const QString folder = wintest::homePath(QStringLiteral("Prints"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString pdf = QDir(folder).filePath(QStringLiteral("Halves.pdf"));

  answerPrintSettings();
  bool openedFolder = false;
  wintest::whenModal([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (chooser == nullptr || chooser->acceptMode() != QFileDialog::AcceptSave) return false;
    if (!openedFolder) {
      // The chooser opens in the home folder; the folder's name is typed there and Return
      // pressed, as a user does.
      auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (field == nullptr || !field->isVisible()) return false;
      if (QDir::cleanPath(chooser->directory().absolutePath()) != QDir::cleanPath(QFileInfo(folder).path())) {
        ADD_FAILURE() << "the chooser shows " << chooser->directory().absolutePath().toStdString();
        return true;
      }
      chooser->activateWindow();
      if (!wintest::waitUntil([chooser] { return QApplication::activeWindow() == chooser; }, 2000))
        QApplication::setActiveWindow(chooser);
      wintest::typeInto(field, QFileInfo(folder).fileName(), false);
      wintest::settle(200);
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
      QTest::keyClick(field, Qt::Key_Return);
      wintest::settle(200);
      if (!chooser->isVisible()) {
        ADD_FAILURE() << "the chooser closed on a folder";
        return true;
      }
      if (QDir::cleanPath(chooser->directory().absolutePath()) != QDir::cleanPath(folder)) return false;  // again
      openedFolder = true;
      shot(QStringLiteral("chooser-in-folder"));
    }
    return wintest::enterPath(chooser, pdf);
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Print")}));
  const bool written = wintest::waitUntil([&pdf] { return QFile(pdf).size() > 0; }, 60000);
  shot(QStringLiteral("printed-in-folder"));
  ASSERT_TRUE(written) << "no PDF; log: " << exportroad::tailOf(KLUtils::logFilePath(), 2000);
  EXPECT_TRUE(openedFolder);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A4)")));
  for (const QString& message : wintest::messagesShown())
    EXPECT_FALSE(message.contains(QStringLiteral("print"), Qt::CaseInsensitive)) << "shown: " << message.toStdString();

  const QString lost = wintest::homePath(QStringLiteral("No Such Folder/Halves.pdf"));
  answerPrintSettings();
  exportroad::answerSaveChooser(lost);
  wintest::whenModal([this](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QAbstractButton* ok = box != nullptr ? wintest::button(QStringLiteral("OK"), box) : nullptr;
    if (ok == nullptr) return false;
    shot(QStringLiteral("told"));
    wintest::click(ok);
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Print")}));
  const QString said = QStringLiteral("could not be printed to \"%1\"").arg(lost);
  const bool told = wintest::waitUntil(
      [&said] {
        for (const QString& message : wintest::messagesShown())
          if (message.contains(said)) return true;
        return false;
      },
      60000);
  EXPECT_TRUE(told) << "shown: " << wintest::messagesShown().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(lost).path()));
}

// An export that resizes to a 2048-pixel long edge and stamps a PNG watermark at the bottom
// right: the file has exactly that size, and the mark's opaque part lands where the
// placement table puts it (half the photo's size, 16 times the 64 x 32 mark, at the corner).
TEST_F(ResizeWindow, ExportToALongEdgeOf2048WithAWatermarkGivesThatSizeAndTheMarkAtItsPlace) {
  // The mark: opaque white over its middle (8 .. 56, 8 .. 24), transparent around it.
  QImage mark(64, 32, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  QPainter(&mark).fillRect(QRect(8, 8, 48, 16), Qt::white);
  QImage image;
  ASSERT_NO_FATAL_FAILURE(exportWithWatermark(mark, QStringLiteral("Marked_"), image));
  ASSERT_EQ(QSize(2048, 1365), image.size());
  // The frame: 1024 x 512 at (1024, 853); the mark's white part at 1152 .. 1920, 981 .. 1237.
  struct Probe {
    const char* name;
    QPoint at;
    QColor colour;
  };
  for (const Probe& probe : {Probe{"the mark's middle", QPoint(1536, 1109), QColor(255, 255, 255)},
                             Probe{"the mark's left end", QPoint(1170, 1000), QColor(255, 255, 255)},
                             Probe{"the mark's transparent edge", QPoint(1536, 900), QColor(30, 30, 200)},
                             Probe{"left of the mark", QPoint(1100, 1109), QColor(30, 30, 200)},
                             Probe{"the red half", QPoint(500, 1109), QColor(200, 30, 30)}}) {
    SCOPED_TRACE(probe.name);
    const QRgb pixel = image.pixel(probe.at);
    EXPECT_TRUE(resizewin::near(pixel, probe.colour)) << qRed(pixel) << "," << qGreen(pixel) << "," << qBlue(pixel);
  }
}

// An opaque mark whose size at half the long edge is no whole number of pixels, placed in
// the bottom-right corner with no inset, reaches the photo's last row and column.
TEST_F(ResizeWindow, AWatermarkPlacedFlushInTheCornerReachesThePhotosEdges) {
  QImage mark(60, 32, QImage::Format_ARGB32);
  mark.fill(Qt::white);
  QImage image;
  ASSERT_NO_FATAL_FAILURE(exportWithWatermark(mark, QStringLiteral("Flush_"), image));
  ASSERT_EQ(QSize(2048, 1365), image.size());
  for (const QPoint at : {QPoint(1536, 1364), QPoint(2047, 1100), QPoint(2047, 1364), QPoint(1030, 1364)}) {
    const QRgb pixel = image.pixel(at);
    EXPECT_TRUE(resizewin::near(pixel, Qt::white)) << at.x() << "," << at.y() << ": " << qRed(pixel) << ","
                                                   << qGreen(pixel) << "," << qBlue(pixel);
  }
  // Above and left of the mark the photo shows.
  EXPECT_TRUE(resizewin::near(image.pixel(1536, 810), QColor(30, 30, 200)));
  EXPECT_TRUE(resizewin::near(image.pixel(1010, 1364), QColor(200, 30, 30)));
}

}  // namespace
