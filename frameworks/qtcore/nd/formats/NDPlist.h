// Property lists as Qt values, for the settings service's files and database rows: the
// plain XML form the service writes is read and written here directly, anything else by
// the core library's property-list reader and writer; the tree is handed over as QVariant (QVariantMap, QVariantList, QString, qint64, double,
// bool, QByteArray, QDateTime in UTC).
#pragma once

#include <QByteArray>
#include <QVariant>

namespace nd {

// How deep containers may nest in a file of the service; deeper trees are refused.
constexpr int kMaxPlistDepth = 16;

// The tree of the XML or binary property list in the bytes. False for bytes that are not
// a property list, hold a tree deeper than kMaxPlistDepth, or a date that has no UTC form.
bool readPlist(const QByteArray& bytes, QVariant& tree);
// The XML form of the tree; empty when the tree holds a value a property list cannot
// carry.
QByteArray writePlist(const QVariant& tree);

// The same through the core's property-list reader and writer alone: what the two above
// give for anything but the plain form they handle themselves (NDPlistXml.h).
bool readPlistThroughCore(const QByteArray& bytes, QVariant& tree);
QByteArray writePlistThroughCore(const QVariant& tree);

}  // namespace nd
