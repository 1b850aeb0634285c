// Extended attributes of the items a file operation copies: the user's own attributes
// ("user.*") and the access lists ("system.posix_acl_access", "system.posix_acl_default").
// Security labels and trusted attributes are left to the destination's system, which
// sets its own and refuses ours to anyone without privileges. Not part of the library's
// interface.
#pragma once

#include <QByteArray>

#include <stdint.h>

namespace cbasefileop_internal {

// Copies the attributes of the item at `from` onto the item at `to` (paths; links are not
// followed). A file system that keeps no attributes, or not those of one kind, is no
// failure: what it cannot hold is skipped. An attribute that disappears while it is read
// is skipped. 0 or the errno of the first attribute that could not be read or written.
//
// A file whose permissions deny its owner writing (a read-only copy) is made writable
// for its owner while its attributes are written and given its permissions back after.
int32_t CopyExtendedAttributes(const QByteArray& from, const QByteArray& to);

}  // namespace cbasefileop_internal
