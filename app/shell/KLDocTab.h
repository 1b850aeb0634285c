// KLDocTab: one document's tab: it holds the document (retained) and shows it. A document of
// the old previewer is shown in the tab's preview widget, which the document is bound to;
// any other is shown in a core view over a still picture of the document (its composite,
// else its visible layers merged), and a document of the core view is bound to that view
// and its controller.
#pragma once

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

 private:
  KLDoc* mDoc = nullptr;                          // retained
  // Makes the preview widget of a document of the old previewer and binds the document.
  void initLegacyPreviewer();

  KLPreviewWidget* mPreview = nullptr;            // child; old previewer only
  ZRCoreView* mView = nullptr;                    // child
  ZRCoreViewController* mController = nullptr;    // retained
  KLImageDataProvider* mProvider = nullptr;       // retained
};
