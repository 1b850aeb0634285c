// Conversions between QString and the CoreFoundation strings of the core library, for the
// framework's own sources. Both keep every UTF-16 unit.
#pragma once

#include <CoreFoundation/CFString.h>

#include <QString>

// The text of `string` (borrowed); empty for null.
QString HBXQString(CFStringRef string);
// A new string of the text (+1), or null when it cannot be made.
CFStringRef HBXCreateCFString(const QString& text);
