#include <PSCommon/MavrelLayerViewHandler.h>

#include <PSCommon/PSActionHelpers.h>
#include <PSCommon/PlatformSpecific.h>

#include <ResizeEngine/MavrelErrors.h>

namespace {

constexpr const char* kSource = "common/MavrelLayerViewHandler";
constexpr const char* kGroupEndName = "</Layer group>";

// Logs a failure where it happened and hands it back.
int Logged(int status, int line) {
  if (status != 0) MavrelErrors::WriteErrorLogEntry(status, kSource, line);
  return status;
}
#define VIEW_LOG(status) Logged((status), __LINE__)

}  // namespace

MavrelLayerViewHandler::MavrelLayerViewHandler() { GetLayerName(mTargetLayerName, -1); }

MavrelLayerViewHandler::~MavrelLayerViewHandler() {
  if (mAboveView.mCreated) DeleteLayerList(mAboveView.mCreatedLayers);
  if (mBelowView.mCreated) DeleteLayerList(mBelowView.mCreatedLayers);
  if (mTargetLayerID != -1) SelectSingleLayer(mTargetLayerID);
}

int MavrelLayerViewHandler::CreateViews(bool createAbove, bool createBelow, bool targetBelow) {
  mTargetBelow = targetBelow;
  // A list read only in part would give views of the wrong layers: stop there.
  int status = CreateAdobeLayerList();
  if (status != 0) return status;
  std::vector<AdobeLayerInfo> known = mAllLayers;
  CreateUpperAndLowerLayerList();
  int failure = 0;
  if (PlatformSpecific::GetHostIsPhotoshop()) {
    if (createAbove) {
      failure = VIEW_LOG(CreateLayerView(mAboveView, known));
      AppendLayerList(mAboveView.mCreatedLayers, known);
    }
    if (createBelow) {
      status = VIEW_LOG(CreateLayerView(mBelowView, known));
      if (failure == 0) failure = status;
    }
  }
  status = SelectSingleLayer(mTargetLayerID);
  return failure != 0 ? failure : status;
}

int MavrelLayerViewHandler::ReadLayer(int index, AdobeLayerInfo& info) {
  int status = VIEW_LOG(GetLayerID(index, info.mLayerID));
  unsigned char visible = false, group = false;
  if (status == 0) status = VIEW_LOG(GetLayerVisible(visible, info.mLayerID));
  if (status == 0) status = VIEW_LOG(GetLayerIsGroup(group, info.mLayerID));
  if (status == 0) status = VIEW_LOG(GetLayerName(info.mName, info.mLayerID));
  if (status != 0) return status;
  info.mVisible = visible;
  info.mGroup = group;
  info.mKind = !group ? AdobeLayerInfo::kLayer : info.mName == kGroupEndName ? AdobeLayerInfo::kGroupEnd : AdobeLayerInfo::kGroup;
  return 0;
}

int MavrelLayerViewHandler::CreateAdobeLayerList() {
  int count = 0;
  int status = VIEW_LOG(GetLayerCount(count));
  if (status != 0) return status;
  status = VIEW_LOG(GetTargetLayerID(mTargetLayerID));
  if (status != 0) return status;
  AdobeLayerInfo background;
  if (GetLayerID(0, background.mLayerID) == 0 && count >= 1) {
    unsigned char visible = false;
    VIEW_LOG(GetLayerVisible(visible, background.mLayerID));
    GetLayerName(background.mName, background.mLayerID);
    background.mVisible = visible;
    background.mBackground = true;
    if (background.mLayerID == mTargetLayerID) {
      background.mTarget = true;
      mTargetIndex = 0;
    }
    mAllLayers.insert(mAllLayers.begin(), background);
    mHasBackground = true;
  }
  for (int i = 1; i <= count; ++i) {
    AdobeLayerInfo info;
    status = ReadLayer(i, info);
    if (status != 0) return status;
    if (info.mLayerID == mTargetLayerID) {
      info.mTarget = true;
      mTargetIndex = i;
    }
    mAllLayers.insert(mAllLayers.begin(), info);
  }
  return 0;
}

void MavrelLayerViewHandler::AppendLayerList(std::vector<AdobeLayerInfo>& from, std::vector<AdobeLayerInfo>& to) {
  to.insert(to.end(), from.begin(), from.end());
}

