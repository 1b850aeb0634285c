/*
 * Runs the extras manager window: a tree of topics and categories beside a list of the selected
 * category's items, with import and delete. run calls initialize, which builds fresh models and
 * the task queue and adds the topics the host product supports, and then enters the modal loop.
 * From there a tree selection loads a new item model, and both selections decide which buttons are
 * enabled. An import hands a job to the queue and waits in the progress window's loop until the
 * job reports back. mChanged records that extras may have changed and is what run returns.
 */
#include "KLAssetMgrDlg.h"

#include "KLAssetImportJob.h"
#include "KLAssetItemModel.h"
#include "KLAssetModel.h"
#include "KLChooseCategoryDlg.h"
#include "KLHostConfig.h"
#include "KLItemViewDelegate.h"
#include "KLPluginMgr.h"
#include "KLTreeView.h"
#include "KLUtils.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetItem.h>
#include <HBX/HBXAssetNames.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// When set, chooseFiles takes the place of the file dialog and execHook that of the modal loop, so
// the dialog can be driven without a user.
std::function<QStringList(QWidget*, const QString&, const QString&)> KLAssetMgrDlg::chooseFiles;
std::function<int(KLAssetMgrDlg*)> KLAssetMgrDlg::execHook;

namespace {

const QString kLayersProduct = QStringLiteral("Corvane Layers");
const QString kResizeProduct = QStringLiteral("Corvane Resize");

__ZRProduct* productNamed(const QString& name) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(name);
  // Null when the name gives no key or no product is found, and the callers test for it. The
  // product is borrowed: neither this function nor its callers release it.
  __ZRProduct* product = key ? ZRProductGetProduct(key) : nullptr;
  if (key) CFRelease(key);
  return product;
}

QToolButton* textButton(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

QFrame* boxFrame(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Plain);
  return frame;
}

}  // namespace

void Ui_KLAssetMgrDlg::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("KLAssetMgrDlg"));
  dialog->resize(750, 400);
  dialog->setMinimumSize(750, 400);
  // Together with the minimum of 750 by 400 this fixes the width, so the user can change the
  // height alone.
  dialog->setMaximumWidth(750);
  verticalLayout = new QVBoxLayout(dialog);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setSpacing(0);
  verticalLayout->addLayout(horizontalLayout);

  frameAssets = boxFrame(dialog, "frameAssets");
  verticalLayoutAssets = new QVBoxLayout(frameAssets);
  verticalLayoutAssets->setContentsMargins(0, 0, 0, 0);
  verticalLayoutAssets->setSpacing(0);
  label = new QLabel(frameAssets);
  label->setObjectName(QStringLiteral("label"));
  label->setAlignment(Qt::AlignCenter);
  verticalLayoutAssets->addWidget(label);
  treeViewAssets = new KLTreeView(frameAssets);
  treeViewAssets->setObjectName(QStringLiteral("treeViewAssets"));
  treeViewAssets->setRootIsDecorated(true);
  treeViewAssets->setHeaderHidden(true);
  verticalLayoutAssets->addWidget(treeViewAssets);
  horizontalLayoutAssetButtons = new QHBoxLayout();
  horizontalLayoutAssetButtons->setContentsMargins(0, 0, 0, 0);
  horizontalLayoutAssetButtons->setSpacing(0);
  btnImport = textButton(frameAssets, "btnImport");
  btnDeleteCategory = textButton(frameAssets, "btnDeleteCategory");
  horizontalLayoutAssetButtons->addWidget(btnImport);
  horizontalLayoutAssetButtons->addWidget(btnDeleteCategory);
  horizontalLayoutAssetButtons->addStretch();
  verticalLayoutAssets->addLayout(horizontalLayoutAssetButtons);
  horizontalLayout->addWidget(frameAssets, 1);

  frameItems = boxFrame(dialog, "frameItems");
  verticalLayoutItems = new QVBoxLayout(frameItems);
  verticalLayoutItems->setContentsMargins(0, 0, 0, 0);
  verticalLayoutItems->setSpacing(0);
  label_2 = new QLabel(frameItems);
  label_2->setObjectName(QStringLiteral("label_2"));
  label_2->setAlignment(Qt::AlignCenter);
  verticalLayoutItems->addWidget(label_2);
  listViewItems = new QListView(frameItems);
  listViewItems->setObjectName(QStringLiteral("listViewItems"));
  listViewItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listViewItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listViewItems->setIconSize(QSize(48, 48));
  listViewItems->setFocusPolicy(Qt::NoFocus);
  verticalLayoutItems->addWidget(listViewItems);
  horizontalLayoutItemButtons = new QHBoxLayout();
  horizontalLayoutItemButtons->setContentsMargins(0, 0, 0, 0);
  horizontalLayoutItemButtons->setSpacing(0);
  btnDeleteItem = textButton(frameItems, "btnDeleteItem");
  horizontalLayoutItemButtons->addWidget(btnDeleteItem);
  labelAvailable = new QLabel(frameItems);
  labelAvailable->setObjectName(QStringLiteral("labelAvailable"));
  labelAvailable->setTextInteractionFlags(Qt::TextSelectableByMouse);
  horizontalLayoutItemButtons->addWidget(labelAvailable, 1);
  verticalLayoutItems->addLayout(horizontalLayoutItemButtons);
  horizontalLayout->addWidget(frameItems, 1);

  horizontalLayoutBottom = new QHBoxLayout();
  horizontalLayoutBottom->addStretch();
  btnOK = new QPushButton(dialog);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  horizontalLayoutBottom->addWidget(btnOK);
  verticalLayout->addLayout(horizontalLayoutBottom);
  // Comes last because it writes into the labels and buttons created above.
  retranslateUi(dialog);
}

