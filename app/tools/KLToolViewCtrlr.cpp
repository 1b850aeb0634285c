/*
 * Keeps one entry per tool button and answers from it which option bar to show and whether the
 * tool may run. A click travels through the signal mapper to setCurrentToolOptions, which swaps
 * the bar in the stack. A press first meets eventFilter, which gathers the facts about the target
 * layer in targetedLayerInfo and has canRunTool judge them; updateToolStates uses the same pair to
 * enable the buttons, so both give the same verdict. Call initialize before adding tools, since
 * addTool wires a button only to a mapper and toolbar that exist by then.
 */
#include "KLToolViewCtrlr.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLLayer.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelNestedToolButton.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <QEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QStackedWidget>

namespace {

bool isCrop(HBXPreviewerToolName id) { return id == kHBXPreviewerToolCrop || id == kHBXPreviewerToolCrop2; }

// The document holds a smart layer anywhere (cropping changes every layer, so one smart
// layer is enough to refuse it in the Layers module).
bool hasSmartLayers(KLDoc* doc) {
  // Layers that come back null are skipped, and a document without layers counts as having no
  // smart one, so cropping stays allowed there.
  const int32_t count = doc->layerCount();
  for (int32_t i = 0; i < count; ++i) {
    const KLLayer* layer = doc->GetLayer(i);
    if (layer != nullptr && layer->isSmart()) return true;
  }
  return false;
}

}  // namespace

// The mapper is disconnected first, so no late click can reach a half-destroyed well. The entries
// are deleted here, but not the buttons and bars they point to.
KLToolViewCtrlr::~KLToolViewCtrlr() {
  shutdown();
  qDeleteAll(mEntries);
  mEntries.clear();
}

KLPluginMgr* KLToolViewCtrlr::pluginMgr() const {
  // The guarded pointer turns null when a manager that was set is destroyed, and the services'
  // manager then answers again.
  return !mPluginMgr.isNull() ? mPluginMgr.data() : &mServices.pluginMgr();
}

void KLToolViewCtrlr::setPluginMgr(KLPluginMgr* manager) { mPluginMgr = manager; }

int32_t KLToolViewCtrlr::initialize(QWidget* parent, MavrelVToolbar* toolbar, QStackedWidget* optionsStack) {
  mParent = parent;
  mToolbar = toolbar;
  mOptionsStack = optionsStack;
  // Mapper and connection are each made only when absent, so a second call replaces the widgets
  // without making one click switch the bar twice. After shutdown a new call reconnects the same
  // mapper, whose button mappings are still in place.
  if (mMapper == nullptr) mMapper = new QSignalMapper(this);
  if (!mMapperConnection)
    mMapperConnection =
        connect(mMapper, &QSignalMapper::mappedWidget, this, &KLToolViewCtrlr::setCurrentToolOptions);
  return 0;
}

void KLToolViewCtrlr::shutdown() {
  if (mMapperConnection) disconnect(mMapperConnection);
  mMapperConnection = {};
}

// ---- Buttons ---------------------------------------------------------------------------------------

