// KLAssetMgrDlg: the modal "Extras Manager" window over the user's extras: the kinds and
// their categories on the left, the selected category's items on the right; imports files
// into a category (choosing or adding it first), deletes items or whole categories, and
// reports each import. run() answers whether anything changed (an import, a deletion or a
// new category), so that the manager reloads its collections.
//
// Imports run as a KLAssetImportJob on the dialog's task queue "Asset Import" (one waiting,
// one running) behind the shared progress window; the dialog waits in the window's modal
// loop until the job's completion, handed to the main thread, ends it.
#pragma once

#include "KLAssetServices.h"

#include <CoreFoundation/CFString.h>

#include <QDialog>
#include <QItemSelection>
#include <QStringList>

#include <functional>

class CBaseTaskQueue;
class HBXAssetBase;
class HBXAssetCategory;
class KLAssetImportJob;
class KLAssetItemModel;
class KLAssetModel;
class KLTreeView;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class Ui_KLAssetMgrDlg {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QFrame* frameAssets = nullptr;
  QVBoxLayout* verticalLayoutAssets = nullptr;
  QLabel* label = nullptr;
  KLTreeView* treeViewAssets = nullptr;
  QHBoxLayout* horizontalLayoutAssetButtons = nullptr;
  QToolButton* btnImport = nullptr;
  QToolButton* btnDeleteCategory = nullptr;
  QFrame* frameItems = nullptr;
  QVBoxLayout* verticalLayoutItems = nullptr;
  QLabel* label_2 = nullptr;
  QListView* listViewItems = nullptr;
  QHBoxLayout* horizontalLayoutItemButtons = nullptr;
  QToolButton* btnDeleteItem = nullptr;
  QLabel* labelAvailable = nullptr;
  QHBoxLayout* horizontalLayoutBottom = nullptr;
  QPushButton* btnOK = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class KLAssetMgrDlg : public QDialog {
  Q_OBJECT

 public:
  // `services` answer the product, the progress window of an import and the window's
  // host the dialog's use is counted through.
  KLAssetMgrDlg(const KLAssetServices& services, QWidget* parent);
  ~KLAssetMgrDlg() override;

  bool run();
  void initialize();
  void enableDisable();
  HBXAssetBase* selectedNode() const;
  void reloadItemsForCategory(HBXAssetBase* node);
  void loadModules(HBXAssetCategory* root);
  bool askOKToDelete();
  void report(KLAssetImportJob* job);
  void runImport(const QStringList& files, HBXAssetBase* category);
  QString filterString(HBXAssetBase* topic) const;
  static QString dirFromFilePath(const QString& path);
  // Ends the progress window of a running import (main thread).
  void importComplete();

  bool changed() const { return mChanged; }
  KLAssetModel* assetModel() const { return mAssetModel; }
  KLAssetItemModel* itemModel() const { return mItemModel; }
  Ui_KLAssetMgrDlg* ui() const { return mUi; }

  // The files the user chooses (caption, filter); tests put their own in place. An empty
  // function restores the system's open dialog.
  static std::function<QStringList(QWidget* parent, const QString& caption, const QString& filter)> chooseFiles;
  // Runs the dialog modally; tests put their own in place.
  static std::function<int(KLAssetMgrDlg* dialog)> execHook;

 public slots:
  void assetSelectionChangedSlot(const QItemSelection& selected, const QItemSelection& deselected);
  void itemSelectionChangedSlot(const QItemSelection& selected, const QItemSelection& deselected);
  void categoryAddedSlot(const QString& topicName, const QString& categoryName);
  void on_btnImport_clicked();
  void on_btnDeleteCategory_clicked();
  void on_btnDeleteItem_clicked();
  void on_btnOK_clicked();

 private:
  void track(CFStringRef feature) const;
  void addTopic(HBXAssetCategory* root, const QString& product, int32_t standardKind, int32_t smallKind,
                const QString& name);
  void setItemModel(KLAssetItemModel* model);

  const KLAssetServices mServices;
  Ui_KLAssetMgrDlg* mUi;
  KLAssetModel* mAssetModel = nullptr;      // child of the dialog
  KLAssetItemModel* mItemModel = nullptr;   // owned
  CBaseTaskQueue* mQueue = nullptr;         // one reference
  bool mChanged = false;
};
