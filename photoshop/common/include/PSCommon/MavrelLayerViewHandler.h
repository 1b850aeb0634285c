// Views of what lies above and below the target layer of the host's document, each side as
// one layer: a single plain visible layer is its own view; otherwise the side's visible
// layers are duplicated, the copies merged and moved next to the target. Destroying the
// handler deletes every layer it made and selects the target again. Lives for one host call,
// on the thread the host called the plug-in on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One layer of the host's document.
struct AdobeLayerInfo {
  enum Kind : int32_t { kLayer = 0, kGroup = 1, kInGroup = 2, kGroupEnd = 3 };
  int32_t mLayerID = 0;
  std::string mName;
  bool mVisible = false;  // after the split also false inside a hidden group
  bool mGroup = false;    // a group section, its start or its end
  bool mTarget = false;
  bool mBackground = false;
  int32_t mKind = kLayer;
};

// One view.
struct LayerInfo {
  std::string mName;           // empty while the side has no view
  int32_t mLayerID = -1;       // -1 while the side has no view
  bool mMergeRequired = false;  // a merged copy is made even for a single layer
  bool mCreated = false;        // the handler made the view's layer
  std::vector<AdobeLayerInfo> mLayers;         // the side's visible layers, top first
  std::vector<AdobeLayerInfo> mCreatedLayers;  // deleted when the handler goes
  int32_t mPosition = 0;                       // host index a made view is moved to
};

class MavrelLayerViewHandler {
 public:
  // A visible layer of this name on its side names that side's view.
  static constexpr const char* kLayerAboveName = "--zr-layer_above--";
  static constexpr const char* kLayerBelowName = "--zr-layer_below--";

  MavrelLayerViewHandler();
  ~MavrelLayerViewHandler();
  MavrelLayerViewHandler(const MavrelLayerViewHandler&) = delete;
  MavrelLayerViewHandler& operator=(const MavrelLayerViewHandler&) = delete;

  // Lists the layers, splits them and, in Photoshop, makes the views asked for; selects the
  // target layer again. 0, or the first failure (logged).
  int CreateViews(bool createAbove, bool createBelow, bool targetBelow);
  void GetCreateAboveLayerName(std::string& name) const { name = mAboveView.mName; }
  void GetTargetLayerName(std::string& name) const { name = mTargetLayerName; }
  void GetCreateBelowLayerName(std::string& name) const { name = mBelowView.mName; }

  // ---- the working steps ----
  int CreateAdobeLayerList();
  static void AppendLayerList(std::vector<AdobeLayerInfo>& from, std::vector<AdobeLayerInfo>& to);
  int CreateUpperAndLowerLayerList();
  int CreateLayerView(LayerInfo& view, std::vector<AdobeLayerInfo>& known);
  static bool IsLayerInList(std::vector<AdobeLayerInfo>& list, int layerID);
  int SelectLayerList(std::vector<AdobeLayerInfo>& list);
  int GetLayersNotInList(std::vector<AdobeLayerInfo>& known, std::vector<AdobeLayerInfo>& found);
  int GetCurrentLayerInfo(AdobeLayerInfo& info);
  int ShowHideLayers(std::vector<AdobeLayerInfo>& list, bool show);
  int ShowHideLayers2(std::vector<AdobeLayerInfo>& list, bool show);
  int DeleteLayerList(std::vector<AdobeLayerInfo>& list);

  LayerInfo mAboveView;
  LayerInfo mBelowView;
  std::vector<AdobeLayerInfo> mAllLayers;  // top first; the background, when there is one, last
  int32_t mTargetIndex = 0;
  int32_t mTargetLayerID = -1;
  std::string mTargetLayerName;
  bool mHasBackground = false;
  bool mTargetBelow = false;

 private:
  // Reads the layer at host index `index` into `info` (id, visibility, group, name, kind).
  int ReadLayer(int index, AdobeLayerInfo& info);
  // Shows or hides the visible entries of kind 0 and of `alsoKind`.
  int ShowHideKinds(std::vector<AdobeLayerInfo>& list, bool show, int32_t alsoKind);
};
