#include <ZRQtBase/ZRQtDirIterator.h>

#include <QDir>

ZRQtDirIterator ZRQtDirIterator::makeIterator(const ZRQtPath& folder, const ZRQtPathFilter& filter) {
  ZRQtDirIterator iterator;
  if (folder.isEmpty()) return iterator;
  const QFileInfoList entries =
      QDir(folder.text()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (filter.accepts(entry)) iterator.mEntries.append(ZRQtPath(entry.absoluteFilePath(), entry.isDir()));
  }
  return iterator;
}

ZRQtPath ZRQtDirIterator::next() { return hasNext() ? mEntries.at(mNext++) : ZRQtPath(); }
