// CFilterAPI: the proxy controller's side of the two hidden plug-ins. The host hands
// pixels only to a filter or selection plug-in during its call, so every document,
// layer and write-back command is encoded into a descriptor and played silently on the
// hidden filter or hidden selection plug-in of this bundle, which runs it on its document
// builder (CHiddenProxyFilter). The document and the layer name travel as live-object
// tokens registered for the play only: the played side resolves them and refuses a token
// that names nothing ('PARM').
//
// Reference counted; runs on the thread the host calls the plug-in on.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRDocument/ZRDocTypes.h>

#include <PSHostAPI/PIActions.h>

#include <CoreFoundation/CFString.h>

#include <stdint.h>

// Descriptor keys of the hidden plug-ins' commands.
enum : uint32_t {
  kKeyCmd = PSFourCC("Cmd "),
  kKeyDoc = PSFourCC("Doc "),
  kKeyName = PSFourCC("Name"),
  kKeyPSLayerID = PSFourCC("LaPD"),
  kKeyLayerID = PSFourCC("LaID"),
  kKeyLayerType = PSFourCC("LayT"),
  kKeyLayerIndex = PSFourCC("LayI"),
  kKeyTarget = PSFourCC("Targ"),
  kKeyFindLayer = PSFourCC("FiLr"),
  kKeyPluginType = PSFourCC("PlTy"),
  kKeyLayerMask = PSFourCC("LrMk"),
  kKeySelectionDoc = PSFourCC("SlDc"),
};

// The commands ('Cmd ').
enum : int32_t {
  kFilterCmdCreateDocument = 1,
  kFilterCmdCreateLayer = 2,
  kFilterCmdApplyImage = 3,
  kFilterCmdApplyAlpha = 4,
  kFilterCmdApplyNewSelection = 5,
  kFilterCmdApplySelectionPath = 6,
};

// Live-object kinds of the tokens.
enum : uint32_t { kLiveKindDocument = PSFourCC("ZDoc"), kLiveKindName = PSFourCC("ZStr") };

class CFilterAPI : public CBaseCore {
 public:
  CFilterAPI() = default;

  void SetFilterID(CFStringRef id);           // retained; null clears
  void SetSelectionFilterID(CFStringRef id);  // retained; null clears
  // Stores both identifiers and turns each into its event: 0 or the first failure.
  int32_t Initialize(CFStringRef filterID, CFStringRef selectionID);

  int32_t CreateDocument(__ZRDoc* doc, int32_t pluginType, int32_t selectionDoc);
  int32_t CreateLayer(__ZRDoc* doc, int32_t layerType, CFStringRef name, int32_t psLayerID, int32_t target,
                      int32_t findLayer, int32_t index);
  int32_t ApplyImage(__ZRDoc* doc, int32_t layerID, bool mask);
  int32_t ApplyAlpha(__ZRDoc* doc);
  int32_t ApplyNewSelection(__ZRDoc* doc);
  int32_t ApplySelectionPath(__ZRDoc* doc);

  uint32_t FilterEvent() const { return mFilterEvent; }
  uint32_t SelectionEvent() const { return mSelectionEvent; }

 protected:
  ~CFilterAPI() override;

 private:
  struct Key {
    uint32_t key;
    int32_t value;
  };
  // Plays `event` with 'Cmd ', the integers and the document (and the name when
  // `withName`) as tokens.
  int32_t PlayCommand(uint32_t event, int32_t command, const Key* keys, int count, __ZRDoc* doc, bool withName,
                      CFStringRef name);

  CFStringRef mFilterID = nullptr;     // retained
  CFStringRef mSelectionID = nullptr;  // retained
  uint32_t mFilterEvent = 0;
  uint32_t mSelectionEvent = 0;
};
