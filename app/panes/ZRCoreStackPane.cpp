/*
 * Ties the widgets of a filter pane to the parameters of a stack bundle, in both directions.
 * initialize takes the bundle and its surroundings, initCtrls turns a JSON control map into
 * bindings, and reload copies parameter values into the widgets with their signals blocked. The
 * other way, a widget's signal finds its binding, takes a snapshot of the bundle before the first
 * write, writes the parameter, refreshes the stack and ends as one undo command holding the values
 * before and after. Previews during a drag or an open list run inside a live update. Masking,
 * blending and the colour dropper follow the same pattern around the options widget.
 */
#include "ZRCoreStackPane.h"

#include <utility>

#include "PCBundleSupport.h"
#include "IPaneController.h"
#include "PCEmitter.h"
#include "IPaneToolSessions.h"
#include "ZRCoreStackOptionsWidget.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXUndoStack.h>

#include <ZRWidgets/IZRSliderWidget.h>
#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidgetBase.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilterBlendingOptions.h>
#include <ZRQtStack/ZRCoreFilterFilmGrain.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreViewRender.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCmdBundleDelete.h>
#include <ZRQtStack/ZRCoreStackCmdBundleReset.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QPointer>
#include <QTimer>
#include <QBoxLayout>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// A QString as a new CFString (+1).
CFStringRef NewCFString(const QString& text) {
  // QString and CFString both count 16-bit units, so the characters pass over unconverted. The
  // explicit length means that a zero character inside the text does not end it.
  return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.utf16()),
                                      text.size());
}

QString FromCFString(CFStringRef text) {
  if (!text) return QString();
  const CFIndex length = CFStringGetLength(text);
  // The buffer starts uninitialized, since the next call fills all of it: the length and the
  // copied range are the same count of 16-bit units.
  QString result(static_cast<int>(length), Qt::Uninitialized);
  CFStringGetCharacters(text, CFRangeMake(0, length), reinterpret_cast<UniChar*>(result.data()));
  return result;
}

// A float parameter shown on an integer slider: value × scale, rounded half away from
// zero (lround), so that 0.25 at scale 10 shows 3 and -0.25 shows -3.
int ScaledPosition(float value, float scale) { return static_cast<int>(std::lround(double(value) * double(scale))); }

// Searches the whole tree below root, so controls inside nested containers such as the options
// widget are found too. Returns null when no widget has the name.
QWidget* FindNamedWidget(QWidget* root, const QString& name) {
  return root->findChild<QWidget*>(name, Qt::FindChildrenRecursively);
}

}  // namespace

ZRCoreStackPane::ZRCoreStackPane(QWidget* parent) : MavrelPaneControlsWidget(parent) { ensureDeleteButton(); }

void ZRCoreStackPane::ensureDeleteButton() {
  // A frame owns the header widgets it was given and deletes them with itself; a pane
  // shown again in a new frame makes a new button.
  if (mDeleteButton) return;
  // Made without a parent: whoever puts it in a header or layout becomes its owner. The destructor
  // deletes it only if that never happened.
  mDeleteButton = new MavrelResetToolButton(nullptr);
  mDeleteButton->setObjectName(QStringLiteral("deleteButton"));
  mDeleteButton->setToolTip(tr("Delete"));
  connect(mDeleteButton, &QAbstractButton::clicked, this, &ZRCoreStackPane::onDeleteClicked);
}

ZRCoreStackPane::~ZRCoreStackPane() {
  // The form's widgets go after this body, when the pane is no longer a stack pane: what
  // they signal on their way out (a focus or selection change) must not reach its slots.
  for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
  // The emitter is not a child of the pane, so the loop above does not cover its connections.
  connectDropperSignals(false);
  // A colour drag that never finished is discarded here without an undo step.
  dropPendingCommand();
  // A style still previewed when the pane goes gives the bundle its own values back.
  if (mStylePreview) {
    mStylePreview->undo();
    delete std::exchange(mStylePreview, nullptr);
  }
  releaseNDService();
  releaseAssetCollections();
  delete mOptionsWidget;
  mOptionsWidget = nullptr;
  // The list owns the bindings, and mByWidget holds the same pointers for lookup. Both are emptied
  // together so that no lookup can return a deleted binding.
  qDeleteAll(mBindings);
  mBindings.clear();
  mByWidget.clear();
  // A delete button that no frame took is still the pane's.
  if (mDeleteButton && !mDeleteButton->parent()) delete mDeleteButton.data();
  // The reference to the bundle is given up last, because the steps above, such as undoing a
  // previewed style, can still work on it.
  setBundle(nullptr);
}

// --- set-up -------------------------------------------------------------------------

void ZRCoreStackPane::setBundle(ZRCoreStackBundle* bundle) {
  // The new reference is taken before the old one is dropped. If the same bundle is set again and
  // the pane holds its last reference, the other order would destroy it in between. The group is
  // derived from the bundle and changes with it; a null bundle clears both.
  if (bundle) bundle->AddRef();
  if (mBundle) mBundle->Release();
  mBundle = bundle;
  mGroup = bundle ? ZRCoreStackGroupFromBundle(bundle) : nullptr;
}

// Takes over the surroundings of the pane and has to run before initCtrls: a bundle with blending
// options adds entries to the control map whose widgets exist only once the options widget has
// been inserted here. A failure returns early and leaves the later steps undone.
int32_t ZRCoreStackPane::initialize(ZRCoreStackPaneParams& params) {
  // Optional: a form without a widget of this name leaves the pointer null, and no reset
  // connection is made.
  mResetButton = findChild<MavrelButton*>(QStringLiteral("resetButton"), Qt::FindChildrenRecursively);
  setBundle(params.bundle);
  mUndoStack = params.undoStack;
  mStackCtrlr = params.stackCtrlr;
  mWholeStackLiveUpdate = params.wholeStackLiveUpdate;
  mDisplayWeight = params.displayWeight;
  mStyleCategoryType = params.styleCategoryType;
  mStyleCategoryName = params.styleCategoryName;
  mPaneOption = params.paneOption;
  if (params.controller) {
    mController = params.controller;
    mPluginID = mController->pluginID();
    mToolController = mController->oneShotTools();
    mEmitter = mController->emitter();
    mHost = mController->host();
    // The asset manager is taken once. A later controller with another host does not replace it.
    if (mHost && !mAssetMgr) mAssetMgr = mHost->sharedAssetMgr();
  }
  // A permanent bundle that cannot be disabled gets no on/off switch. The switch is set with its
  // signals blocked, since a change seen by onOffChangedSlot would count as the user's and push an
  // undo step.
  if (mBundle && (!mBundle->isPermanent() || mBundle->canDisable())) {
    setOnOffVisible(true);
    setOnOffCheckedAndBlockSignals(mBundle->isEnabled());
  }
  // The unique connection keeps a second initialize from running the slot twice per change, which
  // would push two undo steps.
  connect(this, &MavrelPaneControlsWidget::onOffChanged, this, &ZRCoreStackPane::onOffChangedSlot,
          Qt::UniqueConnection);
  if (mBundle && mBundle->hasBlendingOptions()) {
    const int32_t result = insertMaskingAndBlendingOptionsWidget();
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  if (mResetButton)
    connect(mResetButton, &QAbstractButton::clicked, this, &ZRCoreStackPane::onResetClicked, Qt::UniqueConnection);
  // Panes of a filter with styles (a style category with its type and name) take the
  // settings service's style category; other panes have no styles.
  if (!mStyleCategoryType.isEmpty() && !mStyleCategoryName.isEmpty()) {
    const int32_t result = startupNDService(mStyleCategoryName, mStyleCategoryType);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  initializeStyleButtonsIfNecessary();
  return kZRNoErr;
}

// Attaches an existing pane to a new stack controller and module. The bundle, undo stack, bindings
// and style settings stay as initialize left them, and without a controller in params the former
// module objects stay too.
int32_t ZRCoreStackPane::reinitialize(ZRCoreStackPaneParams& params) {
  mStackCtrlr = params.stackCtrlr;
  if (params.controller) {
    mController = params.controller;
    mPluginID = mController->pluginID();
    mToolController = mController->oneShotTools();
    mEmitter = mController->emitter();
    mHost = mController->host();
    if (mHost && !mAssetMgr) mAssetMgr = mHost->sharedAssetMgr();
  }
  return kZRNoErr;
}

int32_t ZRCoreStackPane::initCtrls(ZRCoreStackBundle* bundle, const char* controlMap) {
  QJsonParseError error;
  // A null map is read as empty text, which is not valid JSON, so it ends in kZRBadArgumentErr
  // like any other text that does not parse.
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(controlMap ? controlMap : ""), &error);
  if (error.error != QJsonParseError::NoError) return PC_LOGGED(kZRBadArgumentErr);
  return PC_LOGGED(initCtrls(bundle, document));
}

int32_t ZRCoreStackPane::appendMaskingAndBlendingOptions(QJsonArray& controlMap) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(ZRCoreStackOptionsWidget::kCtrlsR), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return kZRBadArgumentErr;
  // The blending entries go behind the pane's own, so their number fields also come last in the
  // tab order, although the options widget sits at the top.
  for (const QJsonValue& entry : document.array()) controlMap.append(entry);
  return kZRNoErr;
}