void Ui_KLAssetMgrDlg::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("KLAssetMgrDlg", "Extras Manager"));
  label->setText(QCoreApplication::translate("KLAssetMgrDlg", "Categories"));
  btnImport->setText(QCoreApplication::translate("KLAssetMgrDlg", "Import"));
  btnDeleteCategory->setText(QCoreApplication::translate("KLAssetMgrDlg", "Delete"));
  label_2->setText(QCoreApplication::translate("KLAssetMgrDlg", "Items"));
  btnDeleteItem->setText(QCoreApplication::translate("KLAssetMgrDlg", "Delete"));
  btnOK->setText(QCoreApplication::translate("KLAssetMgrDlg", "Close"));
}

KLAssetMgrDlg::KLAssetMgrDlg(const KLAssetServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mServices(services),
      mUi(new Ui_KLAssetMgrDlg()) {
  mUi->setupUi(this);
  // These first models serve the views until initialize replaces them. The selection signals are
  // not connected here, because a view gets a new selection model with each setModel.
  mAssetModel = new KLAssetModel(mServices.modules, this);
  mItemModel = new KLAssetItemModel();
  mUi->treeViewAssets->setModel(mAssetModel);
  mUi->listViewItems->setModel(mItemModel);
  mUi->treeViewAssets->installStyleSheet(true);
  mUi->listViewItems->setItemDelegate(new KLItemViewDelegate(mUi->listViewItems));
  QFont small = mUi->labelAvailable->font();
  small.setPointSizeF(mUi->btnDeleteItem->font().pointSizeF());
  mUi->labelAvailable->setFont(small);
  mUi->labelAvailable->setStyleSheet(QStringLiteral("color: black;"));
  const QString grey = QStringLiteral("rgb(155,155,155)");
  // The selector names the frame by its object name because QLabel and the item views are QFrames
  // too; a plain QFrame rule would draw the border around them as well.
  mUi->frameAssets->setStyleSheet(QStringLiteral("QFrame#frameAssets { border: 1px solid %1; }").arg(grey));
  mUi->frameItems->setStyleSheet(QStringLiteral("QFrame#frameItems { border: 1px solid %1; }").arg(grey));
  const QString buttons = QStringLiteral(
                              "QToolButton { padding: 6px; border-radius: 0px; border: none; border-right: 1px solid %1; }"
                              "QToolButton:pressed { background: %1; }")
                              .arg(grey);
  for (QToolButton* button : {mUi->btnImport, mUi->btnDeleteCategory, mUi->btnDeleteItem}) button->setStyleSheet(buttons);
  mUi->listViewItems->setStyleSheet(
      QStringLiteral("QListView { background: %1; border: 5px solid %1; }"
                     "QListView::item { height: 64px; background: rgb(237,237,237); }"
                     "QListView::item:selected { color: black; background: rgb(41,150,255); }"
                     "QScrollBar:vertical { width: 15px; background: %1; }")
          .arg(grey));
  // The slot names follow Qt's automatic connection pattern, but setupUi does not call
  // connectSlotsByName. Adding that call beside these connections could run a slot twice per
  // click.
  connect(mUi->btnImport, &QToolButton::clicked, this, &KLAssetMgrDlg::on_btnImport_clicked);
  connect(mUi->btnDeleteCategory, &QToolButton::clicked, this, &KLAssetMgrDlg::on_btnDeleteCategory_clicked);
  connect(mUi->btnDeleteItem, &QToolButton::clicked, this, &KLAssetMgrDlg::on_btnDeleteItem_clicked);
  connect(mUi->btnOK, &QPushButton::clicked, this, &KLAssetMgrDlg::on_btnOK_clicked);
}

KLAssetMgrDlg::~KLAssetMgrDlg() {
  // The queue is made by initialize, so there is none when the dialog was never run.
  if (mQueue) {
    mQueue->Stop();
    mQueue->Release();
  }
  // The views may still hold the models while they go; the event loop deletes them after.
  mAssetModel->setParent(nullptr);
  // The line above took the model away from the dialog, which would otherwise delete it as a child
  // before the event loop gets to it. The item model has no parent to begin with.
  mAssetModel->deleteLater();
  mItemModel->deleteLater();
  // Frees the struct of pointers. The widgets are children of the dialog and are deleted by the
  // base class destructor after this body.
  delete mUi;
}

bool KLAssetMgrDlg::run() {
  track(kZRAnalyticsExtrasManagerDialogOpened);
  // Must come before the window takes clicks: runImport pushes to mQueue without a null check, and
  // the tree has no topics until this call.
  initialize();
  if (execHook)
    execHook(this);
  else
    exec();
  // The result code of exec is not used, because imports and deletions take effect at once and
  // closing the window in any way cannot undo them.
  return mChanged;
}

// Loads the topic's categories before it joins the tree, then gives back the reference from
// creation, so the topic's life is up to the root from there on. A smallKind of 0 marks a topic
// without small copies, as for Backgrounds.
void KLAssetMgrDlg::addTopic(HBXAssetCategory* root, const QString& product, int32_t standardKind, int32_t smallKind,
                             const QString& name) {
  auto* topic = new HBXAssetCategory(HBXAssetPath(product, standardKind, smallKind, true), name);
  topic->loadCategories(false);
  root->addChild(topic);
  topic->Release();
}

void KLAssetMgrDlg::initialize() {
  // The old models are remembered here and let go after the views have switched to the new ones,
  // so a view never points at a deleted model.
  KLAssetModel* previousTree = mAssetModel;
  KLAssetItemModel* previousItems = mItemModel;
  mAssetModel = new KLAssetModel(mServices.modules, this);
  mItemModel = new KLAssetItemModel();

  __ZRProduct* host = productNamed(mServices.hostConfig().productKey());
  if (mQueue) {
    mQueue->Stop();
    mQueue->Release();
  }
  mQueue = new CBaseTaskQueue();
  mQueue->Initialize(CFSTR("Asset Import"), 1, 1);

  HBXAssetNames* names = HBXAssetNames::instance();
  auto shown = [names](const QString& word) {
    return names->isTranslatableCategory(word) ? names->translateAssetString(word, word) : word;
  };
  HBXAssetCategory* root = mAssetModel->root();
  // A topic appears when the host product supports its kind; if the host product is not found,
  // none of these three do. Textures and Borders use the same product and kind numbers as the
  // shared collections in KLAssetMgr, which is why those are loaded again after a change here.
  if (host && ZRProductGetTextures(host) != 0) addTopic(root, kLayersProduct, 8, 7, shown(QStringLiteral("Textures")));
  if (host && ZRProductGetBorders(host) != 0) addTopic(root, kLayersProduct, 6, 5, shown(QStringLiteral("Borders")));
  if (host && ZRProductGetBackgrounds(host) != 0)
    addTopic(root, kLayersProduct, 9, 0, shown(QStringLiteral("Backgrounds")));
  loadModules(root);

  mUi->treeViewAssets->setModel(mAssetModel);
  mUi->listViewItems->setModel(mItemModel);
  if (previousTree) {
    previousTree->setParent(nullptr);
    previousTree->deleteLater();
  }
  if (previousItems) previousItems->deleteLater();
  // setModel gave each view a new selection model, so the connections have to be made after it;
  // earlier ones would still listen to the old selection models.
  connect(mUi->treeViewAssets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &KLAssetMgrDlg::assetSelectionChangedSlot);
  connect(mUi->listViewItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &KLAssetMgrDlg::itemSelectionChangedSlot);
  // No selection signal has fired yet, so the buttons get their first state here: with nothing
  // selected, import and both deletes are off.
  enableDisable();
}

void KLAssetMgrDlg::loadModules(HBXAssetCategory* root) {
  const QList<HBXPluginInfo> modules = KLAssetModel::buttonModulesOf(mServices.modules);
  for (const HBXPluginInfo& info : modules) {
    // A single plug-in ID gets past this line; other modules in the list add no topic to the tree.
    if (info.pluginID != ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinResize)) continue;
    CFStringRef id = ZRQtStringUtils::createCFStringRefFromQString(info.pluginID);
    __ZRProduct* product = id ? ZRProductGetProductWithHBXPluginID(id) : nullptr;
    if (id) CFRelease(id);
    // A module whose product is unknown or has no preset extension gets no topic, as there would
    // be no extension to pick its files by.
    if (product == nullptr || ZRProductGetPresetExt(product) == nullptr) continue;
    addTopic(root, kResizeProduct, 3, 0, info.name);
  }
}

