/*
 * Keeps a stack of rule rows and an example label in step. Stored dictionaries become rows, the
 * rows' signals come back here as add, remove or changed, and ruleChanged then rebuilds the
 * example from the rows' rules and refreshes their add buttons. List order is row order on screen
 * and rule order in nameRulesCopy, so inserting and removing update list and layout together.
 * Frame and label are found by object name at each use, so they must exist below this widget
 * before rows are made.
 */
#include "KLRenameFileRuleContainer.h"

#include "KLBatchNameEditor.h"
#include "KLBatchNameRule.h"

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QLabel>
#include <QVBoxLayout>

KLRenameFileRuleContainer::KLRenameFileRuleContainer(QWidget* parent) : QWidget(parent) {}

QWidget* KLRenameFileRuleContainer::frame() const { return findChild<QWidget*>(mEditorFrameName); }

QLabel* KLRenameFileRuleContainer::previewLabel() const { return findChild<QLabel*>(mPreviewLabelName); }

void KLRenameFileRuleContainer::initializeFileRuleContainer(CFArrayRef ruleDictionaries) {
  if (!ruleDictionaries || CFArrayGetCount(ruleDictionaries) == 0) {
    insertNameEditor(-1);
  } else {
    // The limit counts rows, not entries: a value that is not a dictionary is skipped without
    // using up a place, so seven entries with one bad one still give six rows.
    for (CFIndex i = 0; i < CFArrayGetCount(ruleDictionaries) && mNameEditors.size() < kMaxNameEditors; ++i) {
      CFTypeRef value = CFArrayGetValueAtIndex(ruleDictionaries, i);
      if (!value || CFGetTypeID(value) != CFDictionaryGetTypeID()) continue;
      auto* rule = new KLBatchNameRule();
      rule->load(static_cast<CFDictionaryRef>(value));
      if (KLBatchNameEditor* row = insertNameEditor(-1)) row->load(rule);
      // Drops this function's own reference once the row has loaded the rule, and also when no row
      // could be made.
      rule->Release();
    }
    // Reached when no entry was usable; the list starts with one row, as removal also leaves at
    // least one.
    if (mNameEditors.isEmpty()) insertNameEditor(-1);
  }
  ruleChanged();
}

// Neither checks the limit of six nor refreshes the example; callers do both.
KLBatchNameEditor* KLRenameFileRuleContainer::insertNameEditor(int position) {
  auto* row = new KLBatchNameEditor();
  QWidget* holder = frame();
  if (!holder) {
    delete row;
    return nullptr;
  }
  connect(row, &KLBatchNameEditor::insertAfterNameEditor, this,
          qOverload<KLBatchNameEditor*>(&KLRenameFileRuleContainer::insertAfterNameEditor));
  // removeNameEditor is overloaded by row and by index; the signal carries a row, so that overload
  // has to be named.
  connect(row, &KLBatchNameEditor::removeNameEditor, this,
          qOverload<KLBatchNameEditor*>(&KLRenameFileRuleContainer::removeNameEditor));
  connect(row, &KLBatchNameEditor::ruleChanged, this, &KLRenameFileRuleContainer::ruleChanged);
  auto* layout = qobject_cast<QVBoxLayout*>(holder->layout());
  if (!layout) {
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  row->setParent(holder);
  // With three rows, 0 to 3 insert at that place; 4 or -1 appends.
  if (position >= 0 && position <= mNameEditors.size()) {
    layout->insertWidget(position, row);
    mNameEditors.insert(position, row);
  } else {
    layout->addWidget(row);
    mNameEditors.append(row);
  }
  // The frame's height is kept by hand: each row adds its own here and removeNameEditor(int) takes
  // it off again.
  holder->resize(holder->frameGeometry().width(), holder->height() + row->height());
  row->update();
  return row;
}

void KLRenameFileRuleContainer::insertAfterNameEditor(KLBatchNameEditor* row) {
  const int index = nameEditorPosition(row);
  if (index < 0 || mNameEditors.size() >= kMaxNameEditors) return;
  insertNameEditor(index + 1);
  ruleChanged();
}

void KLRenameFileRuleContainer::removeNameEditor(KLBatchNameEditor* row) {
  const int index = nameEditorPosition(row);
  // Keeps the last row. The overload by index has no such check and leaves the example as it was.
  if (mNameEditors.size() < 2 || index < 0) return;
  removeNameEditor(index);
  ruleChanged();
}

void KLRenameFileRuleContainer::removeNameEditor(int index) {
  if (index < 0 || index >= mNameEditors.size()) return;
  // Out of the list first, so the ruleChanged that follows no longer reads this row, although the
  // object lives on until the event loop deletes it.
  KLBatchNameEditor* row = mNameEditors.takeAt(index);
  QWidget* holder = frame();
  if (holder && holder->layout()) holder->layout()->removeWidget(row);
  row->hide();
  if (holder) holder->resize(holder->width(), std::max(0, holder->height() - row->height()));
  // Deleted from the event loop: the row's own button press may be what removes it.
  row->deleteLater();
}

int KLRenameFileRuleContainer::nameEditorPosition(KLBatchNameEditor* row) const { return mNameEditors.indexOf(row); }

CFMutableArrayRef KLRenameFileRuleContainer::nameRulesCopy() const {
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
  for (const KLBatchNameEditor* row : mNameEditors) CFArrayAppendValue(rules, row->rule());
  return rules;
}

bool KLRenameFileRuleContainer::nameEditorUsesFilename(CFArrayRef rules) {
  if (!rules) return false;
  for (CFIndex i = 0; i < CFArrayGetCount(rules); ++i) {
    // Expects rule objects, as nameRulesCopy collects them, not the stored dictionaries that
    // initializeFileRuleContainer takes.
    auto* rule = static_cast<const KLBatchNameRule*>(CFArrayGetValueAtIndex(rules, i));
    if (rule && rule->type() == kBatchNameRuleCurrentName) return true;
  }
  return false;
}

// Writes to the same label as the example, so the next ruleChanged replaces the path there.
void KLRenameFileRuleContainer::setPath(const QString& path) {
  mPath = path;
  setLabelElidedText(previewLabel(), path);
}

void KLRenameFileRuleContainer::setLabelElidedText(QLabel* label, const QString& text) {
  if (!label) return;
  QString shown = text;
  if (ZRQtPathUtils::isDesktopPath(text) || ZRQtPathUtils::isPicturesPath(text))
    shown = ZRQtPathUtils::getSystemPathDisplayString(text);
  MavrelLabel::setElidedText(label, shown, Qt::ElideMiddle);
}

QString KLRenameFileRuleContainer::exampleText() const {
  QLabel* label = previewLabel();
  if (!label) return QString();
  if (auto* kit = qobject_cast<MavrelLabel*>(label)) return kit->fullText();
  // On a plain QLabel a tooltip takes precedence, since the visible text may be the shortened one.
  return label->toolTip().isEmpty() ? label->text() : label->toolTip();
}

void KLRenameFileRuleContainer::ruleChanged() {
  CFMutableArrayRef rules = nameRulesCopy();
  setLabelElidedText(previewLabel(), KLBatchNameRule::createNameFromRules(tr("MyFile"), rules, true));
  CFRelease(rules);
  updateNameEditorAddState();
}

void KLRenameFileRuleContainer::updateNameEditorAddState() {
  // At six rows 6 < 6 is false and every add button goes off; removing one gives 5 < 6 and they
  // come back.
  for (KLBatchNameEditor* row : mNameEditors) row->setAddButtonEnabled(mNameEditors.size() < kMaxNameEditors);
}
