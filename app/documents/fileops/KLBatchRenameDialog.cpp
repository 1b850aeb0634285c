/*
 * Lets the user edit naming rules in a modal dialog, turns them into one new path per item and
 * stores the rules for the next run. Control runs from showBatchRenameDialog through
 * loadStoredRules and exec to accept, which builds the paths, has them checked and closes the
 * dialog only when the list passes. Nothing is renamed on disk here: the caller fetches
 * renamedPaths afterwards. The new paths run parallel to mPaths, and the checks pair the two lists
 * by index. Rules are dictionaries in the settings but KLBatchNameRule objects in the rows.
 */
#include "KLBatchRenameDialog.h"

#include "KLBatchNameEditor.h"
#include "KLBatchNameRule.h"
#include "KLRenameFileRuleContainer.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRUtils.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bounds the loop in exec when an answerer keeps pressing Apply on rules that are refused each
// time.
constexpr int kAnsweredTries = 16;
const CFStringRef kNameRulesKey = CFSTR("name_rules");

QString trRename(const char* text) { return QCoreApplication::translate("KLBatchRenameDialog", text); }

// One name as it may stand in a folder: one component with a base before its extension,
// at most the file system's bytes.
bool isSingleName(const QString& name, const QString& suffix) {
  if (!MavrelFilePathValidator::isValidFileName(name)) return false;
  // The suffix and its dot are cut off: "IMG.jpg" with "jpg" leaves 7 - 3 - 1 = 3 characters,
  // "IMG". ".jpg" leaves an empty base and "...jpg" leaves "..", so both are refused. Folders come
  // with an empty suffix, and their whole name is then the base.
  const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
  return !base.isEmpty() && base != QLatin1String(".") && base != QLatin1String("..");
}

}  // namespace

void Ui_KLBatchRenameDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("KLBatchRenameDialog"));
  dialog->resize(500, 121);
  dialog->setMinimumSize(500, 0);
  // Minimum and maximum width are both 500, so only the height can change; 16777215 is Qt's value
  // for an unlimited widget size.
  dialog->setMaximumSize(500, 16777215);
  verticalLayout = new QVBoxLayout(dialog);
  title = new QLabel(dialog);
  title->setObjectName(QStringLiteral("title"));
  verticalLayout->addWidget(title);
  groupBox = new QGroupBox(dialog);
  groupBox->setObjectName(QStringLiteral("groupBox"));
  auto* groupLayout = new QVBoxLayout(groupBox);
  widgetNameEditor = new KLRenameFileRuleContainer(groupBox);
  // findRuleContainer looks this child up by its object name, so the two strings have to stay
  // equal; otherwise the dialog would work without its rows.
  widgetNameEditor->setObjectName(QStringLiteral("widgetNameEditor"));
  auto* editorLayout = new QVBoxLayout(widgetNameEditor);
  editorLayout->setSpacing(4);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  widgetName = new QWidget(widgetNameEditor);
  widgetName->setObjectName(QStringLiteral("widgetName"));
  auto* form = new QFormLayout(widgetName);
  form->setContentsMargins(0, 0, 0, 0);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
  form->setHorizontalSpacing(4);
  form->setVerticalSpacing(4);
  labelLabelFileNamePreview = new QLabel(widgetName);
  labelLabelFileNamePreview->setObjectName(QStringLiteral("labelLabelFileNamePreview"));
  labelLabelFileNamePreview->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  labelLabelFileNamePreview->setMargin(0);
  labelLabelFileNamePreview->setIndent(10);
  labelFileNamePreview = new MavrelLabel(widgetName);
  labelFileNamePreview->setObjectName(QStringLiteral("labelFileNamePreview"));
  labelFileNamePreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  form->addRow(labelLabelFileNamePreview, labelFileNamePreview);
  editorLayout->addWidget(widgetName);
  frameNameEditor = new QFrame(widgetNameEditor);
  frameNameEditor->setObjectName(QStringLiteral("frameNameEditor"));
  frameNameEditor->setFrameShape(QFrame::Box);
  frameNameEditor->setFrameShadow(QFrame::Sunken);
  editorLayout->addWidget(frameNameEditor);
  groupLayout->addWidget(widgetNameEditor);
  verticalLayout->addWidget(groupBox);
  buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  verticalLayout->addWidget(buttonBox);
  auto* spacerLayout = new QVBoxLayout();
  spacerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
  verticalLayout->addLayout(spacerLayout);
  retranslateUi(dialog);
  // accept is virtual, so connecting QDialog::accept still runs KLBatchRenameDialog::accept with
  // its checks.
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_KLBatchRenameDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("KLBatchRenameDialog", "Rename"));
  title->setText(QCoreApplication::translate("KLBatchRenameDialog", "Rename Files"));
  labelLabelFileNamePreview->setText(QCoreApplication::translate("KLBatchRenameDialog", "Example:"));
}