// Null when the tree has no selection model or no selected row. If several rows were selected, the
// first would count.
HBXAssetBase* KLAssetMgrDlg::selectedNode() const {
  const QModelIndexList rows = mUi->treeViewAssets->selectionModel()
                                   ? mUi->treeViewAssets->selectionModel()->selectedRows()
                                   : QModelIndexList();
  return rows.isEmpty() ? nullptr : mAssetModel->nodeFromIndex(rows.first());
}

void KLAssetMgrDlg::enableDisable() {
  HBXAssetBase* node = selectedNode();
  // Import is open to topics as well, because the category is chosen later in its own dialog.
  // Deleting is for categories: with the Textures topic selected, import is on, category delete is
  // off, and item delete is off too since a topic lists no items.
  mUi->btnImport->setEnabled(node != nullptr);
  mUi->btnDeleteCategory->setEnabled(node != nullptr && !mAssetModel->isTopic(node));
  const bool items = mUi->listViewItems->selectionModel() && mUi->listViewItems->selectionModel()->hasSelection();
  mUi->btnDeleteItem->setEnabled(node != nullptr && items);
}

// Takes ownership of the model. The previous one is deleted at once, after the view has switched,
// so callers must be done with items taken from it. The selection connection is made again because
// setModel brought a new selection model.
void KLAssetMgrDlg::setItemModel(KLAssetItemModel* model) {
  KLAssetItemModel* previous = mItemModel;
  mItemModel = model;
  mUi->listViewItems->setModel(model);
  connect(mUi->listViewItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &KLAssetMgrDlg::itemSelectionChangedSlot);
  delete previous;
}

