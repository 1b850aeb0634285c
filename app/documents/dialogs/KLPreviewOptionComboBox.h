// KLPreviewOptionComboBox: the combo box of preview options (before/after and the like)
// over the preview: white text in its list, and the main window active again after its
// list opened, so that the preview keeps the keyboard.
#pragma once

#include <ZRWidgets/MavrelComboBox.h>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class KLPreviewOptionComboBox : public MavrelComboBox {
  Q_OBJECT

 public:
  explicit KLPreviewOptionComboBox(QWidget* parent = nullptr);
  ~KLPreviewOptionComboBox() override;

  // Replaces the items by the texts, in order.
  void addOptions(const QStringList& options);
  // Whether both the translated "Before" and "After" are items (exact texts).
  bool containsBeforeAndAfterOptions() const;
  // Makes the item of exactly that text current; nothing when there is none.
  void selectOption(const QString& text);
  QMainWindow* mainWindow() const { return mMainWindow; }

  void showPopup() override;

 private:
  QPointer<QMainWindow> mMainWindow;
};
