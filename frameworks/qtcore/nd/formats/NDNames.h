// The rules for the texts the settings service takes from callers and files: preset and
// category names (used as file names by exports and packages), uuids, photo guids and
// setting types. Pure functions.
#pragma once

#include <QByteArray>
#include <QString>

namespace nd {

// The longest name in UTF-8 bytes: one file name on Linux file systems.
constexpr int kMaxNameBytes = 255;
// The longest guid, setting type or uuid in characters.
constexpr int kMaxKeyLength = 256;

// A name that is one path component: not empty, not "." or "..", no "/" or NUL, at most
// 255 bytes in UTF-8.
bool isOneComponentName(const QString& name);
// A key text (guid, setting type, uuid, category type): not empty, at most 256 characters,
// no control characters.
bool isKeyText(const QString& text);

// Text from outside (a name, a path, an entry of a package) as the log may show it: cut
// short, one line, control characters escaped (the core's rule for outside text).
QByteArray logText(const QString& text);

}  // namespace nd
