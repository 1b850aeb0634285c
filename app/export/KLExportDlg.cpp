// KLExportDlg: the window, its form, the pane column and the action menu.
#include "KLExportDlg.h"

#include "KLAppWindow.h"
#include "KLBatchJob.h"
#include "KLBatchMgr.h"
#include "KLBatchPreset.h"
#include "KLDoc.h"
#include "KLExportDestination.h"
#include "KLExportPane.h"
#include "KLExportPresetStepPane.h"
#include "KLExportResize.h"
#include "KLExportWatermark.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProgress.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/MavrelScrollArea.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMap>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// The product names a batch-step module (or one of its personalities) answers to.
QStringList productsOf(const HBXPluginInfo& info) {
  // The module's own name comes first, then the personality keys that are not empty: a module
  // named "A" with the keys "" and "B" gives {"A", "B"}. One module can thus answer for several
  // products.
  QStringList products{info.name};
  for (const HBXPluginPersonality& personality : info.personalities) {
    if (!personality.productKey.isEmpty()) products.append(personality.productKey);
  }
  return products;
}

}  // namespace

// The order of the steps matters. The form comes first because the icon, font and connections use
// its widgets, the panes come next, and updatePane is connected last because that link needs the
// resize step made by addOptionPanes.
KLExportDlg::KLExportDlg(const KLExportServices& services, QWidget* parent, KLPluginMgr* pluginMgr)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), mServices(services), mPluginMgr(pluginMgr) {
  // A queued signal stores copies of its arguments until the receiver's event loop runs, and Qt
  // can only copy types it knows. Without the delivery's registration previewLoaded could not
  // cross from the service thread.
  qRegisterMetaType<ExportPaneID>();
  qRegisterMetaType<KLExportPreviewDelivery>();
  buildForm();
  mActionsButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseAdd.png")));
  setStyleSheet(KLExportPane::themedStyleSheet());
  mExportResizeLabel->setFont(MavrelFont::kLargeFontPlus);
  mPresetFactory = new KLBatchPresetFactory();

  connect(mCancelButton, &QAbstractButton::clicked, this, &KLExportDlg::reject);
  connect(mExportButton, &QAbstractButton::clicked, this, &KLExportDlg::accept);
  connect(mSavePresetButton, &QAbstractButton::clicked, this, &KLExportDlg::saveExport);
  connect(mPresetButton, &QToolButton::triggered, this, &KLExportDlg::onPresetMenuButtonTriggered);
  // The preview arrives on a service thread; its picture travels with the signal.
  connect(this, &KLExportDlg::previewLoaded, this, &KLExportDlg::onPreviewLoaded, Qt::QueuedConnection);

  addOptionPanes();

  // mMainWindow stays null for a parent of another kind. The dialog still follows that parent's
  // moves through the event filter, but showEvent then finds no host to ask for a width.
  if (dynamic_cast<KLAppWindow*>(parent) != nullptr) mMainWindow = parent;
  if (parent) parent->installEventFilter(this);

  mPreviewService = mServices.previewsAddRef();
  if (mPreviewService) {
    mPreviewClientID = mPreviewService->makeClientID(QStringLiteral("KLExportDlg"));
    // The answer is the listener's id.
    mPreviewService->addListener(this);
    // Set once the listener is registered, so the destructor removes it exactly when there is
    // something to remove. Without a preview service it stays false.
    mListening.store(true);
  }
  connectUpdatePane(true);
}

