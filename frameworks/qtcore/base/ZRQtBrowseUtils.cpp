#include <ZRQtBase/ZRQtBrowseUtils.h>

namespace {

// Where a daylight-saving change skips midnight, a day begins at its first moment that
// exists (00:00 of such a day is no local time at all).
QDateTime startOf(const QDate& day) { return day.startOfDay(); }
QDateTime endOf(const QDate& day) { return day.endOfDay(); }

}  // namespace

bool ZRQtBrowseUtils::fileIsRaw(const ZRQtPath& path) { return !path.isFolder() && path.isRawPhoto(); }

bool ZRQtBrowseUtils::colorsMatch(const QString& name, const QString& label) {
  const QString a = name.trimmed();
  const QString b = label.trimmed();
  return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ZRQtBrowseUtils::dateEnumToDateRange(int32_t type, QDateTime& start, QDateTime& end) {
  return dateEnumToDateRange(type, start, end, QDateTime::currentDateTime());
}

bool ZRQtBrowseUtils::dateEnumToDateRange(int32_t type, QDateTime& start, QDateTime& end, const QDateTime& now) {
  const QDate today = now.toLocalTime().date();
  switch (type) {
    case kDateRangeToday:
      start = startOf(today);
      break;
    case kDateRangeLast7Days:
      start = startOf(today.addDays(-6));
      break;
    case kDateRangeLast30Days:
      start = startOf(today.addDays(-29));
      break;
    case kDateRangeThisYear:
      start = startOf(QDate(today.year(), 1, 1));
      break;
    case kDateRangeAllTime:
      start = startOf(QDate(1, 1, 1));
      end = endOf(QDate(9999, 12, 31));
      return true;
    default:
      return false;
  }
  end = endOf(today);
  return true;
}
