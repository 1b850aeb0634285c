// The library's own texts: the default strings table kept in its resources.
#pragma once

#include <QString>

namespace ZRProxyStrings {

// The translation of key, or an empty text when the table has none.
QString localized(const QString& key);
// format with every "%@" replaced, in order, by the next of args (missing ones: empty).
QString formatted(const QString& format, const QStringList& args);

}  // namespace ZRProxyStrings