void KLAssetMgrDlg::reloadItemsForCategory(HBXAssetBase* node) {
  auto* model = new KLAssetItemModel();
  if (mUi->listViewItems->selectionModel()) mUi->listViewItems->selectionModel()->clearSelection();
  // A topic, the root or null leaves the new model with its empty category, so the list shows
  // nothing.
  if (node != nullptr && !mAssetModel->isTopic(node) && node != mAssetModel->root()) {
    // The list gets a category object of its own, built from the node's path and name, so loading
    // items does not touch the node in the tree. The Release below gives back the creation
    // reference after the model has taken its own.
    auto* category = new HBXAssetCategory(node->path(), node->name());
    model->setCategory(category);
    category->Release();
    model->load();
  }
  setItemModel(model);
}

void KLAssetMgrDlg::assetSelectionChangedSlot(const QItemSelection& selected, const QItemSelection&) {
  for (const QModelIndex& index : selected.indexes()) reloadItemsForCategory(mAssetModel->nodeFromIndex(index));
  // Nothing newly selected means a plain deselection, such as clearSelection causes, so the list
  // is emptied.
  if (selected.isEmpty()) reloadItemsForCategory(nullptr);
  enableDisable();
  HBXAssetBase* node = selectedNode();
  if (node) {
    const QString text = tr("Available in: %1").arg(mAssetModel->supportedProducts(node));
    // Cut to the label's present width, with the full text kept in the tool tip. The dialog's
    // width is fixed, so resizing it does not call for a new cut.
    mUi->labelAvailable->setText(
        mUi->labelAvailable->fontMetrics().elidedText(text, Qt::ElideRight, mUi->labelAvailable->width()));
    mUi->labelAvailable->setToolTip(text);
  } else {
    mUi->labelAvailable->clear();
    mUi->labelAvailable->setToolTip(QString());
  }
}