// Builds the bindings in map order and stops at the first entry that cannot be loaded. It fills no
// widget with a value; that is reload's work. A document that holds no array counts as an empty
// map.
int32_t ZRCoreStackPane::initCtrls(ZRCoreStackBundle* bundle, const QJsonDocument& controlMap) {
  if (!bundle) return PC_LOGGED(kZRBadArgumentErr);
  QJsonArray entries = controlMap.array();
  if (bundle->hasBlendingOptions()) {
    const int32_t result = appendMaskingAndBlendingOptions(entries);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  QList<QWidget*> tabFocus;
  for (const QJsonValue& value : entries) {
    // The binding stays private to the loop until it has loaded completely, so a failed entry
    // never reaches the list or the lookup and can simply be deleted.
    auto* binding = new ZRCoreStackPaneItemDesc();
    const int32_t result = loadBinding(bundle, value.toObject(), *binding);
    if (result != kZRNoErr) {
      delete binding;
      // The bindings made so far stay, as do their line edits in the tab order.
      setTabFocusList(tabFocus);
      return PC_LOGGED(result);
    }
    // A widget has at most one binding, and the later entry wins. This lets initCtrls run again on
    // the same pane: old bindings are replaced, and the unique connections keep the slots from
    // being connected twice.
    if (ZRCoreStackPaneItemDesc* previous = mByWidget.value(binding->widget())) {
      mBindings.removeOne(previous);
      delete previous;
    }
    mBindings.append(binding);
    mByWidget.insert(binding->widget(), binding);
    connectBinding(binding, tabFocus);
  }
  setTabFocusList(tabFocus);
  MavrelFont::setFont(MavrelFont::kFont, this);
  setEnabled(true);
  return kZRNoErr;
}

// Checks an entry of the map and fills the binding as it goes. On an error the binding is half
// filled and must be thrown away, as the caller does. Reporting a misspelt name here is the point:
// the same mistake would otherwise show up as a control that does nothing.
int32_t ZRCoreStackPane::loadBinding(ZRCoreStackBundle* bundle, const QJsonObject& entry,
                                     ZRCoreStackPaneItemDesc& binding) {
  // The item type.
  const QJsonValue itemType = entry.value(QLatin1String("item_type"));
  if (!itemType.isString()) return kZRNotFoundErr;
  binding.setItemType(ZRCoreStackPaneItemDesc::stringToItemType(itemType.toString()));
  if (binding.itemType() == kZRCoreStackPaneItemTypeNone) return kZRNotFoundErr;

  // The stack item and the key.
  const QJsonValue stackItem = entry.value(QLatin1String("stack_item"));
  if (!stackItem.isString()) return kZRNotFoundErr;
  ZRCoreStackItem* item = bundle->stackItemWithClassID(stackItem.toString());
  if (!item) return kZRNotFoundErr;
  binding.setStackItem(item);
  const bool hasKey = entry.contains(QLatin1String("key"));
  if (hasKey) {
    const QJsonValue keyValue = entry.value(QLatin1String("key"));
    const QString key = keyValue.toString();
    if (!keyValue.isString() || key.isEmpty()) return kZRNotFoundErr;
    CFStringRef cfKey = NewCFString(key);
    binding.setKey(cfKey);
    // The local reference ends here while the key goes on being used, so the binding has to hold a
    // reference of its own.
    CFRelease(cfKey);
    // The stack item must know the key, so a parameter that the filter lacks is found at set-up
    // and not at the first edit.
    if (!item->paramInfoWithKey(binding.key())) return kZRNotFoundErr;
  }

  // The widget and its label.
  const QJsonValue widgetName = entry.value(QLatin1String("widget"));
  if (!widgetName.isString()) return kZRNotFoundErr;
  QWidget* widget = FindNamedWidget(this, widgetName.toString());
  if (!widget) return kZRNotFoundErr;
  binding.setWidget(widget);
  // A label may be left out, but one that is named has to exist. It provides the double click that
  // resets the value and the text of the undo step.
  if (entry.contains(QLatin1String("label"))) {
    auto* label = findChild<MavrelLabel*>(entry.value(QLatin1String("label")).toString(), Qt::FindChildrenRecursively);
    if (!label) return kZRNotFoundErr;
    binding.setLabel(label);
  }
  binding.setValueType(entry.value(QLatin1String("item_value_type")).toString());

  // The slider set-up.
  if (entry.contains(QLatin1String("range"))) {
    auto* plain = qobject_cast<MavrelHSliderEditWidgetBase*>(widget);
    auto* stepped = qobject_cast<MavrelSteppedHSliderEditWidgetBase*>(widget);
    auto* steppedDouble = qobject_cast<MavrelSteppedHSliderDoubleEditWidgetBase*>(widget);
    // A range makes sense for the three slider families alone; on any other widget it is an error
    // in the map.
    if (!plain && !stepped && !steppedDouble) return kZRNotFoundErr;
    const ZRCoreStackPaneRangeType range =
        ZRCoreStackPaneItemDesc::stringToRangeType(entry.value(QLatin1String("range")).toString());
    // The scale is needed by the "Automatic" range of a float slider.
    if (entry.contains(QLatin1String("scale")))
      binding.setScale(static_cast<float>(entry.value(QLatin1String("scale")).toDouble()));
    // Each preset acts on the one slider family it belongs to, and on another family it leaves the
    // widget's range as the form set it. "Actual" keeps the form's range on purpose, and
    // "Automatic" reads the limits from the filter.
    switch (range) {
      case kZRCoreStackPaneRangeNone:
        return kZRNotFoundErr;
      case kZRCoreStackPaneRangeMinus100ToPlus100:
        if (stepped) stepped->initMinus100toPlus100SteppedValues();
        break;
      case kZRCoreStackPaneRangeMinus400ToPlus400:
        if (stepped) stepped->initMinus400toPlus400SteppedValues();
        break;
      case kZRCoreStackPaneRange0To100:
        if (stepped) stepped->init0to100SteppedValues();
        break;
      case kZRCoreStackPaneRange0To200:
        if (stepped) stepped->init0to200SteppedValues();
        break;
      case kZRCoreStackPaneRange0To64:
        if (stepped) stepped->init0to64SteppedValues();
        break;
      case kZRCoreStackPaneRangePoint1To60:
        if (steppedDouble) steppedDouble->initPoint1to60SteppedValues();
        break;
      case kZRCoreStackPaneRangeActual:
        break;
      case kZRCoreStackPaneRangeAutomatic:
        if (plain) setupRegularSlider(&binding, plain);
        break;
    }
  }
  const QJsonArray gradient = entry.value(QLatin1String("gradient_colors")).toArray();
  if (!gradient.isEmpty()) {
    // IZRSliderWidget is an interface beside the QWidget base, so dynamic_cast is used to cross
    // over to it. A widget that does not implement it cannot show a gradient, and the entry fails.
    auto* gradientSlider = dynamic_cast<IZRSliderWidget*>(widget);
    if (!gradientSlider) return kZRNotFoundErr;
    gradientSlider->setGradientColors(gradient);
  }
  // Read again for entries that have a scale but no range; where both are given, this sets the
  // same value a second time.
  if (entry.contains(QLatin1String("scale")))
    binding.setScale(static_cast<float>(entry.value(QLatin1String("scale")).toDouble()));

  // Each kind needs its widget class: a signal that does not exist would leave the
  // control silently unbound.
  switch (binding.itemType()) {
    // connectBinding and reload use the results of these same casts without testing them for null.
    // This switch is what makes that valid, so a new item type needs its case here as well as
    // there.
    case kZRCoreStackPaneItemTypeSliderSteppedDouble:
      if (!qobject_cast<MavrelSteppedHSliderDoubleEditWidgetBase*>(widget)) return kZRNotFoundErr;
      break;
    case kZRCoreStackPaneItemTypeSliderSteppedFloat:
      if (!qobject_cast<MavrelSteppedHSliderEditWidgetBase*>(widget)) return kZRNotFoundErr;
      break;
    case kZRCoreStackPaneItemTypeSliderFloat:
    case kZRCoreStackPaneItemTypeSliderInt:
      if (!qobject_cast<MavrelHSliderEditWidgetBase*>(widget)) return kZRNotFoundErr;
      break;
    case kZRCoreStackPaneItemTypeCheckbox:
      if (!qobject_cast<QCheckBox*>(widget)) return kZRNotFoundErr;
      break;
    case kZRCoreStackPaneItemTypeCombo:
      if (!qobject_cast<MavrelComboBoxBase*>(widget)) return kZRNotFoundErr;
      break;
    case kZRCoreStackPaneItemTypeBlendModeCombo:
      if (!qobject_cast<MavrelBlendModeComboBoxBase*>(widget)) return kZRNotFoundErr;
      break;
    default:
      break;
  }
  // Every kind but the style buttons writes a parameter and needs its key (a combo may go
  // without: its pane writes the value itself).
  if (!hasKey && binding.itemType() != kZRCoreStackPaneItemTypeGroupButtons &&
      binding.itemType() != kZRCoreStackPaneItemTypeCombo)
    return kZRNotFoundErr;
  return kZRNoErr;
}

// Connects a loaded binding's widget to the slots of its kind. Sliders report valueChanging during
// a drag and valueChanged at its end. Only the sliders' line edits join the tab order, so Tab
// moves from number to number and passes over check boxes and combos.
void ZRCoreStackPane::connectBinding(ZRCoreStackPaneItemDesc* binding, QList<QWidget*>& tabFocus) {
  QWidget* widget = binding->widget();
  auto connectLabel = [&] {
    if (binding->label())
      connect(binding->label(), &MavrelLabel::doubleClicked, this, &ZRCoreStackPane::onLabelDoubleClicked,
              Qt::UniqueConnection);
  };
  switch (binding->itemType()) {
    case kZRCoreStackPaneItemTypeSliderSteppedDouble: {
      auto* slider = qobject_cast<MavrelSteppedHSliderDoubleEditWidgetBase*>(widget);
      connect(slider, &MavrelSteppedHSliderDoubleEditWidgetBase::valueChanged, this,
              &ZRCoreStackPane::slider_valueChangedDouble, Qt::UniqueConnection);
      connect(slider, &MavrelSteppedHSliderDoubleEditWidgetBase::valueChanging, this,
              &ZRCoreStackPane::slider_valueChangingDouble, Qt::UniqueConnection);
      connectLabel();
      tabFocus.append(slider->lineEdit());
      break;
    }
    case kZRCoreStackPaneItemTypeSliderSteppedFloat: {
      auto* slider = qobject_cast<MavrelSteppedHSliderEditWidgetBase*>(widget);
      connect(slider, &MavrelSteppedHSliderEditWidgetBase::valueChanged, this, &ZRCoreStackPane::slider_valueChanged,
              Qt::UniqueConnection);
      connect(slider, &MavrelSteppedHSliderEditWidgetBase::valueChanging, this,
              &ZRCoreStackPane::slider_valueChanging, Qt::UniqueConnection);
      connectLabel();
      tabFocus.append(slider->lineEdit());
      break;
    }
    case kZRCoreStackPaneItemTypeSliderFloat:
    case kZRCoreStackPaneItemTypeSliderInt: {
      auto* slider = qobject_cast<MavrelHSliderEditWidgetBase*>(widget);
      connect(slider, &MavrelHSliderEditWidgetBase::valueChanged, this, &ZRCoreStackPane::slider_valueChanged,
              Qt::UniqueConnection);
      connect(slider, &MavrelHSliderEditWidgetBase::valueChanging, this, &ZRCoreStackPane::slider_valueChanging,
              Qt::UniqueConnection);
      connectLabel();
      tabFocus.append(slider->lineEdit());
      break;
    }
    case kZRCoreStackPaneItemTypeCheckbox:
      connect(qobject_cast<QCheckBox*>(widget), &QCheckBox::stateChanged, this, &ZRCoreStackPane::checkbox_StateChanged,
              Qt::UniqueConnection);
      break;
    // The three signals are the stages of a choice: highlighted previews an entry, hidingPopup
    // ends the preview, and currentIndexChanged makes the choice final with an undo step.
    case kZRCoreStackPaneItemTypeCombo: {
      auto* combo = qobject_cast<MavrelComboBoxBase*>(widget);
      connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &ZRCoreStackPane::comboBoxCurrentIndexChanged, Qt::UniqueConnection);
      connect(combo, QOverload<int>::of(&QComboBox::highlighted), this, &ZRCoreStackPane::comboBoxHighlighted,
              Qt::UniqueConnection);
      connect(combo, &MavrelComboBoxBase::hidingPopup, this, &ZRCoreStackPane::comboBoxHidePopup,
              Qt::UniqueConnection);
      break;
    }
    case kZRCoreStackPaneItemTypeBlendModeCombo: {
      // This combo speaks in blend modes and not in indexes, so its own changing and changed
      // signals replace highlighted and currentIndexChanged. The closing of the list is handled as
      // for other combos.
      auto* combo = qobject_cast<MavrelBlendModeComboBoxBase*>(widget);
      connect(combo, &MavrelBlendModeComboBoxBase::blendModeChanged, this, &ZRCoreStackPane::blendModeChanged,
              Qt::UniqueConnection);
      connect(combo, &MavrelBlendModeComboBoxBase::blendModeChanging, this, &ZRCoreStackPane::blendModeChanging,
              Qt::UniqueConnection);
      connect(combo, &MavrelComboBoxBase::hidingPopup, this, &ZRCoreStackPane::comboBoxHidePopup,
              Qt::UniqueConnection);
      break;
    }
    default:
      break;
  }
}

