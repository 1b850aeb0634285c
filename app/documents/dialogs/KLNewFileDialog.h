// KLNewFileDialog: asks for the name, size, resolution, colour profile and bit depth of a
// new empty document and, when the user accepts, makes it with one empty layer. The dialog
// keeps pixels and pixels per inch; the edits show the chosen units. Pixel sizes are kept
// within the large-document limit (300,000 a side); a size outside it, or a layer image
// that cannot be made, gives no document. Main thread.
#pragma once

#include <ZRDocument/ZRDocTypes.h>

#include <QDialog>

class KLAppContext;

class KLDensityUnitComboBox;
class KLSizeUnitComboBox;
class MavrelDoubleLineEdit;
class QComboBox;
class QLineEdit;
class QPushButton;

class KLNewFileDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr double kCentimetre = 0.39370078740157477;  // inches
  static constexpr double kMaximumPixels = 300000.0;

  // The settings of `context` give the working colour space it starts with.
  explicit KLNewFileDialog(const KLAppContext& context, QWidget* parent = nullptr);
  ~KLNewFileDialog() override;

  // The document made on acceptance (the dialog keeps its reference), or null.
  __ZRDoc* getDoc() const { return mDoc; }
  double pixelWidth() const { return mWidth; }
  double pixelHeight() const { return mHeight; }
  double resolution() const { return mResolution; }
  bool isPreset(int index) const;
  // A value in the unit as pixels at the current resolution.
  double sizeUnitValueToPixels(char unit, double value) const;

 public slots:
  void onAccepted();
  void onPresetIndexChanged(int index);
  void onSizeUnitChanged(char unit);
  void onDensityUnitChanged(char unit);
  void onWidthChanged(double value);
  void onHeightChanged(double value);
  void onResolutionChanged(double value);
  void onSwapWidthAndHeightClicked();
  void setCustomPreset();

 private:
  void updateWidthAndHeightEditControls(char unit);
  void updateResolutionEdit();
  double shownSize(double pixels, char unit) const;

  QLineEdit* mNameEdit = nullptr;
  QComboBox* mPresetComboBox = nullptr;
  MavrelDoubleLineEdit* mWidthEdit = nullptr;
  MavrelDoubleLineEdit* mHeightEdit = nullptr;
  MavrelDoubleLineEdit* mResolutionEdit = nullptr;
  KLSizeUnitComboBox* mWidthSizeUnitComboBox = nullptr;
  KLSizeUnitComboBox* mHeightSizeUnitComboBox = nullptr;
  KLDensityUnitComboBox* mResolutionComboBox = nullptr;
  QPushButton* mSwapWidthAndHeightButton = nullptr;
  QComboBox* mRGBColorProfileComboBox = nullptr;
  QComboBox* mBitDepthComboBox = nullptr;

  __ZRDoc* mDoc = nullptr;  // retained
  double mWidth = -1;
  double mHeight = -1;
  double mResolution = 300;
};