KLBatchRenameDialog::KLBatchRenameDialog(KLSettings& settings, QWidget* parent, const QList<ZRQtPath>& paths)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mSettings(settings),
      mUi(new Ui_KLBatchRenameDialog()),
      mPaths(paths) {
  mUi->setupUi(this);
  // Has to follow setupUi, which creates the button box. The button keeps its accept role; only
  // its text changes.
  mUi->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Apply"));
}

// Frees just the struct of pointers. The widgets have the dialog as parent or ancestor, and Qt
// deletes them with it.
KLBatchRenameDialog::~KLBatchRenameDialog() { delete mUi; }

KLRenameFileRuleContainer* KLBatchRenameDialog::findRuleContainer() const {
  return findChild<KLRenameFileRuleContainer*>(QStringLiteral("widgetNameEditor"));
}

void KLBatchRenameDialog::loadStoredRules() {
  // showBatchRenameDialog and showEvent both come here. The flag makes later calls do nothing, so
  // rows edited since the first load are not replaced by the stored rules.
  if (mRulesLoaded) return;
  mRulesLoaded = true;
  CFArrayRef stored = readBatchNameRules(mSettings);
  if (KLRenameFileRuleContainer* container = findRuleContainer()) container->initializeFileRuleContainer(stored);
  // readBatchNameRules hands over a reference, which is given up here. With nothing stored it is
  // null, and CFRelease must not be called on null.
  if (stored) CFRelease(stored);
}

void KLBatchRenameDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  loadStoredRules();
}

int KLBatchRenameDialog::showBatchRenameDialog() {
  // Loaded before exec, because a run through the answerer does not show the dialog and so gets no
  // showEvent.
  loadStoredRules();
  return exec() == QDialog::Accepted ? 1 : 0;
}

int KLBatchRenameDialog::exec() {
  if (!ZRAlertAnswerer::hasAnswerer()) return QDialog::exec();
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi->title->text(),
                               QStringList{tr("Apply"), QStringLiteral("Cancel")}};
  // accept leaves the result alone when it refuses the list, so the result has to start as
  // Rejected; a value left from an earlier run would otherwise read as success.
  setResult(QDialog::Rejected);
  int answer = -1;
  for (int tries = 0; tries < kAnsweredTries; ++tries) {
    // 0 is the index of Apply in the request's button list. Any other answer, or none, ends the
    // loop with the result still Rejected.
    if (!ZRAlertAnswerer::answer(request, &answer) || answer != 0) break;
    // A refused list returns without closing the dialog, and the request is then put again.
    accept();
    if (result() == QDialog::Accepted) break;
  }
  return result();
}

CFMutableArrayRef KLBatchRenameDialog::getCopyOfRenameRules() const {
  KLRenameFileRuleContainer* container = findRuleContainer();
  // Callers count and release the result without a null test, so a missing container still has to
  // yield an array.
  return container ? container->nameRulesCopy() : KLBatchNameRule::createRuleArray();
}

