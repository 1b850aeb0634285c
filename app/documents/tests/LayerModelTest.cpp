// The layer model: opacity through every road between its three units, ids, visibility by
// facet, masks and their slots, smart items chosen by module, thumbnails per variant and
// the filter's block messages.
#include "AppTestSupport.h"
#include "KLLayer.h"
#include "KLLayerDocContext.h"
#include "LayerTestSupport.h"
#include "LayerUndoObject.h"

#include <ZRCore/ZRTile.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>
#include <ZRImaging/ZRPreviewLayer.h>

#include <gtest/gtest.h>

#include <functional>

#include <QImage>

namespace {

using namespace layertest;

// A KLLayer over a fresh document layer; released at the end of the test.
struct TestLayer {
  Layer native;
  KLLayer* layer = new KLLayer();
  TestLayer(ZRRect bounds, bool withPreview, std::vector<float> pixel = {0.2f, 0.4f, 0.6f})
      : native(makeLayer(bounds, pixel)) {
    EXPECT_EQ(0, layer->Initialize(native.get(), false, withPreview));
  }
  ~TestLayer() { layer->Release(); }
  KLLayer* operator->() const { return layer; }
};

TEST(LayerOpacity, EveryPercentSurvivesEveryRoad) {
  for (int percent : {0, 1, 50, 99, 100}) {
    SCOPED_TRACE(percent);
    TestLayer withPreview({0, 0, 8, 8}, true), bare({0, 0, 8, 8}, false);
    // Application -> document -> application.
    bare->setLayerOpacity(percent);
    EXPECT_EQ(percent, bare->getLayerOpacity());
    EXPECT_EQ(percent, bare->GetOpacity(1));  // without a preview layer: from the document
    // Application -> preview -> application, and the document written beside it.
    withPreview->SetOpacity(percent, -1, false);
    EXPECT_EQ(percent, withPreview->GetOpacity(1));
    EXPECT_EQ(percent, withPreview->getLayerOpacity());
    // Application -> document -> preview (a preview layer made later) -> application.
    TestLayer late({0, 0, 8, 8}, false);
    late->setLayerOpacity(percent);
    ASSERT_EQ(0, late->InitPreviewLayer(false));
    EXPECT_EQ(percent, late->GetOpacity(1));
  }
  // The document's units: 50 % is 128, 99 % is 252.
  EXPECT_EQ(128, KLLayer::PercentToDocument(50));
  EXPECT_EQ(252, KLLayer::PercentToDocument(99));
  EXPECT_EQ(50, KLLayer::DocumentToPercent(128));
  EXPECT_EQ(100, KLLayer::DocumentToPercent(255));
}

TEST(LayerModel, IdsVisibilityAndBlend) {
  TestLayer a({0, 0, 8, 8}, true), b({0, 0, 8, 8}, true);
  EXPECT_EQ(a->GetLayerID() + 1, b->GetLayerID());
  b->SetLayerID(4242);
  EXPECT_EQ(4242, b->GetLayerID());
  EXPECT_EQ(4242, ZRLayerGetID(b->GetLayerRef()));
  EXPECT_EQ(4242, ZRPreviewLayerGetID(b->GetPreviewLayerRef()));

  struct Case {
    ZRPreviewDisplayModeFacet facet;
    bool previewOnly, documentHidden;
  };
  for (const Case& c : {Case{6, false, false}, Case{25, false, true}, Case{-1, false, true}, Case{-1, true, false}}) {
    SCOPED_TRACE(c.facet);
    TestLayer l({0, 0, 8, 8}, true);
    l->SetIsVisible(false, c.facet, c.previewOnly);
    EXPECT_EQ(!c.documentHidden, l->GetVisible());
  }
  a->SetBlendMode(key("mul "), true);
  EXPECT_EQ(key("norm"), a->GetBlendMode());
  EXPECT_EQ(key("mul "), ZRPreviewLayerGetBlendMode(a->GetPreviewLayerRef(), 1));
}

TEST(LayerModel, MaskSlotsIdsKindsAndRemoval) {
  TestLayer l({10, 20, 30, 20}, true);
  KLMask* hidden = nullptr;
  KLMask* bug = nullptr;
  KLMask* brush = nullptr;
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeHidden, nullptr, hidden, false));
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeBug, nullptr, bug, false));
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeBrush, nullptr, brush, false));
  ASSERT_TRUE(hidden && bug && brush);
  EXPECT_EQ(hidden->getID() + 1, bug->getID());
  EXPECT_EQ(kZRPreviewMaskKindHidden, ZRPreviewMaskGetKind(hidden->getPreviewMask()));
  EXPECT_EQ(kZRPreviewMaskKindNormal, ZRPreviewMaskGetKind(bug->getPreviewMask()));
  EXPECT_TRUE(bug->isBugTarget());
  // New masks reveal the whole layer.
  for (float v : readAll(bug->getMaskImage())) ASSERT_FLOAT_EQ(1.0f, v);
  EXPECT_EQ(3, l->MaskCount());
  EXPECT_EQ((QList<int>{brush->getID(), bug->getID(), hidden->getID()}), l->GetMaskIDs());
  EXPECT_EQ(3, ZRPreviewLayerGetMaskCount(l->GetPreviewLayerRef()));
  // A filled slot is handed back as it is.
  KLMask* again = nullptr;
  EXPECT_EQ(0, l->CreateMaskWithType(kKLMaskTypeBug, nullptr, again, false));
  EXPECT_EQ(bug, again);
  EXPECT_EQ(-1, l->CreateMaskWithType(7, nullptr, again, false));
  // Copies take new ids; a mask without a document mask has nothing to make mutable.
  KLMask* copy = nullptr;
  ASSERT_EQ(0, bug->createCopy(copy));
  EXPECT_GT(copy->getID(), hidden->getID());
  EXPECT_NE(nullptr, copy->getMaskImage());
  copy->Release();
  EXPECT_EQ(0, hidden->MakeMutable());
  // Removing the brush mask removes the document mask too.
  EXPECT_NE(nullptr, ZRLayerGetLayerMask(l->GetLayerRef()));
  EXPECT_EQ(0, l->RemoveMask(kKLMaskTypeBrush));
  EXPECT_EQ(nullptr, ZRLayerGetLayerMask(l->GetLayerRef()));
  EXPECT_EQ(0, l->RemoveMask(kKLMaskTypeBrush));
  EXPECT_EQ(2, l->MaskCount());
}

