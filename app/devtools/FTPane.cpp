/*
 * Builds a pane's form at run time from the parameter descriptions its bundle's stack items carry,
 * and records for each control a JSON entry naming the widget, the item and the parameter it
 * edits. initialize drives this: the base set-up runs first, then the items add their rows and
 * entries to one shared map and counter, and the finished map goes to initCtrls before reload. The
 * map refers to widgets by object name, so the names set here and the map must agree. The two tool
 * check boxes stand apart from the map and report through signals of their own.
 */
#include "FTPane.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <QFormLayout>
#include <QJsonDocument>
#include <QSignalBlocker>

namespace {

// The temporary key string is released right after the lookup, while the value is borrowed from
// the dictionary and must not be released. A missing value or one that is not a string gives a
// null QString, so a malformed description leads to a blank label or an unknown type, not a bad
// cast.
QString text(CFDictionaryRef entry, const char* key) {
  CFStringRef cfKey = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  const void* value = CFDictionaryGetValue(entry, cfKey);
  CFRelease(cfKey);
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return QString();
  return ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value));
}

// Pane identifiers are unique in the process; the frames carry them.
int nextPaneID() {
  // The first pane gets 1. The counter has no lock and relies on panes being made on the main
  // thread.
  static int sNext = 0;
  return ++sNext;
}

}  // namespace

FTPane::FTPane(const KLServiceAsk<ZRCoreFilterMgr&>& filterMgr, QWidget* parent)
    : ZRCoreStackPane(parent), mFilterMgr(filterMgr), mForm(new QFormLayout()), mPaneID(nextPaneID()) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("FTPane"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setMinimumHeight(20);
  setWindowTitle(QStringLiteral("FTPane"));
  mForm->setObjectName(QStringLiteral("formLayout"));
  mForm->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  // From here the pane owns the form, and the widgets of rows added later become the pane's
  // children, so nothing needs deleting by hand.
  setLayout(mForm);
}

FTPane::~FTPane() = default;

int32_t FTPane::initialize(ZRCoreStackPaneParams& params) {
  const int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) {
    // A cancel is passed on like a failure but is not logged as one.
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  ZRCoreStackBundle* stackBundle = bundle();
  if (!stackBundle) return result;
  // A bundle of one filter made without a table row is titled with its filter's name.
  QString title = stackBundle->displayName();
  const ZRCoreFilterInfo* info = mFilterMgr().filterInfo(stackBundle->classID());
  // A title equal to the class ID means the bundle has no name of its own; if the filter table
  // does not know the class either, the class ID stays as the title.
  if (title == stackBundle->classID() && info) title = info->name();
  setWindowTitle(title);
  int count = 0;
  QJsonArray map;
  for (int32_t i = 0; i < stackBundle->stackItemCount(); ++i)
    createControlsForStackItem(stackBundle->stackItemAtIndex(i), count, map);
  // The count includes parameters that got no control: three entries, one of them of an unknown
  // type, give 28 * 3 + 48 = 132 pixels for two rows, and a bundle without parameters gives 48.
  setMaximumHeight(28 * count + 48);
  // A binding failure is logged but does not change the returned code, which stays the base
  // pane's.
  const int32_t bound = initCtrls(stackBundle, QJsonDocument(map));
  if (bound != kZRNoErr) ZR_LOG_EVENT(bound);
  reload();
  return result;
}

void FTPane::createControlsForStackItem(ZRCoreStackItem* item, int& count, QJsonArray& map) {
  if (!item) return;
  CFDictionaryRef info = item->info();
  const void* params = info ? CFDictionaryGetValue(info, CFSTR("FilterParams")) : nullptr;
  // An item without a usable parameter array adds no rows and does not raise the count.
  if (!params || CFGetTypeID(params) != CFArrayGetTypeID()) return;
  auto* entries = static_cast<CFArrayRef>(params);
  for (CFIndex i = 0; i < CFArrayGetCount(entries); ++i) {
    const void* value = CFArrayGetValueAtIndex(entries, i);
    // Counted before the entry is checked, so skipped entries still add to the pane's maximum
    // height.
    ++count;
    if (!value || CFGetTypeID(value) != CFDictionaryGetTypeID()) continue;
    auto* entry = static_cast<CFDictionaryRef>(value);
    const QString type = text(entry, "FilterParameterType");
    QJsonObject control;
    if (type == QLatin1String("float")) createSliderControl(item, entry, true, control);
    else if (type == QLatin1String("uint32_t")) createSliderControl(item, entry, false, control);
    else if (type == QLatin1String("bool")) createBoolControl(item, entry, control);
    else continue;
    // Reached only after one of the branches has filled the control, so the map holds no empty
    // objects.
    map.append(control);
  }
}