QList<ZRQtPath> KLBatchRenameDialog::getRenamedPathsGivenRules() {
  QList<ZRQtPath> renamed;
  CFMutableArrayRef rows = getCopyOfRenameRules();
  // Without rules the list stays empty, which areRenamedPathsValid refuses without a message.
  if (CFArrayGetCount(rows) == 0) {
    CFRelease(rows);
    return renamed;
  }
  // Copies: a refused list moves no serial number on.
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArrayCopy(rows);
  CFRelease(rows);
  // One set of copied rules serves the whole loop, so a serial number runs on from item to item;
  // fresh copies for each item would give them all the same number.
  for (const ZRQtPath& path : mPaths) {
    const QString name = path.isFolder() ? path.filename() : path.baseName();
    QString newName = KLBatchNameRule::createNameFromRules(name, rules, false);
    // The rules saw a file's name without its extension, which is put back here: "IMG_1.jpg" whose
    // base becomes "Trip" ends as "Trip.jpg".
    if (!path.isFolder() && !path.suffix().isEmpty()) newName += QLatin1Char('.') + path.suffix();
    // Every item needs an entry, even one with a bad name, because the checks pair the lists by
    // index. Joining the text by hand keeps the bad name visible to them: "a/b" gives a path whose
    // last part "b" looks fine but whose folder is no longer the item's.
    ZRQtPath target = path.pathOnly();
    // A name that is no single component stays out of the folder: it is refused below.
    if (!isSingleName(newName, path.isFolder() ? QString() : path.suffix()) || !target.append(newName, false))
      target = ZRQtPath(path.pathOnly().text() + QLatin1Char('/') + newName, false);
    renamed.append(target);
  }
  CFRelease(rules);
  return renamed;
}

int KLBatchRenameDialog::countDuplicates(const QList<ZRQtPath>& paths) {
  QHash<QString, int> counts;
  for (const ZRQtPath& path : paths) ++counts[path.text()];
  int pairs = 0;
  // A path held n times makes n * (n - 1) ordered pairs: 1 gives 0, 2 gives 2, 3 gives 6.
  for (int count : counts) pairs += count * (count - 1);
  return pairs;
}

// Looks for duplicates in the whole list, then checks item by item and stops at the first failure,
// so one attempt shows at most one warning. The list must be in the order of mPaths, as
// getRenamedPathsGivenRules builds it.
bool KLBatchRenameDialog::areRenamedPathsValid(const QList<ZRQtPath>& paths) {
  if (paths.isEmpty()) return false;
  const auto refuse = [this](const QString& text) {
    MavrelMessageBox::warning(parentWidget(), trRename("Cannot rename"), text, QMessageBox::Ok, QMessageBox::NoButton);
    return false;
  };
  if (countDuplicates(paths) > 0)
    return refuse(trRename("The renamed files would contain duplicate filenames.\n\nPlease choose diffent renaming rules."));
  for (int i = 0; i < paths.size(); ++i) {
    const ZRQtPath& path = paths.at(i);
    const ZRQtPath& source = mPaths.value(i);
    const QString name = path.text().mid(path.text().lastIndexOf(QLatin1Char('/')) + 1);
    // The limit counts UTF-8 bytes, not characters: "é" can take two. Length is tested before
    // isSingleName so that a long name gets its own message, whose number is the excess: 260 bytes
    // against 255 shows 5.
    const int bytes = name.toUtf8().size();
    if (bytes > MavrelFilePathValidator::kMaxFileNameSize)
      return refuse(trRename("The destination file name exceeds the maximum size allowed by %1.")
                        .arg(bytes - MavrelFilePathValidator::kMaxFileNameSize));
    if (!isSingleName(name, source.isFolder() ? QString() : source.suffix()) || path.pathOnly() != source.pathOnly())
      return refuse(trRename("The item %1 cannot be renamed.\n\nPlease verify you have permission to item.")
                        .arg(source.filename()));
    // An item whose new name equals its present one is refused here too, since its own path
    // exists.
    if (path.exists())
      return refuse(trRename("An item with the name %1 already exists.\n\nPlease choose diffent renaming rules.")
                        .arg(path.filename()));
    if (!KLUtils::isPathWriteable(path))
      return refuse(trRename("The item %1 cannot be renamed.\n\nPlease verify you have permission to item.")
                        .arg(path.filename()));
  }
  return true;
}

