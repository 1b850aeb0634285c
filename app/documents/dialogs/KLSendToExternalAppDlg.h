// KLSendToExternalAppDlg: the "Edit In" dialog the document manager shows for a send of
// photos to an external editor: edit a copy with the photo's settings applied (in the file
// format, colour space, bit depth and resolution chosen here) or the photo itself, and
// whether to ask again next time. The photo itself cannot be chosen when one of the photos
// cannot be written.
//
// Main thread; lives for one request.
#pragma once

#include "KLSendTo.h"

#include <QDialog>

class MavrelIntLineEditBase;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

class KLSendToExternalAppDlg : public QDialog, public KLSendTo {
  Q_OBJECT

 public:
  static constexpr int kMinResolution = 1;
  static constexpr int kMaxResolution = 10000;

  // The services of `context` answer the settings and the open documents, each asked at its use.
  explicit KLSendToExternalAppDlg(const KLAppContext& context, QWidget* parent = nullptr);
  ~KLSendToExternalAppDlg() override;

  // The name the title gives the target (a module's name for its identifier); the target
  // itself when none is set.
  void setTargetName(const QString& name) { mTargetName = name; }
  // Loads, runs the dialog; true when the user chose Edit and the options were written.
  bool run(QStringList& files, const QString& target, KLDocEditOptions& options);
  void load(const QStringList& files, const QString& target, const KLDocEditOptions& options);
  void save(KLDocEditOptions& options);

  // The parts tests drive.
  QRadioButton* editACopy() const { return mEditACopy; }
  QRadioButton* editOriginal() const { return mEditOriginal; }
  QComboBox* fileFormat() const { return mFileFormat; }
  QComboBox* colorSpace() const { return mColorSpace; }
  QComboBox* bitDepth() const { return mBitDepth; }
  QComboBox* resolutionUnit() const { return mResolutionUnit; }
  MavrelIntLineEditBase* resolution() const { return mResolution; }
  QCheckBox* dontAskAgain() const { return mDontAskAgain; }
  QGroupBox* copyOptions() const { return mCopyOptions; }
  QToolButton* copyOptionsButton() const { return mCopyOptionsButton; }

  // The stored number of each file-format entry, and the image types they stand for.
  static int formatToIndex(ZRImageFormatType type);
  static ZRImageFormatType indexToFormat(int value);
  static void setPopupCurrentIndexFromItemValue(QComboBox* combo, int value);
  static int popupCurrentItemIntValue(QComboBox* combo);

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void onCopyOptionsExpanded(bool on);
  void onEditButtonClicked(int id);
  void onFileFormatChanged(int index);
  void onAccepted();

 private:
  QButtonGroup* mEditGroup = nullptr;
  QRadioButton* mEditACopy = nullptr;
  QRadioButton* mEditOriginal = nullptr;
  QLabel* mEditOriginalLabel = nullptr;
  QToolButton* mCopyOptionsButton = nullptr;
  QGroupBox* mCopyOptions = nullptr;
  QComboBox* mFileFormat = nullptr;
  QComboBox* mColorSpace = nullptr;
  QComboBox* mBitDepth = nullptr;
  MavrelIntLineEditBase* mResolution = nullptr;
  QComboBox* mResolutionUnit = nullptr;
  QCheckBox* mDontAskAgain = nullptr;
  QDialogButtonBox* mButtons = nullptr;
  QString mProfile;  // the colour space the dialog was loaded with
  QString mTargetName;
};