void FTPane::createSliderControl(ZRCoreStackItem* item, CFDictionaryRef entry, bool isFloat, QJsonObject& control) {
  const QString key = text(entry, "FilterParameterName");
  auto* label = new MavrelLabel();
  label->setText(text(entry, "FilterParameterDisplayName"));
  // The prefix keeps a row's two names apart: the key "Radius" gives "labelRadius" and
  // "sliderRadius".
  label->setObjectName(QStringLiteral("label") + key);
  auto* slider = new MavrelHSliderEditWidget();
  slider->setObjectName(QStringLiteral("slider") + key);
  mForm->addRow(label, slider);
  control.insert(QStringLiteral("widget"), slider->objectName());
  control.insert(QStringLiteral("label"), label->objectName());
  control.insert(QStringLiteral("stack_item"), item->classID());
  control.insert(QStringLiteral("key"), key);
  control.insert(QStringLiteral("item_type"), isFloat ? QStringLiteral("sliderFloat") : QStringLiteral("sliderInt"));
  control.insert(QStringLiteral("range"), QStringLiteral("Automatic"));
}

void FTPane::createBoolControl(ZRCoreStackItem* item, CFDictionaryRef entry, QJsonObject& control) {
  const QString key = text(entry, "FilterParameterName");
  auto* label = new MavrelLabel();
  label->setText(text(entry, "FilterParameterDisplayName"));
  label->setObjectName(QStringLiteral("label") + key);
  auto* box = new MavrelCheckBox();
  box->setObjectName(QStringLiteral("checkbox") + key);
  mForm->addRow(label, box);
  control.insert(QStringLiteral("widget"), box->objectName());
  control.insert(QStringLiteral("label"), label->objectName());
  control.insert(QStringLiteral("stack_item"), item->classID());
  control.insert(QStringLiteral("key"), key);
  control.insert(QStringLiteral("item_type"), QStringLiteral("checkbox"));
}

void FTPane::setToolCheckBoxes(MavrelCheckBox* tool1, MavrelCheckBox* tool2) {
  // Dropping the old connections first keeps a box that is handed over twice from running its slot
  // twice per change. The members are QPointers, so a box deleted in the meantime reads as null
  // and is skipped.
  if (mTool1) disconnect(mTool1, nullptr, this, nullptr);
  if (mTool2) disconnect(mTool2, nullptr, this, nullptr);
  mTool1 = tool1;
  mTool2 = tool2;
  if (mTool1) connect(mTool1, &QCheckBox::stateChanged, this, &FTPane::checkboxTool1_StateChanged);
  if (mTool2) connect(mTool2, &QCheckBox::stateChanged, this, &FTPane::checkboxTool2_StateChanged);
}

void FTPane::checkboxTool1_StateChanged(int state) {
  if (mTool2) {
    // Without the blocker, unticking the second box would run its own slot, which would untick the
    // first box again and emit a second signal.
    const QSignalBlocker blocker(mTool2);
    mTool2->setChecked(false);
  }
  // With tool 2 ticked, ticking tool 1 emits just targetPaneTool1Changed(this); no null arrives
  // for tool 2, so a receiver must treat the new tool as replacing the old one. Unticking tool 1
  // emits null.
  emit targetPaneTool1Changed(state == Qt::Checked ? this : nullptr);
}

void FTPane::checkboxTool2_StateChanged(int state) {
  if (mTool1) {
    const QSignalBlocker blocker(mTool1);
    mTool1->setChecked(false);
  }
  emit targetPaneTool2Changed(state == Qt::Checked ? this : nullptr);
}
