/*
 * Builds a modal dialog of debugging switches in code, fills it from KLSettings and writes it back
 * when OK is pressed. The widgets are not kept in members: setupUI gives each control an object
 * name, and populateValues and save find it again by that name, so the strings in the three
 * methods must agree. Levels and the log sink travel as the text of combo box entries, with a pair
 * of converters for each direction. The performance pane and the disk cache are also switched on
 * the live controller, where there is one. The two dump buttons act at once and do not wait for
 * OK.
 */
#include "BRDebugDialog.h"

#include "BRController.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Returns the widget with its own type, so that a control can be created, named and added to a
// form in one expression. The name is what findChild looks for later.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* rowLabel(const char* name, const QString& text) {
  auto* label = named(new QLabel(text), name);
  label->setMinimumHeight(21);
  return label;
}

// A factor of the preview size: whole numbers from 1, since the size divides by it.
QSpinBox* factorBox(const char* name) {
  auto* box = named(new QSpinBox, name);
  box->setRange(1, 99);
  box->setMinimumHeight(22);
  box->setMaximumWidth(50);
  return box;
}

// The range is left at Qt's default of 0 to 99, so 0 can be entered here, unlike in factorBox.
QSpinBox* readAheadBox(const char* name) {
  auto* box = named(new QSpinBox, name);
  box->setMinimumHeight(22);
  box->setMaximumWidth(50);
  return box;
}

// A highest level of 3 gives the entries Off, 1, 2 and 3. The first entry uses the same tr("Off")
// as debugLevelToStr and debugLevelToInt, which find and read the entries by text.
QComboBox* levels(const char* name, int highest) {
  auto* box = named(new QComboBox, name);
  box->addItem(BRDebugDialog::tr("Off"));
  for (int i = 1; i <= highest; ++i) box->addItem(QString::number(i));
  return box;
}

}  // namespace

// setupUI must run before populateValues, which uses the controls without a null test. The
// settings are kept by pointer and have to outlive the dialog.
BRDebugDialog::BRDebugDialog(QWidget* parent, KLSettings& settings, BRController* controller, BRPlugin* module)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mSettings(&settings),
      mController(controller),
      mModule(module) {
  setupUI();
  populateValues();
}

// Blocks until the dialog is closed. No controller is passed, so the dialog asks the module for
// one when it needs it.
void BRDebugDialog::showDebugDialog(QWidget* parent, KLSettings& settings, BRPlugin* module) {
  BRDebugDialog dialog(parent, settings, nullptr, module);
  dialog.exec();
}

// A controller given to the constructor wins over the module's. The module is asked anew on each
// call, so a controller it makes or drops while the dialog is open is taken into account; callers
// must expect nullptr.
BRController* BRDebugDialog::controller() const {
  if (mController != nullptr) return mController;
  return mModule != nullptr ? mModule->controller() : nullptr;
}

