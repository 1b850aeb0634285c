// Preset packages: zip archives (a category export, or a package of presets and extras)
// whose preset files lie in folders named "Raw Presets" (any letter case) and end with
// the preset extension.
//
// A package comes from outside. Before anything is extracted every entry name is checked;
// a name that is absolute, holds an empty, "." or ".." component, a backslash or a NUL,
// or is not UTF-8 refuses the whole package (1005, logged). The preset entries are then
// extracted by the core's bounded reader into the caller's private folder under names of
// the service's own ("preset-<n>.zrp"), so no entry name ever reaches the file system.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdint.h>

namespace nd {

constexpr int kMaxPackageEntries = 20000;
constexpr uint64_t kMaxPackageBytes = 512ull * 1024 * 1024;

// Whether the first bytes of a file are those of a zip archive.
bool looksLikeZip(const QByteArray& head);
// Whether an entry name may stand in a package (see above); folder entries end with "/".
bool isSafeEntryName(const QString& name);
// Extracts the preset files of the package at `packagePath` into `folder` (a private
// folder the caller made and removes). 0 and the extracted files in archive order; 1005
// for a refused package; 1006 for an archive that cannot be read; the reader's code for
// an entry that fails its checks. Failures are logged here.
int32_t extractPackagePresets(const QString& packagePath, const QString& folder, QStringList& files);

}  // namespace nd