int MavrelLayerViewHandler::CreateUpperAndLowerLayerList() {
  bool below = false;
  bool inGroup = false, groupVisible = false, groupAbove = false, groupAtOrBelow = false;
  int32_t targetPosition = -1, lastAbove = -1, lastBelow = -1;
  const AdobeLayerInfo* target = nullptr;
  for (size_t k = 0; k < mAllLayers.size(); ++k) {
    AdobeLayerInfo& entry = mAllLayers[k];
    if (entry.mKind == AdobeLayerInfo::kGroupEnd) {
      inGroup = false;  // one flag, not a depth: an inner end ends the outer group too
      continue;
    }
    if (entry.mKind == AdobeLayerInfo::kGroup) {
      groupVisible = entry.mVisible;
      (below ? groupAtOrBelow : groupAbove) = true;
      inGroup = true;
      continue;
    }
    if (inGroup) {
      entry.mKind = AdobeLayerInfo::kInGroup;
      entry.mVisible = entry.mVisible && groupVisible;
    }
    if (entry.mTarget) {
      if (entry.mKind == AdobeLayerInfo::kInGroup) groupAtOrBelow = true;
      below = true;
      targetPosition = static_cast<int32_t>(k);
      target = &entry;
      continue;
    }
    if (!entry.mVisible) continue;
    LayerInfo& view = below ? mBelowView : mAboveView;
    view.mLayers.push_back(entry);
    if (entry.mName == (below ? kLayerBelowName : kLayerAboveName)) {
      view.mName = entry.mName;
      view.mLayerID = entry.mLayerID;
    }
    if (entry.mBackground) view.mMergeRequired = true;
    (below ? lastBelow : lastAbove) = static_cast<int32_t>(k);
  }
  if (lastAbove != -1 && groupAbove && targetPosition - lastAbove >= 2) mAboveView.mMergeRequired = true;
  if (mTargetBelow) {
    if (target) {
      mBelowView.mLayers.push_back(*target);
      mBelowView.mMergeRequired = true;
    }
  } else if (lastBelow != -1 && lastBelow - targetPosition >= 2 && groupAtOrBelow) {
    mBelowView.mMergeRequired = true;
  }
  mAboveView.mPosition = mTargetIndex + 1;
  mBelowView.mPosition = mTargetIndex + (mHasBackground ? 1 : 0) - 1;
  return 0;
}

int MavrelLayerViewHandler::CreateLayerView(LayerInfo& view, std::vector<AdobeLayerInfo>& known) {
  if (view.mLayers.empty()) return 0;
  if (view.mLayers.size() == 1 && !view.mMergeRequired) {
    view.mName = view.mLayers.front().mName;
    view.mLayerID = view.mLayers.front().mLayerID;
    return 0;
  }
  int status = VIEW_LOG(SelectLayerList(view.mLayers));
  if (status == 0) status = VIEW_LOG(DuplicateLayer(nullptr));
  if (status != 0) return status;
  std::vector<AdobeLayerInfo> copies;
  GetLayersNotInList(known, copies);
  status = VIEW_LOG(SelectLayerList(copies));
  if (status == 0 && copies.size() >= 2) status = VIEW_LOG(MergeLayers());
  AdobeLayerInfo made;
  if (status == 0) status = VIEW_LOG(GetCurrentLayerInfo(made));
  if (status != 0) return status;
  // Recorded before the move, so that a copy that cannot be moved is still deleted later.
  view.mCreatedLayers.push_back(made);
  view.mCreated = true;
  view.mName = view.mCreatedLayers.front().mName;
  view.mLayerID = view.mCreatedLayers.front().mLayerID;
  return VIEW_LOG(MoveLayerPosition(made.mLayerID, static_cast<unsigned long>(view.mPosition)));
}

bool MavrelLayerViewHandler::IsLayerInList(std::vector<AdobeLayerInfo>& list, int layerID) {
  for (const AdobeLayerInfo& entry : list)
    if (entry.mLayerID == layerID) return true;
  return false;
}

int MavrelLayerViewHandler::SelectLayerList(std::vector<AdobeLayerInfo>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const int status = i == 0 ? SelectSingleLayer(list[i].mLayerID) : SelectLayer(list[i].mLayerID, true);
    if (status != 0) return status;
  }
  return 0;
}

int MavrelLayerViewHandler::GetLayersNotInList(std::vector<AdobeLayerInfo>& known, std::vector<AdobeLayerInfo>& found) {
  int count = 0;
  int status = VIEW_LOG(GetLayerCount(count));
  if (status != 0) return status;
  for (int i = 1; i <= count; ++i) {
    AdobeLayerInfo info;
    status = ReadLayer(i, info);
    if (status != 0) return status;
    if (!IsLayerInList(known, info.mLayerID)) found.insert(found.begin(), info);
  }
  return 0;
}

int MavrelLayerViewHandler::GetCurrentLayerInfo(AdobeLayerInfo& info) {
  int status = VIEW_LOG(GetTargetLayerID(info.mLayerID));
  unsigned char visible = false, group = false;
  if (status == 0) status = VIEW_LOG(GetLayerVisible(visible, info.mLayerID));
  if (status == 0) status = VIEW_LOG(GetLayerIsGroup(group, info.mLayerID));
  if (status == 0) status = VIEW_LOG(GetLayerName(info.mName, info.mLayerID));
  if (status != 0) return status;
  info.mVisible = visible;
  info.mGroup = group;
  return 0;
}

int MavrelLayerViewHandler::ShowHideLayers(std::vector<AdobeLayerInfo>& list, bool show) {
  return ShowHideKinds(list, show, AdobeLayerInfo::kGroup);
}

int MavrelLayerViewHandler::ShowHideLayers2(std::vector<AdobeLayerInfo>& list, bool show) {
  return ShowHideKinds(list, show, AdobeLayerInfo::kInGroup);
}

int MavrelLayerViewHandler::ShowHideKinds(std::vector<AdobeLayerInfo>& list, bool show, int32_t alsoKind) {
  for (const AdobeLayerInfo& entry : list) {
    if (!entry.mVisible || (entry.mKind != AdobeLayerInfo::kLayer && entry.mKind != alsoKind)) continue;
    const int status = VIEW_LOG(SetLayerVisible(show, entry.mLayerID));
    if (status != 0) return status;
  }
  return 0;
}

int MavrelLayerViewHandler::DeleteLayerList(std::vector<AdobeLayerInfo>& list) {
  int result = 0;
  for (const AdobeLayerInfo& entry : list) result |= DeleteLayer(entry.mLayerID);
  list.clear();
  return result;
}
