// ZRIsOneComponent: the library's one check for a name that comes from a file, a peer or
// a user before it is joined to a folder's path. It lives in this lowest layer so that the
// CoreFoundation layer (bundle resources) and the core (files, zip entries, product
// folders) ask the same question.
#pragma once

#include <QByteArray>
#include <QString>

// Whether the name is exactly one path component that stays inside its folder: not
// empty, not "." or "..", without "/" or NUL.
inline bool ZRIsOneComponent(const QByteArray& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// The same for text, as its UTF-8 path bytes.
inline bool ZRIsOneComponent(const QString& name) { return ZRIsOneComponent(name.toUtf8()); }
