// Four-character codes the host's events, references and objects use.
#pragma once

#include <PSHostAPI/PITypes.h>

namespace PSCode {
// classes
constexpr uint32_t Application = PSFourCC("capp");
constexpr uint32_t Document = PSFourCC("Dcmn");
// Shorter codes are padded to four characters, and the spaces are part of the value: dropping one
// gives a code that no longer matches.
constexpr uint32_t Layer = PSFourCC("Lyr ");
// Differs from the Background key in its last letter alone: "BckL" is the class, "Bckg" the key.
constexpr uint32_t BackgroundLayer = PSFourCC("BckL");
constexpr uint32_t Channel = PSFourCC("Chnl");
constexpr uint32_t HistoryState = PSFourCC("HstS");
constexpr uint32_t Snapshot = PSFourCC("SnpS");
constexpr uint32_t Property = PSFourCC("Prpr");
constexpr uint32_t Rectangle = PSFourCC("Rctn");
// enumerations
constexpr uint32_t Ordinal = PSFourCC("Ordn");
constexpr uint32_t Target = PSFourCC("Trgt");
constexpr uint32_t First = PSFourCC("Frst");
constexpr uint32_t Last = PSFourCC("Lst ");
constexpr uint32_t Previous = PSFourCC("Prvs");
constexpr uint32_t Next = PSFourCC("Nxt ");
constexpr uint32_t Front = PSFourCC("Frnt");
constexpr uint32_t Back = PSFourCC("Back");
// Padded with two spaces, like "Nw  " and "Nm  " below.
constexpr uint32_t All = PSFourCC("Al  ");
constexpr uint32_t None = PSFourCC("None");
// keys
constexpr uint32_t Null = PSFourCC("null");
constexpr uint32_t To = PSFourCC("T   ");
constexpr uint32_t Using = PSFourCC("Usng");
constexpr uint32_t From = PSFourCC("From");
constexpr uint32_t At = PSFourCC("At  ");
constexpr uint32_t New = PSFourCC("Nw  ");
constexpr uint32_t Name = PSFourCC("Nm  ");
constexpr uint32_t Background = PSFourCC("Bckg");
// The key is "fsel", while the Select event below is "slct". Both are plain uint32_t, so the
// compiler does not notice if one is used for the other.
constexpr uint32_t Selection = PSFourCC("fsel");
constexpr uint32_t CurrentHistoryState = PSFourCC("CrnH");
constexpr uint32_t MakeVisible = PSFourCC("MkVs");
constexpr uint32_t Extend = PSFourCC("Extd");
constexpr uint32_t Version = PSFourCC("Vrsn");
constexpr uint32_t Opacity = PSFourCC("Opct");
constexpr uint32_t Mode = PSFourCC("Md  ");
// Separate from Mode above: "BlnM" and "Md  " are different values and cannot stand in for each
// other.
constexpr uint32_t BlendMode = PSFourCC("BlnM");
constexpr uint32_t Normal = PSFourCC("Nrml");
constexpr uint32_t Width = PSFourCC("Wdth");
constexpr uint32_t Height = PSFourCC("Hght");
constexpr uint32_t Resolution = PSFourCC("Rslt");
constexpr uint32_t Interpolation = PSFourCC("Intr");
constexpr uint32_t Angle = PSFourCC("Angl");
constexpr uint32_t Top = PSFourCC("Top ");
constexpr uint32_t Left = PSFourCC("Left");
// Spelled "Btom"; the codes do not follow one rule of abbreviation, so copy them rather than
// derive them from the names.
constexpr uint32_t Bottom = PSFourCC("Btom");
constexpr uint32_t Right = PSFourCC("Rght");
constexpr uint32_t Flatten = PSFourCC("Fltt");
constexpr uint32_t UserMask = PSFourCC("UsrM");
constexpr uint32_t HideAll = PSFourCC("HdAl");
constexpr uint32_t RevealAll = PSFourCC("RvlA");
constexpr uint32_t Mask = PSFourCC("Msk ");
constexpr uint32_t Adjust = PSFourCC("Adjs");
// units
constexpr uint32_t Pixels = PSFourCC("#Pxl");
// Unit codes start with "#". Here the letters do not resemble the name at all, so search by value
// as well as by name.
constexpr uint32_t Points = PSFourCC("#Rlt");
constexpr uint32_t Percent = PSFourCC("#Prc");
constexpr uint32_t Density = PSFourCC("#Rsl");
constexpr uint32_t Degrees = PSFourCC("#Ang");
// events
constexpr uint32_t Select = PSFourCC("slct");
constexpr uint32_t Show = PSFourCC("Shw ");
constexpr uint32_t Hide = PSFourCC("Hd  ");
constexpr uint32_t Crop = PSFourCC("Crop");
constexpr uint32_t ImageSize = PSFourCC("ImgS");
constexpr uint32_t CanvasSize = PSFourCC("CnvS");
constexpr uint32_t Rotate = PSFourCC("Rtte");
constexpr uint32_t Make = PSFourCC("Mk  ");
constexpr uint32_t Duplicate = PSFourCC("Dplc");
constexpr uint32_t Delete = PSFourCC("Dlt ");
constexpr uint32_t Set = PSFourCC("setd");
constexpr uint32_t MergeLayers = PSFourCC("Mrg2");
// Case counts, since codes are compared as numbers: "move", "setd" and "null" are lower case, and
// "Move" would be another code.
constexpr uint32_t Move = PSFourCC("move");
}  // namespace PSCode