void KLToolViewCtrlr::toolInfoForButton(MavrelToolButton* button, KLToolViewEntry* entry) {
  if (entry == nullptr) return;
  struct Row {
    bool (*matches)(MavrelToolButton*);
    HBXPreviewerToolName id;
    const char* name;
    bool smart;
    bool several;
  };
  // In this order: the first class that matches wins.
#define KL_TOOL_ROW(Class, id, name, smart, several) \
  {[](MavrelToolButton* b) { return qobject_cast<Class*>(b) != nullptr; }, id, name, smart, several}
  // A row without a name must allow smart layers: the refusal messages for smart layers print the
  // name, and an empty one would leave a gap in the sentence. The flags are the general rule;
  // canRunTool is stricter for some tools in the Layers module.
  static const Row rows[] = {
      KL_TOOL_ROW(MavrelMoveToolButton, kHBXPreviewerToolTransform, QT_TR_NOOP("Transform Tool"), false, false),
      KL_TOOL_ROW(MavrelCropToolButton, kHBXPreviewerToolCrop, QT_TR_NOOP("Crop Tool"), false, true),
      KL_TOOL_ROW(MavrelTrimToolButton, kHBXPreviewerToolTrim, QT_TR_NOOP("Trim Tool"), false, true),
      KL_TOOL_ROW(MavrelMaskingBrushToolButton, kHBXPreviewerToolMaskBrush, nullptr, true, false),
      KL_TOOL_ROW(MavrelMaskingBugToolButton, kHBXPreviewerToolMaskBug, nullptr, true, false),
      KL_TOOL_ROW(MavrelRefineBrushToolButton, kHBXPreviewerToolRefineBrush, QT_TR_NOOP("Refine Brush"), true, false),
      KL_TOOL_ROW(MavrelChiselBrushToolButton, kHBXPreviewerToolChiselBrush, nullptr, true, false),
      KL_TOOL_ROW(MavrelBlurBrushToolButton, kHBXPreviewerToolBlurBrush, nullptr, true, false),
      KL_TOOL_ROW(MavrelKestinEraserToolButton, kHBXPreviewerToolKestinEraser, QT_TR_NOOP("Kestin Eraser"), true, false),
      KL_TOOL_ROW(MavrelRetouchToolButton, kHBXPreviewerToolRetouchBrush, QT_TR_NOOP("Retouch Brush"), true, false),
      KL_TOOL_ROW(MavrelCloneStampToolButton, kHBXPreviewerToolCloneStamp, QT_TR_NOOP("Clone Stamp"), false, false),
      KL_TOOL_ROW(MavrelRedEyeToolButton, kHBXPreviewerToolRedEye, QT_TR_NOOP("Red Eye Tool"), true, false),
      KL_TOOL_ROW(MavrelPanToolButton, kHBXPreviewerToolPan, nullptr, true, true),
      KL_TOOL_ROW(MavrelZoomToolButton, kHBXPreviewerToolZoom, nullptr, true, true),
      KL_TOOL_ROW(MavrelQuickMaskToolButton, kHBXPreviewerToolQuickMask, nullptr, true, false),
      KL_TOOL_ROW(MavrelPolygonalMaskToolButton, kHBXPreviewerToolPolygonalMask, QT_TR_NOOP("Line Mask Tool"), true, false),
  };
#undef KL_TOOL_ROW
  for (const Row& row : rows) {
    if (button == nullptr || !row.matches(button)) continue;
    entry->toolID = row.id;
    // The table only marks the names for translation. The lookup happens here, so an entry keeps
    // the language in force when its tool was added.
    entry->toolName = row.name != nullptr ? tr(row.name) : QString();
    entry->runsOnSmartLayers = row.smart;
    entry->runsOnSeveralLayers = row.several;
    return;
  }
  // Reached for a null button or a class outside the table. updateToolButtonStates keeps buttons
  // with this id enabled, whatever the layers are.
  entry->toolID = kHBXPreviewerToolUnknown;
  entry->toolName.clear();
  entry->runsOnSmartLayers = true;
  entry->runsOnSeveralLayers = false;
}

int32_t KLToolViewCtrlr::addTool(MavrelToolButton* button, MavrelToolOptionsBar* bar) {
  if (button == nullptr) return 0;
  auto* entry = new KLToolViewEntry;
  entry->button = button;
  entry->bar = bar;
  toolInfoForButton(button, entry);
  mEntries.append(entry);
  // Lets the well see a press before the button does, and stop it.
  button->installEventFilter(this);
  if (mToolbar != nullptr) mToolbar->addButton(button);
  if (mMapper != nullptr) {
    connect(button, &QAbstractButton::clicked, mMapper, qOverload<>(&QSignalMapper::map));
    // A null bar is mapped as well: a click on such a button then empties the option stack.
    mMapper->setMapping(button, bar);
  }
  return 0;
}

void KLToolViewCtrlr::addToolAndSeparator(MavrelToolButton* button, MavrelToolOptionsBar* bar) {
  addTool(button, bar);
  if (mToolbar != nullptr) mToolbar->addSeparator(new MavrelHThinLine());
}

void KLToolViewCtrlr::removeTool(MavrelToolButton* button, MavrelToolOptionsBar* bar) {
  if (button == nullptr) return;
  const int index = mEntries.indexOf(entryWithButton(button));
  // entryWithButton resolves a nested button to the tool it currently shows. Comparing the buttons
  // again keeps a call with the nested button itself from deleting that inner tool's entry.
  if (index >= 0 && mEntries.at(index)->button == button) delete mEntries.takeAt(index);
  button->removeEventFilter(this);
  if (mMapper != nullptr) {
    disconnect(button, &QAbstractButton::clicked, mMapper, qOverload<>(&QSignalMapper::map));
    mMapper->removeMappings(button);
  }
  if (mOptionsStack != nullptr && bar != nullptr && mOptionsStack->currentWidget() == bar) {
    mOptionsStack->removeWidget(bar);
    // QStackedWidget leaves a removed page as its child, so without this the stack would delete
    // the module's bar along with itself.
    bar->setParent(nullptr);
  }
  if (mToolbar == nullptr) return;
  // The position is read before the removal, because the separator slides into it: with the button
  // at 3 and its line at 4, the line stands at 3 afterwards. Tools inside a nested button are not
  // in the toolbar and leave at the next test.
  const int at = mToolbar->indexOf(button);
  if (at < 0) return;
  mToolbar->removeWidget(button);
  // A group's separator follows its last button: it goes with it.
  if (QWidget* next = mToolbar->widgetAt(at); qobject_cast<MavrelHThinLine*>(next) != nullptr) {
    mToolbar->removeWidget(next);
    delete next;
  }
}