void KLBatchRenameDialog::accept() {
  // Building and checking work on copied rules, so after a refusal the rows are unchanged and the
  // user can correct them and press Apply again.
  const QList<ZRQtPath> renamed = getRenamedPathsGivenRules();
  if (!areRenamedPathsValid(renamed)) return;
  mRenamedPaths = renamed;
  // Accepted: the rows' serial numbers move on as the names used them.
  CFMutableArrayRef rules = getCopyOfRenameRules();
  // The returned names are dropped; the calls are made for their effect on the counters. The array
  // holds the rows' own rules, so with three items a serial number standing at 5 moves to 8.
  for (int i = 0; i < mPaths.size(); ++i) KLBatchNameRule::createNameFromRules(QString(), rules, false);
  if (CFArrayGetCount(rules) > 0) persistBatchNameRules(mSettings, rules);
  CFRelease(rules);
  // Sets the Accepted result that exec reads and closes the dialog, so mRenamedPaths has to be
  // filled before it.
  QDialog::accept();
}

// The array returned holds dictionaries, so it cannot be passed to persistBatchNameRules, which
// casts its elements to KLBatchNameRule.
CFArrayRef KLBatchRenameDialog::readBatchNameRules(const KLSettings& settings) {
  const QByteArray stored = settings.mBatchSettingsBM;
  if (stored.isEmpty()) return nullptr;
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(stored.constData()), stored.size());
  CFPropertyListRef list = CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  if (!list) return nullptr;
  CFArrayRef rules = nullptr;
  // The bytes may parse to any kind of property list, so the root and the value are each tested
  // for their type before the casts.
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    CFTypeRef value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(list), kNameRulesKey);
    // The value belongs to the dictionary and could go when the list is released; the new array
    // retains the elements and outlives it.
    if (value && CFGetTypeID(value) == CFArrayGetTypeID())
      rules = CFArrayCreateCopy(kCFAllocatorDefault, static_cast<CFArrayRef>(value));
  }
  CFRelease(list);
  return rules;
}

void KLBatchRenameDialog::persistBatchNameRules(KLSettings& settings, CFArrayRef rules) {
  if (!rules) return;
  const QByteArray stored = settings.mBatchSettingsBM;
  CFMutableDictionaryRef dictionary = nullptr;
  if (stored.isEmpty()) {
    dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                           &kCFTypeDictionaryValueCallBacks);
  } else {
    CFDataRef data =
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(stored.constData()), stored.size());
    // Mutable containers are requested because this dictionary is itself changed and written back;
    // the cast to a mutable dictionary relies on it.
    CFPropertyListRef list =
        CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListMutableContainersAndLeaves, nullptr, nullptr);
    CFRelease(data);
    // What cannot be read is not overwritten: the last export job lives there too.
    if (!list) return;
    if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
      CFRelease(list);
      return;
    }
    dictionary = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
  }
  CFMutableArrayRef dictionaries = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  for (CFIndex i = 0; i < CFArrayGetCount(rules); ++i) {
    auto* rule = static_cast<const KLBatchNameRule*>(CFArrayGetValueAtIndex(rules, i));
    if (!rule) continue;
    CFMutableDictionaryRef entry = rule->createDictionary();
    // The array retains the entry, so the reference from createDictionary is given up right after.
    CFArrayAppendValue(dictionaries, entry);
    CFRelease(entry);
  }
  CFDictionarySetValue(dictionary, kNameRulesKey, dictionaries);
  CFRelease(dictionaries);
  CFDataRef xml = ZRUtilsCreateXMLData(kCFAllocatorDefault, dictionary);
  CFRelease(dictionary);
  // If no XML can be made, the setting keeps its former bytes and nothing is saved.
  if (!xml) return;
  settings.mBatchSettingsBM =
      QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(xml)), static_cast<int>(CFDataGetLength(xml)));
  CFRelease(xml);
  settings.saveToDisk();
}