void BRDebugDialog::setupUI() {
  setObjectName(QStringLiteral("BRDebugDialog"));
  setWindowTitle(tr("Dialog"));
  resize(563, 605);
  setMinimumSize(533, 523);
  // The widgets below are created without a parent. Adding them to layouts that belong to the
  // dialog makes them its descendants, so they are deleted with it and findChild reaches them.
  auto* outer = new QVBoxLayout(this);

  auto* ui = named(new QGroupBox(tr("UI")), "groupBox_UI");
  auto* uiForm = new QFormLayout(ui);
  uiForm->addRow(named(new QCheckBox(tr("Thumb View Performance Pane")), "mThumbViewPerformanceHUD"));
  uiForm->addRow(rowLabel("label_8", tr("Detail View Read Ahead:")), readAheadBox("mDetailViewReadAhead"));
  uiForm->addRow(rowLabel("label_9", tr("Detail View Read Behind:")), readAheadBox("mDetailViewReadBehind"));
  uiForm->addRow(rowLabel("label_DV_Thumbs_Ahead", tr("Detail View Thumbs Ahead:")),
                 readAheadBox("mDetailViewReadThumbsAhead"));
  uiForm->addRow(rowLabel("label_DV_Thumbs_Behind", tr("Detail View Thumbs Behind:")),
                 readAheadBox("mDetailViewReadThumbsBehind"));
  uiForm->addRow(new QLabel);
  uiForm->addRow(rowLabel("label_10", tr("Magic Size Column Count:")), factorBox("mMagicSizeColumnCount"));
  uiForm->addRow(rowLabel("label_11", tr("Magic Size Column Count Big:")), factorBox("mMagicSizeColumnCountBig"));
  uiForm->addRow(rowLabel("label_4", tr("KLCommonZRDocModel Debug:")), levels("mZRDocDebug", 3));
  uiForm->addRow(rowLabel("label_5", tr("BRPreviewController Debug:")), levels("mBCDebug", 3));
  uiForm->addRow(rowLabel("label_3", tr("Sources Debug:")), levels("mSourcesDebug", 4));
  uiForm->addRow(rowLabel("label_7", tr("Resize Cache Debug:")), levels("mResizeCacheDebug", 1));
  outer->addWidget(ui);

  auto* services = named(new QGroupBox(tr("Services")), "groupBox_Services");
  auto* servicesForm = new QFormLayout(services);
  servicesForm->addRow(rowLabel("label", tr("Preview Service Debug:")), levels("mPreviewServiceDebug", 4));
  servicesForm->addRow(rowLabel("label_2", tr("Explore Service Debug:")), levels("mExploreServiceDebug", 3));
  servicesForm->addRow(named(new QCheckBox(tr("Dump SQL")), "mDumpSQL"));
  auto* dumpDb = named(new QPushButton(tr("Dump Database...")), "mDumpExploreSvcDatabase");
  dumpDb->setMaximumWidth(140);
  // The dump runs on the click itself, so a later Cancel does not undo it.
  connect(dumpDb, &QPushButton::clicked, this, &BRDebugDialog::onDumpDatabase);
  servicesForm->addRow(dumpDb);
  servicesForm->addRow(rowLabel("label_12", tr("Disk Cache:")), named(new QCheckBox(tr("Cache On")), "mDiskCacheState"));
  auto* dumpCache = named(new QPushButton(tr("Dump Disk Cache DB")), "mDumpDiskCache");
  dumpCache->setMaximumWidth(160);
  connect(dumpCache, &QPushButton::clicked, this, &BRDebugDialog::onDumpDiskCacheDatabase);
  servicesForm->addRow(dumpCache);
  servicesForm->addRow(rowLabel("label_6", tr("Disk Cache Debug:")), levels("mDiskCacheDebug", 2));
  auto* sink = named(new QComboBox, "mLogSink");
  // These two texts must stay exactly as logSinkToStr and logSinkStrToEnum spell them, and are
  // therefore not translated.
  sink->addItem(QStringLiteral("ZRLog"));
  sink->addItem(QStringLiteral("Trace"));
  sink->setMaximumWidth(100);
  servicesForm->addRow(rowLabel("label_13", tr("Log Sink:")), sink);
  outer->addWidget(services);

  auto* buttons = new QWidget;
  buttons->setMaximumHeight(60);
  auto* row = new QHBoxLayout(buttons);
  row->addStretch();
  auto* cancel = named(new QPushButton(tr("Cancel")), "mCancel");
  auto* ok = named(new QPushButton(tr("OK")), "mOK");
  row->addWidget(cancel);
  row->addWidget(ok);
  // Cancel closes the dialog without calling save, so edited values are dropped. OK goes through
  // onOK, which saves first.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &BRDebugDialog::onOK);
  outer->addWidget(buttons);
}

// Gives nullptr when no child has both this name and this type. The callers use the result
// directly, so renaming a control in setupUI means renaming it in populateValues and save as well.
QComboBox* BRDebugDialog::comboBox(const char* objectName) const {
  return findChild<QComboBox*>(QString::fromLatin1(objectName));
}
QSpinBox* BRDebugDialog::spinBox(const char* objectName) const {
  return findChild<QSpinBox*>(QString::fromLatin1(objectName));
}
QCheckBox* BRDebugDialog::checkBox(const char* objectName) const {
  return findChild<QCheckBox*>(QString::fromLatin1(objectName));
}

QString BRDebugDialog::logSinkToStr(int sink) {
  if (sink == 1) return QStringLiteral("ZRLog");
  if (sink == 2) return QStringLiteral("Trace");
  return QString();
}

// Any text other than Trace means the log. Sink 2 becomes Trace and comes back as 2, while with no
// entry chosen the result is 1.
int BRDebugDialog::logSinkStrToEnum(const QString& text) { return text == QLatin1String("Trace") ? 2 : 1; }

QString BRDebugDialog::debugLevelToStr(int level) { return level == 0 ? tr("Off") : QString::number(level); }

// The reverse of debugLevelToStr. Both compare with the translated word, so the round trip holds
// in any language; other text that is not a number gives 0.
int BRDebugDialog::debugLevelToInt(const QString& text) { return text == tr("Off") ? 0 : text.toInt(); }

