// The XML property-list form as the settings service writes it, straight between bytes and
// Qt values, without the core's property-list objects in between (the service reads and
// writes a few of these for every photo it copies or saves). Both sides know only the
// form the service's writer produces; for anything else they answer nothing, and the
// caller goes through the core's reader and writer, which decide as they always did.
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace nd {

// The tree, as readPlist gives it, of bytes in the plain form: the writer's declaration
// and DOCTYPE, ASCII only, no comments, attributes, CDATA or references other than
// "&amp;", "&lt;", "&gt;" and "&#13;", decimal integers and reals, dates in whole seconds
// of 1970 to 9999, padded base64, containers no deeper than kMaxPlistDepth; nothing for
// any other bytes.
std::optional<QVariant> readPlainPlist(const QByteArray& bytes);
// The bytes the core's XML writer makes of the tree; nothing for a tree holding what the
// plain form leaves to the core (a text with a character XML cannot carry, a date before
// 1970 or an invalid one, a type no property list carries, nesting deeper than
// kMaxPlistDepth).
std::optional<QByteArray> writePlainPlist(const QVariant& tree);

}  // namespace nd