TEST(LayerModel, ACopyOwnsCopiesOfEveryMaskAndKeepsTheDocumentMask) {
  TestLayer l({5, 5, 16, 12}, true);
  KLMask* brush = nullptr;
  KLMask* hidden = nullptr;
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeBrush, nullptr, brush, false));
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeHidden, nullptr, hidden, false));
  fillPattern(brush->getMaskImage(), 9);
  KLLayer* copy = nullptr;
  ASSERT_EQ(0, l->CreateCopy(copy));
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(l->GetLayerID(), copy->GetLayerID());
  EXPECT_EQ(2, copy->MaskCount());
  KLMask* copiedBrush = copy->GetMaskWithType(kKLMaskTypeBrush);
  ASSERT_NE(nullptr, copiedBrush);
  EXPECT_NE(brush->getID(), copiedBrush->getID());
  EXPECT_TRUE(ZRImageEqual(brush->getMaskImage(), copiedBrush->getMaskImage()));
  // What the duplicate saves: its own document mask holding the copied pixels.
  __ZRMask* documentMask = ZRLayerGetLayerMask(copy->GetLayerRef());
  ASSERT_NE(nullptr, documentMask);
  EXPECT_TRUE(ZRImageEqual(brush->getMaskImage(), ZRMaskGetImage(documentMask)));
  EXPECT_EQ(2, ZRPreviewLayerGetMaskCount(copy->GetPreviewLayerRef()));
  copy->Release();
}

