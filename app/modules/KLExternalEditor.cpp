/*
 * Supplies the orderings by which editor records are sorted and searched, and the prefix test that
 * recognises known products.
 */
#include "KLExternalEditor.h"

#include <ZRWidgets/ZRWidgetsSort.h>

#include <QFileInfo>

const char KLExternalEditorData::kExternalEditorMenuKeyStart[] = "Send to ";

bool KLExternalEditorDesc::matches(const QString& name, bool) const {
  for (const QString& prefix : prefixes)
    if (name.startsWith(prefix, Qt::CaseInsensitive)) return true;
  return false;
}

bool KLExternalEditor::exists() const { return QFileInfo::exists(path); }

// Reduces the result to -1, 0 or 1, so compare() can pass it on unchanged.
int KLExternalEditor::compareName(const KLExternalEditor& other) const {
  const int order = QString::compare(name, other.name, Qt::CaseInsensitive);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The name must remain the first criterion: a list sorted by this order is then also sorted by
// compareName() and can be searched with either. Versions compare as numbers, so 12.0.0 comes
// after 9.5.0, which a text comparison would reverse.
int KLExternalEditor::compare(const KLExternalEditor& other) const {
  const int byName = compareName(other);
  if (byName != 0) return byName;
  const uint32_t mine[] = {major, minor, third};
  const uint32_t theirs[] = {other.major, other.minor, other.third};
  for (int i = 0; i < 3; ++i)
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  return 0;
}

int KLExternalEditor::compareDisplayName(const KLExternalEditor& other) const {
  const int order = NaturalStringCompare(mDisplayName, other.mDisplayName, Qt::CaseInsensitive);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// indexOfEditor() accepts the null for an unknown ordering and answers position 0, not found.
KLExternalEditor::Comparator KLExternalEditor::cfCompareFunction(int ordering) {
  switch (ordering) {
    case kKLEditorCompareNameVersion: return &KLExternalEditor::cfCompare;
    case kKLEditorCompareName: return &KLExternalEditor::cfCompareName;
    case kKLEditorCompareDisplayName: return &KLExternalEditor::cfCompareDisplayName;
    default: return nullptr;
  }
}
