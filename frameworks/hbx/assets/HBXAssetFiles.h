// What the asset classes share about names and entries on disk.
#pragma once

#include <QString>
#include <QStringList>

#include <stdint.h>

namespace hbxasset {

// Whether something (a file, a folder or a link, even a dangling one) is there.
bool entryExists(const QString& path);
// The extensions (lower case, no dot) of the items of a support kind; `presetExt` is the
// product's preset extension for the presets kind.
QStringList itemExtensions(int32_t standardKind, const QString& presetExt);
// Deletes the folder and everything below it without following a link: a link (the folder
// itself, or an entry inside) is removed, never what it points at. 0, or errno / 1001.
int32_t removeTree(const QString& folder);

}  // namespace hbxasset
