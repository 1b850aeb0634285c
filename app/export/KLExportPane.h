// KLExportPane: the base of every settings pane of the Export dialog (photo size, presets,
// file type, location, file names...): the export style sheet, a summary label in the
// header of the pane's frame, and folder paths shown elided in narrow labels.
//
// Main thread.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QPointer>

class MavrelButton;
class MavrelLabel;
class QFormLayout;
class QLabel;
class QVBoxLayout;

class KLExportPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  // `parent` is not used as the widget's parent: the pane is placed in its frame later.
  KLExportPane(QWidget* parent, QWidget* dialog);

  // The themed style sheet of the Export dialog and its panes.
  static QString themedStyleSheet();
  // A new summary label owned by `pane`; installed as the header widget when `pane` is a
  // MavrelPane, else only made and returned.
  static QLabel* createHeaderLabel(QWidget* pane, const QString& text);
  // Shows a folder path in `label`: the system's name for the desktop and pictures
  // folders, else the path, middle-elided; a single space for an empty path.
  static void setLabelElidedText(QLabel* label, const QString& path);

  // A form row's label: right-aligned beside its field, at least 78 × 22.
  static MavrelLabel* makeRowLabel(QWidget* parent, const QString& text);
  // Shows `text` in place of a preview picture: light, centred and wrapped over `box`.
  static void showPreviewNotice(QLabel* label, QSize box, const QString& text);
  // The form of a pane's rows on `body`: labels right-aligned, fields growing, rows 2 apart.
  static QFormLayout* makeRowForm(QWidget* body);

  QWidget* dialog() const { return mDialog; }

 protected:
  // Ends the pane's column with its "Reset" button at the right; the button (the pane's).
  MavrelButton* addResetRow(QVBoxLayout* layout);
  // The preview box at the top of the pane's column (320 × 320 at least, growing), with the
  // label that shows the picture or a notice; the box.
  QWidget* addPreviewBox(QVBoxLayout* layout, QLabel*& label);

 private:
  QPointer<QWidget> mDialog;
};
