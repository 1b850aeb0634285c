// KLDebugDlg: the developers' debug options ("Debug Options"): the preview-debug switches of
// the settings, raw dumps of preview layers, masks, the composite and tiles into an output
// folder, the tile store's state, the extra modules folder, the list of supported raw
// cameras, and the repair of legacy preset files. OK stores the switches and saves the
// settings; Cancel stores nothing. Offered by the main window only while the setting
// BrowseDebug is on. Main thread.
#pragma once

#include "KLAppContext.h"

#include <CoreFoundation/CFDictionary.h>

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>

class KLSettings;
class MavrelCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class CPreviewView;
typedef CPreviewView __ZRPreviewView;

// What the dialog reaches outside the settings; standard() gives the running product's,
// tests replace parts.
struct KLDebugDlgEnvironment {
  KLSettings* settings = nullptr;
  // The folder or file the user picks; empty when cancelled.
  std::function<QString(const QString& title)> chooseFolder;
  std::function<QString(const QString& title)> chooseSaveFile;
  // Replaces the file's contents through a temporary file and a rename: 0 or the error.
  std::function<int32_t(const QString& path, const QByteArray& bytes)> replaceFile;
  // The raw cameras the document library reads: 0 and the names, or the error.
  std::function<int32_t(QStringList& names)> rawCameras;
  // The current document's preview view (lent), or null.
  std::function<__ZRPreviewView*()> currentPreviewView;

  static KLDebugDlgEnvironment standard(const KLAppContext& context);
};

class KLDebugDlg : public QDialog {
  Q_OBJECT

 public:
  // The biggest preset file the repair reads, and the biggest camera list it writes.
  static constexpr qint64 kMaxPresetBytes = 16 * 1024 * 1024;
  static constexpr int kMaxMipLevel = 19;

  explicit KLDebugDlg(const KLAppContext& context, QWidget* parent = nullptr);
  KLDebugDlg(QWidget* parent, const KLDebugDlgEnvironment& environment);

  // The preset repair: the number of preset files that could not be repaired (each logged).
  int fixPresets(const QString& folder);
  int32_t fixPreset(const QString& path, const QString& suffix);
  static bool fixAutoContrast(CFMutableDictionaryRef dictionary);
  // The repaired form of a preset file's bytes: 0 with `out`, -1 for bytes that are no
  // property-list dictionary, 1039 for more than kMaxPresetBytes.
  static int32_t repairPresetBytes(const QByteArray& bytes, const QString& suffix, QByteArray& out);
  void dumpResidentTileDB();
  // Writes the camera list: 0 or the error (reported to the user by the button).
  int32_t writeCameraList(const QString& path);

  MavrelCheckBox* checkBox(const char* objectName) const;
  QLineEdit* lineEdit(const char* objectName) const;
  QPushButton* button(const char* objectName) const;

 public slots:
  void acceptedSlot();
  void dumpTileStoreSlot(bool checked);
  void dumpImageForLayer();
  void dumpMaskForLayer();
  void dumpCompositeImage();
  void dumpCompositeVRAMTileRowCol();
  void dumpVRAMTileWithTexName();
  void choosePluginsPath();
  void exportCameraList();
  void fixPresetsSlot();

 private:
  void buildForm();
  void loadControls();
  void warn(const QString& title, const QString& text);
  // The output folder for a dump (an existing folder), or empty after telling the user.
  QByteArray outputFolder();
  // The number in the field within [minimum, maximum]; false after telling the user.
  bool readNumber(const char* field, const QString& name, int minimum, int maximum, int& value);

  KLDebugDlgEnvironment mEnv;
  QDialogButtonBox* mButtonBox = nullptr;
};