// The document mask, which a file stores at its own place on the canvas, goes where the
// layer goes: moved by its origin, by new bounds or with a new image, and placed at the
// layer when the brush mask takes a new image (whose own bounds may be the origin).
TEST(LayerModel, TheDocumentMaskGoesWhereTheLayerGoes) {
  struct Case {
    const char* name;
    std::function<void(KLLayer*)> edit;
    ZRRect layer;  // where the layer lies afterwards
  };
  const Case cases[] = {
      {"a new origin", [](KLLayer* l) { l->SetOrigin(ZRPoint{-10, -10}); }, {-10, -10, 30, 20}},
      {"new bounds", [](KLLayer* l) { l->SetBounds(ZRRect{110, 83, 30, 20}); }, {110, 83, 30, 20}},
      {"a new image and place",
       [](KLLayer* l) {
         Image image = makeImage(ZRRect{0, 0, 40, 24}, 8, 4);
         l->UpdateWithNewImage(image.get(), ZRRect{136, 0, 40, 24});
         Image mask = makeImage(ZRRect{0, 0, 40, 24}, 8, 1);
         l->UpdateMaskWithNewImage(kKLMaskTypeBrush, mask.get());
       },
       {136, 0, 40, 24}},
      {"a new mask image at the canvas's origin",
       [](KLLayer* l) {
         Image mask = makeImage(ZRRect{0, 0, 30, 20}, 8, 1);
         l->UpdateMaskWithNewImage(kKLMaskTypeBrush, mask.get());
       },
       {60, 50, 30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLayer l({60, 50, 30, 20}, true);
    KLMask* brush = nullptr;
    ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeBrush, nullptr, brush, false));
    __ZRMask* native = ZRLayerGetLayerMask(l->GetLayerRef());
    ASSERT_NE(nullptr, native);
    const ZRRect before = ZRMaskGetBounds(native);
    ASSERT_TRUE(before.x == 60 && before.y == 50) << before.x << ", " << before.y;
    c.edit(l.layer);
    const ZRRect layer = ZRLayerGetBounds(l->GetLayerRef()), mask = ZRMaskGetBounds(ZRLayerGetLayerMask(l->GetLayerRef()));
    EXPECT_TRUE(layer.x == c.layer.x && layer.y == c.layer.y && layer.width == c.layer.width &&
                layer.height == c.layer.height);
    EXPECT_TRUE(mask.x == layer.x && mask.y == layer.y && mask.width == layer.width && mask.height == layer.height)
        << "the mask lies at " << mask.x << ", " << mask.y << " (" << mask.width << " x " << mask.height << ")";
    // The brush mask paints the document mask's image, whatever the move did to it.
    EXPECT_EQ(ZRMaskGetImage(ZRLayerGetLayerMask(l->GetLayerRef())), brush->getMaskImage());
  }
}

// A layer made before it is shown (a document read before its view was made) has its masks
// composited by its preview layer once it gets one, as a layer shown from the start does.
TEST(LayerModel, ALayerShownAfterItWasMadeShowsItsMasks) {
  Layer native(makeLayer({0, 0, 16, 12}, {0.5f, 0.5f, 0.5f}));
  ASSERT_EQ(0, ZRLayerCreateLayerMask(native.get()));
  auto* layer = new KLLayer();
  ASSERT_EQ(0, layer->Initialize(native.get(), false, false));
  ASSERT_NE(nullptr, layer->GetMaskWithType(kKLMaskTypeBrush)) << "the document's mask is the brush mask";
  KLMask* hidden = nullptr;
  ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeHidden, nullptr, hidden, false));
  ASSERT_EQ(nullptr, layer->GetPreviewLayerRef());
  ASSERT_EQ(0, layer->InitPreviewLayer(false));
  ASSERT_NE(nullptr, layer->GetPreviewLayerRef());
  EXPECT_EQ(2, ZRPreviewLayerGetMaskCount(layer->GetPreviewLayerRef()));
  EXPECT_EQ(layer->GetMaskWithType(kKLMaskTypeBrush)->getPreviewMask(), ZRPreviewLayerGetMaskAtIndex(layer->GetPreviewLayerRef(), 0));
  layer->Release();
}