KLExportDlg::~KLExportDlg() {
  // No answer of the service may reach the dialog while it is taken apart.
  if (mPreviewService) {
    // exchange reads and clears the flag in one atomic step. The listener is taken off before the
    // service reference is dropped, because the service must still exist for the call.
    if (mListening.exchange(false)) mPreviewService->removeListener(this);
    mPreviewService->Release();
  }
  setProgress(nullptr);
  releaseSourceMaps();
  if (mPresetManager) {
    // The presets go back through the manager that holds them, so the manager's own reference may
    // be dropped only after this loop.
    for (ZRPreset* preset : mPresets) mPresetManager->releasePreset(preset);
    mPresets.clear();
    mPresetManager->Release();
  }
  delete mPresetFactory;
  setSourceImage(nullptr);
  // The cast picks the overload that takes a bookmark; the other one takes a folder string.
  setSrcBookmark(static_cast<ZRBookmark*>(nullptr));
  unloadDoc();
  if (mSourceDoc) mSourceDoc->Release();
  if (mPendingImage) ZRImageRelease(mPendingImage);
  if (mOrigPreview) ZRImageRelease(mOrigPreview);
  if (mJob) mJob->Release();
  // Step frames outside the column have no parent: they go with the dialog.
  for (MavrelPane* frame : {mDevelopFrame, mEffectsFrame}) {
    // A frame with a parent is left alone here, because Qt deletes it together with that parent.
    // Deleting it here as well would depend on the parent noticing in time.
    if (frame && !frame->parent()) delete frame;
  }
  // addOptionPanes leaves slots 0, 2 and 3 of this array empty. The develop and effects frames
  // live in their own members and were handled by the loop above, so no frame is deleted twice.
  for (MavrelPane* frame : mStepFrames) {
    if (frame && !frame->parent()) delete frame;
  }
  delete mDestination;
}

// Both callbacks share one guarded pointer on the heap, which is how the reject callback reaches
// the dialog that the editor callback has open. It is filled before createJob and cleared before
// the dialog is deleted; outside that span a reject does nothing. The manager is captured as a
// plain pointer, so the callbacks must not be run after it is gone.
void KLExportDlg::registerWithBatchMgr(KLBatchMgr* manager) {
  if (!manager) return;
  auto live = std::make_shared<QPointer<KLExportDlg>>();
  manager->setJobEditor([manager, live](KLBatchJob* job, QWidget* parent) -> KLBatchJob* {
    auto* dialog = new KLExportDlg(manager->services(), parent, manager->pluginMgr());
    *live = dialog;
    // The returned job carries its own reference, so it survives the deletion of the dialog below
    // and passes to the caller. It is null when the dialog made no job.
    KLBatchJob* made = dialog->createJob(job);
    *live = nullptr;
    delete dialog;
    return made;
  });
  manager->setDialogReject([live] {
    if (*live) (*live)->reject();
  });
}

KLPluginMgr* KLExportDlg::pluginMgr() const { return mPluginMgr ? mPluginMgr : &mServices.pluginMgr(); }

QWidget* KLExportDlg::messageParent() const { return parentWidget(); }

