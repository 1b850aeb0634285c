// KLDocTab: one document's tab: it holds the document (retained) and shows it in a core view
// over a still picture of the document (its composite, else its top layer). A document of
// the core view is bound to that view and its controller.
#pragma once

#include <QWidget>

class KLDoc;
class KLImageDataProvider;
class ZRCoreView;
class ZRCoreViewController;

class KLDocTab : public QWidget {
  Q_OBJECT

 public:
  explicit KLDocTab(KLDoc* doc, QWidget* parent = nullptr);
  ~KLDocTab() override;

  KLDoc* doc() const { return mDoc; }
  ZRCoreView* coreView() const { return mView; }
  ZRCoreViewController* viewController() const { return mController; }
  // Shows the document's current pixels again.
  void refreshPicture();

 private:
  KLDoc* mDoc = nullptr;                          // retained
  ZRCoreView* mView = nullptr;                    // child
  ZRCoreViewController* mController = nullptr;    // retained
  KLImageDataProvider* mProvider = nullptr;       // retained
};
