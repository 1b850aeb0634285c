// Percent escaping shared by the URL objects and the public escaping functions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// Characters that may stand unescaped in a URL: letters, digits and
// "-_.!~*'();/?:@&=+$,#%[]". Everything else is escaped by
// CFURLCreateStringByAddingPercentEscapes and refused by CFURLCreateWithString.
bool zrcfIsLegalURLCharacter(char16_t c);

// Path bytes (UTF-8 or whatever the file system holds) in URL form: letters, digits,
// "-._~!$&'()*+,=:@" and "/" stay, every other byte becomes %XX (upper-case hex).
QString zrcfEscapePathBytes(const QByteArray& bytes);

// The bytes a URL text stands for: %XX sequences decoded, other characters as UTF-8.
// Empty (nullopt) when a "%" is not followed by two hexadecimal digits.
std::optional<QByteArray> zrcfUnescapeToBytes(QStringView text);
