// CDocBuilder: turns the host document that a filter or selection call presents (its
// document description, channel descriptions and channel ports) into a layered document of
// the document library, and writes the channels the application changed back to the host.
// It keeps no pixels of its own: every channel moves through one scratch plane.
//
// Results: 0, a host code as the host returned it, a document-library code, or -1 where
// noted. Runs on the thread the host calls the plug-in on, inside that call; no locks.
#pragma once

#include <PSCommon/MavrelPhotoshopUtils.h>
#include <PSHostAPI/PIFilter.h>
#include <PSHostAPI/PISelection.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>
#include <string>

// How CreateLayer finds the host layer whose channels it reads.
typedef int32_t FilterAPIFindLayer;
enum : FilterAPIFindLayer { kFindLayerByName = 0, kFindLayerTarget = 1, kFindLayerMergedComposite = 2 };

// Plug-in kinds a run description names.
enum : int32_t { kProxyPluginFilter = 1, kProxyPluginSelection = 2, kProxyPluginAutomation = 3 };

// A host layer id that asks for the id of the layer found by name.
constexpr int32_t kPSLayerIDFindByName = 0xffffff;

class CDocBuilder {
 public:
  CDocBuilder() = default;
  virtual ~CDocBuilder() = default;
  CDocBuilder(const CDocBuilder&) = delete;
  CDocBuilder& operator=(const CDocBuilder&) = delete;

  // The records of the current call (borrowed, may be null).
  void SetFilterRecord(FilterRecord* record) { mFilterRecord = record; }
  void SetSelectRecord(PISelectionParams* record) { mSelectRecord = record; }
  FilterRecord* GetFilterRecord() const { return mFilterRecord; }
  PISelectionParams* GetSelectRecord() const { return mSelectRecord; }
  // The filter record's document description, else the selection record's, else null.
  ReadImageDocumentDesc* GetDocInfo() const;

  // Fills the empty document (borrowed) from the host document; 1005 without a document
  // description or without a target composite channel.
  int32_t CreateDocument(__ZRDoc* doc, int32_t pluginType, int32_t selectionDoc);
  // Adds one layer with its pixels (name borrowed, may be null).
  int32_t CreateLayer(__ZRDoc* doc, CFStringRef name, int32_t psLayerID, int32_t layerType, int32_t target,
                      FilterAPIFindLayer findLayer, int32_t index);
  int32_t CreateLayerImage(__ZRDoc* doc, int32_t layerID, const PSChannels& channels);
  // Writes the changed channels of the layer (or of its mask) to the host's target layer.
  int32_t ApplyLayerImage(__ZRDoc* doc, int32_t layerID, bool mask);
  int32_t ApplyAlpha(__ZRDoc* doc);
  int32_t ApplyNewSelection(__ZRDoc* doc);
  int32_t ApplySelectionPath(__ZRDoc* doc);

  // +1: the host document's Unicode name, or null.
  CFStringRef GetDocumentNameCopy() const;
  // The document identifier of the host document's XMP packet: the text between the
  // DocumentID tags, or what follows its last ':'; empty when there is none.
  void GetDocumentID(std::string& id) const;

  // +1: new channels of the chain, with indices from *counter (0 without one); *counter
  // receives the next free index.
  CFArrayRef CreateDocChannels(__ZRDoc* doc, ReadChannelDesc* chain, ZRChannelType type, bool useDocBounds,
                               int32_t* counter) const;
  CFArrayRef CreateNewSelection(__ZRDoc* doc) const;  // +1

  // Reads each described channel (ReadChannelDesc* values of `descriptions`) into one plane
  // of the image over `rect`, which must be of the image's size (else 1005).
  int32_t ReadChannelPixels(__ZRImage* image, CFArrayRef descriptions, const VRect& rect) const;
  // Writes each dirty channel's plane over `rect` to the host: through the description's
  // port when `writeDescriptions` (WriteChannelDesc* values), else through the
  // ReadChannelDesc's writePort. Written channels lose their dirty flag.
  int32_t WriteChannelPixels(__ZRImage* image, CFArrayRef channels, CFArrayRef descriptions, const VRect& rect,
                             bool writeDescriptions) const;
  // Multiplies the layer image's last plane (its transparency) by the selection.
  int32_t MultiplySelection(__ZRDoc* doc, __ZRImage* layerImage) const;

  // The host layer description with exactly that Unicode name, or null.
  ReadLayerDesc* FindLayerWithName(CFStringRef name) const;
  // +1 in *profile (also on 0 without ICC data); 1005 without a filter record or what the
  // display of pixels needs, 1002 when no profile can be made.
  int32_t CreateRGBColorProfile(__ZRColorProfile** profile) const;

  // Plain helpers.
  static CFArrayRef GetChannelsCopy(ReadChannelDesc* chain);           // +1
  static CFArrayRef GetWriteChannelsCopy(WriteChannelDesc* chain);     // +1
  static void GetLayerChannelsCopy(const PSChannels& channels, CFArrayRef& layerList, CFArrayRef& maskList);
  static int32_t GetChannelCount(ReadChannelDesc* chain);
  static CFStringRef CreatePSUnicodeName(const uint16_t* text);        // +1, null for null
  static int32_t ImagePlanesFromPSMode(int32_t mode);
  static int32_t To8BitPSImageMode(int32_t mode);
  static ZRRect ToZRRect(const VRect& rect) { return ZRRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }
  static VRect ToVRect(const ZRRect& rect) { return VRect{rect.y, rect.x, rect.y + rect.height, rect.x + rect.width}; }

 private:
  PropertyProcs* Properties() const;
  HandleProcs* Handles() const;

  FilterRecord* mFilterRecord = nullptr;        // borrowed for the call
  PISelectionParams* mSelectRecord = nullptr;   // borrowed for the call
};
