#include <ZRWidgets/ZRWidgetsSort.h>

#include <algorithm>

namespace {

// Compares the digit runs a[ai, aEnd) and b[bi, bEnd) by value: leading zeros are
// skipped, then the longer run is the larger number, then the digits decide.
int CompareNumbers(const QString& a, int ai, int aEnd, const QString& b, int bi, int bEnd) {
  while (ai < aEnd - 1 && a[ai] == QLatin1Char('0')) ++ai;
  while (bi < bEnd - 1 && b[bi] == QLatin1Char('0')) ++bi;
  const int aLength = aEnd - ai;
  const int bLength = bEnd - bi;
  if (aLength != bLength) return aLength < bLength ? -1 : 1;
  for (; ai < aEnd; ++ai, ++bi) {
    if (a[ai] != b[bi]) return a[ai].digitValue() < b[bi].digitValue() ? -1 : 1;
  }
  return 0;
}

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The natural comparison with letters folded to one case.
int CompareFolded(const QString& a, const QString& b) {
  int i = 0;
  int j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
      int iEnd = i;
      int jEnd = j;
      while (iEnd < a.size() && IsAsciiDigit(a[iEnd])) ++iEnd;
      while (jEnd < b.size() && IsAsciiDigit(b[jEnd])) ++jEnd;
      const int numbers = CompareNumbers(a, i, iEnd, b, j, jEnd);
      if (numbers != 0) return numbers;
      i = iEnd;
      j = jEnd;
      continue;
    }
    const QChar x = a[i].toCaseFolded();
    const QChar y = b[j].toCaseFolded();
    if (x != y) return x.unicode() < y.unicode() ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

int NaturalStringCompare(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity) {
  const int folded = CompareFolded(a, b);
  if (folded != 0 || sensitivity == Qt::CaseInsensitive) return folded;
  // Equal but for case (or for leading zeros): the plain code-point order decides, so a
  // case-sensitive order is total and keeps such names together.
  return QString::compare(a, b, Qt::CaseSensitive) < 0 ? -1 : (a == b ? 0 : 1);
}

bool NaturalStringCompareLessThan(const QString& a, const QString& b) { return NaturalStringCompare(a, b) < 0; }

void NaturalStringSort(QStringList& list) {
  std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    return NaturalStringCompare(a, b, Qt::CaseSensitive) < 0;
  });
}

void ZRWidgetsSortStringList(QStringList& list) { NaturalStringSort(list); }
