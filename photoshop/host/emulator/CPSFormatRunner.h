// Runs a file-format plug-in on the host's documents: a flat document saved into a file,
// and a file opened as a new document, through the format record's selectors.
#pragma once

#include <PSEmulator/PSEmuDocument.h>
#include <PSHostAPI/PIEntry.h>

#include <string>

// The plug-in's result (0, or the positive code of an error it reported), or the host's
// own failure (negative) with a message for people in `error`.
int32_t CPSSaveWithFormat(PSFormatEntry entry, const PSEmuContent& content, const std::string& path,
                          std::string& error);
int32_t CPSOpenWithFormat(PSFormatEntry entry, const std::string& path, PSEmuContent& content, std::string& error);