TEST(LayerModel, SmartItemsAreChosenByTheirModule) {
  TestLayer l({0, 0, 8, 8}, false);
  EXPECT_EQ(nullptr, l->smartItemWithPluginID(QStringLiteral("com.a")));
  ASSERT_EQ(0, l->makeSmart());
  EXPECT_TRUE(l->isSmart());
  EXPECT_EQ(0, l->makeSmart());
  for (const char* id : {"com.a", "com.b"}) {
    __ZRLayerSmartItem* native = ZRLayerSmartItemCreate();
    CFStringRef text = CFStringCreateWithCString(nullptr, id, kCFStringEncodingUTF8);
    ZRLayerSmartItemSetPluginID(native, text);
    CFRelease(text);
    auto* item = new KLLayerSmartItem();
    item->initialize(native);
    ZRLayerSmartItemRelease(native);
    l->insertSmartItem(item, 0);  // newest first
    item->Release();
  }
  ASSERT_EQ(2, l->GetSmartItemCount());
  EXPECT_EQ(QStringLiteral("com.b"), l->GetSmartItemAtIndex(0)->pluginID());
  KLLayerSmartItem* a = l->smartItemWithPluginID(QStringLiteral("com.a"));
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(QStringLiteral("com.a"), a->pluginID());
  EXPECT_EQ(nullptr, l->smartItemWithPluginID(QStringLiteral("com.other")));
  bool found = false;
  EXPECT_EQ(1, l->indexOfChild(a, &found));
  EXPECT_TRUE(found);
  EXPECT_EQ(2, CFArrayGetCount(ZRLayerGetSmartItems(l->GetLayerRef())));
}

// The canvas of a document that the layer sits on, larger than the layer.
struct Canvas : KLLayerDocContext {
  ZRRect canvas;
  explicit Canvas(ZRRect rect) : canvas(rect) { setCurrent(this); }
  ~Canvas() override { setCurrent(nullptr); }
  bool wantTrimask() const override { return false; }
  ZRRect canvasRect() const override { return canvas; }
  int32_t createCompositeMask(int32_t, int32_t, ZRRect, __ZRImage*& image) override {
    image = nullptr;
    return 0;
  }
  int32_t createMaskForBrushing(KLLayer*) override { return 0; }
  KLLayer* layerAtIndex(int32_t) const override { return nullptr; }
  int32_t indexOfLayerWithID(int32_t) const override { return -1; }
  __ZRImagingBugModelSelector* maskBugModelSelector(int32_t, int32_t) override { return nullptr; }
  void setMaskBugModelSelector(int32_t, int32_t, __ZRImagingBugModelSelector*, int32_t) override {}
  void resetMaskBugSelectorCache(int32_t) override {}
};

QImage iconImage(const QIcon& icon) {
  const QList<QSize> sizes = icon.availableSizes();
  return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.first()).toImage();
}

TEST(LayerThumbnails, EachVariantKeepsItsOwnIconAndMasksWidenThem) {
  apptest::App();
  TestLayer l({0, 0, 96, 64}, true, {1.0f, 0.0f, 0.0f});
  {
    Canvas canvas({0, 0, 192, 192});
    const QImage canvasIcon = iconImage(l->GetCanvasThumbnail());
    const QImage plainIcon = iconImage(l->GetThumbnail());
    ASSERT_FALSE(canvasIcon.isNull());
    ASSERT_FALSE(plainIcon.isNull());
    // Asked in either order, the variants differ: the canvas one shows the layer small on
    // a checkerboard, the plain one the layer alone.
    EXPECT_NE(canvasIcon, plainIcon);
    EXPECT_EQ(canvasIcon, iconImage(l->GetCanvasThumbnail()));
    EXPECT_EQ(plainIcon, iconImage(l->GetThumbnail()));
  }
  // Without masks one thumbnail of the size; with one, two side by side and 5 between.
  __ZRImage* plain = nullptr;
  ASSERT_EQ(0, l->CreateThumbnail({48, 48}, plain));
  EXPECT_EQ(48, ZRImageGetWidth(plain));
  ZRImageRelease(plain);
  KLMask* mask = nullptr;
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeHidden, nullptr, mask, false));
  __ZRImage* withMask = nullptr;
  ASSERT_EQ(0, l->CreateThumbnail({48, 48}, withMask));
  EXPECT_EQ(2 * 48 + 5, ZRImageGetWidth(withMask));
  EXPECT_EQ(48, ZRImageGetHeight(withMask));
  ZRImageRelease(withMask);
  // Transform mode freezes the icon; afterwards a change clears it.
  const QImage before = iconImage(l->GetThumbnail());
  l->SetInTransformMode(true);
  l->setLayerColor(QColor(Qt::blue));
  EXPECT_EQ(before, iconImage(l->GetThumbnail()));
  l->SetInTransformMode(false);
  l->ClearThumbnail();
  EXPECT_NE(before, iconImage(l->GetThumbnail()));
}