// Finds the description of one parameter in a filter's "FilterParams" array. The result is
// borrowed from filterInfo: do not release it, and do not use it after filterInfo is gone. Entries
// of an unexpected type are skipped, and null means that no entry has the name.
CFDictionaryRef ZRCoreStackPane::findParamsForKey(CFDictionaryRef filterInfo, CFStringRef key) {
  if (!filterInfo || !key) return nullptr;
  auto params = static_cast<CFArrayRef>(CFDictionaryGetValue(filterInfo, CFSTR("FilterParams")));
  if (!params || CFGetTypeID(params) != CFArrayGetTypeID()) return nullptr;
  for (CFIndex i = 0; i < CFArrayGetCount(params); ++i) {
    auto entry = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(params, i));
    if (!entry || CFGetTypeID(entry) != CFDictionaryGetTypeID()) continue;
    auto name = static_cast<CFStringRef>(CFDictionaryGetValue(entry, CFSTR("FilterParameterName")));
    if (name && CFGetTypeID(name) == CFStringGetTypeID() && CFStringCompare(name, key, 0) == kCFCompareEqualTo)
      return entry;
  }
  return nullptr;
}

// Takes the slider's limits from the filter's parameter description. If the parameter is not
// described, the slider keeps the range it has.
void ZRCoreStackPane::setupRegularSlider(ZRCoreStackPaneItemDesc* binding, MavrelHSliderEditWidgetBase* slider) {
  if (!binding || !slider || !binding->stackItem()) return;
  const ZRCoreStackPaneItemType type = binding->itemType();
  if (type != kZRCoreStackPaneItemTypeSliderFloat && type != kZRCoreStackPaneItemTypeSliderInt) return;
  CFDictionaryRef param = findParamsForKey(binding->stackItem()->info(), binding->key());
  if (!param) return;
  auto number = [&](CFStringRef key) {
    // A limit that is missing or not a number reads as 0.
    float value = 0.0f;
    auto cf = static_cast<CFNumberRef>(CFDictionaryGetValue(param, key));
    if (cf && CFGetTypeID(cf) == CFNumberGetTypeID()) CFNumberGetValue(cf, kCFNumberFloatType, &value);
    return value;
  };
  float minimum = number(CFSTR("FilterParameterMinimum"));
  float maximum = number(CFSTR("FilterParameterMaximum"));
  if (type == kZRCoreStackPaneItemTypeSliderFloat) {
    // A float slider moves in whole positions of value × scale, so its limits are scaled the same
    // way: -1 to 1 at scale 100 becomes -100 to 100. Integer sliders ignore the scale here, as
    // they do when they are read and written.
    minimum *= binding->scale();
    maximum *= binding->scale();
  }
  // Cuts fractions toward zero, so a scaled maximum of 25.5 gives 25 and the slider cannot pass
  // the filter's limit.
  slider->setRange(static_cast<int>(std::trunc(minimum)), static_cast<int>(std::trunc(maximum)));
}

void ZRCoreStackPane::populateSliderRange(MavrelSteppedHSliderDoubleEditWidgetBase* slider, float minimum,
                                          float maximum, double step) {
  // Written as a negated comparison so that a step that is not a number is refused along with zero
  // and negative ones.
  if (!slider || !(step > 0.0)) return;
  // The step sets the number of intervals, and the values are then spread evenly so that both ends
  // are met. From 0 to 1 with step 0.3 there are 3 intervals and the values are 0, 0.333, 0.667
  // and 1. A maximum below the minimum gives no values at all.
  const int n = static_cast<int>(std::lround((double(maximum) - double(minimum)) / step));
  std::vector<double> values;
  values.reserve(size_t(std::max(n, 0)) + 1);
  for (int i = 0; i <= n; ++i) {
    // Computed from the index and not by adding the step repeatedly, so rounding errors do not
    // build up. With no interval the minimum is the single value.
    const float value = n > 0 ? float(i) * (maximum - minimum) / float(n) + minimum : minimum;
    values.push_back(value);
  }
  int decimals = 0;
  double fraction = step - std::floor(step);
  // Counts the decimals the step needs by shifting it left until nothing remains: 0.25 leaves 0.5
  // after one round and 0 after two, so 2 decimals. The small threshold absorbs binary rounding,
  // and the limit of 10 ends the loop for steps such as one third.
  while (fraction >= 1e-7 && decimals < 10) {
    fraction *= 10.0;
    fraction -= std::floor(fraction);
    ++decimals;
  }
  slider->setSteppedValues(values, decimals);
}

