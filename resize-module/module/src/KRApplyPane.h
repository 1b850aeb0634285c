// KRApplyPane: the small form with which an export or batch step describes a resize: fit
// mode (width and height, long edge, short edge), size and unit, resolution and unit, photo
// type. It turns the form into a dynamic preset (an XML property list that the module fits
// to each photo at run time) and shows one. Main thread only.
#pragma once

#include <CoreFoundation/CFData.h>

#include <QPointer>
#include <QWidget>

class QComboBox;
class QDoubleValidator;
class QIntValidator;
class QLabel;
class QLineEdit;

class KRApplyPane : public QWidget {
  Q_OBJECT

 public:
  // `messageParent` (lent) parents the pane's warnings.
  KRApplyPane(QWidget* parent, QWidget* messageParent);
  ~KRApplyPane() override;

  // +1: the form as a dynamic preset, or null after a warning about the field that is not a
  // usable number (the form stays as it was).
  CFDataRef createDynamicPreset();
  // Shows a dynamic preset: 0, or -1 for data that is no property-list dictionary (nothing
  // changes then). Missing keys read as 0.
  int32_t loadDynamicPreset(CFDataRef data);
  // Selects the first item whose data is `value`; no such item keeps the selection.
  static void setIndexWithItemData(QComboBox* box, int value);

  QComboBox* resizeToFit() const { return mResizeToFit; }
  QComboBox* sizeUnits() const { return mSizeUnits; }
  QComboBox* resUnits() const { return mResUnits; }
  QComboBox* imageType() const { return mImageType; }
  QLineEdit* widthEdit() const { return mWidth; }
  QLineEdit* heightEdit() const { return mHeight; }
  QLineEdit* resolutionEdit() const { return mResolution; }

 private slots:
  void on_comboBoxResizeToFit_currentIndexChanged(int index);
  void on_comboBoxSizeUnits_currentIndexChanged(int index);
  void on_comboBoxResUnits_currentIndexChanged(int) {}

 private:
  void warn(const QString& text);

  QComboBox* mResizeToFit = nullptr;
  QComboBox* mSizeUnits = nullptr;
  QComboBox* mResUnits = nullptr;
  QComboBox* mImageType = nullptr;
  QLabel* mWidthLabel = nullptr;
  QLabel* mHeightLabel = nullptr;
  QLineEdit* mWidth = nullptr;
  QLineEdit* mHeight = nullptr;
  QLineEdit* mResolution = nullptr;
  QIntValidator* mWidthPixels = nullptr;
  QIntValidator* mHeightPixels = nullptr;
  QDoubleValidator* mWidthLength = nullptr;
  QDoubleValidator* mHeightLength = nullptr;
  QDoubleValidator* mResolutionValidator = nullptr;
  QPointer<QWidget> mMessageParent;
};