void KLExportDlg::buildForm() {
  setObjectName(QStringLiteral("KLExportDlg"));
  setWindowTitle(tr("Export"));
  setWindowModality(Qt::WindowModal);
  resize(345, 837);
  // An explicit minimum width of 1 keeps the layout from imposing its own, wider minimum. The
  // slide in showEvent needs this, since it starts from a rectangle one pixel wide.
  setMinimumSize(1, 0);
  setModal(false);
  auto* top = new QVBoxLayout(this);
  top->setObjectName(QStringLiteral("verticalLayout_2"));
  top->setSpacing(0);
  top->setContentsMargins(0, 0, 0, 0);

  mHeaderWidget = new QWidget(this);
  mHeaderWidget->setObjectName(QStringLiteral("mHeaderWidget"));
  auto* form = new QFormLayout(mHeaderWidget);
  form->setObjectName(QStringLiteral("formLayout"));
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setLabelAlignment(Qt::AlignCenter);
  form->setFormAlignment(Qt::AlignCenter);
  auto* label = new MavrelLabel(mHeaderWidget);
  label->setObjectName(QStringLiteral("mExportResizeLabel"));
  label->setMinimumHeight(22);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setText(tr("Export/Resize"));
  mExportResizeLabel = label;
  mActionsButton = new MavrelToolButton(mHeaderWidget);
  mActionsButton->setObjectName(QStringLiteral("mActionsToolButton"));
  mActionsButton->setPopupMode(QToolButton::InstantPopup);
  mActionsButton->setButtonStyle(3);
  form->addRow(label, mActionsButton);
  auto* presetLabel = new MavrelLabel(mHeaderWidget);
  presetLabel->setObjectName(QStringLiteral("mPresetLabel"));
  presetLabel->setMinimumHeight(22);
  presetLabel->setText(tr("Presets"));
  mPresetButton = new MavrelPopupMenuButton(mHeaderWidget);
  mPresetButton->setObjectName(QStringLiteral("mPresetPopupMenuButton"));
  mPresetButton->setMinimumHeight(20);
  QFont font = mPresetButton->font();
  font.setPointSize(11);
  mPresetButton->setFont(font);
  mPresetButton->setPopupMode(QToolButton::MenuButtonPopup);
  mPresetButton->setText(QString());
  form->addRow(presetLabel, mPresetButton);
  top->addWidget(mHeaderWidget);

  auto* stacked = new QStackedWidget(this);
  stacked->setObjectName(QStringLiteral("stackedWidget"));
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("page"));
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setObjectName(QStringLiteral("verticalLayout"));
  pageLayout->setSpacing(0);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new MavrelScrollArea(page);
  scroll->setObjectName(QStringLiteral("scrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFrameShadow(QFrame::Plain);
  scroll->setWidgetResizable(true);
  auto* contents = new QWidget();
  contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
  contents->setGeometry(0, 0, 345, 729);
  auto* contentsLayout = new QVBoxLayout(contents);
  contentsLayout->setObjectName(QStringLiteral("verticalLayout_3"));
  contentsLayout->setContentsMargins(0, 0, 0, 0);
  mPanes = new MavrelPanes(contents);
  mPanes->setObjectName(QStringLiteral("panels"));
  mPanes->setFrameShape(QFrame::NoFrame);
  mPanes->setFrameShadow(QFrame::Plain);
  mPanes->setLineWidth(1);
  contentsLayout->addWidget(mPanes);
  // The stretch after the column takes the height that is left over, so a short column stays at
  // the top of the scroll area instead of being spread over it.
  contentsLayout->addStretch(1);
  scroll->setWidget(contents);
  pageLayout->addWidget(scroll);
  stacked->addWidget(page);
  // Of the three parts only this one has a stretch factor: extra window height goes to the pane
  // column, while header and footer keep theirs.
  top->addWidget(stacked, 1);

  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("mFooterWidget"));
  footer->setMinimumHeight(30);
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
  footerLayout->setContentsMargins(12, 5, 12, 5);
  auto* save = new MavrelResetAllButton(footer);
  save->setObjectName(QStringLiteral("mSavePresetButton"));
  save->setText(tr("Save Preset"));
  auto* cancel = new MavrelCloseCancelButton(footer);
  cancel->setObjectName(QStringLiteral("mCancelButton"));
  cancel->setText(tr("Cancel"));
  auto* exportButton = new MavrelSaveButton(footer);
  exportButton->setObjectName(QStringLiteral("mExportButton"));
  exportButton->setText(tr("Export"));
  for (QPushButton* button : {static_cast<QPushButton*>(save), static_cast<QPushButton*>(cancel),
                              static_cast<QPushButton*>(exportButton)}) {
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Return and Enter belong to the dialog's own key handling.
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  footerLayout->addWidget(save);
  footerLayout->addSpacerItem(new QSpacerItem(32, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  footerLayout->addWidget(cancel);
  footerLayout->addWidget(exportButton);
  top->addWidget(footer);
  mSavePresetButton = save;
  mCancelButton = cancel;
  mExportButton = exportButton;
  setTabOrder(mActionsButton, mPresetButton);
  setTabOrder(mPresetButton, scroll);
}

// ---- Panes ------------------------------------------------------------------------------------------

void KLExportDlg::addOptionPanes() {
  // This is a public slot, so it can be called again. mDestination is set only after the resize
  // and watermark steps exist, which makes it the mark that a second call must not build another
  // set.
  if (mDestination) return;
  mResize = new KLExportResize(mServices, this);
  mWatermark = new KLExportWatermark(mServices, this);
  // The resize and watermark frames are only made and stored here. They enter the column later
  // through setEnabledPane, unlike the destination frames below, which are inserted at once.
  mStepFrames[ExportPanePhotoSize] = mResize->getPhotoSizePane();
  createEnhancePane();
  createEffectsPane();
  mStepFrames[ExportPaneWatermark] = mWatermark->getWatermarkPane();
  mPreviewSize = mWatermark->getPreviewSize();
  mStepFrames[ExportPaneSharpening] = mResize->getSharpeningPane();
  mStepFrames[ExportPaneTiling] = mResize->getTilingPane();
  mStepFrames[ExportPaneGalleryWrap] = mResize->getGalleryWrapPane();
  mDestination = new KLExportDestination(mServices, this);
  const struct {
    MavrelPane* (KLExportDestination::*make)();
    int id;
  } destinationPanes[] = {{&KLExportDestination::getFileTypePane, ExportPaneFileType},
                          {&KLExportDestination::getLocationPane, ExportPaneLocation},
                          {&KLExportDestination::getFileNamesPane, ExportPaneFileNames}};
  // The table runs in ascending id order, 8, 9, 10, which keeps to the column's ordering rule. The
  // id is set before the frame is inserted because lookups in the column go by id.
  for (const auto& entry : destinationPanes) {
    MavrelPane* frame = (mDestination->*entry.make)();
    frame->setID(entry.id);
    mPanes->insertPane(frame, -1, true);
  }
}

void KLExportDlg::createEnhancePane() {
  if (mDevelopFrame) return;
  // The frame has no parent while it is outside the column, so the dialog is responsible for it:
  // the destructor deletes it if it still has none by then.
  mDevelopFrame = new MavrelPane();
  mEnhancePane = new KLExportEnhancePane(mServices, mDevelopFrame, this);
  mDevelopFrame->setControlsWidget(mEnhancePane);
  mDevelopFrame->setID(ExportPaneDevelop);
}

void KLExportDlg::createEffectsPane() {
  if (mEffectsFrame) return;
  mEffectsFrame = new MavrelPane();
  mEffectsPane = new KLExportEffectsPane(mServices, mEffectsFrame, this);
  mEffectsFrame->setControlsWidget(mEffectsPane);
  mEffectsFrame->setID(ExportPaneEffects);
}

MavrelPane* KLExportDlg::paneForID(int id) const {
  switch (id) {
    case ExportPaneDevelop: return mDevelopFrame;
    case ExportPaneEffects: return mEffectsFrame;
    case ExportPanePhotoSize:
    case ExportPaneWatermark:
    case ExportPaneSharpening:
    case ExportPaneTiling:
    // The pane id is the array index, so the array needs 8 slots to reach id 7. A frame is found
    // here whether or not it is in the column.
    case ExportPaneGalleryWrap: return mStepFrames[id];
    // The remaining ids, the destination panes among them, are looked up in the column itself. The
    // cast gives null for a null result or an object of another type, and setEnabledPane accepts
    // null.
    default: return qobject_cast<MavrelPane*>(mPanes->paneWithID(id));
  }
}

bool KLExportDlg::isPaneEnable(ExportPaneID id) const { return mPanes->indexOfPaneWithID(id) != -1; }

int KLExportDlg::getIndexPaneFromID(ExportPaneID id) const { return mPanes->indexOfPaneWithID(id); }

// The new pane goes right after the last pane in the column with a smaller id. With ids 1, 5, 8,
// 9, 10 in the column, id 4 finds only id 1, at index 0, and gets index 1, in front of 5. With 8,
// 9, 10 alone, id 1 finds nothing, so -1 + 1 gives index 0. The result is right only while the
// column is already sorted by id.
int KLExportDlg::getNewPaneIndex(ExportPaneID id) const {
  int last = -1;
  for (int before = 0; before < id; ++before) {
    const int index = mPanes->indexOfPaneWithID(before);
    if (index != -1) last = index;
  }
  return last + 1;
}

void KLExportDlg::setEnabledPane(MavrelPane* pane, bool toggle, bool enable) {
  if (!pane) return;
  const int id = pane->id();
  const bool present = mPanes->indexOfPaneWithID(id) != -1;
  // Asking for the state the pane already has ends here, with no signal sent, so the enable slots
  // can be called repeatedly.
  if (present == enable && !toggle) return;
  // When toggling, the current state decides and `enable` is ignored; togglePane relies on this
  // and passes an arbitrary false.
  const bool show = toggle ? !present : enable;
  QAction* action = nullptr;
  // The action is matched by the pane id that initActionMenu stored as its data. It stays null
  // before the menu exists or when the menu has no entry for this pane; the column then changes
  // without an updatePane signal.
  if (mActionMenu) {
    for (QAction* candidate : mActionMenu->actions()) {
      if (candidate->data().toInt() == id) action = candidate;
    }
  }
  if (show) {
    mPanes->insertPane(pane, getNewPaneIndex(ExportPaneID(id)), true);
    if (action) {
      // setChecked does not emit triggered, so updating the mark here does not run
      // onPluginFeatureTriggered again.
      action->setChecked(true);
      emit updatePane(true, ExportPaneID(id));
    }
  } else {
    mPanes->removePane(pane);
    if (action) {
      action->setChecked(false);
      emit updatePane(false, ExportPaneID(id));
    }
  }
}

void KLExportDlg::togglePane(MavrelPane* pane) { setEnabledPane(pane, true, false); }

void KLExportDlg::enablePhotoSizePane() { setEnabledPane(paneForID(ExportPanePhotoSize), false, true); }
void KLExportDlg::enableSharpeningPane() { setEnabledPane(paneForID(ExportPaneSharpening), false, true); }
void KLExportDlg::enableTilingPane() { setEnabledPane(paneForID(ExportPaneTiling), false, true); }
void KLExportDlg::enableGalleryWrapPane() { setEnabledPane(paneForID(ExportPaneGalleryWrap), false, true); }

void KLExportDlg::connectUpdatePane(bool on) {
  // While a job loads, panes switched on must not reset the resize step.
  if (mResize && on && !mUpdatePaneConnected)
    connect(this, &KLExportDlg::updatePane, mResize, &KLExportResize::onUpdatePane, Qt::UniqueConnection);
  if (mResize && !on) disconnect(this, &KLExportDlg::updatePane, mResize, &KLExportResize::onUpdatePane);
  // The flag records the request even when there is no resize step, and a later call with true
  // connects nothing while the flag is set. The resize step must therefore exist before the first
  // such call.
  mUpdatePaneConnected = on;
}

// ---- Action menu ---------------------------------------------------------------------------------

bool KLExportDlg::enhanceEffectsPresetsAllowed(const HBXPluginInfo* current) {
  // Without a current module, or with one that is no batch step, nothing is restricted. Otherwise
  // the develop and effects presets are offered only from the resize step.
  if (!current || !current->appliesInBatch) return true;
  return current->resizeStep;
}

// For a batch-step module this is the exact opposite of enhanceEffectsPresetsAllowed, so such a
// module gets one of the two groups and never both. Change the two together.
bool KLExportDlg::resizePresetsAllowed(const HBXPluginInfo* current) {
  if (!current || !current->appliesInBatch) return true;
  return !current->resizeStep;
}

namespace {

// The pointer leads into the plugin's own description and is not owned. Callers use it within the
// call and do not keep it.
const HBXPluginInfo* currentInfo(KLPluginMgr* manager) {
  KLPlugin* current = manager->currentPlugin();
  return current ? &current->info() : nullptr;
}

}  // namespace

bool KLExportDlg::enableEnhanceEffectsPresets() const { return enhanceEffectsPresetsAllowed(currentInfo(pluginMgr())); }

bool KLExportDlg::enableResizePresets() const { return resizePresetsAllowed(currentInfo(pluginMgr())); }

bool KLExportDlg::showParseOnFirst() const {
  const HBXPluginInfo* current = currentInfo(pluginMgr());
  // This holds in exactly the cases where both preset rules above answer true.
  return !current || !current->appliesInBatch;
}

// Keying by pane id sorts the entries in column order and folds duplicates: two modules answering
// to the same product still give one entry. Watermark is offered whatever the current module is.
// For example, with the resize step as current module and develop, resize and watermark modules
// loaded, the result holds ids 2 and 4 only.
QMap<int, QString> KLExportDlg::actionMenuEntries(const HBXPluginInfo* current, const QList<HBXPluginInfo>& modules) {
  QMap<int, QString> entries;
  const bool presetsAllowed = enhanceEffectsPresetsAllowed(current);
  const bool resizeAllowed = resizePresetsAllowed(current);
  const QString develop = q(kZRProductDevelop), effects = q(kZRProductKestinEffects);
  const QString watermark = q(kZRProductKestinWatermark), resize = q(kZRProductKestinResize);
  for (const HBXPluginInfo& info : modules) {
    for (const QString& product : productsOf(info)) {
      // Case-sensitive: the product names are the program's own.
      if (presetsAllowed && product == develop) entries.insert(ExportPaneDevelop, tr("Develop Preset"));
      if (presetsAllowed && product == effects) entries.insert(ExportPaneEffects, tr("Effects Preset"));
      if (product == watermark) entries.insert(ExportPaneWatermark, tr("Watermark"));
      if (resizeAllowed && product == resize) {
        entries.insert(ExportPanePhotoSize, tr("Photo Size"));
        entries.insert(ExportPaneSharpening, tr("Sharpening"));
        entries.insert(ExportPaneTiling, tr("Tiling"));
        entries.insert(ExportPaneGalleryWrap, tr("Gallery Wrap"));
      }
    }
  }
  return entries;
}

void KLExportDlg::initActionMenu() {
  auto* menu = new MavrelMenu();
  QList<HBXPluginInfo> modules;
  for (KLPlugin* plugin : pluginMgr()->batchPlugins()) modules.append(plugin->info());
  const QMap<int, QString> entries = actionMenuEntries(currentInfo(pluginMgr()), modules);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    QAction* action = menu->addAction(it.value());
    action->setCheckable(true);
    action->setData(it.key());
    // The starting mark is read from the column; later changes reach it through setEnabledPane,
    // which finds the action by the id stored above.
    action->setChecked(isPaneEnable(ExportPaneID(it.key())));
    connect(action, &QAction::triggered, this, &KLExportDlg::onPluginFeatureTriggered);
  }
  QMenu* old = mActionsButton->menu();
  mActionsButton->setMenu(menu);
  // The button does not own its menu: the dialog does.
  menu->setParent(this, menu->windowFlags());
  // Deletion waits for the event loop, so a handler still running for an action of the old menu
  // does not lose it midway.
  if (old && old != menu) old->deleteLater();
  mActionMenu = menu;
}

void KLExportDlg::onPluginFeatureTriggered() {
  auto* action = qobject_cast<QAction*>(sender());
  // The handler depends on sender(), so it does nothing when called directly rather than through a
  // menu action.
  if (!action) return;
  const int id = action->data().toInt();
  // Only ids 1 to 7 belong to the action menu. The destination panes, 8 to 10, cannot be switched
  // off this way.
  if (id < ExportPanePhotoSize || id > ExportPaneGalleryWrap) return;
  MavrelPane* pane = paneForID(id);
  if (id == ExportPanePhotoSize) {
    if (isPaneEnable(ExportPanePhotoSize)) {
      // Switching photo size off resets the resize step first and then removes this one pane;
      // other resize panes in the column stay.
      mResize->reset(true, false, false, false);
      togglePane(pane);
    } else {
      addPluginStepAfterPaneID(q(kZRHBXPluginIDKestinResize), true);
      setEnabledPane(pane, false, true);
    }
    // Qt has already flipped the mark of a checkable action when triggered arrives. Setting it
    // from the column again keeps the menu truthful if the pane did not change as expected.
    action->setChecked(isPaneEnable(ExportPanePhotoSize));
    return;
  }
  if (id == ExportPaneSharpening || id == ExportPaneTiling || id == ExportPaneGalleryWrap) {
    // The four resize panes share one resize step. If one of them is shown, the step is already
    // there and only the clicked pane is toggled. If none is, the clicked pane is off as well, so
    // the step is added first and the pane then switched on.
    const bool anyResize = isPaneEnable(ExportPanePhotoSize) || isPaneEnable(ExportPaneSharpening) ||
                           isPaneEnable(ExportPaneTiling) || isPaneEnable(ExportPaneGalleryWrap);
    if (anyResize) {
      togglePane(pane);
    } else {
      addPluginStepAfterPaneID(q(kZRHBXPluginIDKestinResize), false);
      setEnabledPane(pane, false, true);
    }
    action->setChecked(isPaneEnable(ExportPaneID(id)));
    return;
  }
  QString module;
  if (id == ExportPaneDevelop) module = q(kZRHBXPluginIDDevelop);
  if (id == ExportPaneEffects) module = q(kZRHBXPluginIDKestinEffects);
  if (id == ExportPaneWatermark) module = q(kZRHBXPluginIDKestinWatermark);
  if (module.isEmpty()) return;
  if (isPaneEnable(ExportPaneID(id))) {
    // togglePane corrects the action's mark itself; only the adding branch below has to do it
    // separately.
    togglePane(pane);
  } else {
    addPluginStepAfterPaneID(module, false);
    // A module that is not loaded adds nothing: the entry shows the column as it is.
    action->setChecked(isPaneEnable(ExportPaneID(id)));
  }
}

// ---- Window behaviour ------------------------------------------------------------------------------

void KLExportDlg::updatePosition() {
  QWidget* window = parentWidget();
  if (!window) return;
  const QPoint global = window->mapToGlobal(QPoint(0, 0));
  // The right edges are aligned and the tops level: for a parent at x 100 that is 1200 wide and a
  // dialog 345 wide, x becomes 100 + 1200 - 345 = 955.
  move(global.x() + window->width() - width(), global.y());
}

bool KLExportDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Move) updatePosition();
  // The filter only observes. The base implementation returns false, so the parent window still
  // receives its own event.
  return QObject::eventFilter(watched, event);
}

void KLExportDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      accept();
      // Returning without calling the base class keeps QDialog from acting on the same key press a
      // second time.
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void KLExportDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QWidget* window = parentWidget();
  if (!window) return;
  const QPoint g = window->mapToGlobal(QPoint(0, 0));
  const int W = window->width(), H = window->height();
  int w = width();
  auto* appWindow = dynamic_cast<KLAppWindow*>(mMainWindow.data());
  // With a host the panel is at least as wide as the host's visible right side, so it can cover
  // it; without one it keeps its own width.
  if (HBXHost* host = appWindow != nullptr ? appWindow->host() : nullptr)
    w = std::max(w, int(host->getVisibleRightSideWidth()));
  // The final place and size are applied before the animation is set up, because its end value is
  // read back from geometry().
  move(g.x() + W - w, g.y());
  resize(w, H);
  auto* slide = new QPropertyAnimation(this, "geometry", this);
  slide->setDuration(200);
  // A rectangle made from two corner points includes both, so this one is 1 pixel wide and H high.
  // With g.x() 100, W 1200 and w 345 the panel grows from x 1300 leftwards to x 955.
  slide->setStartValue(QRect(QPoint(g.x() + W, g.y()), QPoint(g.x() + W, g.y() + H - 1)));
  slide->setEndValue(geometry());
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void KLExportDlg::hideEvent(QHideEvent* event) {
  const QRect from = geometry();
  auto* slide = new QPropertyAnimation(this, "geometry", this);
  slide->setDuration(5000);
  slide->setStartValue(from);
  slide->setEndValue(QRect(QPoint(from.left() + from.width(), from.top()),
                           QPoint(from.left() + from.width() - 1, from.bottom())));
  slide->start(QAbstractAnimation::DeleteWhenStopped);
  QDialog::hideEvent(event);
}

void KLExportDlg::setProgress(__ZRProgress* progress) {
  // Retaining the new object before releasing the old one keeps it alive when both are the same.
  // Passing null just drops the held reference, as the destructor does.
  if (progress) ZRProgressRetain(progress);
  if (mProgress) ZRProgressRelease(mProgress);
  mProgress = progress;
}

// The maps own one reference per value, and a value may be null. They are cleared after the
// releases so that no dead pointer remains and a second call does nothing.
void KLExportDlg::releaseSourceMaps() {
  for (ZRNDPresetWrapper* wrapper : mNDSettings) {
    if (wrapper) wrapper->Release();
  }
  mNDSettings.clear();
  for (ZRExploreMetadataProperties* properties : mMetadata) {
    if (properties) properties->Release();
  }
  mMetadata.clear();
}