void BRDebugDialog::populateValues() {
  // setCurrentText does nothing on a list that lacks the text, and the first entry, Off, stays
  // current. A stored level of 5 in this list of up to 3 thus shows as Off, and OK then stores 0.
  comboBox("mZRDocDebug")->setCurrentText(debugLevelToStr(mSettings->browseModelDebug()));
  comboBox("mBCDebug")->setCurrentText(debugLevelToStr(mSettings->browseControllerDebug()));
  comboBox("mSourcesDebug")->setCurrentText(debugLevelToStr(mSettings->browseSourcesDebug()));
  comboBox("mResizeCacheDebug")->setCurrentText(debugLevelToStr(mSettings->browseResizeCacheDebug()));
  // A stored sink no entry names shows no entry; OK then stores the log.
  QComboBox* sink = comboBox("mLogSink");
  sink->setCurrentIndex(sink->findText(logSinkToStr(mSettings->mBrowseDebugLogSink)));
  checkBox("mDiskCacheState")->setChecked(mSettings->mBrowseDiskCacheEnabled);
  // The stored factor is cut to a whole number and then held to the box's range of 1 to 99: 2.75
  // shows as 2, and 0.5 is cut to 0 and shows as 1. OK writes the number shown back to the
  // settings.
  spinBox("mMagicSizeColumnCount")->setValue(static_cast<int>(static_cast<double>(mSettings->mMagicSizePreviewFactor)));
  spinBox("mMagicSizeColumnCountBig")
      ->setValue(static_cast<int>(static_cast<double>(mSettings->mMagicSizePreviewFactorBig)));
  BRController* c = controller();
  // Without a controller there is no pane to ask, and the box is left unticked.
  checkBox("mThumbViewPerformanceHUD")->setChecked(c != nullptr && c->performance()->isPerformancePaneShown());
}

// Writes the settings first and applies the live switches second, so the values are stored even
// when no controller exists.
void BRDebugDialog::save() {
  mSettings->mBrowseDebugLogSink = logSinkStrToEnum(comboBox("mLogSink")->currentText());
  mSettings->setBrowseModelDebug(debugLevelToInt(comboBox("mZRDocDebug")->currentText()));
  mSettings->setBrowseControllerDebug(debugLevelToInt(comboBox("mBCDebug")->currentText()));
  mSettings->setBrowseSourcesDebug(debugLevelToInt(comboBox("mSourcesDebug")->currentText()));
  mSettings->setBrowseResizeCacheDebug(debugLevelToInt(comboBox("mResizeCacheDebug")->currentText()));
  const bool cacheOn = checkBox("mDiskCacheState")->isChecked();
  mSettings->mBrowseDiskCacheEnabled = cacheOn;
  mSettings->mMagicSizePreviewFactor = static_cast<double>(spinBox("mMagicSizeColumnCount")->value());
  mSettings->mMagicSizePreviewFactorBig = static_cast<double>(spinBox("mMagicSizeColumnCountBig")->value());
  // Comes after the last change to the settings, so that one write to disk covers them all.
  mSettings->saveToDisk();
  BRController* c = controller();
  if (c == nullptr) return;
  c->configurePerformancePane(checkBox("mThumbViewPerformanceHUD")->isChecked());
  // Compared with the state the caches are really in and not with the setting, which was
  // overwritten above. The cache is left alone when it already matches.
  if (cacheOn != c->diskCaches()->isDiskCacheEnabled()) c->setDiskCacheEnabled(cacheOn);
}

void BRDebugDialog::onOK() {
  // Saving comes before accept, which ends the exec loop that showDebugDialog waits in.
  save();
  accept();
}

void BRDebugDialog::onDumpDatabase() {
  BRPlugin* plugin = mModule.data();
  // A function set in dumpDatabase takes the place of the module's own dump. With neither at hand
  // the code is kZRObjectNotObtainedErr, which the user sees as a warning.
  const int32_t code = dumpDatabase           ? dumpDatabase()
                       : plugin != nullptr ? plugin->onDumpMetaDataDatabase()
                                           : kZRObjectNotObtainedErr;
  // Choosing no file is no failure.
  if (code != 0 && code != kUserCancelledErr)
    MavrelMessageBox::warning(this, windowTitle(), tr("The database could not be dumped (%1).").arg(code) + QLatin1Char(' ') + ZRQtErrorText::instance()->getResultText(code));
}

void BRDebugDialog::onDumpDiskCacheDatabase() {
  BRPlugin* plugin = mModule.data();
  // The same order as for the database: the function that was set, then the module, then an error
  // code.
  const int32_t code = dumpDiskCacheDatabase ? dumpDiskCacheDatabase()
                       : plugin != nullptr   ? plugin->dumpDiskCacheDatabase()
                                             : kZRObjectNotObtainedErr;
  // Success is silent, and so is a cancel; other codes are shown both as a number and as text.
  if (code != 0 && code != kUserCancelledErr)
    MavrelMessageBox::warning(this, windowTitle(),
                              tr("The disk cache database could not be dumped (%1).").arg(code) + QLatin1Char(' ') + ZRQtErrorText::instance()->getResultText(code));
}