void ZRCoreStackPane::populateSteppedSliderRanges(MavrelSteppedHSliderEditWidgetBase* slider, std::vector<int>& stops,
                                                  int stepsPerInterval) {
  if (!slider || stops.empty() || stepsPerInterval <= 0) return;
  // Replacing the stepped values may move the slider, and that must not look like an edit by the
  // user.
  const QSignalBlocker blocker(slider);
  std::vector<int> values;
  values.reserve((stops.size() - 1) * size_t(stepsPerInterval) + 1);
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    const int a = stops[i];
    const int b = stops[i + 1];
    // Each interval leaves out its upper end, which the next one supplies as its start; the last
    // stop is added after the loop. Stops 0, 10, 100 with 5 steps give 0, 2, 4, 6, 8, 10, 28, 46,
    // 64, 82, 100.
    for (int j = 0; j < stepsPerInterval; ++j)
      values.push_back(static_cast<int>(std::roundf(float(j) * float(b - a) / float(stepsPerInterval) + float(a))));
  }
  values.push_back(stops.back());
  slider->setSteppedValues(values, 0);
}

void ZRCoreStackPane::populateFilmGrainComboBox(MavrelComboBox& combo) {
  // A filled combo keeps its entries (and so its current choice) when a pane reloads.
  if (combo.count() >= 2) return;
  // The empty string as item data stands for no grain. The data is what gets stored and compared,
  // so translating "None" does not change a bundle.
  combo.addItem(tr("None"), QString());
  for (const QString& file : ZRCoreFilterFilmGrain::grainNames()) {
    // Shows the file name without folder and last extension, while the data keeps the name as
    // listed.
    combo.addItem(QFileInfo(file).completeBaseName(), file);
  }
}

// An entry can stand for a value other than its position through a dynamic property named after
// its index: MenuEntry2 set to 5 makes the third entry mean 5. Without the property the index is
// the value.
int ZRCoreStackPane::comboBoxIndexToValue(QComboBox* combo, int index) {
  if (!combo) return index;
  const QVariant value = combo->property(QByteArray("MenuEntry") + QByteArray::number(index));
  return value.isValid() ? value.toInt() : index;
}

// The inverse of comboBoxIndexToValue, by trying the entries in turn; if two stand for the same
// value, the first one is returned.
int ZRCoreStackPane::comboBoxValueToIndex(QComboBox* combo, int value) {
  if (!combo) return -1;
  for (int i = 0; i < combo->count(); ++i)
    if (comboBoxIndexToValue(combo, i) == value) return i;
  // No entry stands for the value: nothing is selected rather than an unrelated entry.
  return -1;
}

ZRCoreStackPaneItemDesc* ZRCoreStackPane::bindingForWidget(const QObject* widget) const {
  return mByWidget.value(widget);
}

// Despite its name, this compares with the widget's object name and not with the parameter key. If
// several match, the last one is returned.
ZRCoreStackPaneItemDesc* ZRCoreStackPane::itemForKey(const QString& name) const {
  ZRCoreStackPaneItemDesc* found = nullptr;
  for (ZRCoreStackPaneItemDesc* binding : mBindings)
    if (binding->widget() && binding->widget()->objectName() == name) found = binding;
  return found;
}

// --- reload -------------------------------------------------------------------------

int32_t ZRCoreStackPane::reload() {
  // Reloaded from outside (undo, another pane, the registry) while a style is previewed:
  // the preview is given up first, so it never outlives the values it was taken over.
  if (mStylePreview && !mInStyleReload) {
    // The member is cleared before the delete, so nothing that runs during the deletion can find
    // the dying preview.
    mStylePreview->undo();
    delete std::exchange(mStylePreview, nullptr);
  }
  for (ZRCoreStackPaneItemDesc* binding : mBindings) {
    QWidget* widget = binding->widget();
    ZRCoreStackItem* item = binding->stackItem();
    if (!widget || !item) continue;
    // Setting a widget's value would otherwise signal a change, and the slots would write it back
    // to the bundle and push an undo step for something the user never did. The blocker lasts to
    // the end of this round, so it also covers updateItem below.
    const QSignalBlocker blocker(widget);
    CFStringRef key = binding->key();
    switch (binding->itemType()) {
      case kZRCoreStackPaneItemTypeSliderSteppedDouble:
        qobject_cast<MavrelSteppedHSliderDoubleEditWidgetBase*>(widget)->setValue(item->paramFloat(key));
        break;
      case kZRCoreStackPaneItemTypeSliderSteppedFloat:
        qobject_cast<MavrelSteppedHSliderEditWidgetBase*>(widget)->setValue(
            ScaledPosition(item->paramFloat(key), binding->scale()));
        break;
      case kZRCoreStackPaneItemTypeSliderFloat:
        // The counterpart of the division in slider_valueChanging: at scale 100 a stored 0.25
        // shows as 25, and position 25 is written as 0.25.
        qobject_cast<MavrelHSliderEditWidgetBase*>(widget)->setValue(
            ScaledPosition(item->paramFloat(key), binding->scale()));
        break;
      case kZRCoreStackPaneItemTypeSliderInt:
        qobject_cast<MavrelHSliderEditWidgetBase*>(widget)->setValue(item->paramInt(key));
        break;
      case kZRCoreStackPaneItemTypeCheckbox:
        qobject_cast<QCheckBox*>(widget)->setChecked(item->paramBool(key));
        break;
      case kZRCoreStackPaneItemTypeCombo: {
        if (!key) break;
        auto* combo = qobject_cast<QComboBox*>(widget);
        if (binding->isStringValue()) {
          const QString text = FromCFString(item->paramCFString(key));
          int index = -1;
          // The item data is compared first and the visible text second, matching how a choice is
          // written. If neither fits, the index stays -1 and the combo shows no selection.
          for (int i = 0; i < combo->count() && index < 0; ++i) {
            const QVariant data = combo->itemData(i);
            if (data.type() == QVariant::String && data.toString() == text) index = i;
          }
          if (index < 0) index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
          combo->setCurrentIndex(index);
        } else {
          combo->setCurrentIndex(comboBoxValueToIndex(combo, item->paramInt(key)));
        }
        break;
      }
      case kZRCoreStackPaneItemTypeBlendModeCombo:
        if (key) qobject_cast<MavrelBlendModeComboBoxBase*>(widget)->setBlendMode(item->paramInt(key));
        break;
      default:
        break;
    }
    // Called after the widget has its value, because the options widget looks at the combo's
    // current index. It ignores all bindings but the apply-to combo's.
    if (mBundle && mBundle->hasBlendingOptions() && mOptionsWidget) mOptionsWidget->updateItem(binding);
  }
  updateMaskingOptionsThumbnail();
  if (mBundle) {
    // The bundle can have been switched on or off elsewhere, by undo for instance, so the switch
    // and the enabled look of the pane follow it here.
    setOnOffCheckedAndBlockSignals(mBundle->isEnabled());
    setEnabled(mBundle->isEnabled());
  }
  return kZRNoErr;
}

void ZRCoreStackPane::showEvent(QShowEvent* event) {
  MavrelPaneControlsWidget::showEvent(event);
  if (!mFirstShow) return;
  mFirstShow = false;
  // Bundles that compute their values on configuration show them only now.
  if (mBundle && mBundle->autoAdjust()) reload();
}

// --- header widgets -----------------------------------------------------------------

QWidget* ZRCoreStackPane::leftWidget() {
  // Null tells the caller that the left side of the header stays empty. The button is made on the
  // first call and handed out again on later ones.
  if (!mBundle || !mBundle->hasBlendingOptions()) return nullptr;
  if (!mMaskButton) {
    mMaskButton = new MavrelMaskToolButton(nullptr);
    mMaskButton->setObjectName(QStringLiteral("maskButton"));
    mMaskButton->setCheckable(true);
    mMaskButton->setToolTip(tr("Masking Options"));
    mMaskButton->setText(tr("Mask"));  // shown while the button has no mask picture
    connect(mMaskButton, &QAbstractButton::clicked, this, &ZRCoreStackPane::onMaskingOrBlendingOptionsClicked);
  }
  updateMaskingOptionsThumbnail();
  return mMaskButton;
}

