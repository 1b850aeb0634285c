// KLRenameFileRuleContainer: the batch rename dialog's list of rule rows (at most six) in
// their frame "frameNameEditor", with the example label "labelFileNamePreview" that shows
// what the rules make of the sample name "MyFile" (serial numbers do not advance for it).
// Rows are added after a row, removed (never the last one) and offer "add" while there are
// fewer than six.
//
// Main thread.
#pragma once

#include <CoreFoundation/CFArray.h>

#include <QList>
#include <QString>
#include <QWidget>

class KLBatchNameEditor;
class QLabel;

class KLRenameFileRuleContainer : public QWidget {
  Q_OBJECT

 public:
  explicit KLRenameFileRuleContainer(QWidget* parent = nullptr);

  // One row per stored rule dictionary, appended; none or an empty array: one default row.
  void initializeFileRuleContainer(CFArrayRef ruleDictionaries);
  // A new row at the position (appended for a negative one); null when the frame is not
  // there.
  KLBatchNameEditor* insertNameEditor(int position);
  void removeNameEditor(int index);
  int nameEditorPosition(KLBatchNameEditor* row) const;
  // +1: the rows' own rules, in row order.
  CFMutableArrayRef nameRulesCopy() const;
  static bool nameEditorUsesFilename(CFArrayRef rules);
  void setPath(const QString& path);
  static void setLabelElidedText(QLabel* label, const QString& text);
  void updateNameEditorAddState();
  const QList<KLBatchNameEditor*>& nameEditors() const { return mNameEditors; }
  // The example label's whole text.
  QString exampleText() const;

  static constexpr int kMaxNameEditors = 6;

 public slots:
  void insertAfterNameEditor(KLBatchNameEditor* row);
  void removeNameEditor(KLBatchNameEditor* row);
  void ruleChanged();

 private:
  QWidget* frame() const;
  QLabel* previewLabel() const;

  QString mPath;
  QList<KLBatchNameEditor*> mNameEditors;
  const QString mPreviewLabelName = QStringLiteral("labelFileNamePreview");
  const QString mEditorFrameName = QStringLiteral("frameNameEditor");
};