void KLToolViewCtrlr::addNestedTool(KLToolViewToolList* tools) {
  // The list's address is the key, so a list is added once, and removeNestedTool needs the same
  // list object, still alive and with the same pairs.
  if (tools == nullptr || mNestedButtons.contains(tools)) return;
  auto* nested = new MavrelNestedToolButton();
  for (const auto& pair : *tools) {
    addTool(pair.first, pair.second);
    // The nested button stands in the bar for its tools, which stay out of it.
    if (mToolbar != nullptr && pair.first != nullptr) {
      mToolbar->removeWidget(pair.first);
      pair.first->hide();
    }
    nested->addToolButton(pair.first);
  }
  nested->installEventFilter(this);
  mNestedButtons.insert(tools, nested);
  if (mToolbar != nullptr) mToolbar->addButton(nested);
}

void KLToolViewCtrlr::removeNestedTool(KLToolViewToolList* tools) {
  MavrelNestedToolButton* nested = mNestedButtons.take(tools);
  // A null or unknown list ends here, before it is dereferenced below.
  if (nested == nullptr) return;
  nested->removeEventFilter(this);
  if (mToolbar != nullptr) mToolbar->removeWidget(nested);
  for (const auto& pair : *tools) {
    removeTool(pair.first, pair.second);
    nested->removeToolButton(pair.first);
  }
  delete nested;
}

void KLToolViewCtrlr::setCurrentTool(HBXPreviewerToolName id) {
  KLToolViewEntry* entry = entryWithToolName(id);
  if (entry == nullptr) return;
  if (entry->button != nullptr) entry->button->setChecked(true);
  // Checking a button in code does not emit clicked, so the mapper stays silent and the bar has to
  // be shown explicitly.
  setCurrentToolOptions(entry->bar);
}

void KLToolViewCtrlr::setCurrentToolButton(MavrelToolButton* button, bool quiet) {
  if (button == nullptr) return;
  if (!quiet) {
    button->setChecked(true);
    return;
  }
  // The bar's checked signal would show the button's option bar: this change is not the
  // user's.
  const QSignalBlocker blocker(mToolbar.data());
  // The flag outlives this call: the next setCurrentToolOptions consumes it, whoever calls it, and
  // leaves the stack as it is.
  mSkipNextOptions = true;
  button->setChecked(true);
}

void KLToolViewCtrlr::setCurrentToolOptions(QWidget* bar) {
  if (mSkipNextOptions) {
    mSkipNextOptions = false;
    return;
  }
  mSkipNextOptions = false;
  if (mOptionsStack == nullptr) return;
  QWidget* current = mOptionsStack->currentWidget();
  // With no bar wanted and none shown, the two are equal and the cast in the other branch yields
  // null, so nothing happens. When the wanted bar is already showing, only its controls are
  // refreshed.
  if (current != bar) {
    // The stack holds one option bar at a time; the one taken out stays its module's. A
    // tool without a bar leaves the stack empty: the previous tool's bar would act on a
    // tool that is no longer current.
    if (current != nullptr) {
      mOptionsStack->removeWidget(current);
      current->setParent(nullptr);
    }
    if (bar == nullptr) return;
    mOptionsStack->addWidget(bar);
    mOptionsStack->setCurrentWidget(bar);
  } else if (auto* options = qobject_cast<MavrelToolOptionsBar*>(bar)) {
    options->updateControls();
  }
}

// ---- Look-ups -------------------------------------------------------------------------------------

KLToolViewEntry* KLToolViewCtrlr::entryWithToolName(HBXPreviewerToolName id) const {
  // Should two buttons carry the same id, the one added first is found.
  for (KLToolViewEntry* entry : mEntries)
    if (entry->toolID == id) return entry;
  return nullptr;
}

int KLToolViewCtrlr::indexOfEntryWithToolName(HBXPreviewerToolName id) const {
  // No entry is ever null, so a failed look-up gives -1.
  return mEntries.indexOf(entryWithToolName(id));
}