// Returns the delete button alone, or a new container that holds the blending button in front of
// it. Adding the delete button to the container's layout makes the container its parent, so the
// two are destroyed together.
QWidget* ZRCoreStackPane::rightWidget() {
  ensureDeleteButton();
  if (!mBundle || !mBundle->hasBlendingOptions()) return mDeleteButton;
  auto* widget = new QWidget(nullptr);
  auto* layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mBlendingButton = new MavrelBlendToolButton(widget);
  mBlendingButton->setObjectName(QStringLiteral("blendingButton"));
  mBlendingButton->setCheckable(true);
  mBlendingButton->setToolTip(tr("Blending Options"));
  mBlendingButton->setText(tr("Blend"));
  connect(mBlendingButton, &QAbstractButton::clicked, this, &ZRCoreStackPane::onMaskingOrBlendingOptionsClicked);
  layout->addWidget(mBlendingButton);
  if (mDeleteButton) layout->addWidget(mDeleteButton);
  return widget;
}

// --- live editing -------------------------------------------------------------------

ZRCoreStackPaneItemDesc* ZRCoreStackPane::senderBinding() const {
  QObject* source = sender();
  if (!source || !source->isWidgetType()) return nullptr;
  return mByWidget.value(source);
}

void ZRCoreStackPane::stackChanged(bool wholeStack) {
  if (mStackCtrlr) mStackCtrlr->stackChanged(wholeStack);
}

// Hands back a new dictionary with the bundle's current state, which the caller must release. It
// is null when there is no bundle.
void ZRCoreStackPane::createInfoUndo(CFMutableDictionaryRef& info) {
  info = nullptr;
  if (mBundle) mBundle->createInfoUndo(info);
}

void ZRCoreStackPane::itemDescSetupInfo(ZRCoreStackPaneItemDesc* binding) {
  // An existing snapshot is kept. A drag calls this on each move, and only the first call sees the
  // values from before the drag, which is what undo has to restore.
  if (!binding || binding->info()) return;
  CFMutableDictionaryRef info = nullptr;
  createInfoUndo(info);
  binding->setInfo(info);
  // The binding keeps using the snapshot after this release, so setInfo has to take its own
  // reference.
  if (info) CFRelease(info);
}

// Drag steps and highlights call this each time; the flag lets the first one through.
// endLiveUpdate clears the flag, and the next preview starts a new live update.
void ZRCoreStackPane::beginLiveUpdate() {
  if (mLiveUpdateOn) return;
  mLiveUpdateOn = true;
  if (!mStackCtrlr) return;
  mStackCtrlr->beginLiveUpdate(mBundle);
  if (mWholeStackLiveUpdate) mStackCtrlr->markAllDirty(true);
}

// Ends the live update, if one is on. The result is true when the whole stack was marked dirty and
// still needs a refresh. The slider slots can ignore it because they refresh anyway;
// comboBoxHidePopup depends on it.
bool ZRCoreStackPane::endLiveUpdate() {
  if (!mLiveUpdateOn) return false;
  bool result = false;
  if (mStackCtrlr) {
    mStackCtrlr->endLiveUpdate();
    if (mWholeStackLiveUpdate) {
      mStackCtrlr->markAllDirty(true);
      result = true;
    }
  }
  mLiveUpdateOn = false;
  return result;
}

// Takes ownership of the command in either case: the undo stack keeps it, or it is deleted here.
// The caller must not touch it afterwards.
void ZRCoreStackPane::pushCommand(ZRCoreStackCmdBundleChange* command) {
  if (!mUndoStack) {
    delete command;  // nowhere to keep it (a pane without a module)
    return;
  }
  // Every step says what it changed, for the Edit menu's Undo and Redo entries: the
  // control's label when a control made it, else the pane's filter.
  if (command->text().isEmpty() && mBundle) command->setText(mBundle->displayName());
  mUndoStack->push(command);
}

// Makes a menu text from the control's label, or from the button's own text when there is no
// label: "&Apply To: " becomes "Apply To". If nothing is left, the bundle's display name is used.
QString ZRCoreStackPane::undoText(ZRCoreStackPaneItemDesc* binding) const {
  QString text;
  if (binding && binding->label()) text = binding->label()->fullText();
  if (text.isEmpty() && binding)
    if (auto* box = qobject_cast<QAbstractButton*>(binding->widget())) text = box->text();
  text.remove(QLatin1Char('&'));
  // Trimming comes before the colon test, since a trailing space would hide the colon.
  text = text.trimmed();
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.isEmpty() && mBundle ? mBundle->displayName() : text;
}

void ZRCoreStackPane::handleUndoRedo(ZRCoreStackPaneItemDesc* binding) {
  // No snapshot means that no edit is open, so there is nothing to push and no change to announce.
  if (!binding || !binding->info()) return;
  auto* command = new ZRCoreStackCmdBundleChange(mStackCtrlr, mGroup, mBundle);
  command->setOrigInfo(binding->info());
  command->loadInfoFromBundle(mBundle);
  // The slots have already written the new values to the bundle; the flag tells the command so
  // before it is pushed.
  command->applied = true;
  command->setText(undoText(binding));
  pushCommand(command);
  // Closes the edit. With the snapshot gone, the next change takes a new one and becomes an undo
  // step of its own.
  binding->setInfo(nullptr);
  itemDescChanged(binding);
  emit modelChanged(binding);
}

// Does nothing here. The slider slots call it after each drag step, when the new value is already
// in the bundle.
void ZRCoreStackPane::sliderValueChanging(ZRCoreStackPaneItemDesc*) {}

// Does nothing here. It is called at the end of a finished edit, just before modelChanged is
// emitted.
void ZRCoreStackPane::itemDescChanged(ZRCoreStackPaneItemDesc*) {}

void ZRCoreStackPane::updateStyleChanging(ZRCoreStackBundle*) {}

// One step of a drag. The order matters: the live update begins and the snapshot is taken before
// the parameter is written, so the snapshot still has the old value. No undo step is made until
// slider_valueChanged.
void ZRCoreStackPane::slider_valueChanging(int position) {
  ZRCoreStackPaneItemDesc* binding = senderBinding();
  if (!binding || !binding->stackItem()) return;
  beginLiveUpdate();
  itemDescSetupInfo(binding);
  bool changed = false;
  if (binding->itemType() == kZRCoreStackPaneItemTypeSliderInt)
    changed = binding->stackItem()->setParamInt(binding->key(), position);
  else
    changed = binding->stackItem()->setParamFloat(binding->key(), float(position) / binding->scale());
  // A step that leaves the parameter as it was causes no rendering. The hook below runs all the
  // same.
  if (changed) stackChanged(mWholeStackLiveUpdate);
  sliderValueChanging(binding);
}

void ZRCoreStackPane::slider_valueChanged(int position) {
  ZRCoreStackPaneItemDesc* binding = senderBinding();
  if (!binding || !binding->stackItem()) return;
  // A typed value or a click arrives without a drag: its snapshot is taken here, before
  // the write.
  itemDescSetupInfo(binding);
  // The live update ends before the last write, so the final refresh runs as an ordinary one and
  // not as a preview.
  endLiveUpdate();
  if (binding->itemType() == kZRCoreStackPaneItemTypeSliderInt)
    binding->stackItem()->setParamInt(binding->key(), position);
  else
    binding->stackItem()->setParamFloat(binding->key(), float(position) / binding->scale());
  stackChanged(false);
  // Pushed even if the final position equals the last previewed one: the snapshot holds the value
  // from before the drag, and that is what the step must restore.
  handleUndoRedo(binding);
}

void ZRCoreStackPane::slider_valueChangingDouble(double value) {
  ZRCoreStackPaneItemDesc* binding = senderBinding();
  // Stepped double sliders carry the parameter value itself, so no scale is applied. The type test
  // keeps scaled sliders out of this path.
  if (!binding || !binding->stackItem() || binding->itemType() != kZRCoreStackPaneItemTypeSliderSteppedDouble) return;
  beginLiveUpdate();
  itemDescSetupInfo(binding);
  if (binding->stackItem()->setParamFloat(binding->key(), float(value))) stackChanged(mWholeStackLiveUpdate);
  sliderValueChanging(binding);
}

void ZRCoreStackPane::slider_valueChangedDouble(double value) {
  ZRCoreStackPaneItemDesc* binding = senderBinding();
  if (!binding || !binding->stackItem() || binding->itemType() != kZRCoreStackPaneItemTypeSliderSteppedDouble) return;
  itemDescSetupInfo(binding);
  endLiveUpdate();
  binding->stackItem()->setParamFloat(binding->key(), float(value));
  stackChanged(false);
  handleUndoRedo(binding);
}

// A check box has no preview stage, so the command takes both states itself, around the write. If
// the parameter already had the value, the command is discarded and nothing is refreshed, but the
// change is still announced. A partially checked box counts as off.
void ZRCoreStackPane::checkbox_StateChanged(int state) {
  ZRCoreStackPaneItemDesc* binding = senderBinding();
  if (!binding || !binding->stackItem()) return;
  auto* command = new ZRCoreStackCmdBundleChange(mStackCtrlr, mGroup, mBundle);
  command->applied = true;
  command->loadOrigInfoFromBundle(mBundle);
  if (binding->stackItem()->setParamBool(binding->key(), state == Qt::Checked)) {
    command->loadInfoFromBundle(mBundle);
    command->setText(undoText(binding));
    pushCommand(command);
    stackChanged(false);
  } else {
    delete command;
  }
  itemDescChanged(binding);
  emit modelChanged(binding);
}

