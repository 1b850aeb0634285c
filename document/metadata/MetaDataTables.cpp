/*
 * Answers lookups from three constant arrays by walking them row by row until a name matches. The
 * find functions share one comparison, which ignores case but needs the whole string to match, so
 * a trailing space is enough to miss. A hit is a pointer into the array itself, valid for the life
 * of the program and not to be freed; a miss is null, meaning the table has no answer.
 */
#include "MetaDataTables.h"


namespace metatables {

namespace {

// Model names whose EXIF form differs from the name the camera is sold and supported
// under: makes written in capitals or as company names, model codes for marketed names,
// missing spaces.
const CameraCorrection kCameras[] = {
    {"NIKON D850", "Nikon", "D850"},
    {"NIKON D750", "Nikon", "D750"},
    {"NIKON D7500", "Nikon", "D7500"},
    {"NIKON Z 6", "Nikon", "Z 6"},
    {"NIKON Z 7", "Nikon", "Z 7"},
    {"ILCE-7M3", "Sony", "Alpha 7 III"},
    {"ILCE-7RM4", "Sony", "Alpha 7R IV"},
    {"ILCE-6400", "Sony", "Alpha 6400"},
    {"DSC-RX100M7", "Sony", "RX100 VII"},
    {"E-M1MarkII", "Olympus", "OM-D E-M1 Mark II"},
    {"E-M5MarkIII", "Olympus", "OM-D E-M5 Mark III"},
    {"E-M10MarkIV", "Olympus", "OM-D E-M10 Mark IV"},
    {"DC-G9", "Panasonic", "Lumix G9"},
    {"DC-GH5", "Panasonic", "Lumix GH5"},
    {"DMC-GH4", "Panasonic", "Lumix GH4"},
    {"Canon EOS 5D Mark IV", "Canon", "EOS 5D Mark IV"},
    {"Canon EOS R5", "Canon", "EOS R5"},
    {"Canon EOS 90D", "Canon", "EOS 90D"},
    {"PENTAX K-1 Mark II", "Pentax", "K-1 Mark II"},
    {"X-T3", nullptr, "X-T3"},
    {"X100V", nullptr, "X100V"},
};

// Lens names as bodies write them, completed with their maker and line.
const LensCorrection kLenses[] = {
    {"EF24-70mm f/2.8L II USM", "Canon EF 24-70mm f/2.8L II USM"},
    {"EF50mm f/1.8 STM", "Canon EF 50mm f/1.8 STM"},
    {"RF24-105mm F4 L IS USM", "Canon RF 24-105mm F4 L IS USM"},
    {"OLYMPUS M.12-40mm F2.8", "Olympus M.Zuiko 12-40mm F2.8 Pro"},
    {"OLYMPUS M.25mm F1.8", "Olympus M.Zuiko 25mm F1.8"},
    {"FE 24-70mm F2.8 GM", "Sony FE 24-70mm F2.8 GM"},
    {"XF16-55mmF2.8 R LM WR", "Fujifilm XF 16-55mm F2.8 R LM WR"},
    {"LUMIX G VARIO 12-60/F3.5-5.6", "Panasonic Lumix G Vario 12-60mm F3.5-5.6"},
};

// Components run from 0 to 255, alpha included, although the fields are floats. Names in several
// languages repeat one colour: Blue, Blau and Bleu are all 80, 140, 240. A colour change has to be
// made in each such row.
const LabelColor kLabels[] = {
    {"Red", 255, 90, 90, 255},         {"Rot", 255, 90, 90, 255},
    {"Yellow", 220, 220, 70, 255},     {"Gelb", 220, 220, 70, 255},
    {"Green", 90, 190, 95, 255},       {"Gr\xC3\xBCn", 90, 190, 95, 255},
    {"Blue", 80, 140, 240, 255},       {"Blau", 80, 140, 240, 255},
    {"Bleu", 80, 140, 240, 255},       {"Purple", 135, 100, 220, 255},
    {"Lila", 135, 100, 220, 255},      {"Winner", 255, 105, 180, 255},
    {"Winner alt", 255, 0, 0, 255},    {"Superior", 255, 165, 0, 255},
    {"Superior alt", 255, 255, 0, 255}, {"Typical", 0, 255, 0, 255},
    {"Typical alt", 0, 255, 255, 255}, {"Extras", 0, 0, 255, 255},
    {"Trash", 128, 128, 128, 255},
};

// The table's names are constants: interned once, never freed.
bool SameIgnoringCase(const char* name, CFStringRef string) {
  // The string must not be null, since CFStringCompare reads it.
  return CFStringCompare(__CFStringMakeConstantString(name), string, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

}  // namespace

// "ilce-7m3" finds the row with make "Sony" and model "Alpha 7 III". "X-T3" finds a row whose make
// is null, so test correctedMake before using it.
const CameraCorrection* FindCamera(CFStringRef model) {
  for (const CameraCorrection& row : kCameras)
    if (SameIgnoringCase(row.model, model)) return &row;
  return nullptr;
}

const LensCorrection* FindLens(CFStringRef lens) {
  for (const LensCorrection& row : kLenses)
    if (SameIgnoringCase(row.lens, lens)) return &row;
  return nullptr;
}

// "winner" finds Winner and not "Winner alt", because a prefix is no match.
const LabelColor* FindLabel(CFStringRef name) {
  for (const LabelColor& row : kLabels)
    if (SameIgnoringCase(row.name, name)) return &row;
  return nullptr;
}

}  // namespace metatables
