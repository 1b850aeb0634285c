// Between documents of the document library and our host's in-memory documents.
//
// The document library keeps layers top first, each with its own bounds, 16-bit samples
// over 0..65535 and the transparency as the image's last plane; the host keeps layers
// bottom first over the whole canvas with 16-bit samples over 0..32768. Parts of a layer
// outside its bounds become transparent, parts of a mask outside its bounds take the
// mask's default colour. The bottom layer is the background when the library says so.
#pragma once

#include <PSEmulator/PSEmuDocument.h>
#include <ZRDocument/ZRDoc.h>

#include <string>

namespace CPSDocBridge {

// The bytes of the planes the host content of `doc` (borrowed) needs: every layer's colour
// planes, its transparency (not for the background) and its mask, and the alpha channels
// and the selection, each over the whole canvas.
uint64_t ContentBytes(__ZRDoc* doc);

// The host content of `doc` (borrowed): 0, or the library's error, or paramErr for a
// document the host cannot hold (a mode without colour planes, a side beyond 300,000), or
// memFullErr, before anything is allocated, when its planes need more than `maxBytes`.
int32_t ToContent(__ZRDoc* doc, PSEmuContent& content, std::u16string& title, uint64_t maxBytes = UINT64_MAX);
// The same, taking the document apart: each layer's pixels (its image and its mask's) leave
// the document once the content holds them, so that the two never both hold the whole
// image. The document's layers are of no use afterwards, whatever the result.
int32_t TakeContent(__ZRDoc* doc, PSEmuContent& content, std::u16string& title, uint64_t maxBytes = UINT64_MAX);
// Whether the content is a flat image: its background alone (visible, without a mask), as
// a file without layers opens.
bool IsFlat(const PSEmuContent& content);
// The content's merged image as content of one layer, for files that hold one image: the
// visible layers composed as the host composes them, a background where they cover the
// whole canvas, else one layer with the composite's transparency. Size, mode, resolution
// and profile stay; alpha channels and the selection do not.
PSEmuContent Merged(const PSEmuContent& content);
// A new library document (+1 in *doc) of the content, with the composite of its visible
// layers as the document's merged image: 0 or the library's error. With `mergedOnly` the
// document holds the merged image without layers, as a flat file does.
int32_t FromContent(const PSEmuContent& content, const std::u16string& title, __ZRDoc** doc, bool mergedOnly = false);
// The same, taking the content apart: each plane is freed as soon as the document holds
// it, so that the content and the document never both hold the whole image. Its planes
// are of no use afterwards, whatever the result.
int32_t FromContent(PSEmuContent&& content, const std::u16string& title, __ZRDoc** doc, bool mergedOnly = false);
// Makes the document's merged image the composite of the visible layers followed by the
// alpha channels, as a PSD keeps them, without a merged transparency (the layers keep
// their own): 0 or the library's error.
int32_t SetCompositeWithAlphas(__ZRDoc* doc, const PSEmuContent& content);

}  // namespace CPSDocBridge
