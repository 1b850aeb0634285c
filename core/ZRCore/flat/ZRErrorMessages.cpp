/*
 * Turns numeric status codes into English text. A lookup goes through the constant table first,
 * then asks the C library about small positive numbers, and ends with a fixed text, so there is a
 * message for each code. ZRErrorsFormat builds on that lookup and adds the code itself, as four
 * characters when its bytes are printable and as a decimal number otherwise.
 */
#include "ZRErrorMessages.h"

#include <cstdio>
#include <cstring>

namespace {

// The messages are string literals, so their pointers stay valid for as long as the program runs.
struct Entry {
  int32_t code;
  const char* message;
};

// Packs four characters into one number with the first in the top byte: "STOP" has the bytes 53 54
// 4F 50 and gives 0x53544F50. The parameter is an array of five because the literal's closing zero
// counts, so a text of another length does not compile. Going through unsigned char keeps a
// character above 0x7F from spreading its sign into the higher bytes.
constexpr int32_t FourCC(const char (&text)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}

// One row per code; a code appears once. Kept in the order of the families that produce
// them: libraries, resize engine, host, engine plug-ins.
constexpr Entry kMessages[] = {
    {0, "success"},
    // The libraries.
    {1001, "unexpected failure"},
    {1002, "out of memory, or an object could not be made"},
    {1003, "no result"},
    {1004, "unsupported bit depth"},
    {1005, "bad argument"},
    {1006, "damaged or unsupported file"},
    {1007, "cancelled"},
    {1015, "damaged colour profile header"},
    {1016, "not found"},
    {1020, "unsupported bit depth or pixel format"},
    {1025, "not supported by this kind of object"},
    {1026, "no reader, writer or other required part for this"},
    {1027, "malformed file data"},
    {1028, "malformed file data"},
    {1029, "malformed file data"},
    {1039, "block too long for its container"},
    {1052, "image kind or colour space not supported"},
    {1054, "malformed file data"},
    {1056, "the profile file carries a standard profile's name"},
    {1058, "the raw engine lacks an entry point"},
    {1062, "a standard colour profile could not be made"},
    {1067, "a standard colour profile could not be made"},
    {1068, "the raw engine gave up on the file"},
    {-6969, "the request server speaks another interface version"},
    {-1, "failed: missing part, wrong signature or no such tile"},
    // The resize engine's function interface.
    {-18000, "null argument to the resize engine"},
    {-18001, "no such resize engine handle"},
    {-18004, "the resize engine ran out of memory"},
    {-18005, "bad buffer or data for the resize engine"},
    {-18006, "pixel format not supported by the resize engine"},
    {-18007, "the scale was not started"},
    {-18010, "no such colour table kind"},
    {-18014, "resize engine internal error or wrong record size"},
    {-18015, "index out of range"},
    {-18016, "unusable colour table"},
    {-18050, "header not complete"},
    {-18051, "size not a power of two"},
    {-18057, "not enough data"},
    {-18104, "no output"},
    // The plug-in host and its suites.
    {-128, "cancelled by the user"},
    {-108, "out of memory"},
    {-109, "missing handle"},
    {-50, "bad parameter"},
    {-43, "file not found"},
    {-39, "unexpected end of file"},
    {-34, "disk full"},
    {-148, "out of memory"},
    {-2110, "path too long"},
    {-1701, "the descriptor has no such key"},
    {-1703, "the descriptor holds another type of value"},
    {-1728, "no such object"},
    {-25920, "the command is not available now"},
    {-30900, "the host cannot run this plug-in"},
    {-30901, "the host does not know this property"},
    {-30500, "not a file this format can read"},
    {-30501, "colour format of the file not supported"},
    {FourCC("!IMP"), "not implemented"},
    {FourCC("PARM"), "bad argument"},
    {FourCC("Parm"), "bad argument"},
    {FourCC("!MEM"), "out of memory"},
    {FourCC("MEM!"), "out of memory"},
    {FourCC("!Acq"), "the plug-in could not be acquired"},
    {FourCC("!Rel"), "the plug-in could not be released"},
    {FourCC("S!Fd"), "suite not found"},
    {FourCC("P!Fd"), "plug-in not found"},
    {FourCC("CANT"), "cannot do that"},
    {FourCC("STOP"), "cancelled by the user"},
    {FourCC("fbar"), "unexpected failure"},
    {FourCC("!MSG"), "the plug-in does not know this message"},
    // The engine plug-ins.
    {4019, "unexpected failure in the plug-in"},
    {4020, "invalid magnification"},
    {4024, "unsupported file format"},
    {4025, "the file is empty"},
    {4026, "error while reading the file"},
    {4028, "the file cannot be opened for reading"},
    {4029, "the file format is too new"},
    {4030, "the file is damaged"},
    {4031, "unmatched data type"},
    {4037, "buffer too small"},
    {4041, "out of memory"},
    {4042, "the KWAV compressor failed"},
    {4045, "invalid data passed to the plug-in"},
    {4046, "the scratch file cannot be opened"},
    {4047, "the scratch file cannot be written"},
    {4051, "cancelled by the user"},
    {4052, "the scratch file cannot be created"},
    {4054, "unsupported image mode"},
    {4056, "the image must be at least four pixels on each side"},
    {4057, "the image must be smaller than 300,000 pixels on each side"},
    {4058, "the image must be smaller than 30,000 pixels on each side"},
    {4059, "a folder could not be made"},
    {4060, "the folder could not be created"},
    {4061, "the folder could not be removed"},
    {4065, "the size is outside what can be scaled"},
    {4066, "less than the minimum tiling amount"},
    {4067, "the maximum tiling overlap has been exceeded"},
    {4068, "tiling and gallery wrap cannot be used together"},
    {4069, "tiling and gallery wrap cannot be used together"},
    {4070, "gallery wrap thickness must be at least 64 pixels"},
    {4071, "the maximum thickness has been exceeded"},
    {4072, "the maximum thickness has been exceeded"},
    {4074, "the folder already exists"},
};

// Tells four-character codes from plain numbers by requiring each of the four bytes to lie in 0x20
// to 0x7E. 1005 is 0x000003ED and fails on its first byte, 0x00; -50 is 0xFFFFFFCE and fails on
// 0xFF. Both are then shown as decimals.
bool Printable(int32_t code) {
  const uint32_t value = static_cast<uint32_t>(code);
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned character = (value >> shift) & 0xFFu;
    if (character < 0x20 || character > 0x7E) return false;
  }
  return true;
}

}  // namespace

