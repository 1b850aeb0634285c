// What the export road's window tests share: the "Trip" folder made in the test's home and
// browsed from the first start, the browse grid's cells found by their captions and clicked
// as a user clicks them, and the Export dialog's controls found by their object names.
// Nothing here calls the program behind its input path; the look-ups only read where
// widgets and cells are.
#pragma once

#include "WindowTest.h"

#include "TripFixture.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelModuleButton.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace exportroad {

// The Trip folder in the test's home (the same in every phase).
inline QString tripFolder() { return wintest::homePath(QStringLiteral("Pictures/Trip")); }

// The Trip folder, and the raw engine's camera files for its DNG's camera in the user's
// data folder, where the program reads them at start.
inline bool prepareTrip() {
  if (!triptest::MakeTrip(wintest::homePath(QStringLiteral("Pictures")))) return false;
  const QString data = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
  return QDir().mkpath(data) && lumextest::WriteCameraFiles(data.toStdString(), "Acme Snapper 5", "");
}

// Answers the next folder chooser (the first start's "which folder to browse") with `folder`.
// A chooser of files (a save or an open) is left to its own answer: a folder answer that
// waits for a question that never came must not type into it.
inline void answerFolderChooser(const QString& folder) {
  wintest::whenModal([folder](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (chooser == nullptr || chooser->fileMode() != QFileDialog::Directory) return false;
    return wintest::enterPath(chooser, folder);
  });
}

// Answers the next chooser of a file to save (print to PDF) with `file`.
inline void answerSaveChooser(const QString& file) {
  wintest::whenModal([file](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (chooser == nullptr || chooser->acceptMode() != QFileDialog::AcceptSave) return false;
    return wintest::enterPath(chooser, file);
  });
}

// The welcome window of a first start, closed with its own Close button.
inline void closeWelcome() {
  wintest::waitUntil(
      [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (!top->isVisible() || top == QApplication::activeModalWidget() || qobject_cast<QMainWindow*>(top)) continue;
          if (QAbstractButton* close = wintest::button(QStringLiteral("Close"), top)) {
            wintest::click(close);
            return true;
          }
        }
        return false;
      },
      3000);
  wintest::settle(100);
}

// A cell of the browse grid and the view that shows it.
struct Cell {
  QGraphicsView* view = nullptr;
  BrowserItem* item = nullptr;
  explicit operator bool() const { return view != nullptr && item != nullptr; }
  // The middle of the cell's picture in the view's viewport (the caption and the badges
  // below it take clicks of their own).
  QPoint centre() const {
    QGraphicsItem* picture = item->pixmapPart() != nullptr ? static_cast<QGraphicsItem*>(item->pixmapPart()) : item;
    return view->mapFromScene(picture->sceneBoundingRect().center());
  }
};

// The visible cell captioned `caption`, scrolled into view.
inline Cell findCell(const QString& caption) {
  Cell found;
  wintest::find<QGraphicsView>([&](QGraphicsView* view) {
    if (view->scene() == nullptr) return false;
    for (QGraphicsItem* graphics : view->scene()->items()) {
      auto* item = qobject_cast<BrowserItem*>(graphics->toGraphicsObject());
      if (item == nullptr || !item->isVisible() || item->text() != caption) continue;
      view->ensureVisible(item);
      found.view = view;
      found.item = item;
      return true;
    }
    return false;
  });
  return found;
}

// Clicks the cell (with Ctrl to add it to the selection); false when the grid does not
// show it within the time.
inline bool clickCell(const QString& caption, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Cell cell;
  if (!wintest::waitUntil([&] { return bool(cell = findCell(caption)); }, 30000)) return false;
  wintest::click(cell.view->viewport(), cell.centre(), Qt::LeftButton, modifiers);
  wintest::settle(100);
  return true;
}

// The captions of the cells shown as selected.
inline QStringList selectedCells() {
  QStringList out;
  wintest::find<QGraphicsView>([&](QGraphicsView* view) {
    if (view->scene() == nullptr) return false;
    for (QGraphicsItem* graphics : view->scene()->items()) {
      auto* item = qobject_cast<BrowserItem*>(graphics->toGraphicsObject());
      if (item != nullptr && item->isVisible() && item->selectionState() != kZRSelectionStateNotSelected)
        out.append(item->text());
    }
    return !out.isEmpty();
  });
  out.sort();
  return out;
}