class FilterReceiver : public QObject {
  Q_OBJECT
 public:
  QList<KLLayerFilterMsg> messages;
 public slots:
  void onFilter(KLLayerFilterMsg msg) { messages.append(msg); }
};

TEST(LayerModel, AFilterGetsOneMessagePerBlockWithTheLayersId) {
  TestLayer l({0, 0, 600, 40}, false);
  FilterReceiver receiver;
  ASSERT_EQ(0, l->RegisterFilter(&receiver, SLOT(onFilter(KLLayerFilterMsg))));
  std::vector<uint8_t> pixels(512 * 512 * 3);
  for (int column : {0, 1, 0})
    ASSERT_EQ(0, l->GetDataSource()->GetImageBlock(0, column, 512, 0, pixels.data()));
  ASSERT_EQ(2, receiver.messages.size());
  EXPECT_EQ(l->GetLayerID(), receiver.messages[0].layerID);
  EXPECT_EQ(512, receiver.messages[1].rect.x);
  EXPECT_EQ(88, receiver.messages[1].rect.width);
  EXPECT_EQ(0, l->UnregisterFilter(&receiver, SLOT(onFilter(KLLayerFilterMsg))));
  __ZRTile* tile = nullptr;
  EXPECT_EQ(0, l->GetDataSource()->GetImageBlockFast(0, 0, 512, 0, 0, tile));
  if (tile) ZRTileReleaseUse(tile);
}

TEST(LayerUndoObjects, SnapshotsHoldOnlyWhatTheLayerHas) {
  struct Doc : Canvas {
    KLLayer* layer;
    explicit Doc(KLLayer* l) : Canvas({0, 0, 8, 8}), layer(l) {}
    KLLayer* layerAtIndex(int32_t index) const override { return index == 0 ? layer : nullptr; }
  };
  TestLayer l({0, 0, 8, 8}, true);
  Doc doc(l.layer);
  EXPECT_EQ(nullptr, LayerUndoObjectUtils::CreateUndoObjectForLayer(-1, &doc));
  EXPECT_EQ(nullptr, LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes({}, &doc));
  EXPECT_EQ(nullptr, LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes({0}, nullptr));
  LayerUndoObject* missing = LayerUndoObjectUtils::CreateUndoObjectForLayer(3, &doc);
  ASSERT_NE(nullptr, missing);
  EXPECT_EQ(3, missing->layerIndex);
  missing->Release();
  KLMask* hidden = nullptr;
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeHidden, nullptr, hidden, false));
  LayerUndoObject* onlyHidden = LayerUndoObjectUtils::CreateUndoObjectForLayer(0, &doc);
  EXPECT_EQ(nullptr, onlyHidden->GetMaskImageWithType(kKLMaskTypeHidden));
  EXPECT_EQ(nullptr, onlyHidden->GetMaskBugModelsDict());
  onlyHidden->Release();
  KLMask* brush = nullptr;
  ASSERT_EQ(0, l->CreateMaskWithType(kKLMaskTypeBrush, nullptr, brush, false));
  CFMutableArrayRef array = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes({0}, &doc);
  ASSERT_NE(nullptr, array);
  auto* snapshot = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(array, 0)));
  __ZRImage* copied = snapshot->GetMaskImageWithType(kKLMaskTypeBrush);
  ASSERT_NE(nullptr, copied);
  EXPECT_NE(brush->getMaskImage(), copied);
  EXPECT_TRUE(ZRImageEqual(brush->getMaskImage(), copied));
  CFRelease(array);
}

}  // namespace

#include "LayerModelTest.moc"