// The table is searched from the top and wins over the C library, so a second row for a code would
// not be reached. The result is never null and must not be freed. It may point to text owned by
// strerror, which a later strerror call can overwrite, so callers that keep it should copy it.
const char* ZRErrorsGetMessage(int32_t code) {
  for (const Entry& entry : kMessages)
    if (entry.code == code) return entry.message;
  // The file functions pass the platform's numbers through; they lie far below the
  // library's own codes.
  if (code > 0 && code < 1000) {
    // For a number it does not know, strerror may return a text that begins with "Unknown error".
    // Comparing those 13 characters drops such texts, whatever follows them, in favour of the
    // common one below.
    const char* text = std::strerror(code);
    if (text && std::strncmp(text, "Unknown error", 13) != 0) return text;
  }
  return "unknown error";
}

// Returns what snprintf returns: the length of the whole text without its closing zero, even if it
// was cut. Code 1005 gives "bad argument (1005)" and 19; a buffer of 16 would hold only "bad
// argument (1", so a result of size or more means truncation.
int ZRErrorsFormat(int32_t code, char* buffer, size_t size) {
  const char* message = ZRErrorsGetMessage(code);
  if (Printable(code)) {
    // The bytes are taken out from the top down, the reverse of FourCC, so STOP appears as
    // "cancelled by the user ('STOP')". The unsigned copy keeps the shifts free of sign bits.
    const uint32_t value = static_cast<uint32_t>(code);
    return std::snprintf(buffer, size, "%s ('%c%c%c%c')", message, static_cast<char>(value >> 24),
                         static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>(value & 0xFF));
  }
  return std::snprintf(buffer, size, "%s (%d)", message, static_cast<int>(code));
}
