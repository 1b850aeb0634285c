// The user's languages on Linux, from the locale environment, in place of the
// preferred-languages list of other systems.
#pragma once

#include <QString>
#include <QStringList>

// The user's preferred languages, most wanted first, as tags such as "de-CH": the entries
// of LANGUAGE (a list separated by ":"), then the locale of the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. The locales "C" and "POSIX" name no
// language and are left out. Read from the environment at each call.
QStringList zrsysPreferredLanguages();

// The same from given values (any may be null): LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
QStringList zrsysPreferredLanguagesFrom(const char* language, const char* lcAll, const char* lcMessages,
                                        const char* lang);

// The language of the current locale (QLocale::system()), such as "de"; "en" for the C
// locale, whose texts are English.
QString zrsysCurrentLanguageCode();
