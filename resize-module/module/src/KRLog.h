// The resize module's log: a text with a code, under the product's name. Code 0 is an
// information line (level 3), any other a failure (level 1); a cancellation (1007) is not
// logged. The text is written as it stands, never as a format, so a "%" in it is harmless.
#pragma once

#include <QString>

#include <cstdint>

void KRLog(const char* text, int32_t code);
void KRLog(const QString& text, int32_t code);

// The same line through a receiver of its own (tests); null puts the log back.
using KRLogSink = void (*)(int32_t level, int32_t code, const QString& text);
void KRSetLogSink(KRLogSink sink);