// Selects exactly the photos, as a user gathers them: a Ctrl-click on each one to add it
// (a plain click selects one photo and shows it large) and on any other selected one to
// take it out. False when a cell is missing or the selection ends otherwise.
inline bool selectCells(QStringList captions) {
  captions.sort();
  for (const QString& caption : selectedCells())
    if (!captions.contains(caption) && !clickCell(caption, Qt::ControlModifier)) return false;
  for (const QString& caption : captions) {
    if (selectedCells().contains(caption)) continue;
    if (!clickCell(caption, Qt::ControlModifier)) {
      ADD_FAILURE() << "the grid shows no cell " << caption.toStdString();
      return false;
    }
  }
  return wintest::waitUntil([&] { return selectedCells() == captions; }, 5000);
}

// The module button of that name ("Develop", "Browse"), as the module column shows it.
inline MavrelModuleButton* moduleButton(const QString& name) {
  return wintest::find<MavrelModuleButton>([&](MavrelModuleButton* button) {
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text.compare(name, Qt::CaseInsensitive) == 0 || button->toolTip().compare(name, Qt::CaseInsensitive) == 0;
  });
}

// The edit field of the Develop pane's Exposure control, once Develop shows it.
inline QLineEdit* exposureField() {
  QWidget* control = wintest::named(QStringLiteral("exposureSlider"));
  return control != nullptr ? control->findChild<QLineEdit*>() : nullptr;
}

// ---- Reading what was written -------------------------------------------------------------

// The end of a log file, for a failure's message.
inline std::string tailOf(const QString& path, int characters = 3000) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(no log at " + path.toStdString() + ")";
  return QString::fromUtf8(file.readAll()).right(characters).toStdString();
}

// The files of a folder, by name.
inline QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// A value exiv2 reads from the file ("Exif.Image.Make"); empty when none.
inline QString exiv2Value(const QString& path, const QString& key) {
  QProcess exiv2;
  exiv2.start(QStringLiteral("/usr/bin/exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"), key, QStringLiteral("-Pv"), path});
  exiv2.waitForFinished(30000);
  return QString::fromUtf8(exiv2.readAllStandardOutput()).trimmed();
}

// 8-bit RGB of a picture (16-bit rounded), row by row.
inline QImage rgbOf(__ZRImage* pixels) {
  if (pixels == nullptr) return {};
  __ZRImage* eight = nullptr;
  if (ZRImageGetDepth(pixels) != 8) ZRImageConvertToDepth(pixels, 8, &eight);
  __ZRImage* source = eight != nullptr ? eight : pixels;
  const ZRRect bounds = ZRImageGetBounds(source);
  QImage image(bounds.width, bounds.height, QImage::Format_RGB888);
  for (int y = 0; y < bounds.height; ++y)
    ZRImageRead2(source, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, 2, image.scanLine(y), bounds.width * 3, 0);
  if (eight != nullptr) ZRImageRelease(eight);
  return image;
}

// A picture file as the document library decodes it, 8-bit RGB; null when it does not.
inline QImage readBack(const QString& path) {
  CFURLRef url = ZRQtPath(path).makeCFUrl();
  __ZRDoc* doc = nullptr;
  const int32_t read = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  CFRelease(url);
  QImage image = read == 0 && doc != nullptr ? rgbOf(ZRDocGetCompositeOrFirstLayerImage(doc)) : QImage();
  if (doc != nullptr) ZRDocRelease(doc);
  return image;
}

// The display name of the colour profile a picture file embeds, as the document library
// reads it; empty when it has none.
inline QString profileNameOf(const QString& path) {
  CFURLRef url = ZRQtPath(path).makeCFUrl();
  __ZRDoc* doc = nullptr;
  const int32_t read = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  CFRelease(url);
  QString name;
  __ZRColorProfile* profile = read == 0 && doc != nullptr ? ZRDocGetColorProfile(doc) : nullptr;
  if (CFStringRef text = profile != nullptr ? ZRColorProfileGetDisplayNameCopy(profile) : nullptr) {
    name = ZRQtStringUtils::createQStringFromCFStringRef(text);
    CFRelease(text);
  }
  if (doc != nullptr) ZRDocRelease(doc);
  return name;
}

// A render in the working space ('pp22') as it shows in the sRGB profile, 8-bit.
inline QImage inSRGB(__ZRImage* render) {
  if (render == nullptr) return {};
  const ZRRect bounds = ZRImageGetBounds(render);
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, bounds.width, bounds.height}, kZRColorSpaceRGB,
                                       ZRImageGetDepth(render), ZRImageGetNumPlanes(render), 1, 300.0, 300.0);
  if (doc == nullptr) return {};
  ZRDocSetCompositeImage(doc, render);
  __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ZRDocSetColorProfile(doc, working);
  QImage out;
  if (ZRDocConvertColorProfile(doc, srgb, nullptr) == 0) out = rgbOf(ZRDocGetCompositeImage(doc));
  ZRColorProfileRelease(working);
  ZRColorProfileRelease(srgb);
  ZRDocRelease(doc);
  return out;
}

