// String tables of bundles ("<table>.strings"): either a property-list dictionary of
// strings, or the text form of lines `"key" = "value";` with /* */ and // comments, in
// UTF-8 or in UTF-16 with a byte-order mark.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace zrcf_strings {

// The table the bytes hold, or nothing when they are not a string table. Entries that
// are not strings in a property-list dictionary are left out; a later duplicate key
// replaces an earlier one.
std::optional<QHash<QString, QString>> parseStringsTable(const QByteArray& bytes);

}  // namespace zrcf_strings
