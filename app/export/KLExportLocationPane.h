// KLExportLocationPane: the "Location" pane of the Export dialog: where the results go
// ("Folder" the user chooses, "Current Folder" beside each source photo, "Round Trip" back
// to the host application), what happens to existing files, and whether the results are
// shown in the file browser afterwards. Choices a job cannot use are grayed for good.
//
// Main thread.
#pragma once

#include "KLExportPane.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QList>

#include <functional>

class KLBatchJob;
class KLExportDestination;
class MavrelButton;
class MavrelComboBox;
class MavrelLineEdit;
class QComboBox;
class QLabel;

class KLExportLocationPane : public KLExportPane {
  Q_OBJECT

 public:
  KLExportLocationPane(KLExportDestination* destination, QWidget* pane, QWidget* dialog);
  KLExportDestination* destination() const { return mDestination; }

  bool initialize(KLBatchJob* job);
  // 0 "Folder", 1 "Current Folder", 2 "Round Trip".
  int getSaveToDestination() const;
  int getExistingFiles() const;
  bool getShowFilesWhenDone() const;
  ZRQtPath path() const { return mPath; }
  void setPath(const ZRQtPath& path);

  // The folder of the first path, or an empty path.
  static ZRQtPath getCurrentDestPath(const QList<ZRQtPath>& paths);
  // Whether every path can be written; true for none.
  static bool canWriteToFileDirs(const QList<ZRQtPath>& paths);
  // Grays the item for good (not enabled, not selectable where the model allows).
  static void disableItem(QComboBox* box, int index);
  void updateSummaryLabel();

  // The folder chooser (tests replace it): the chosen folder, empty for a cancel.
  typedef std::function<QString(QWidget* parent, const QString& caption)> FolderChooser;
  void setFolderChooser(const FolderChooser& chooser) { mChooser = chooser; }

  MavrelComboBox* saveToComboBox() const { return mSaveToComboBox; }
  MavrelComboBox* existingFileComboBox() const { return mExistingFileComboBox; }
  MavrelComboBox* afterExportComboBox() const { return mAfterExportComboBox; }
  MavrelButton* chooseButton() const { return mChooseButton; }
  MavrelLineEdit* folderPathLineEdit() const { return mFolderPathLineEdit; }
  bool currentFolderNotWritable() const { return mCurrentFolderNotWritable; }

 public slots:
  void onSaveToChanged(int index);
  void onChooseClicked();
  void onReset();

 private:
  KLExportDestination* mDestination;  // the step that owns the pane
  MavrelComboBox* mSaveToComboBox;
  MavrelButton* mChooseButton;
  MavrelLineEdit* mFolderPathLineEdit;
  MavrelComboBox* mExistingFileComboBox;
  MavrelComboBox* mAfterExportComboBox;
  MavrelButton* mResetButton;
  QLabel* mHeaderLabel;
  ZRQtPath mCurrentFolderPath;
  ZRQtPath mPath;
  bool mRoundTrip = false;
  bool mCurrentFolderNotWritable = false;
  FolderChooser mChooser;
};