void ZRCoreStackPane::onLabelDoubleClicked() {
  QObject* source = sender();
  ZRCoreStackPaneItemDesc* binding = nullptr;
  // The lookup by widget knows the controls and not their labels, so the list is searched for the
  // label that was clicked.
  for (ZRCoreStackPaneItemDesc* candidate : mBindings)
    if (candidate->label() && candidate->label() == source) binding = candidate;
  if (!binding || !mBundle || !binding->key()) return;
  // The snapshot is taken before the reset. reload then shows the default with signals blocked,
  // and handleUndoRedo makes one step of the whole.
  itemDescSetupInfo(binding);
  mBundle->resetStackItemKey(binding->stackItem(), binding->key());
  reload();
  stackChanged(false);
  handleUndoRedo(binding);
}

// Writes the value of a highlighted or chosen entry. A combo without a key is left out, since its
// value is written elsewhere. The overload below does the same for text values.
void ZRCoreStackPane::comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, int value) {
  if (binding && binding->stackItem() && binding->key()) binding->stackItem()->setParamInt(binding->key(), value);
}

void ZRCoreStackPane::comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, QString text) {
  if (binding && binding->stackItem() && binding->key()) binding->stackItem()->setParamCFString(binding->key(), text);
}

void ZRCoreStackPane::comboBoxHighlighted(int index) {
  ZRCoreStackPaneItemDesc* binding = senderBinding();
  auto* combo = qobject_cast<QComboBox*>(sender());
  if (!binding || !combo) return;
  beginLiveUpdate();
  if (binding->isStringValue()) {
    const QVariant data = combo->itemData(index);
    // The item data comes before the visible text, in the same order as in writeComboValue and
    // reload, so the preview, the choice and the display agree on an entry's value.
    const QString text = data.type() == QVariant::String ? data.toString() : combo->itemText(index);
    itemDescSetupInfo(binding);
    comboBoxDidHighlight(binding, text);
  } else {
    const int value = comboBoxIndexToValue(combo, index);
    // Taken before the write. Moving over several entries keeps the first snapshot, so undo goes
    // back to the value from before the list was opened.
    itemDescSetupInfo(binding);
    comboBoxDidHighlight(binding, value);
  }
  stackChanged(false);
}

void ZRCoreStackPane::comboBoxHidePopup() {
  if (endLiveUpdate()) stackChanged(false);
  // A list closed without a choice (Escape, a click elsewhere) leaves the combo showing
  // the value it had: the entries previewed on the way are taken back, so that the photo
  // shows what the combo says. A choice reports the closing first and its new value right
  // after, in the same event, and takes the snapshot with it; so what is put back is only
  // what no choice took, once the closing event is over. (Putting it back at once would
  // also drop what the bundle computed for its previews, which the choice still needs:
  // the automatic white balance values, say.)
  auto* combo = qobject_cast<QComboBox*>(sender());
  if (!combo) return;
  // The zero timer runs after the current event. Having the pane as context cancels the call if
  // the pane is destroyed first, and the QPointer covers a combo that is gone. The combo is
  // captured because sender() is no longer valid by then.
  QTimer::singleShot(0, this, [this, shown = QPointer<QComboBox>(combo)] {
    ZRCoreStackPaneItemDesc* binding = shown ? mByWidget.value(shown.data()) : nullptr;
    // A missing snapshot means that a choice was made and took it. A list that is open again is
    // still previewing, so its snapshot must stay.
    if (!binding || !binding->info() || !mBundle || (shown && shown->view() && shown->view()->isVisible())) return;
    if (mStackCtrlr)
      mStackCtrlr->reloadBundle(mBundle, binding->info());
    else
      mBundle->reloadInfo(binding->info());
    binding->setInfo(nullptr);
    stackChanged(false);
  });
}

void ZRCoreStackPane::comboBoxCurrentIndexChanged(int) {
  if (auto* combo = qobject_cast<QComboBox*>(sender())) comboBoxChanged(combo);
}

// Previews a value like comboBoxHighlighted, but with the value given by the caller instead of
// derived from an index. The blend mode combo comes this way.
void ZRCoreStackPane::comboBoxChanging(QComboBox* combo, int value) {
  ZRCoreStackPaneItemDesc* binding = mByWidget.value(combo);
  if (!binding) return;
  beginLiveUpdate();
  itemDescSetupInfo(binding);
  comboBoxDidHighlight(binding, value);
  stackChanged(false);
}

bool ZRCoreStackPane::writeComboValue(ZRCoreStackPaneItemDesc* binding, QComboBox* combo) {
  const int index = combo->currentIndex();
  // With nothing selected there is no value to write.
  if (index < 0) return false;
  CFMutableDictionaryRef before = nullptr;
  createInfoUndo(before);
  if (binding->itemType() == kZRCoreStackPaneItemTypeBlendModeCombo) {
    // Read from the combo and not from its index, since the entries of this combo stand for blend
    // modes.
    comboBoxDidHighlight(binding, static_cast<int>(qobject_cast<MavrelBlendModeComboBoxBase*>(combo)->blendMode()));
  } else if (binding->isStringValue()) {
    const QVariant data = combo->itemData(index);
    comboBoxDidHighlight(binding, data.type() == QVariant::String ? data.toString() : combo->itemText(index));
  } else {
    comboBoxDidHighlight(binding, comboBoxIndexToValue(combo, index));
  }
  CFMutableDictionaryRef after = nullptr;
  createInfoUndo(after);
  // The write calls report no result, so the bundle's state is compared before and after. An entry
  // that was already previewed gives two equal states, and the caller can do without another
  // refresh. If a snapshot is missing, the pointers decide, so two nulls count as unchanged.
  const bool changed = before && after ? !CFEqual(before, after) : before != after;
  if (before) CFRelease(before);
  if (after) CFRelease(after);
  return changed;
}

void ZRCoreStackPane::comboBoxChanged(QComboBox* combo) {
  ZRCoreStackPaneItemDesc* binding = mByWidget.value(combo);
  if (!binding) return;
  // A choice made without a highlight (the keyboard on a closed combo) has no snapshot and
  // wrote nothing yet: the snapshot comes first, then the chosen value is written, so the
  // choice is both applied and undoable.
  itemDescSetupInfo(binding);
  const bool wrote = writeComboValue(binding, combo);
  auto* command = new ZRCoreStackCmdBundleChange(mStackCtrlr, mGroup, mBundle);
  command->applied = true;
  command->setOrigInfo(binding->info());
  // Runs before the new state is read, so whatever this overload changes in the bundle belongs to
  // the same undo step.
  comboBoxChanged(binding);
  command->loadInfoFromBundle(mBundle);
  command->setText(undoText(binding));
  pushCommand(command);
  // This also tells the timer started by comboBoxHidePopup that the choice was taken and nothing
  // has to be put back.
  binding->setInfo(nullptr);
  if (wrote) stackChanged(false);
  itemDescChanged(binding);
  emit modelChanged(binding);
}

// Gives the options widget the chance to add or drop the custom colour entry and to enable the
// range row.
void ZRCoreStackPane::comboBoxChanged(ZRCoreStackPaneItemDesc* binding) {
  if (mBundle && mBundle->hasBlendingOptions() && mOptionsWidget) mOptionsWidget->updateItem(binding);
}

void ZRCoreStackPane::blendModeChanging(ZRBlendMode mode) {
  if (auto* combo = qobject_cast<QComboBox*>(sender())) comboBoxChanging(combo, static_cast<int>(mode));
}

// The mode is not taken from the argument: writeComboValue asks the combo for it, so all combos
// finish in the same function.
void ZRCoreStackPane::blendModeChanged(ZRBlendMode) {
  if (auto* combo = qobject_cast<QComboBox*>(sender())) comboBoxChanged(combo);
}

// Switching a bundle on or off is an undo step too. The two snapshots surround setEnabled, and the
// pane's controls are enabled to match. Without a text of its own, the step gets the bundle's
// display name from pushCommand.
void ZRCoreStackPane::onOffChangedSlot(bool on) {
  if (!mBundle) return;
  auto* command = new ZRCoreStackCmdBundleChange(mStackCtrlr, mGroup, mBundle);
  command->loadOrigInfoFromBundle(mBundle);
  mBundle->setEnabled(on);
  command->loadInfoFromBundle(mBundle);
  setEnabled(on);
  command->applied = true;
  pushCommand(command);
  stackChanged(false);
}

void ZRCoreStackPane::onResetClicked() {
  // The reset happens through the command and not here, so without an undo stack the button does
  // nothing.
  if (!mBundle || !mUndoStack) return;
  auto* command = new ZRCoreStackCmdBundleReset(mStackCtrlr, mGroup, mBundle);
  command->setText(tr("Reset %1").arg(mBundle->displayName()));
  mUndoStack->push(command);
}

