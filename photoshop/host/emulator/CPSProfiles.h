// The colour profiles the host makes itself with Little CMS: the RGB working spaces that
// "convertToProfile" names, and conversion of a document's RGB pixels between profiles.
#pragma once

#include <PSEmulator/PSEmuDocument.h>

#include <string>
#include <vector>

namespace CPSProfiles {

// The ICC bytes of the named RGB profile ("Adobe RGB (1998)", "sRGB IEC61966-2.1"); empty
// for another name.
std::vector<uint8_t> Make(const std::string& name);
// Converts every RGB layer of the content from its profile (sRGB when it has none) to
// `profile`, which becomes the content's profile: 0, paramErr for content that is not RGB or
// a profile Little CMS cannot read, memFullErr.
int32_t Convert(PSEmuContent& content, const std::vector<uint8_t>& profile);

}  // namespace CPSProfiles
