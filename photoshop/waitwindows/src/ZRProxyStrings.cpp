#include "ZRProxyStrings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// The table lives in the library's resources; it is read once.
const QJsonObject& table() {
  static const QJsonObject sTable = [] {
    QFile file(QStringLiteral(":/zrproxysupport/Localizable.json"));
    if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
  }();
  return sTable;
}

}  // namespace

namespace ZRProxyStrings {

QString localized(const QString& key) { return table().value(key).toString(); }

QString formatted(const QString& format, const QStringList& args) {
  QString out;
  int next = 0;
  for (int i = 0; i < format.size(); ++i) {
    if (format.at(i) == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1) == QLatin1Char('@')) {
      if (next < args.size()) out += args.at(next);
      ++next;
      ++i;
    } else {
      out += format.at(i);
    }
  }
  return out;
}

}  // namespace ZRProxyStrings
