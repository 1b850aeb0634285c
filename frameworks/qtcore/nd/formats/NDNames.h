// The rules for the texts the settings service takes from callers and files: preset and
// category names (used as file names by exports and packages), uuids, photo guids and
// setting types. Pure functions.
#pragma once

#include <ZRCore/ZRPathComponent.h>

#include <QByteArray>
#include <QString>

namespace nd {

// The longest name in UTF-8 bytes: one file name on Linux file systems. A name is one
// path component (ZRIsOnePathComponent), as every name the service turns into a file is.
constexpr int kMaxNameBytes = static_cast<int>(kZRMaxPathComponentBytes);
// The longest guid, setting type or uuid in characters.
constexpr int kMaxKeyLength = 256;

// A key text (guid, setting type, uuid, category type): not empty, at most 256 characters,
// no control characters.
bool isKeyText(const QString& text);

// Text from outside (a name, a path, an entry of a package) as the log may show it: cut
// short, one line, control characters escaped (the core's rule for outside text).
QByteArray logText(const QString& text);

}  // namespace nd