KLToolViewEntry* KLToolViewCtrlr::entryWithButton(MavrelToolButton* button) const {
  // A nested button has no entry of its own; it stands for the tool it currently shows, or for
  // none.
  if (auto* nested = qobject_cast<MavrelNestedToolButton*>(button)) button = nested->currentButton();
  if (button == nullptr) return nullptr;
  for (KLToolViewEntry* entry : mEntries)
    if (entry->button == button) return entry;
  return nullptr;
}

int KLToolViewCtrlr::indexOfEntry(MavrelToolButton* button) const { return mEntries.indexOf(entryWithButton(button)); }

KLToolViewLayerInfo KLToolViewCtrlr::targetedLayerInfo(KLDoc* doc) const {
  KLToolViewLayerInfo info;
  info.document = doc;
  const KLPlugin* module = pluginMgr() != nullptr ? pluginMgr()->currentPlugin() : nullptr;
  info.inLayersModule = module != nullptr && module->isLayers();
  info.inBrowse = module != nullptr && module->isBrowseOrBrowseLite();
  // The two module flags are already valid here, so callers can rely on them without a document.
  if (doc == nullptr) return info;
  const KLLayer* target = doc->GetTargetLayer();
  if (info.inLayersModule) {
    // Without a target layer the Layers module's own selection would count; that module
    // is not part of the application yet, so nothing is counted then.
    if (target != nullptr) {
      info.layerCount = 1;
      info.smartCount = target->isSmart() ? 1 : 0;
    }
  } else if (!info.inBrowse && target != nullptr && module != nullptr) {
    // Other modules edit the layer they were started on; the manager recorded whether it
    // was smart.
    info.smartCount = const_cast<KLPlugin*>(module)->runInfo().targetLayerSmart ? 1 : 0;
  }
  return info;
}

// ---- Rules ----------------------------------------------------------------------------------------

bool KLToolViewCtrlr::canRunTool(const KLToolViewEntry* entry, const KLToolViewLayerInfo& info) {
  // No entry means no rule to break. Both callers that show a message rely on this: once this
  // function has refused, the entry cannot be null.
  if (entry == nullptr) return true;
  if (info.layerCount >= 2 && !entry->runsOnSeveralLayers) return false;
  if (info.inLayersModule) {
    // Cropping looks at the whole document instead of the target: with a plain target and one
    // smart layer elsewhere, smartCount is 0 and the crop tool is still refused.
    if (isCrop(entry->toolID)) return info.document == nullptr || !hasSmartLayers(info.document);
    // These three are stricter here than their table rows. With one smart target the retouch brush
    // is refused in the Layers module, but allowed in other modules, where its runsOnSmartLayers
    // decides.
    if (entry->toolID == kHBXPreviewerToolKestinEraser || entry->toolID == kHBXPreviewerToolRedEye ||
        entry->toolID == kHBXPreviewerToolRetouchBrush)
      return info.smartCount == 0;
    return info.smartCount == 0 || entry->runsOnSmartLayers;
  }
  if (info.inBrowse) return true;
  return info.smartCount == 0 || entry->runsOnSmartLayers;
}

bool KLToolViewCtrlr::layersCanRunTool(const KLToolViewEntry* entry, const KLToolViewLayerInfo& info) {
  // Tested ahead of canRunTool, which refuses this case too but does not say why: simplifying a
  // layer would not help against a multiple selection, so the user gets the warning instead of the
  // offer.
  if (entry != nullptr && info.layerCount >= 2 && !entry->runsOnSeveralLayers) {
    mServices.emitter.emitWarnOfMultipleSelections();
    return false;
  }
  if (canRunTool(entry, info)) return true;
  // When the user accepts, this returns true and the press that raised the question goes on to the
  // button.
  return askSimplyLayer(info.document, entry->toolID, QString());
}

bool KLToolViewCtrlr::pluginCanRunTool(const KLToolViewEntry* entry, const KLToolViewLayerInfo& info) {
  if (canRunTool(entry, info)) return true;
  MavrelMessageBox box(mServices.hostConfig().productName(), tr("The %1 cannot be used").arg(entry->toolName),
                       tr("This tool doesn't work on a Smart Photo. You can edit a copy of the photo in a different "
                          "file format instead."),
                       QMessageBox::Ok, mParent);
  box.exec();
  return false;
}