// Peak signal-to-noise ratio of two pictures of one size, in dB (infinite when equal, 0
// when the sizes differ).
inline double psnr(const QImage& a, const QImage& b) {
  if (a.isNull() || a.size() != b.size()) return 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    for (int x = 0; x < a.width() * 3; ++x) sum += double(p[x] - q[x]) * double(p[x] - q[x]);
  }
  const double mse = sum / (double(a.width()) * a.height() * 3);
  return mse == 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Two picture files as PIL decodes them: whether both were read, their sizes, the peak
// signal-to-noise ratio between them (dB; infinite when equal, 0 when the sizes differ) and
// the mean spread between the strongest and weakest channel of the first (0 for grey).
struct PilComparison {
  bool read = false;
  QSize first, second;
  double psnr = 0;
  double spread = 0;
  std::string error;
};

inline PilComparison pilCompare(const QString& first, const QString& second) {
  static const QString script = QStringLiteral(
      "import math, sys\n"
      "from PIL import Image, ImageChops, ImageStat\n"
      "a = Image.open(sys.argv[1]).convert('RGB')\n"
      "b = Image.open(sys.argv[2]).convert('RGB')\n"
      "r, g, bl = a.split()\n"
      "hi = ImageChops.lighter(ImageChops.lighter(r, g), bl)\n"
      "lo = ImageChops.darker(ImageChops.darker(r, g), bl)\n"
      "spread = ImageStat.Stat(ImageChops.difference(hi, lo)).mean[0]\n"
      "psnr = 0.0\n"
      "if a.size == b.size:\n"
      "    mse = sum(x * x for x in ImageStat.Stat(ImageChops.difference(a, b)).rms) / 3\n"
      "    psnr = float('inf') if mse == 0 else 10 * math.log10(255 * 255 / mse)\n"
      "print(a.size[0], a.size[1], b.size[0], b.size[1], psnr, spread)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, first, second});
  PilComparison out;
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    out.error = python.readAllStandardError().toStdString();
    return out;
  }
  const QStringList values = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (values.size() != 6) return out;
  out.read = true;
  out.first = QSize(values[0].toInt(), values[1].toInt());
  out.second = QSize(values[2].toInt(), values[3].toInt());
  out.psnr = values[4].trimmed() == QStringLiteral("inf") ? INFINITY : values[4].toDouble();
  out.spread = values[5].toDouble();
  return out;
}

// The pixel density a picture file states, as PIL reads it ("72x72"); empty when it
// states none or cannot be read.
inline QString pilDensity(const QString& path) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys\nfrom PIL import Image\nd = Image.open(sys.argv[1]).info.get('dpi')\n"
                               "print('%gx%g' % (round(d[0], 1), round(d[1], 1)) if d else '')\n"),
                path});
  python.waitForFinished(60000);
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

inline double meanOf(const QImage& image) {
  if (image.isNull()) return 0;
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* p = image.constScanLine(y);
    for (int x = 0; x < image.width() * 3; ++x) sum += p[x];
  }
  return sum / (double(image.width()) * image.height() * 3);
}

// ---- Steps inside a dialog's own event loop ------------------------------------------------

// Runs `step` from the event loop every 50 ms until it answers true: for a question that
// a click is about to open (a menu of a tool button, a folder chooser), whose own loop
// holds the click until it is answered. A step that never answers fails the test after
// 20 s and stops.
inline void soon(std::function<bool()> step, int milliseconds = 20000) {
  auto* timer = new QTimer();
  timer->setInterval(50);
  const QDeadlineTimer deadline(wintest::scaled(milliseconds));
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step, deadline] {
    timer->stop();
    const bool done = step();
    if (!done && deadline.hasExpired()) ADD_FAILURE() << "a step inside a dialog was never taken";
    if (done || deadline.hasExpired()) {
      timer->deleteLater();
      return;
    }
    timer->start();
  });
  timer->start();
}

// The menu that shows, if any.
inline QMenu* shownMenu() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(top);
    if (menu != nullptr && menu->isVisible()) return menu;
  }
  return nullptr;
}

