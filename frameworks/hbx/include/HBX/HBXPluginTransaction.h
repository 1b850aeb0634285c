// HBXPluginTransaction: the photos the browser handed to an editing module for one visit,
// each with the file the edit produced. The module manager begins it with the paths, marks
// items complete as documents are saved or closed, and hands it to the browser when the
// browser is activated again. Reference counted; used on the main thread only.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>

#include <QString>
#include <QStringList>
#include <QVector>

struct HBXPluginTransactionItem {
  QString source;  // the photo that was opened
  QString result;  // the file the edit produced; empty while the edit is not complete
};

class HBX_EXPORT HBXPluginTransaction : public CBaseCore {
 public:
  HBXPluginTransaction() = default;

  void addItem(const QString& source);
  void addItems(const QStringList& sources);
  // Records the result of the first item of `source` that has none yet; false when there is
  // no such item.
  bool updateItemCompleted(const QString& source, const QString& result);

  int numItems() const { return mItems.size(); }
  // The item at the index; an empty item for an index outside the list.
  HBXPluginTransactionItem itemAtIndex(int index) const;

  void cancel() { mCanceled = true; }
  bool canceled() const { return mCanceled; }

 private:
  QVector<HBXPluginTransactionItem> mItems;
  bool mCanceled = false;
};
