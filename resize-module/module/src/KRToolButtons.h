// KRToolButtons: the module's tool buttons in the host's tool well during a visit — crop
// (shown with the host crop tool's option bar), pan and zoom (with the module's pan-and-zoom
// bar) — each click handed to the plug-in as its tool number, and a double click on pan or
// zoom fitting the photo or showing its actual pixels. Main thread.
#pragma once

#include <HBX/HBXHost.h>

#include <memory>

class KRPanAndZoomOptionsBar;
class KRPlugin;
class MavrelToolButton;
class MavrelToolOptionsBar;
class QSignalMapper;

class KRToolButtons {
 public:
  explicit KRToolButtons(KRPlugin& plugin);
  ~KRToolButtons();
  KRToolButtons(const KRToolButtons&) = delete;
  KRToolButtons& operator=(const KRToolButtons&) = delete;

  // Adds the buttons to the host's tool well: true when they were added now, false when
  // they were in already or there is no host.
  bool add(HBXHost* host, MavrelToolOptionsBar* cropBar);
  // The host lets go of the buttons, and they are deleted with the pan-and-zoom bar.
  void remove(HBXHost* host);
  // A click on the button, as the user's; nothing while the buttons are out.
  void clickPan();
  void clickCrop();
  // The pan and zoom tools' option bar while the buttons are in, else null.
  KRPanAndZoomOptionsBar* panAndZoomBar() const { return mPanZoomBar; }

 private:
  KRPlugin& mPlugin;
  QSignalMapper* mMapper = nullptr;  // owned, from the first add to the end
  bool mAdded = false;
  MavrelToolButton* mCropButton = nullptr;  // owned while added
  MavrelToolButton* mPanButton = nullptr;
  MavrelToolButton* mZoomButton = nullptr;
  KRPanAndZoomOptionsBar* mPanZoomBar = nullptr;
  std::unique_ptr<HBXToolList> mCropList;  // while added
  std::unique_ptr<HBXToolList> mViewList;
};
