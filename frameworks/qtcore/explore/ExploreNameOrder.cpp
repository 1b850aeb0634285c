/*
 * Builds the text by which names sort naturally under plain comparison, and ranks colour labels by
 * their place in a fixed table.
 */
#include "ExploreNameOrder.h"

namespace explore {

QString nameOrderKey(const QString& name) {
  const QString folded = name.toCaseFolded();
  QString key;
  key.reserve(folded.size() + 8);
  for (int i = 0; i < folded.size();) {
    const QChar c = folded.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      key.append(c);
      ++i;
      continue;
    }
    int end = i;
    while (end < folded.size() && folded.at(end) >= QLatin1Char('0') && folded.at(end) <= QLatin1Char('9')) ++end;
    // Stops before the last digit, so a run of zeros keeps one: "000" gives "010".
    int start = i;
    while (start < end - 1 && folded.at(start) == QLatin1Char('0')) ++start;
    // The length goes first, so shorter numbers sort lower: "img_2" gives "img_012", "img_10"
    // gives "img_0210".
    const int length = qMin(end - start, 99);
    key.append(QLatin1Char('0' + length / 10));
    key.append(QLatin1Char('0' + length % 10));
    key.append(folded.midRef(start, length));
    i = end;
  }
  return key;
}

int32_t labelRank(const QString& label) {
  static const char* kOrder[] = {"None", "Red", "Yellow", "Green", "Blue", "Purple"};
  if (label.isEmpty()) return 0;
  for (int32_t rank = 0; rank < 6; ++rank)
    if (label.compare(QLatin1String(kOrder[rank]), Qt::CaseInsensitive) == 0) return rank;
  return 6;
}

}  // namespace explore
