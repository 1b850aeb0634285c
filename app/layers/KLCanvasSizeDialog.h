// KLCanvasSizeDialog: changes a document's canvas size. It shows the current size and lets
// the user type a new size in inches, centimetres or pixels with a resolution (proportions
// locked or not), or take the bounds of the target layer or of all layers; Apply asks the
// document for an undoable canvas resize. The old content stays centred on a typed size;
// a layer size moves the layers so that the chosen rectangle becomes the canvas.
//
// Resolutions are held in pixels per inch whatever unit is shown; a document without a
// known density unit or with no density starts at 300 pixels per inch. Main thread; one
// modal run.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QDialog>

#include <memory>

class KLDoc;
class Ui_KLCanvasSizeDialog;

class KLCanvasSizeDialog : public QDialog {
  Q_OBJECT

 public:
  KLCanvasSizeDialog(QWidget* parent, KLDoc* doc);
  ~KLCanvasSizeDialog() override;

  // Fills the dialog from the document (also the Reset button): 0, or 1005 without a
  // document (logged).
  int32_t initialize();

  void updateWidthAndHeightEditControls(char unit);
  double sizeUnitValueToPixels(char unit, double value) const;

  Ui_KLCanvasSizeDialog* form() const { return mUi.get(); }
  ZRPreviewScene newCanvas() const { return mNewCanvas; }
  double newResolution() const { return mNewResolution; }
  // The result of the resize Apply asked for (0 before).
  int32_t resizeResult() const { return mResizeResult; }

 private slots:
  void onAccepted();
  void onSetToSizeComboBoxChanged(int index);
  void onSizeUnitChanged(char sizeUnit);
  void onDensityUnitChanged(char densityUnit);
  void onWidthChanged(double value);
  void onHeightChanged(double value);
  void onResolutionChanged(double value);
  void onResetButtonPressed();

 private:
  void selectCustom();

  std::unique_ptr<Ui_KLCanvasSizeDialog> mUi;
  KLDoc* mDoc;                   // not owned
  __ZRDoc* mNativeDoc = nullptr;  // not owned
  ZRPreviewScene mNewCanvas{ZRRectF{0, 0, 0, 0}, 1, 1};
  ZRSize mCurrentSize{-1, -1};
  double mCurrentResolution = 300.0;
  double mNewResolution = 300.0;
  int32_t mResizeResult = 0;
};
