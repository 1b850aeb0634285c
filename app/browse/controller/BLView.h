// BLView: the start module's view: a drop zone that invites the user to bring a photo,
// with the Quit and Open buttons. Its form is Ui_BLView. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class BLCtrlr;
class MavrelButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The form of the view, object by object.
class Ui_BLView {
 public:
  QHBoxLayout* horizontalLayout = nullptr;
  QFrame* frameTitle = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* labelDragPhotoHere = nullptr;
  QLabel* label = nullptr;
  QWidget* widget_3 = nullptr;
  QHBoxLayout* horizontalLayout_5 = nullptr;
  QWidget* widget = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  MavrelButton* btnQuit = nullptr;
  MavrelButton* btnOpen = nullptr;

  void setupUi(QWidget* view);
  void retranslateUi(QWidget* view);
};

class BLView : public QWidget {
  Q_OBJECT

 public:
  // The buttons run `commands`, while they last.
  explicit BLView(BLCtrlr* commands, QWidget* parent = nullptr);
  ~BLView() override;

  const Ui_BLView& form() const { return *mUi; }

 public slots:
  void on_btnQuit_clicked();
  void on_btnOpen_clicked();

 protected:
  // The style sheet's gradient is painted only when the widget draws its styled background.
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<BLCtrlr> mCommands;  // the start module's; the host may keep the view longer
  std::unique_ptr<Ui_BLView> mUi;
};
