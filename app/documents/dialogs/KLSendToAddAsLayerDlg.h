// KLSendToAddAsLayerDlg: asked when photos are sent to the application while a document
// is open in the Layers module: are they added to that document as layers, or opened as
// new photos? The document manager runs it while it settles an open request's edit
// options and receives the answer in those options.
//
// Main thread; lives for one request on its caller's stack.
#pragma once

#include "KLSendTo.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;

class KLSendToAddAsLayerDlg : public QDialog, public KLSendTo {
  Q_OBJECT

 public:
  // What exec() answers for each way out.
  enum Result { kCancelled = 0, kAddAsLayer = 1, kNewPhoto = 2 };

  // The services of `context` answer the settings and the open documents, each asked at its use.
  explicit KLSendToAddAsLayerDlg(const KLAppContext& context, QWidget* parent = nullptr);
  ~KLSendToAddAsLayerDlg() override;

  // Runs the dialog for the photos sent to `moduleId`. True when the user chose and the
  // copies have a place: the options then carry the action (a copy for New Photo, a layer
  // for Add as Layer) with the copy format of the send. False leaves the options as they
  // were. Without `longMessage` the question is the short one.
  bool run(QStringList& files, const QString& moduleId, bool longMessage, KLDocEditOptions& options);

  QLabel* label() const { return mLabel; }
  QPushButton* newPhotoButton() const { return mNewPhotoButton; }
  QPushButton* addAsLayerButton() const { return mAddAsLayerButton; }
  QPushButton* cancelButton() const { return mCancelButton; }

 public slots:
  void onNewPhotoButtonClicked();
  void onAddAsLayerButtonClicked();
  void onCancelButtonClicked();
  // Ends the dialog with `result` once the copies of `action` have a place, else cancels.
  void onAccepted(KLDocEditAction action, int result);
  void updateDisplayMsg();

 private:
  QPushButton* mCancelButton = nullptr;
  QPushButton* mNewPhotoButton = nullptr;
  QPushButton* mAddAsLayerButton = nullptr;
  KLDocEditAction mEditAction = kKLDocEditCopy;
  QLabel* mLabel = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;
};
