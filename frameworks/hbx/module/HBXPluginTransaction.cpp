/*
 * Keeps a list of sources and fills in the result of each as it completes; an empty result marks
 * an item as still open.
 */
#include <HBX/HBXPluginTransaction.h>

void HBXPluginTransaction::addItem(const QString& source) { mItems.append(HBXPluginTransactionItem{source, QString()}); }

void HBXPluginTransaction::addItems(const QStringList& sources) {
  for (const QString& source : sources) addItem(source);
}

bool HBXPluginTransaction::updateItemCompleted(const QString& source, const QString& result) {
  for (HBXPluginTransactionItem& item : mItems) {
    // Skipping finished items lets duplicate sources complete one by one, in list order.
    if (item.source == source && item.result.isEmpty()) {
      item.result = result;
      return true;
    }
  }
  return false;
}

// An index out of range gives an empty item.
HBXPluginTransactionItem HBXPluginTransaction::itemAtIndex(int index) const {
  return index >= 0 && index < mItems.size() ? mItems.at(index) : HBXPluginTransactionItem();
}