bool KLToolViewCtrlr::askSimplyLayer(KLDoc* doc, HBXPreviewerToolName id, const QString& name) {
  (void)doc;
  const KLPlugin* module = pluginMgr() != nullptr ? pluginMgr()->currentPlugin() : nullptr;
  if (module == nullptr || !module->isLayers()) return false;
  QString toolName = name;
  // A name given by the caller wins; otherwise the entry's name is used.
  if (toolName.isEmpty())
    if (const KLToolViewEntry* entry = entryWithToolName(id)) toolName = entry->toolName;
  const bool crop = isCrop(id);
  const QString text = crop ? tr("Simplify all Smart Layers?") : tr("Simplify the Smart Layer?");
  const QString info =
      (crop ? tr("The %1 cannot be used on a Smart Layer. You must simplify all Smart Layers first, which removes "
                 "the ability to re-edit the modules used.")
            : tr("The %1 cannot be used on a Smart Layer. You must simplify the layer first, which removes the "
                 "ability to re-edit the modules used."))
          .arg(toolName);
  MavrelMessageBox box(mServices.hostConfig().productName(), text, info, QMessageBox::Ok | QMessageBox::Cancel, mParent);
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(tr("Simplify"));
  box.exec();
  // Cancel and closing the box both end here, with the document untouched.
  if (box.clickedButton() != box.button(QMessageBox::Ok)) return false;
  // Asked only after the modal box has closed, since the current document may have changed while
  // it was open.
  KLDoc* current = mServices.docMgr().current();
  if (current == nullptr) return false;
  if (crop) {
    // One remaining smart layer would make canRunTool refuse the crop tool again, so all are
    // simplified; for the other tools the target layer is enough.
    current->smartLayers().SimplifyAllSmartLayers();
  } else {
    const int index = current->indexOfLayer(current->GetTargetLayer());
    if (index >= 0) current->smartLayers().SetLayerSmart(index, 0);
  }
  // The Layers module would switch its preview for the tool here; it is not part of the
  // application yet.
  setCurrentTool(id);
  return true;
}

// ---- States ---------------------------------------------------------------------------------------

bool KLToolViewCtrlr::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Qt delivers the second press of a double click as its own event type, so it has to be tested
  // too or it would slip past the rules. Shortcut covers the choice of a tool by key.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Shortcut)
    return QObject::eventFilter(watched, event);
  const KLToolViewEntry* entry = entryWithButton(qobject_cast<MavrelToolButton*>(watched));
  if (entry == nullptr) return false;
  const KLToolViewLayerInfo info = targetedLayerInfo(mServices.docMgr().current());
  const KLPlugin* module = pluginMgr() != nullptr ? pluginMgr()->currentPlugin() : nullptr;
  // Returning true swallows the event, hence the negation: a tool that may run lets its press
  // through.
  if (info.inLayersModule) return !layersCanRunTool(entry, info);
  // The reduced browse module does not stop here, but targetedLayerInfo sets inBrowse for it too,
  // so canRunTool does not refuse its tools for a smart layer.
  if (module != nullptr && module->isBrowse()) return false;
  return !pluginCanRunTool(entry, info);
}

void KLToolViewCtrlr::updateToolButtonStates(const KLToolViewLayerInfo& info) {
  for (KLToolViewEntry* entry : mEntries)
    if (entry->button != nullptr)
      entry->button->setEnabled(entry->toolID == kHBXPreviewerToolUnknown || canRunTool(entry, info));
  for (MavrelNestedToolButton* nested : mNestedButtons) {
    // A nested button follows the tool it currently shows; its other tools do not count.
    const KLToolViewEntry* entry = entryWithButton(nested->currentButton());
    nested->setEnabled(entry == nullptr || entry->toolID == kHBXPreviewerToolUnknown || canRunTool(entry, info));
  }
}

void KLToolViewCtrlr::updateToolStates() {
  KLDoc* doc = mServices.docMgr().current();
  const KLPlugin* module = pluginMgr() != nullptr ? pluginMgr()->currentPlugin() : nullptr;
  // Without a document or module the buttons keep their last state.
  if (doc == nullptr || module == nullptr) return;
  const KLToolViewLayerInfo info = targetedLayerInfo(doc);
  updateToolButtonStates(info);
  HBXToolManager* tools = doc->toolManager();
  HBXToolCtrlrBase* current = tools != nullptr ? tools->CurrentTool() : nullptr;
  // Only a smart target can push the current tool out. A tool that has no button in the well is
  // left alone as well.
  if (current == nullptr || info.smartCount <= 0) return;
  const KLToolViewEntry* entry = entryWithToolName(current->Name());
  if (entry == nullptr || canRunTool(entry, info)) return;
  // The current tool cannot work on the new target: the pan tool takes over.
  if (!info.inLayersModule) tools->SetCurrentTool(kHBXPreviewerToolPan, 0);
  setCurrentTool(kHBXPreviewerToolPan);
}
