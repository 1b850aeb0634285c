/*
 * Builds a pane that edits a list of naming rules as stacked rows and shows the name they would
 * give a sample file. The row list and the frame's layout hold the same rows in the same order, so
 * a list position is also a layout position. Rows signal their add, remove and edit actions back
 * to the pane, and those handlers end in ruleChanged(), which rebuilds the example, the header
 * text and the state of the add buttons. The position-based insert and remove leave that refresh
 * to their callers.
 */
#include "KLExportFileNamesPane.h"

#include "KLBatchJob.h"
#include "KLExportNameEditor.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// What an appended row adds to the pane beyond its own height (the frame's spacing).
constexpr int kAppendedRowExtra = 13;

}  // namespace

KLExportFileNamesPane::KLExportFileNamesPane(KLExportDestination* destination, QWidget* pane, QWidget* dialog)
    : KLExportPane(pane, dialog), mDestination(destination) {
  setObjectName(QStringLiteral("KLExportFileNamesPane"));
  setWindowTitle(tr("File Names"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  auto* label = new MavrelLabel(this);
  label->setObjectName(QStringLiteral("mLabel"));
  label->setText(tr("Example"));
  mNamePreviewLabel = new MavrelLabel(this);
  mNamePreviewLabel->setObjectName(QStringLiteral("mNamePreviewLabel"));
  mNamePreviewLabel->setText(QStringLiteral("Label"));
  form->addRow(label, mNamePreviewLabel);
  layout->addLayout(form);
  mFrameNameEditor = new QFrame(this);
  mFrameNameEditor->setObjectName(QStringLiteral("mFrameNameEditor"));
  mFrameNameEditor->setMinimumHeight(40);
  layout->addWidget(mFrameNameEditor);
  mResetButton = addResetRow(layout);

  setTabFocusChildrenOnly(true);
  mHeaderLabel = createHeaderLabel(pane, QString());
  connect(mResetButton, &QAbstractButton::clicked, this, &KLExportFileNamesPane::onReset);
  // Has to come last: the reset inserts a row into the frame and writes to both the preview and
  // header labels, so all of them must exist by now.
  onReset();
}

KLExportNameEditor* KLExportFileNamesPane::insertNameEditor(int position) {
  // Created without a parent; adding it to the frame's layout below makes the frame its owner.
  auto* row = new KLExportNameEditor();
  connect(row, &KLExportNameEditor::insertAfterNameEditor, this,
          qOverload<KLExportNameEditor*>(&KLExportFileNamesPane::insertAfterNameEditor));
  // The overload must be spelled out, since removeNameEditor also exists with an int position.
  connect(row, &KLExportNameEditor::removeNameEditor, this,
          qOverload<KLExportNameEditor*>(&KLExportFileNamesPane::removeNameEditor));
  connect(row, &KLExportNameEditor::ruleChanged, this, &KLExportFileNamesPane::ruleChanged);
  if (!mFrameLayout) {
    mFrameLayout = new QVBoxLayout(mFrameNameEditor);
    mFrameLayout->setContentsMargins(0, 0, 0, 0);
    mFrameLayout->setSpacing(0);
  }
  // A position equal to the row count takes the insert branch, which still puts the row last. Only
  // a negative or larger position counts as appended.
  const bool appended = position < 0 || position > mNameEditors.size();
  if (appended) {
    mFrameLayout->addWidget(row);
    mNameEditors.append(row);
  } else {
    mFrameLayout->insertWidget(position, row);
    mNameEditors.insert(position, row);
  }
  const int height = row->height();
  mFrameNameEditor->resize(mFrameNameEditor->width(), mFrameNameEditor->height() + height);
  row->update();
  // For a row 30 high, an appended row asks for 43 more and an inserted one for 30; the frame
  // itself grows by 30 either way.
  autoResizeHeightIncrement(appended ? height + kAppendedRowExtra : height);
  return row;
}

void KLExportFileNamesPane::removeNameEditor(int position) {
  if (position < 0 || position >= mNameEditors.size()) return;
  // Taken out of the list at once, although the widget lives a little longer, so rules read from
  // here on no longer include it.
  KLExportNameEditor* row = mNameEditors.takeAt(position);
  mFrameLayout->removeWidget(row);
  row->hide();
  const int height = row->height();
  // The row goes with the pane's next turn of the event loop: a click on its own remove
  // button is still being delivered to it.
  row->deleteLater();
  mFrameNameEditor->resize(mFrameNameEditor->width(), mFrameNameEditor->height() - height);
  mFrameNameEditor->update();
  autoResizeHeightIncrement(-height);
}

int KLExportFileNamesPane::nameEditorPosition(KLExportNameEditor* row) const { return mNameEditors.indexOf(row); }

void KLExportFileNamesPane::clearNameEditor() {
  // The count is read once because the list shrinks with each pass; the first row is removed every
  // time. This goes through the position overload, which has no one-row minimum, so the pane is
  // empty until the caller inserts a row.
  const int count = mNameEditors.size();
  for (int i = 0; i < count; ++i) removeNameEditor(0);
}

void KLExportFileNamesPane::insertAfterNameEditor(KLExportNameEditor* row) {
  const int position = nameEditorPosition(row);
  // An unknown row gives -1, which would otherwise insert a new row at the top. The row limit is
  // not checked here; it is held by the disabled add buttons.
  if (position < 0) return;
  insertNameEditor(position + 1);
  ruleChanged();
}

void KLExportFileNamesPane::removeNameEditor(KLExportNameEditor* row) {
  // Keeps the last row in place, so a user's remove click cannot empty the list.
  if (mNameEditors.size() < 2) return;
  const int position = nameEditorPosition(row);
  if (position < 0) return;
  removeNameEditor(position);
  ruleChanged();
}

// The caller owns the returned array and must release it, as ruleChanged() does.
CFMutableArrayRef KLExportFileNamesPane::nameRulesCopy() const {
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
  for (KLExportNameEditor* row : mNameEditors) CFArrayAppendValue(rules, row->rule());
  return rules;
}

void KLExportFileNamesPane::ruleChanged() {
  CFMutableArrayRef rules = nameRulesCopy();
  const QString example = KLBatchNameRule::createNameFromRules(tr("MyFile"), rules, true);
  CFRelease(rules);
  // Must precede updateSummaryLabel(), which reads the full, unshortened text back from this label
  // for the header.
  setLabelElidedText(mNamePreviewLabel, example);
  updateSummaryLabel();
  updateNameEditorAddState();
}

void KLExportFileNamesPane::updateNameEditorAddState() {
  // With six rows 6 < 6 is false and every add button goes off; removing one gives 5 < 6 and turns
  // them on again.
  const bool enabled = mNameEditors.size() < kMaxRows;
  for (KLExportNameEditor* row : mNameEditors) row->setAddButtonEnabled(enabled);
}

void KLExportFileNamesPane::updateSummaryLabel() {
  mHeaderLabel->setText(mNamePreviewLabel->fullText());
}

void KLExportFileNamesPane::onReset() {
  clearNameEditor();
  auto* rule = new KLBatchNameRule();
  insertNameEditor(-1)->load(rule);
  // Gives up the reference that came with new, once the row has loaded the rule.
  rule->Release();
  ruleChanged();
  updateSummaryLabel();
}

bool KLExportFileNamesPane::initialize(KLBatchJob* job) {
  clearNameEditor();
  CFArrayRef rules = job ? job->nameRules() : nullptr;
  // A null job, a missing array and an empty one all fall back to a single default row. The array
  // is borrowed from the job and not released here. All its rules get a row, even beyond the limit
  // for adding.
  if (rules && CFArrayGetCount(rules) > 0) {
    for (CFIndex i = 0; i < CFArrayGetCount(rules); ++i) {
      auto* rule = static_cast<KLBatchNameRule*>(const_cast<void*>(CFArrayGetValueAtIndex(rules, i)));
      insertNameEditor(-1)->load(rule);
    }
  } else {
    auto* rule = new KLBatchNameRule();
    insertNameEditor(-1)->load(rule);
    rule->Release();
  }
  ruleChanged();
  return true;
}
