// Text between CoreFoundation strings, UTF-8 and Qt strings, for the settings library's own
// use.
#pragma once

#include <CoreFoundation/CFString.h>

#include <QString>

#include <string>

// The UTF-8 text of a string object; false (output unchanged) for null or another type.
bool Utf8Of(CFTypeRef value, std::string& out);
// The same as a Qt string.
bool QStringOf(CFTypeRef value, QString& out);
// +1: a string object of the text, or null when none could be made.
CFStringRef CreateCFString(const std::string& utf8);
CFStringRef CreateCFString(const QString& text);