void KLAssetMgrDlg::itemSelectionChangedSlot(const QItemSelection&, const QItemSelection&) { enableDisable(); }

QString KLAssetMgrDlg::filterString(HBXAssetBase* topic) const {
  // A null topic counts as kind 0 and falls through to the general image filter. Kind 6 (borders)
  // asks for the formats with transparency, and kind 3 (presets) builds a pattern from the
  // product's own extension.
  const int32_t kind = topic ? topic->path().standardKind() : 0;
  if (kind == 6) return SupportedImageTypes::filterStringTransparent();
  if (kind == 3) {
    __ZRProduct* product = productNamed(topic->path().productName());
    CFStringRef ext = product ? ZRProductGetPresetExt(product) : nullptr;
    return QStringLiteral("*.%1").arg(ext ? ZRQtStringUtils::createQStringFromCFStringRef(ext) : QString());
  }
  return SupportedImageTypes::filterString();
}

// The name of the folder that holds the file: "/a/b/c.jpg" gives "b", since path() yields "/a/b"
// and fileName() its last part.
QString KLAssetMgrDlg::dirFromFilePath(const QString& path) { return QFileInfo(QFileInfo(path).path()).fileName(); }

void KLAssetMgrDlg::on_btnImport_clicked() {
  HBXAssetBase* selected = selectedNode();
  if (selected == nullptr) return;
  track(kZRAnalyticsExtrasManagerImportButtonClicked);
  HBXAssetBase* topic = mAssetModel->topicNode(selected);
  const QString caption = tr("Import %1").arg(topic->name());
  const QString filter = filterString(topic);
  const QStringList files = chooseFiles ? chooseFiles(this, caption, filter)
                                        : QFileDialog::getOpenFileNames(this, caption, QString(), filter);
  if (files.isEmpty()) return;
  track(kZRAnalyticsExtrasManagerFilesImported);
  KLChooseCategoryDlg chooser(this);
  // Must be connected before the chooser runs: a category added there goes into the tree at once,
  // which is how childWithName below can find it.
  connect(&chooser, &KLChooseCategoryDlg::categoryAdded, this, &KLAssetMgrDlg::categoryAddedSlot);
  QStringList categories;
  topic->categoryNames(categories);
  // Empty when a topic itself is selected, because the topic's own name is not one of its
  // categories.
  const QString current = mAssetModel->isTopic(selected) ? QString() : selected->name();
  const QString chosen =
      chooser.run(topic->name(), categories, current, topic->path().standardPath(), dirFromFilePath(files.first()));
  if (chosen.isEmpty()) return;
  HBXAssetBase* category = topic->childWithName(chosen);
  if (category == nullptr) return;
  // The Select flag adds to the selection, so without this clear the old row would stay selected
  // and selectedNode could return it instead of the chosen category.
  mUi->treeViewAssets->selectionModel()->clearSelection();
  mUi->treeViewAssets->selectionModel()->select(mAssetModel->createCategoryIndex(topic->name(), chosen),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  runImport(files, category);
}

void KLAssetMgrDlg::categoryAddedSlot(const QString& topicName, const QString& categoryName) {
  const QModelIndex index = mAssetModel->insertCategory(topicName, categoryName);
  const QModelIndex topic = mAssetModel->parent(index);
  if (topic.isValid() && !mUi->treeViewAssets->isExpanded(topic)) mUi->treeViewAssets->expand(topic);
  // Set here and not after the import, because the new category stays even when the user cancels
  // the chooser.
  mChanged = true;
}

void KLAssetMgrDlg::runImport(const QStringList& files, HBXAssetBase* category) {
  // Keeps the category alive through the modal loop below, since it is needed again after the loop
  // to reload the list.
  category->AddRef();
  auto* job = new KLAssetImportJob();
  job->owner = this;
  const int32_t kind = category->path().standardKind();
  // Textures (8) and backgrounds (9) are handled alike as images, borders (6) and presets (3) have
  // modes of their own, and any other kind gives kModeNone.
  job->mode = kind == 8 || kind == 9 ? KLAssetImportJob::kModeImages
              : kind == 6           ? KLAssetImportJob::kModeBorders
              : kind == 3           ? KLAssetImportJob::kModePresets
                                    : KLAssetImportJob::kModeNone;
  job->files = files;
  job->targetFolders.append(category->path().standardPath());
  // Textures, with kinds 8 and 7, thus get two target folders; Backgrounds, with 9 and 0, get one.
  if (category->path().smallKind() != 0) job->targetFolders.append(category->path().smallPath());

  MavrelProgressMgr* progress = &mServices.progress();
  progress->beginProgress(this, nullptr, kMavrelProgressTypeStages);
  // The job needs the progress handle before Push, since a worker may start it right away.
  // runProgress then blocks here while still handling events, and that is how importComplete can
  // arrive on this thread and end the wait.
  job->setProgress(progress->progress());
  mQueue->Push(job);
  progress->runProgress();
  progress->endProgress();

  // The list still shows the items read before the import, so it is rebuilt if the target category
  // is the one on display.
  if (selectedNode() == category) reloadItemsForCategory(category);
  mChanged = true;
  report(job);
  // The job is kept until now because report reads its counts.
  job->Release();
  category->Release();
}

// Ends the progress loop in which runImport is waiting, so control goes on there after
// runProgress.
void KLAssetMgrDlg::importComplete() { mServices.progress().endProgress(); }

void KLAssetMgrDlg::track(CFStringRef feature) const {
  if (HBXHost* host = mServices.windowHost()) host->trackFeature(feature);
}

void KLAssetMgrDlg::report(KLAssetImportJob* job) {
  const QString title = tr("Import Report");
  const int processed = job->processedCount();
  const int errors = job->errorCount();
  QString text = processed == 1 ? tr("The import job has processed 1 item.\n\n")
                                : tr("The import job has processed %1 items.\n\n").arg(processed);
  if (errors > 0) {
    text += errors == 1 ? tr("There was 1 error. Press the Show Log button to see it.")
                        : tr("There were %1 errors. Press the Show Log button to see the errors.").arg(errors);
    MavrelMessageBox box(QMessageBox::Warning, title, text, MavrelMessageBox::NoButton, this);
    box.addButton(tr("Close"), QMessageBox::AcceptRole);
    QPushButton* showLog = box.addButton(tr("Show Log"), QMessageBox::RejectRole);
    box.exec();
    // The buttons were added with texts of their own, so the choice is told by comparing pointers.
    // Closing the box in another way does not open the log.
    if (box.clickedButton() == showLog) KLUtils::openLog();
  } else {
    text += tr("There were no errors.");
    MavrelMessageBox box(QMessageBox::Question, title, text, MavrelMessageBox::NoButton, this);
    box.addButton(tr("Close"), QMessageBox::AcceptRole);
    box.exec();
  }
}

bool KLAssetMgrDlg::askOKToDelete() {
  // The warning about other presets depends on the topic, not on the items selected. Any answer
  // but OK counts as no, so both delete handlers leave before touching the disk.
  HBXAssetBase* topic = mAssetModel->topicNode(selectedNode());
  const QString text = topic && topic->usedInPreset()
                           ? tr("The selected items may be currently in use by other presets, are you sure you want to "
                                "delete them?")
                           : tr("Are you sure you want to delete the selected items?");
  return MavrelMessageBox::warning(this, tr("Delete Item(s)"), text, MavrelMessageBox::Ok | MavrelMessageBox::Cancel) ==
         MavrelMessageBox::Ok;
}

void KLAssetMgrDlg::on_btnDeleteItem_clicked() {
  if (!askOKToDelete()) return;
  QList<HBXAssetItem*> removed;
  for (const QModelIndex& index : mUi->listViewItems->selectionModel()->selectedRows()) {
    HBXAssetItem* item = mItemModel->itemAt(index.row());
    // An item leaves the list when its removal from disk answered 0; one that could not be removed
    // stays and is shown again after the reload.
    if (item && item->removeFromDisk() == 0) removed.append(item);
  }
  // The selection is cleared while its rows still exist, because removeItems takes children out
  // without telling the view.
  mUi->listViewItems->selectionModel()->clearSelection();
  mItemModel->removeItems(removed);
  // Installs a new model, which is what makes the view show the removal; until then it works with
  // row numbers from before.
  reloadItemsForCategory(selectedNode());
  enableDisable();
  mChanged = true;
}

void KLAssetMgrDlg::on_btnDeleteCategory_clicked() {
  if (!askOKToDelete()) return;
  const QModelIndexList rows = mUi->treeViewAssets->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  const QModelIndex index = rows.first();
  HBXAssetBase* node = mAssetModel->nodeFromIndex(index);
  // Topics cannot be deleted, and the node type check is what makes the cast on the next line
  // valid.
  if (mAssetModel->isTopic(node) || node->nodeType() != kHBXAssetNodeCategory) return;
  // The disk comes first: if the removal fails, the tree stays as it is and still matches the
  // folders.
  if (static_cast<HBXAssetCategory*>(node)->removeFromDisk() != 0) return;
  // The parent and row are copied out now, because the index no longer stands for this category
  // once its row is removed.
  const QModelIndex topic = index.parent();
  const int row = index.row();
  mUi->treeViewAssets->selectionModel()->clearSelection();
  mAssetModel->removeRows(row, 1, topic);
  // After the removal the same row number stands for the next sibling: deleting row 1 of rows 0 to
  // 2 selects the former row 2. Deleting the last row leaves nothing at that number, so the item
  // list is emptied instead.
  const QModelIndex next = mAssetModel->createNodeIndex(row, topic);
  if (next.isValid())
    mUi->treeViewAssets->selectionModel()->select(next, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  else
    reloadItemsForCategory(nullptr);
  enableDisable();
  mChanged = true;
}

void KLAssetMgrDlg::on_btnOK_clicked() { accept(); }
