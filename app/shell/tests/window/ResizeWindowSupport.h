// What the resize window tests share: a photo whose pixels tell its parts apart (a red
// left half, a blue right half, a green band along the top), the resize panes and their
// controls found by their object names inside the pane of their class, and the apply
// buttons. Nothing here calls the program behind its input path; the look-ups only read
// where widgets are.
#pragma once

#include "ExportRoadSupport.h"

#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace resizewin {

// The folder of the tests' photos in the test's home.
inline QString photoFolder() { return wintest::homePath(QStringLiteral("Pictures/Prints")); }
inline QString photoPath(const QString& name) { return photoFolder() + QLatin1Char('/') + name; }

// A picture of `size` with a red left half, a blue right half and a green band over the
// top tenth: each wing of a gallery wrap mirrors the edge it stands by, so its colour
// says which one it took.
inline QImage halves(QSize size) {
  QImage image(size, QImage::Format_RGB888);
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(200, 30, 30));
  painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), QColor(30, 30, 200));
  painter.fillRect(QRect(0, 0, size.width(), size.height() / 10), QColor(30, 180, 30));
  return image;
}

// Writes the tests' photo "Halves.jpg" (300 x 200).
inline bool writePhotos() {
  if (!QDir().mkpath(photoFolder())) return false;
  return halves(QSize(300, 200)).save(photoPath(QStringLiteral("Halves.jpg")), "JPEG", 95);
}

// The frame a pane stands in, and the shown pane of a class ("KRPaneTiling"): shown
// itself, or in a shown frame while collapsed.
inline MavrelPane* frameOf(MavrelPaneControlsWidget* content) {
  for (QObject* up = content != nullptr ? content->parent() : nullptr; up != nullptr; up = up->parent())
    if (auto* frame = qobject_cast<MavrelPane*>(up)) return frame;
  return nullptr;
}
inline MavrelPaneControlsWidget* pane(const char* paneClass) {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* content = qobject_cast<MavrelPaneControlsWidget*>(widget);
    if (content == nullptr || qstrcmp(content->metaObject()->className(), paneClass) != 0) continue;
    MavrelPane* frame = frameOf(content);
    if (content->isVisible() || (frame != nullptr && frame->isVisible())) return content;
  }
  return nullptr;
}

// Opens a collapsed pane with the expander of its frame's header, as a user does.
inline bool expand(const char* paneClass) {
  MavrelPaneControlsWidget* content = pane(paneClass);
  MavrelPane* frame = frameOf(content);
  if (content == nullptr || frame == nullptr) return false;
  if (content->isExpanded() && content->isVisible()) return true;
  auto* expander = frame->header()->findChild<QToolButton*>();
  if (expander == nullptr) return false;
  wintest::click(expander);
  return wintest::waitUntil([content] { return content->isVisible(); }, 5000);
}

// A control of a pane by its object name (any of its children of type T).
template <typename T = QWidget>
T* control(const char* paneClass, const QString& name) {
  MavrelPaneControlsWidget* within = pane(paneClass);
  if (within == nullptr) return nullptr;
  for (T* candidate : within->findChildren<T*>(name))
    if (candidate->isVisible()) return candidate;
  return nullptr;
}

// The window's apply buttons ("DoneButton", "CancelButton", "SaveButton", "CloseButton").
inline QPushButton* applyButton(const QString& name) {
  return wintest::find<QPushButton>([&](QPushButton* button) { return button->objectName() == name; });
}

// Whether a pixel is near a colour.
inline bool near(QRgb pixel, QColor colour, int tolerance = 40) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The shown preview of the document in the centre (the module's view of the photo).
inline QWidget* preview() {
  return wintest::find<QWidget>([](QWidget* widget) {
    return widget->isVisible() && qstrcmp(widget->metaObject()->className(), "KLPreviewWidget") == 0;
  });
}

// Where the picture stands in a grab of the preview: the bounds of the pixels that differ
// from the view's background, read at its top-left corner. Empty when nothing differs.
inline QRect pictureIn(const QImage& grab) {
  if (grab.isNull()) return QRect();
  const QRgb background = grab.pixel(0, 0);
  QRect bounds;
  for (int y = 0; y < grab.height(); ++y)
    for (int x = 0; x < grab.width(); ++x)
      if (!near(grab.pixel(x, y), QColor(background), 8)) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// The share of the pixels of `area` (fractions of `within`) that are near a colour.
inline double shareIn(const QImage& grab, QRect within, QRectF area, QColor colour) {
  const QRect part(within.x() + int(area.x() * within.width()), within.y() + int(area.y() * within.height()),
                   std::max(1, int(area.width() * within.width())), std::max(1, int(area.height() * within.height())));
  int64_t hits = 0;
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x)
      if (grab.valid(x, y) && near(grab.pixel(x, y), colour)) ++hits;
  return static_cast<double>(hits) / (static_cast<double>(part.width()) * part.height());
}

// The pixel size of an image file, as Qt's readers see it (invalid when it cannot read it).
inline QSize fileSize(const QString& path) { return QImageReader(path).size(); }

}  // namespace resizewin
