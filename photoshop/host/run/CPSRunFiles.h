// Files in and out of the host for pshost-run: read through the document library's
// readers, written through its writers (the format chosen by the file's extension).
#pragma once

#include <PSEmulator/PSEmuDocument.h>

#include <stdint.h>

#include <string>

namespace CPSRunFiles {

// Reads the file into host content: 0, or the library's error (a message in `error`), or
// memFullErr when its planes need more than `maxBytes` (refused before they are made).
int32_t Open(const std::string& path, PSEmuContent& content, std::u16string& title, std::string& error,
             uint64_t maxBytes = UINT64_MAX);
// "message (code)" of a result code, from the suite's one table.
std::string Message(int32_t code);

// Writes the content to the file: 0, or the library's error (a message in `error`).
int32_t Save(const PSEmuContent& content, const std::u16string& title, const std::string& path, std::string& error);
// The same for content nobody needs afterwards: its planes are freed as the file's
// document takes them, so that the save does not hold the image twice.
int32_t Save(PSEmuContent&& content, const std::u16string& title, const std::string& path, std::string& error);

}  // namespace CPSRunFiles
