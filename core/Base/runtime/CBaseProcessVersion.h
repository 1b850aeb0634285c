// The rules that turn the main bundle's version strings into what the process services
// hand out: the version number and the build and copyright parts of the info string.
// Stateless; any thread.
#pragma once

#include <CoreFoundation/CFString.h>

#include <stdint.h>

// The version as a number: the first three parts of the string split at "." (fewer when
// there are fewer) read as integers with the weights 100, 10 and 1, so "11.5.2" gives
// 1152 and "2.1" gives 210. A part that is not an integer logs "Could not convert '%@' to
// integer at index %d in version string '%@'." at level 1 and ends the sum with what was
// added so far; a result of 0 logs "Version should not be zero." at level 1. A null
// version gives 0 (logged the same way). `version` is borrowed.
int32_t CBaseProcessVersionToBCD(CFStringRef version);

// An info string such as "2.1.0 (1042), Copyright © 2016 Mavrel" holds the build text,
// then the comma, blank and word ", Copyright" (in any letter case) that open its copyright
// part. The build text is everything before that comma, the whole string when there is no
// copyright part (+1; null for null). The copyright text is everything after the word
// (+1), null when there is no copyright part. `info` is borrowed.
CFStringRef CBaseProcessCopyBuildText(CFStringRef info);
CFStringRef CBaseProcessCopyCopyrightText(CFStringRef info);
