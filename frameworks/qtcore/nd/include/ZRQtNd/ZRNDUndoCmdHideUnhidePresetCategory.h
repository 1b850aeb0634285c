// ZRNDUndoCmdHideUnhidePresetCategory: hides preset categories from the user or shows them
// again, undoably. With an empty list and `hide` false it shows every hidden category.
// Undo gives back to each category it changed the state it had. result() is the code of
// the last redo or undo.
#pragma once

#include <ZRQtNd/ZRQtNdExport.h>

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <stdint.h>

class ZRQTND_EXPORT ZRNDUndoCmdHideUnhidePresetCategory : public QUndoCommand {
 public:
  ZRNDUndoCmdHideUnhidePresetCategory(const QList<QString>& categoryUUIDs, bool hide);
  ~ZRNDUndoCmdHideUnhidePresetCategory() override;

  void redo() override;
  void undo() override;

  int32_t result() const { return mResult; }

 private:
  int32_t setHidden(const QList<QString>& uuids, bool hidden, QList<QString>* changed);

  QList<QString> mCategoryUUIDs;
  bool mHide;
  bool mTargetsKnown = false;
  QList<QString> mChanged;  // the categories the first redo changed
  int32_t mResult = 0;
};