void ZRCoreStackPane::onDeleteClicked() {
  // A permanent bundle is never deleted. As with the reset, the command does the work, which is
  // why an undo stack is required.
  if (!mBundle || mBundle->isPermanent() || !mUndoStack) return;
  auto* command = new ZRCoreStackCmdBundleDelete(mStackCtrlr, mGroup, mBundle);
  command->setText(tr("Delete %1").arg(mBundle->displayName()));
  mUndoStack->push(command);
}

// --- pending command of a drag ------------------------------------------------------

void ZRCoreStackPane::openPendingCommand() {
  // A colour drag calls this on each change, but only the first call creates the command and
  // records the state from before the drag.
  if (mPendingCommand || !mBundle) return;
  mPendingCommand = new ZRCoreStackCmdBundleChange(mStackCtrlr, ZRCoreStackGroupFromBundle(mBundle), mBundle);
  mPendingCommand->loadOrigInfoFromBundle(mBundle);
}

void ZRCoreStackPane::pushPendingCommand() {
  if (!mPendingCommand) return;
  // The member is emptied before the push, so the next drag opens a new command and
  // dropPendingCommand cannot delete one that the undo stack now owns.
  ZRCoreStackCmdBundleChange* command = std::exchange(mPendingCommand, nullptr);
  command->loadInfoFromBundle(mBundle);
  command->applied = true;
  pushCommand(command);
}

void ZRCoreStackPane::dropPendingCommand() { delete std::exchange(mPendingCommand, nullptr); }

// --- masking and blending -----------------------------------------------------------

int32_t ZRCoreStackPane::insertMaskingAndBlendingOptionsWidget() {
  // Inserted once; a repeated initialize finds the widget in place and makes no second set of
  // connections.
  if (mOptionsWidget) return kZRNoErr;
  mOptionsWidget = new ZRCoreStackOptionsWidget(this);
  mOptionsWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(mOptionsWidget, &ZRCoreStackOptionsWidget::blendingOptionsResetButtonClicked, this,
          &ZRCoreStackPane::onBlendingOptionsResetButtonClicked);
  connect(mOptionsWidget->rangeDropperButton(), &QAbstractButton::clicked, this,
          &ZRCoreStackPane::onBlendingOptionsRangeDropperClicked);
  connect(mOptionsWidget, &ZRCoreStackOptionsWidget::maskingOptionsInvertButtonClicked, this,
          &ZRCoreStackPane::onMaskingOptionsInvertButtonClicked);
  connect(mOptionsWidget, &ZRCoreStackOptionsWidget::maskingOptionsCopyButtonClicked, this,
          &ZRCoreStackPane::onMaskingOptionsCopyButtonClicked);
  connect(mOptionsWidget, &ZRCoreStackOptionsWidget::maskingOptionsPasteButtonClicked, this,
          &ZRCoreStackPane::onMaskingOptionsPasteButtonClicked);
  connect(mOptionsWidget, &ZRCoreStackOptionsWidget::maskingOptionsResetButtonClicked, this,
          &ZRCoreStackPane::onMaskingOptionsResetButtonClicked);
  connect(mOptionsWidget, &ZRCoreStackOptionsWidget::maskingContextMenu, this, &ZRCoreStackPane::onMaskingContextMenu);
  int spacing = 0;
  // The options go above the pane's own controls, whichever layout the form uses. A pane with no
  // layout gets a plain column.
  if (auto* form = qobject_cast<QFormLayout*>(layout())) {
    form->insertRow(0, mOptionsWidget);
    spacing = form->verticalSpacing();
  } else if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
    box->insertWidget(0, mOptionsWidget);
    spacing = box->spacing();
  } else if (!layout()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mOptionsWidget);
  }
  // The pane grows by what was inserted: 200 high with a size hint of 120 and a spacing of 6 gives
  // 326. A layout can report -1 for a spacing it leaves to the style, which counts as 0 here.
  setGeometry(QRect(geometry().topLeft(),
                    QSize(width(), height() + mOptionsWidget->sizeHint().height() + std::max(spacing, 0))));
  return kZRNoErr;
}

QAbstractButton* ZRCoreStackPane::rangeDropperButton() const {
  return mOptionsWidget ? mOptionsWidget->rangeDropperButton() : nullptr;
}

// Treats the mask and blending buttons as a pair of which at most one is checked; clicking the
// checked one again closes its section. setChecked does not emit clicked, so unchecking the
// partner does not call this slot again.
void ZRCoreStackPane::onMaskingOrBlendingOptionsClicked() {
  // The controller's mask functions act on the target bundle, so it is set before anything else
  // happens.
  if (mController) mController->setTargetBundle(mBundle);
  QObject* source = sender();
  if (mMaskButton && source == mMaskButton && mMaskButton->isChecked()) {
    if (mBlendingButton) mBlendingButton->setChecked(false);
    makeMask(mBundle);
  }
  if (mBlendingButton && source == mBlendingButton && mMaskButton) mMaskButton->setChecked(false);
  // Comes before the sections are set: if expanding shows the options widget for the first time,
  // its showEvent closes both sections and would undo the choice.
  setExpanded(true);
  if (mOptionsWidget) {
    mOptionsWidget->setBlendingOptionsVisible(mBlendingButton && mBlendingButton->isChecked());
    mOptionsWidget->setMaskingOptionsVisible(mMaskButton && mMaskButton->isChecked());
  }
  enableDisablePasteButton();
}

void ZRCoreStackPane::makeMask(ZRCoreStackBundle* bundle) {
  if (!bundle) return;
  // An existing mask group is kept, so clicking the button again does not replace a painted mask.
  // If making one fails, the error is logged and the tool is still selected.
  if (bundle->supportsMask() && !bundle->maskGroup() && mStackCtrlr) {
    ZRCoreStackMaskGroup* group = nullptr;
    PC_LOGGED(mStackCtrlr->makeMask(bundle, group));
  }
  // A pane that is not on screen must not change the user's current tool.
  if (!isVisible() || !mEmitter) return;
  ZRCoreStackNode* parent = bundle->parent();
  const QString groupClassID = parent ? parent->classID() : QString();
  // The tool depends on the group that the bundle belongs to: the mask brush for effects and
  // overall settings, the adjustment tool for adjustments. Any other group leaves the current tool
  // as it is.
  if (groupClassID == QLatin1String("group_effects") || groupClassID == QLatin1String("group_overall_settings"))
    emit mEmitter->selectMaskBrushTool();
  else if (groupClassID == QLatin1String("group_adjustment"))
    emit mEmitter->selectAdjustmentTool();
}

void ZRCoreStackPane::onMaskingButtonClicked(ZRCoreStackBundle* bundle) { makeMask(bundle); }

void ZRCoreStackPane::onMaskingOptionsInvertButtonClicked() {
  if (!mController) return;
  // invertMask takes no bundle, so the target has to be set first. The copy, paste and reset slots
  // below depend on the same order.
  mController->setTargetBundle(mBundle);
  mController->invertMask();
}

void ZRCoreStackPane::onMaskingOptionsCopyButtonClicked() {
  if (!mController) return;
  mController->setTargetBundle(mBundle);
  mController->copyMask();
  // A copied mask can make pasting possible, so the button is brought up to date at once.
  enableDisablePasteButton();
}

void ZRCoreStackPane::onMaskingOptionsPasteButtonClicked() {
  if (!mController) return;
  mController->setTargetBundle(mBundle);
  mController->pasteMask();
}

void ZRCoreStackPane::onMaskingOptionsResetButtonClicked() {
  if (!mController) return;
  mController->setTargetBundle(mBundle);
  mController->resetAllMasks();
}

void ZRCoreStackPane::enableDisablePasteButton() {
  // Without a controller there is nothing to paste from, and the button is disabled.
  if (mOptionsWidget) mOptionsWidget->setPasteButtonEnabled(mController && mController->canPasteMask(mBundle));
}

void ZRCoreStackPane::onMaskingContextMenu(const QPoint& globalPos) {
  QMenu* menu = mController ? mController->getMaskMenu() : nullptr;
  if (menu) {
    // The menu is the personality's and shows elsewhere in its own look: the kit's look
    // is lent for this one showing.
    QStyle* style = menu->style();
    const QString styleSheet = menu->styleSheet();
    const QFont font = menu->font();
    ZRWidgetsInitStyledMenu(menu);
    // Does not return until the menu is closed, so the old look can be restored right after it.
    menu->exec(globalPos);
    // Submenus are restored too, and all of them get the look that the top menu had before.
    QList<QMenu*> menus = menu->findChildren<QMenu*>(QString(), Qt::FindChildrenRecursively);
    menus.prepend(menu);
    for (QMenu* each : menus) {
      each->setStyle(style);
      each->setStyleSheet(styleSheet);
      each->setFont(font);
    }
  }
  // An entry of the menu may have copied a mask or made pasting impossible, so the button is
  // checked again.
  enableDisablePasteButton();
}

