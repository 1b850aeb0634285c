// The file format of the settings stores: an XML property list dictionary from each key
// (groups joined with "/") to its value. Text, booleans, 32-bit integers, reals, byte
// arrays and text lists are stored as the property list's own types. Other values are
// dictionaries of one entry that says what they are: "@list" an array of stored values (a
// QVariantList), "@map" a dictionary of stored values (a QVariantMap), "@variant" the
// value in Qt's stream form (version 5.15) for the other numbers, characters, colours,
// points, sizes, rectangles, lines, dates, times, URLs and UUIDs. Every value reads back
// with the type it was written with. Values of other types are not stored (logged). A
// value that cannot be read back is left out of the map; a file that is not such a
// dictionary, or is larger than kHBXSettingsMaxFileBytes, is not read at all.
#pragma once

#include <QByteArray>
#include <QSettings>

class QIODevice;

// The largest settings file that is read.
constexpr qint64 kHBXSettingsMaxFileBytes = 16 * 1024 * 1024;

// The QSettings format of the stores, registered once.
QSettings::Format HBXSettingsFormat();

// The entries of a file's bytes: true with `map`, false when the bytes are not a settings
// file.
bool HBXSettingsParse(const QByteArray& bytes, QSettings::SettingsMap& map);
// The bytes of a file of the entries; false when none could be made.
bool HBXSettingsSerialize(const QSettings::SettingsMap& map, QByteArray& bytes);