// Clicks the tool button whose menu then opens and holds the click, and its entry `text`.
inline void chooseFromButtonMenu(QAbstractButton* button, const QString& text) {
  soon([text] {
    QMenu* menu = shownMenu();
    if (menu == nullptr) return false;
    wintest::chooseFromMenu(menu, text);
    return true;
  });
  wintest::click(button);
  wintest::settle(100);
}

// Clicks the button that opens a folder or file chooser, and answers it with `folder` (a
// folder or a file) typed into its name field.
inline void chooseFolderThrough(QAbstractButton* button, const QString& folder) {
  soon([folder] { return wintest::enterPath(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), folder); });
  wintest::click(button);
  wintest::settle(100);
}

// Picks the entry `text` of a combo box: a click opens its list, a click on the entry
// takes it. False when the box has no enabled entry of that text.
inline bool chooseInCombo(QComboBox* box, const QString& text) {
  if (box == nullptr) return false;
  const int index = box->findText(text);
  if (index < 0) {
    QStringList seen;
    for (int i = 0; i < box->count(); ++i) seen.append(box->itemText(i));
    ADD_FAILURE() << "no entry \"" << text.toStdString() << "\" among: " << seen.join(QStringLiteral(", ")).toStdString();
    return false;
  }
  if (box->currentIndex() == index) return true;
  wintest::click(box);
  QAbstractItemView* list = box->view();
  if (!wintest::waitUntil([list] { return list->isVisible(); }, 5000)) {
    ADD_FAILURE() << "the list of " << box->objectName().toStdString() << " did not open";
    return false;
  }
  const QModelIndex item = list->model()->index(index, box->modelColumn(), list->rootIndex());
  list->scrollTo(item);
  // A release soon after the list opened counts as the end of the click that opened it.
  wintest::settle(QApplication::doubleClickInterval() + 100);
  const QPoint at = list->visualRect(item).center();
  QTest::mouseMove(list->viewport(), at);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  wintest::waitUntil([list] { return !list->isVisible(); }, 5000);
  if (box->currentIndex() != index)
    ADD_FAILURE() << box->objectName().toStdString() << " shows \"" << box->currentText().toStdString()
                  << "\" after a click on \"" << text.toStdString() << "\"";
  return box->currentIndex() == index;
}

// The child of `within` with that object name, visible.
template <typename T = QWidget>
T* child(QWidget* within, const QString& name) {
  for (T* candidate : within->findChildren<T*>(name))
    if (candidate->isVisible()) return candidate;
  return nullptr;
}

// ---- The Export dialog ------------------------------------------------------------------

// What the dialog is set to before Export is pressed.
struct ExportChoice {
  QString type = QStringLiteral("JPEG");  // the file type's entry
  int quality = 90;                       // for JPEG
  QString profile;                        // the colour profile's entry; empty keeps the shown one
  QString folder;                         // the destination folder, chosen with "Choose..."
  QString text;                           // the names: this text, then a number from 001
  // Screenshots of the dialog on the way; off where no file may be written meanwhile (a
  // picture writer that fails keeps what it had, which the leak check then reports).
  bool shots = true;
};

// Whether the widget is the Export dialog.
inline bool isExportDialog(QWidget* modal) {
  return modal != nullptr && modal->objectName() == QStringLiteral("KLExportDlg") && modal->isVisible();
}