// Renders the bundle's mask at thumbnail size and hands it to the options widget and the header's
// mask button. A failure on the way returns early and leaves the former pictures in place.
void ZRCoreStackPane::updateMaskingOptionsThumbnail() {
  if (!mBundle) return;
  // Without a mask the button goes back to its default look, and a visible options widget has its
  // thumbnail cleared.
  if (!mBundle->maskGroup()) {
    if (mMaskButton) mMaskButton->resetIcon();
    if (mOptionsWidget && mOptionsWidget->isVisible()) mOptionsWidget->setMaskingOptionsThumbnail(QPixmap());
    return;
  }
  if (!mStackCtrlr) return;
  // Drawn in device pixels so the mask stays sharp on a high-density display.
  const double ratio = devicePixelRatioF();
  const QSize logical = maskingOptionsThumbnailSize();
  // At a ratio of 2 the 64 by 64 thumbnail is rendered as 128 by 128 pixels.
  const QSize target(static_cast<int>(std::lround(logical.width() * ratio)),
                     static_cast<int>(std::lround(logical.height() * ratio)));
  const ZRRectF full = mStackCtrlr->filteredImageRectAt100();
  // Without an options widget the size is invalid and counts as empty, so the function ends here.
  // The test on the photo's size also protects the divisions below.
  if (target.isEmpty() || full.width <= 0 || full.height <= 0) return;
  // The photo fitted whole into the thumbnail: the render's magnification is that fit.
  const float magnification =
      std::min(float(target.width()) / full.width, float(target.height()) / full.height);
  // The smaller of the two ratios makes the whole photo fit: 6000 by 4000 into 128 by 128 gives
  // about 0.0213, a mask of 128 by 85.
  ZRCoreStackCreateImageParams params;
  params.magnification = magnification;
  params.name = QStringLiteral("mask_thumbnail");
  ZRCoreImage* mask = nullptr;
  // The stack and the render log their failures where they find them.
  if (mStackCtrlr->createBundleMaskImage(mBundle, params, mask) != kZRNoErr || !mask) return;
  __ZRImage* pixels = nullptr;
  QImage image;
  const int32_t rendered = ZRCoreContext::createZRImageFromRect(
      mask, ZRRectF{float(mask->extent().x), float(mask->extent().y), float(mask->extent().width),
                    float(mask->extent().height)},
      1, 0, nullptr, pixels);
  // The mask is released whether or not the render succeeded, and the pixels once they have been
  // converted, so no later return can leak either of them.
  mask->Release();
  const int32_t converted = rendered == kZRNoErr ? ZRCoreViewRender::convertToDisplay(pixels, image) : rendered;
  if (pixels) ZRImageRelease(pixels);
  if (converted != kZRNoErr) return;
  if (image.isNull()) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return;
  }
  image.setDevicePixelRatio(ratio);
  const QPixmap pixmap = QPixmap::fromImage(image);
  const QColor frame = ZRTheme::BORDER_COLOR;
  // The header icon is bounded by 30 by 20 logical pixels, again multiplied by the display's
  // ratio.
  const QSize iconSize(static_cast<int>(std::lround(30 * ratio)), static_cast<int>(std::lround(20 * ratio)));
  QPixmap thumbnail = ZRWidgetsCreatePixmapWithBorder(
      pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation), frame);
  QPixmap icon = ZRWidgetsCreatePixmapWithBorder(
      pixmap.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation), frame);
  // The bordered pixmaps hold device pixels. Setting the ratio makes Qt draw 128 of them across 64
  // logical pixels instead of at double size.
  thumbnail.setDevicePixelRatio(ratio);
  icon.setDevicePixelRatio(ratio);
  setMaskingOptionsThumbnails(thumbnail, icon);
}

void ZRCoreStackPane::setMaskingOptionsThumbnails(const QPixmap& thumbnail, const QPixmap& icon) {
  if (mOptionsWidget) mOptionsWidget->setMaskingOptionsThumbnail(thumbnail);
  if (mMaskButton) {
    QIcon buttonIcon;
    buttonIcon.addPixmap(icon, QIcon::Normal, QIcon::Off);
    mMaskButton->setIcon(buttonIcon);
  }
}

// The invalid size returned without an options widget is what makes updateMaskingOptionsThumbnail
// stop before rendering.
QSize ZRCoreStackPane::maskingOptionsThumbnailSize() {
  return mOptionsWidget ? mOptionsWidget->maskingOptionsThumbnailSize() : QSize();
}

// Unlike onResetClicked, this resets the bundle itself and marks the command as applied, so it
// also works without an undo stack. The old state is recorded before the reset and the new one
// after it.
void ZRCoreStackPane::onBlendingOptionsResetButtonClicked() {
  if (!mBundle) return;
  auto* command = new ZRCoreStackCmdBundleChange(mStackCtrlr, mGroup, mBundle);
  command->loadOrigInfoFromBundle(mBundle);
  mBundle->resetBlendingOptions();
  reload();
  stackChanged(false);
  command->loadInfoFromBundle(mBundle);
  command->applied = true;
  pushCommand(command);
}

void ZRCoreStackPane::connectDropperSignals(bool on) {
  // The flag makes repeated calls harmless: connecting twice would run each slot twice per colour,
  // since these connections are not unique ones.
  if (!mEmitter || on == mDropperConnected) return;
  mDropperConnected = on;
  if (on) {
    connect(mEmitter, &PCEmitter::dropperColorChanging, this, &ZRCoreStackPane::onBlendingOptionsRangeDropperChanging);
    connect(mEmitter, &PCEmitter::dropperColorChanged, this, &ZRCoreStackPane::onBlendingOptionsRangeDropperChanged);
    connect(mEmitter, &PCEmitter::clearOneShotToolSession, this, &ZRCoreStackPane::onBlendingOptionsRangeDropperClear);
  } else {
    disconnect(mEmitter, &PCEmitter::dropperColorChanging, this,
               &ZRCoreStackPane::onBlendingOptionsRangeDropperChanging);
    disconnect(mEmitter, &PCEmitter::dropperColorChanged, this, &ZRCoreStackPane::onBlendingOptionsRangeDropperChanged);
    disconnect(mEmitter, &PCEmitter::clearOneShotToolSession, this,
               &ZRCoreStackPane::onBlendingOptionsRangeDropperClear);
  }
}

// Receives the button's new state. Unchecking ends the tool session, and the signals are
// disconnected when the emitter's clear signal arrives.
void ZRCoreStackPane::onBlendingOptionsRangeDropperClicked(bool checked) {
  if (!checked) {
    if (mToolController) mToolController->endOneShotToolSession();
    return;
  }
  if (mToolController) mToolController->beginOneShotToolSession(IPaneToolSessions::kToolColorDropper);
  // Connected after the session has begun, so a clear signal sent while it is starting does not
  // reach a pane that was not yet listening and uncheck its button.
  connectDropperSignals(true);
}

void ZRCoreStackPane::onBlendingOptionsRangeDropperChanging(const ZRColor& color) {
  QAbstractButton* dropper = rangeDropperButton();
  // The emitter's colours are meant for this pane only while its own dropper button is checked.
  if (!dropper || !dropper->isChecked() || !mBundle) return;
  // Has to come before the colour is written, so that the command records the old colour and apply
  // type.
  openPendingCommand();
  setBlendingOptionsApplyColor(mBundle, color);
  reload();
  stackChanged(false);
}

void ZRCoreStackPane::onBlendingOptionsRangeDropperChanged(const ZRColor& color) {
  QAbstractButton* dropper = rangeDropperButton();
  if (!dropper || !dropper->isChecked() || !mBundle) return;
  // An open command means that at least one colour was previewed. Without one nothing is written,
  // and the session just ends.
  if (mPendingCommand) {
    setBlendingOptionsApplyColor(mBundle, color);
    if (mOptionsWidget) mOptionsWidget->setApplyToColorCustomEnabled(true);
    // Pushed after the last write, so the command's new state holds the final colour and the whole
    // drag is one undo step.
    pushPendingCommand();
    reload();
  }
  if (mToolController) mToolController->endOneShotToolSession();
}

void ZRCoreStackPane::onBlendingOptionsRangeDropperClear() {
  if (QAbstractButton* dropper = rangeDropperButton()) {
    // The button is unchecked because the session is over, which must not be reported as an action
    // of the user.
    const QSignalBlocker blocker(dropper);
    dropper->setChecked(false);
  }
  connectDropperSignals(false);
}

// Writes the picked colour and the apply type together, since the colour counts only with the
// custom type. No built-in range stands for that type, so on the next reload the combo shows it as
// the custom entry.
void ZRCoreStackPane::setBlendingOptionsApplyColor(ZRCoreStackBundle* bundle, const ZRColor& color) {
  if (!bundle) return;
  ZRCoreStackItem* item = bundle->stackItemWithClassID(QStringLiteral("blending_options"));
  if (!item) return;
  item->setParamZRVec3F(CFSTR(ZRPARAM_BlendingOptionsApplyColor), ZRVec3F{color.redF(), color.greenF(), color.blueF()});
  item->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType), ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeCustomColor);
}
