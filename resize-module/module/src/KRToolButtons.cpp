/*
 * Creates the crop, pan and zoom buttons, lends them to the host and turns their clicks into tool
 * numbers. A click goes to the signal mapper, which looks up the button's number and sends it to
 * the plug-in's setToolModeSlot. add and remove work as a pair and ignore a repeated call; the
 * mapper outlives them and serves the next add.
 */
#include "KRToolButtons.h"

#include "KRPanAndZoomOptionsBar.h"
#include "KRPlugin.h"

#include <HBX/HBXDoc.h>

#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <QSignalMapper>

KRToolButtons::KRToolButtons(KRPlugin& plugin) : mPlugin(plugin) {}

// Frees the mapper alone. Buttons still in have to be taken out with remove beforehand.
KRToolButtons::~KRToolButtons() { delete mMapper; }

bool KRToolButtons::add(HBXHost* host, MavrelToolOptionsBar* cropBar) {
  if (mAdded || host == nullptr) return false;
  // Made and connected once: a second connection would deliver each click to the plug-in twice.
  if (mMapper == nullptr) {
    mMapper = new QSignalMapper();
    QObject::connect(mMapper, &QSignalMapper::mappedInt, &mPlugin, &KRPlugin::setToolModeSlot);
  }
  mAdded = true;
  mCropButton = new MavrelCropToolButton();
  // The map slot without arguments knows the button by its sender, so every button needs its
  // setMapping as well.
  QObject::connect(mCropButton, &QAbstractButton::clicked, mMapper, qOverload<>(&QSignalMapper::map));
  mMapper->setMapping(mCropButton, KRPlugin::kToolCrop);
  mCropButton->setShortcut(QKeySequence(Qt::Key_C));
  mCropList = std::make_unique<HBXToolList>();
  mCropList->append(qMakePair(mCropButton, cropBar));
  host->addTools(mCropList.get(), KRPlugin::tr("CROP"));

  mPanButton = new MavrelPanToolButton();
  QObject::connect(mPanButton, &QAbstractButton::clicked, mMapper, qOverload<>(&QSignalMapper::map));
  mMapper->setMapping(mPanButton, KRPlugin::kToolPan);
  mPanButton->setShortcut(QKeySequence(Qt::Key_H));
  // The document is looked up at the double click and not captured, so a document that has changed
  // since is no problem.
  QObject::connect(mPanButton, &MavrelToolButton::buttonDoubleClicked, &mPlugin, [] {
    if (HBXDoc* doc = KRPlugin::document()) doc->zoomToStop(kZRPreviewZoomFit);
  });
  mPanZoomBar = new KRPanAndZoomOptionsBar(nullptr, &mPlugin);

  mZoomButton = new MavrelZoomToolButton();
  QObject::connect(mZoomButton, &QAbstractButton::clicked, mMapper, qOverload<>(&QSignalMapper::map));
  mMapper->setMapping(mZoomButton, KRPlugin::kToolZoom);
  mZoomButton->setShortcut(QKeySequence(Qt::Key_Z));
  QObject::connect(mZoomButton, &MavrelToolButton::buttonDoubleClicked, &mPlugin, [] {
    if (HBXDoc* doc = KRPlugin::document()) doc->zoomToStop(kZRPreviewZoomActual);
  });
  mViewList = std::make_unique<HBXToolList>();
  // Pan and zoom share one bar, which is why remove deletes it once and apart from the buttons.
  mViewList->append(qMakePair(mPanButton, static_cast<MavrelToolOptionsBar*>(mPanZoomBar)));
  mViewList->append(qMakePair(mZoomButton, static_cast<MavrelToolOptionsBar*>(mPanZoomBar)));
  host->addTools(mViewList.get(), KRPlugin::tr("VIEW"));
  return true;
}

void KRToolButtons::remove(HBXHost* host) {
  if (!mAdded) return;
  mAdded = false;
  // The host lets go of every button before any is deleted: it looks each one up.
  if (host && mViewList) host->removeTools(mViewList.get());
  // The crop option bar is the crop tool's; it is only forgotten.
  if (host && mCropList) host->removeTools(mCropList.get());
  mCropList.reset();
  for (MavrelToolButton* button : {mZoomButton, mPanButton, mCropButton}) {
    if (button == nullptr) continue;
    // Mapping and connections go before the button does, so nothing it sends while being deleted
    // reaches the plug-in.
    if (mMapper) mMapper->removeMappings(button);
    button->disconnect();
    delete button;
  }
  mZoomButton = mPanButton = mCropButton = nullptr;
  delete mPanZoomBar;
  mPanZoomBar = nullptr;
  mViewList.reset();
}

// click() sends the same signal as the user's click, so the switch takes the usual way through the
// mapper.
void KRToolButtons::clickPan() {
  if (mPanButton) mPanButton->click();
}

void KRToolButtons::clickCrop() {
  if (mCropButton) mCropButton->click();
}
