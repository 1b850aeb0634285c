// Four-character codes as text, for logs and recordings.
#pragma once

#include <stdint.h>

#include <string>

// "'Mk  '" for a code of four printable characters, else the number in decimal.
std::string PSFourCCText(uint32_t code);