// Sets the Export dialog's file type, quality, profile, folder and names as a user does
// and presses Export. Runs inside the dialog's event loop (from a whenModal handler).
// `look` is called with a step's name before Export is pressed (for a screenshot).
inline void fillExportDialog(QWidget* dialog, const ExportChoice& choice,
                             const std::function<void(const QString&)>& look = {}) {
  // The dialog slides in over the window's right side first.
  QRect last;
  wintest::waitUntil(
      [&] {
        const QRect now = dialog->geometry();
        const bool still = now == last && now.width() > 100;
        last = now;
        if (!still) wintest::settle(100);
        return still;
      },
      5000);
  QWidget* fileType = child(dialog, QStringLiteral("KLExportFileTypePane"));
  ASSERT_NE(nullptr, fileType);
  ASSERT_TRUE(chooseInCombo(child<QComboBox>(fileType, QStringLiteral("mFileTypeComboBox")), choice.type));
  if (choice.type == QStringLiteral("JPEG")) {
    QWidget* quality = child(fileType, QStringLiteral("mQualitySliderEditWidget"));
    ASSERT_NE(nullptr, quality);
    QLineEdit* field = quality->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, field);
    wintest::typeInto(field, QString::number(choice.quality), false);
    QTest::keyClick(field, Qt::Key_Tab);
  }
  if (!choice.profile.isEmpty()) {
    ASSERT_TRUE(chooseInCombo(child<QComboBox>(fileType, QStringLiteral("mColorProfileComboBox")), choice.profile));
  }

  QWidget* location = child(dialog, QStringLiteral("KLExportLocationPane"));
  ASSERT_NE(nullptr, location);
  ASSERT_TRUE(chooseInCombo(child<QComboBox>(location, QStringLiteral("mSaveToComboBox")), QStringLiteral("Folder")));
  auto* choose = child<QAbstractButton>(location, QStringLiteral("mChooseButton"));
  ASSERT_NE(nullptr, choose);
  // The pane shows the folder chosen; on a loaded machine a chooser may close on another
  // one (its own, half read), and the user would choose again.
  auto* shownPath = child<QLineEdit>(location, QStringLiteral("mFolderPathLineEdit"));
  ASSERT_NE(nullptr, shownPath);
  const QString folderName = QFileInfo(choice.folder).fileName();
  for (int attempt = 0; attempt < 3 && !shownPath->text().endsWith(folderName); ++attempt)
    chooseFolderThrough(choose, choice.folder);
  ASSERT_TRUE(shownPath->text().endsWith(folderName)) << "the pane shows " << shownPath->text().toStdString();

  QWidget* names = child(dialog, QStringLiteral("KLExportFileNamesPane"));
  ASSERT_NE(nullptr, names);
  // The last export's rules come back with the dialog: start from one row.
  auto* reset = child<QAbstractButton>(names, QStringLiteral("mResetButton"));
  ASSERT_NE(nullptr, reset);
  wintest::click(reset);
  wintest::settle(100);
  const auto rows = [names] {
    QList<QWidget*> out;
    for (QLineEdit* field : names->findChildren<QLineEdit*>(QStringLiteral("mTextLineEdit")))
      if (field->isVisible()) out.append(field->parentWidget());
    std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return out;
  };
  ASSERT_EQ(1, rows().size());
  QWidget* first = rows().at(0);
  chooseFromButtonMenu(child<QAbstractButton>(first, QStringLiteral("mPopupMenuButton")), QStringLiteral("Text"));
  wintest::typeInto(child<QLineEdit>(first, QStringLiteral("mTextLineEdit")), choice.text, false);
  wintest::click(child<QAbstractButton>(first, QStringLiteral("mAddButton")));
  wintest::settle(100);
  ASSERT_EQ(2, rows().size());
  QWidget* second = rows().at(1);
  chooseFromButtonMenu(child<QAbstractButton>(second, QStringLiteral("mPopupMenuButton")), QStringLiteral("Number"));
  wintest::typeInto(child<QLineEdit>(second, QStringLiteral("mTextLineEdit")), QStringLiteral("001"), false);
  wintest::settle(100);

  if (look) look(QStringLiteral("export-dialog-filled"));
  auto* exportButton = child<QAbstractButton>(dialog, QStringLiteral("mExportButton"));
  ASSERT_NE(nullptr, exportButton);
  wintest::click(exportButton);
}

// Fills the Export dialog when it opens (`look` is called with each step's name, for a
// screenshot), then opens it through the menu entry `path`; returns once the export has
// ended: a batch from an editing module goes on after the dialog has closed (its steps
// wait for the module), and while it runs the module buttons are off and its progress
// window shows, as the user sees it.
inline void exportThrough(const QStringList& path, const ExportChoice& choice,
                          const std::function<void(const QString&)>& look = {}) {
  bool filled = false;
  wintest::whenModal([choice, look, &filled](QWidget* modal) {
    if (!isExportDialog(modal)) return false;
    fillExportDialog(modal, choice, [&](const QString& step) {
      if (choice.shots && look) look(choice.text + step);
    });
    filled = !::testing::Test::HasFailure();
    // A dialog the test could not fill is cancelled, so the test ends.
    if (!filled && modal->isVisible()) QTest::keyClick(modal, Qt::Key_Escape);
    return true;
  });
  ASSERT_TRUE(wintest::menu(path));
  EXPECT_TRUE(filled) << "the Export dialog did not open or could not be filled";
  EXPECT_TRUE(wintest::waitUntil(
      [] {
        MavrelModuleButton* browse = moduleButton(QStringLiteral("Browse"));
        QWidget* progress = wintest::named(QStringLiteral("MavrelProgress"));
        return browse != nullptr && browse->isEnabled() && (progress == nullptr || !progress->isVisible());
      },
      120000))
      << "the export did not end";
  wintest::settle(300);
}

}  // namespace exportroad
