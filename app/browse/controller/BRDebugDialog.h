// BRDebugDialog: the browse module's debug settings (log levels of its parts, the log
// sink, the disk cache switch, the magic-size factors of the preview size) and the
// performance overlay's switch. OK stores the settings, saves the store and applies the
// overlay and the disk-cache switch at once; Cancel changes nothing. Offered only while
// the setting BrowseDebug is on. Main thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class BRController;
class BRPlugin;
class KLSettings;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class BRDebugDialog : public QDialog {
  Q_OBJECT

 public:
  // `settings` and `controller` are borrowed; a null controller: the browse module's.
  // `module` is the running browse module, if any; the dialog forgets it once the module is deleted.
  BRDebugDialog(QWidget* parent, KLSettings& settings, BRController* controller = nullptr, BRPlugin* module = nullptr);
  static void showDebugDialog(QWidget* parent, KLSettings& settings, BRPlugin* module);

  static QString logSinkToStr(int sink);
  static int logSinkStrToEnum(const QString& text);
  static QString debugLevelToStr(int level);
  static int debugLevelToInt(const QString& text);

  void populateValues();
  void save();
  QComboBox* comboBox(const char* objectName) const;
  QSpinBox* spinBox(const char* objectName) const;
  QCheckBox* checkBox(const char* objectName) const;

  // The catalogue and disk-cache dumps: 0 or the failure's code (told to the user).
  std::function<int32_t()> dumpDatabase;
  std::function<int32_t()> dumpDiskCacheDatabase;

 public slots:
  void onOK();
  void onDumpDatabase();
  void onDumpDiskCacheDatabase();

 private:
  void setupUI();
  BRController* controller() const;

  KLSettings* mSettings;
  BRController* mController;
  QPointer<BRPlugin> mModule;
};
