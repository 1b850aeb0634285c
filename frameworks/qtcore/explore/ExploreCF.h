// Small CoreFoundation helpers of the catalogue service: the conversions of the metadata
// record's value forms to Qt values.
#pragma once

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/ZRCFRef.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace explore {

// A string's text; the first element of a list; the decimal form of a number; the null
// string otherwise.
QString textOf(CFTypeRef value);
// Every string of a list (or the one string).
QStringList textsOf(CFTypeRef value);
// A number, a numeric text or a rational text "n/d" (d not 0) as a real number.
std::optional<double> numberOf(CFTypeRef value);

}  // namespace explore
