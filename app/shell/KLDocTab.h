// KLDocTab: one document's tab: it holds the document (retained) and shows it. A document of
// the old previewer is shown in the tab's preview widget, which the document is bound to;
// any other is shown in a core view over a still picture of the document (its composite,
// else its visible layers merged), and a document of the core view is bound to that view
// and its controller.
#pragma once

#include <HBX/HBXTypes.h>

#include <QWidget>

class KLDoc;
class KLImageDataProvider;
class KLPreviewWidget;
class ZRCoreView;
class ZRCoreViewController;

class KLDocTab : public QWidget {
  Q_OBJECT

 public:
  explicit KLDocTab(KLDoc* doc, QWidget* parent = nullptr);
  ~KLDocTab() override;

  KLDoc* doc() const { return mDoc; }
  ZRCoreView* coreView() const { return mView; }
  KLPreviewWidget* previewWidget() const { return mPreview; }
  ZRCoreViewController* viewController() const { return mController; }
  // Shows the document's current pixels again.
  void refreshPicture();
  // The document goes to the previewer a module asks for, the tab making the view it does
  // not have yet: the core view binds the document to the tab's view and controller; the
  // old previewer drops those and binds the preview widget (the document's layers get
  // their preview layers). The kind becomes the document's preview type.
  void usePreviewer(HBXPreviewer kind);

 private:
  KLDoc* mDoc = nullptr;                          // retained
  // Makes the preview widget of a document of the old previewer and binds the document.
  void initLegacyPreviewer();
  // Makes the core view, its controller and the picture's provider.
  void initCoreView();

  KLPreviewWidget* mPreview = nullptr;            // child; old previewer only
  ZRCoreView* mView = nullptr;                    // child
  ZRCoreViewController* mController = nullptr;    // retained
  KLImageDataProvider* mProvider = nullptr;       // retained
};
