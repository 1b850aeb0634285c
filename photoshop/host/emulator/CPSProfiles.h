// The colour profiles the host makes itself with Little CMS: the RGB working spaces that
// "convertToProfile" names, and conversion of a document's RGB or Lab pixels to one.
#pragma once

#include <PSEmulator/PSEmuDocument.h>

#include <string>
#include <vector>

namespace CPSProfiles {

// The ICC bytes of the named RGB profile ("Adobe RGB (1998)", "sRGB IEC61966-2.1"); empty
// for another name.
std::vector<uint8_t> Make(const std::string& name);
// Converts every layer of the content from its profile (sRGB when an RGB document has none;
// CIE Lab D50 for a Lab document, which becomes an RGB document of its depth) to the RGB
// `profile`, which becomes the content's profile: 0, paramErr for content that is neither
// RGB nor Lab or a profile Little CMS cannot read or that is not RGB, memFullErr.
int32_t Convert(PSEmuContent& content, const std::vector<uint8_t>& profile);

}  // namespace CPSProfiles
