// Preview overlays: input routing to the owner's handler, the owner's release (also from
// inside a callback), the types' message tables, and what they draw.
#include "ViewTestSupport.h"

#include <TestKit/RecordingOverlayDrawer.h>

#include <ZRCore/ZRAffineTransform.h>

#include <cmath>
#include <cstring>

using namespace imagingtest;

namespace {

// A tool as the overlay sees it: it records what reaches its handler and may release its
// overlay from inside a callback.
struct Tool {
  __ZRPreviewOverlay* overlay = nullptr;  // one owner reference, until released
  std::vector<uint32_t> codes;
  std::vector<void*> users;
  std::vector<ZRPoint> points;
  std::vector<int32_t> gripperArguments;  // 'GrCH' codes
  uint32_t releaseOn = 0;                 // releases the overlay when this code arrives
  ZRPreviewOverlayDrawer* drawer = nullptr;  // what 'mdrw' handed over

  static void Handler(ZRMessageParams* params) {
    auto* tool = static_cast<Tool*>(params->GetHandlerData());
    tool->codes.push_back(params->GetCode());
    tool->users.push_back(params->GetHandlerData());
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) == 0) tool->points.push_back(mouse->point);
    ZRVariant* value = nullptr;
    // The crop overlay sends the code alone, the transform overlay the point first.
    if (params->GetCode() == kZRMessageGripperChanged &&
        (params->ParamAs(0, ZRMessageParams::kInt32, &value) == 0 || params->ParamAs(1, ZRMessageParams::kInt32, &value) == 0))
      tool->gripperArguments.push_back(value->int32Value());
    ZRPreviewOverlayDrawContext* context = nullptr;
    if (params->GetCode() == kZRMessageDraw && params->ParamObject(0, &context) == 0) {
      tool->drawer = context->drawer;
      context->drawer->drawLine(context->CanvasToLocal(ZRPointF{0, 0}), context->CanvasToLocal(ZRPointF{100, 100}));
    }
    if (tool->releaseOn == params->GetCode() && tool->overlay) {
      ZRPreviewOverlayRelease(tool->overlay);  // the tool goes away inside the callback
      tool->overlay = nullptr;
    }
  }
};

struct Scene {
  Scene() : view(ZRPreviewViewCreate(model.get())) {
    EXPECT_EQ(ZRPreviewViewSetCanvasSize(view.get(), ZRSize{100, 100}), 0);
    EXPECT_EQ(ZRPreviewViewSetViewportSize(view.get(), ZRSize{100, 100}), 0);
    EXPECT_EQ(ZRPreviewViewSetZoomStop(view.get(), kZRPreviewZoom100), 0);
  }
  void Attach(Tool& tool, ZRPreviewOverlayType type) {
    tool.overlay = ZRPreviewOverlayCreateWithType(type);
    ASSERT_NE(tool.overlay, nullptr);
    ASSERT_EQ(ZRPreviewOverlayInit(tool.overlay, nullptr, view.get(), &Tool::Handler, &tool), 0);
  }
  void Send(Params params) { EXPECT_EQ(ZRPreviewViewSendInput(view.get(), params.get()), 0); }
  Model model{ZRPreviewModelCreate()};
  View view;
};

constexpr int32_t kShiftKey = 0x01000020;

}  // namespace

// The six input codes reach the registered handler with its user value and the record; a
// disabled overlay gets nothing; another code, or a message without its record, is refused.
TEST(imaging_overlay, InputReachesTheHandlerWithItsUserValue) {
  Scene scene;
  Tool tool, disabled;
  scene.Attach(tool, kZRPreviewOverlayCustom);
  scene.Attach(disabled, kZRPreviewOverlayCustom);
  ASSERT_EQ(ZRPreviewOverlaySetEnabled(disabled.overlay, false), 0);
  const uint32_t mouseCodes[] = {kZRMessageMouseDown, kZRMessageMouseDrag, kZRMessageMouseUp, kZRMessageMouseMove};
  for (uint32_t code : mouseCodes) scene.Send(MouseMessage(code, ZRPoint{10, 20}));
  scene.Send(KeyMessage(kZRMessageKeyDown, kShiftKey));
  scene.Send(KeyMessage(kZRMessageKeyUp, kShiftKey));

  const std::vector<uint32_t> expected = {kZRMessageMouseDown, kZRMessageMouseDrag, kZRMessageMouseUp,
                                          kZRMessageMouseMove, kZRMessageKeyDown,   kZRMessageKeyUp};
  EXPECT_EQ(tool.codes, expected);
  for (void* user : tool.users) EXPECT_EQ(user, &tool);
  ASSERT_EQ(tool.points.size(), 4u);
  EXPECT_EQ(tool.points[0].x, 10);
  EXPECT_EQ(tool.points[0].y, 20);
  EXPECT_TRUE(disabled.codes.empty());

  Params wrong(ZRMessageParamsCreate(ZRFourCharCode("xxxx")));
  EXPECT_EQ(ZRPreviewViewSendInput(scene.view.get(), wrong.get()), kZRBadArgumentErr);
  Params bare(ZRMessageParamsCreate(kZRMessageMouseDown));
  EXPECT_EQ(ZRPreviewViewSendInput(scene.view.get(), bare.get()), kZRBadArgumentErr);
  EXPECT_EQ(tool.codes.size(), expected.size());
  ZRPreviewOverlayRelease(tool.overlay);
  ZRPreviewOverlayRelease(disabled.overlay);
}

// A tool released while its overlay is in a callback: the overlay lives until the callback
// returns (the sanitizer holds this), and nothing reaches the tool afterwards.
TEST(imaging_overlay, ReleasedToolGetsNothingMore) {
  Scene scene;
  Tool tool;
  scene.Attach(tool, kZRPreviewOverlayCrop);
  ZRPreviewScene crop{ZRRectF{10, 10, 50, 50}, 1, 1};
  Params set(ZRMessageParamsCreate(ZRFourCharCode("scrp")));
  set->AddParam(ZRVariant(crop));
  ASSERT_EQ(ZRPreviewOverlaySendMessage(tool.overlay, set.get()), 0);
  tool.releaseOn = kZRMessageGripperChanged;  // released during the overlay's own report
  scene.Send(MouseMessage(kZRMessageMouseMove, ZRPoint{10, 10}));
  EXPECT_EQ(tool.overlay, nullptr);
  EXPECT_EQ(ZRPreviewViewGetOverlayCount(scene.view.get()), 0);
  const size_t seen = tool.codes.size();
  EXPECT_EQ(seen, 1u) << "the move itself no longer reaches the released tool";
  scene.Send(MouseMessage(kZRMessageMouseDown, ZRPoint{30, 30}));
  RecordingOverlayDrawer drawer;
  EXPECT_EQ(ZRPreviewViewDrawOverlays(scene.view.get(), &drawer), 0);
  EXPECT_EQ(tool.codes.size(), seen);
}

// The crop overlay reports the handle under the pointer once per change ('GrCH').
TEST(imaging_overlay, CropReportsTheHandleUnderThePointer) {
  Scene scene;
  Tool tool;
  scene.Attach(tool, kZRPreviewOverlayCrop);
  Params set(ZRMessageParamsCreate(ZRFourCharCode("scrp")));
  set->AddParam(ZRVariant(ZRPreviewScene{ZRRectF{20, 20, 40, 40}, 1, 1}));
  ASSERT_EQ(ZRPreviewOverlaySendMessage(tool.overlay, set.get()), 0);
  for (ZRPoint p : {ZRPoint{21, 19}, ZRPoint{22, 21}, ZRPoint{40, 40}, ZRPoint{90, 90}, ZRPoint{60, 40}})
    scene.Send(MouseMessage(kZRMessageMouseMove, p));
  const std::vector<int32_t> expected = {static_cast<int32_t>(kZRGripperTopLeft), static_cast<int32_t>(kZRGripperDragBody),
                                         static_cast<int32_t>(kZRGripperRotate),
                                         static_cast<int32_t>(kZRGripperCenterRight)};
  EXPECT_EQ(tool.gripperArguments, expected);
  ZRPreviewOverlayRelease(tool.overlay);
}

// The transform overlay's box is the layer's rectangle placed by the layer's orientation
// (scaled and turned with it): it reports the handle under the pointer, the body inside and
// the rotation area (code 0) outside, once per change, with the point first ('GrCH').
TEST(imaging_overlay, TransformBoxFollowsTheLayersSizeAndOrientation) {
  Scene scene;
  Tool tool;
  scene.Attach(tool, kZRPreviewOverlayTransform);
  const auto send = [&](uint32_t code, ZRVariant value) {
    Params params(ZRMessageParamsCreate(code));
    params->AddParam(value);
    EXPECT_EQ(ZRPreviewOverlaySendMessage(tool.overlay, params.get()), 0);
  };
  const auto reportedAt = [&](std::initializer_list<ZRPoint> points) {
    tool.gripperArguments.clear();
    for (ZRPoint p : points) scene.Send(MouseMessage(kZRMessageMouseMove, p));
    return tool.gripperArguments;
  };
  const ZRSizeF size{80, 40};
  // Half size at (20, 30): the box runs from (20, 30) to (60, 50).
  const ZROrientation halved{20, 30, 0.5f, 0.5f, 0, 0, 0};
  send(ZRFourCharCode("Strs"), ZRVariant(size));
  send(ZRFourCharCode("Sori"), ZRVariant(halved));
  // Without the transform mode the overlay is a trim box, which has no scene yet.
  EXPECT_EQ(reportedAt({{21, 29}, {40, 40}}), std::vector<int32_t>{});
  send(ZRFourCharCode("ETRm"), ZRVariant(true));
  const std::vector<int32_t> expected = {static_cast<int32_t>(kZRGripperTopLeft), static_cast<int32_t>(kZRGripperDragBody),
                                         static_cast<int32_t>(kZRGripperBottomRight), 0,
                                         static_cast<int32_t>(kZRGripperBottomCenter)};
  EXPECT_EQ(reportedAt({{21, 29}, {40, 40}, {61, 51}, {90, 90}, {40, 50}}), expected);

  // Turned by a quarter: the top left corner is where the orientation puts it.
  const ZROrientation turned{30, 30, 0.5f, 0.5f, 40, 20, 90};
  send(ZRFourCharCode("Sori"), ZRVariant(turned));
  const ZRPointF corner = ZRAffineTransformTransformPointF(
      ZRPointF{0, 0}, ZRAffineTransformMake(turned.angle, turned.scaleX, turned.scaleY, turned.centerX, turned.centerY, turned.offsetX,
                                            turned.offsetY));
  const ZRPoint at{static_cast<int32_t>(std::lround(corner.x)), static_cast<int32_t>(std::lround(corner.y))};
  EXPECT_EQ(reportedAt({{95, 5}, at}), (std::vector<int32_t>{0, static_cast<int32_t>(kZRGripperTopLeft)}));
  ZRPreviewOverlayRelease(tool.overlay);
}

// The clone overlay picks its source with a press while Alt is held, known from a key
// message or from the press's own modifiers (Alt, or Control, which Linux window managers
// leave to the program); the next plain press fixes the offset.
TEST(imaging_overlay, CloneSourceIsPickedWithAltOrControlHeld) {
  const auto state = [](Tool& tool) {
    Params ask(ZRMessageParamsCreate(ZRFourCharCode("gAST")));
    ask->SetFlag(true);
    ask->SetResult(ZRVariant(-1));
    EXPECT_EQ(ZRPreviewOverlaySendMessage(tool.overlay, ask.get()), 0);
    return ask->Result().int32Value();
  };
  const auto press = [](Scene& scene, ZRPoint at, uint32_t modifiers) {
    Params params(ZRMessageParamsCreate(kZRMessageMouseDown));
    auto* mouse = new ZRMouse(at, 1.0f, false, modifiers);
    params->AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
    mouse->Release();
    scene.Send(std::move(params));
  };
  constexpr uint32_t kControl = 0x04000000u, kAlt = 0x08000000u, kShift = 0x02000000u;
  for (uint32_t modifier : {kControl, kAlt}) {
    Scene scene;
    Tool tool;
    scene.Attach(tool, kZRPreviewOverlayCloneBrush);
    press(scene, ZRPoint{10, 10}, kShift);
    EXPECT_EQ(0, state(tool)) << "Shift picks nothing";
    press(scene, ZRPoint{10, 10}, modifier);
    EXPECT_EQ(1, state(tool)) << modifier;
    press(scene, ZRPoint{40, 30}, 0);
    EXPECT_EQ(3, state(tool)) << modifier;
    Params vector(ZRMessageParamsCreate(ZRFourCharCode("gAVC")));
    vector->SetFlag(true);
    vector->SetResult(ZRVariant(ZRPoint{0, 0}));
    ASSERT_EQ(ZRPreviewOverlaySendMessage(tool.overlay, vector.get()), 0);
    EXPECT_EQ(-30, vector->Result().zrPointValue().x);
    EXPECT_EQ(-20, vector->Result().zrPointValue().y);
    ZRPreviewOverlayRelease(tool.overlay);
  }
}

// Each type's table: codes it does not take answer 1005 and leave the message alone;
// parameters of the wrong kind or number too; reading messages answer their value, or
// their preset when there is nothing better.
TEST(imaging_overlay, MessagesOfEachType) {
  struct Case {
    const char* name;
    ZRPreviewOverlayType type;
    uint32_t code;
    std::vector<ZRVariant> params;
    int32_t expected;
  };
  const ZRPreviewScene scene{ZRRectF{1, 2, 3, 4}, 1, 1};
  const std::vector<Case> cases = {
      {"zoom option", kZRPreviewOverlayZoom, ZRFourCharCode("zmMU"), {ZRVariant(true)}, 0},
      {"zoom option of the wrong kind", kZRPreviewOverlayZoom, ZRFourCharCode("zmMU"), {ZRVariant(1)}, 1005},
      {"crop scene", kZRPreviewOverlayCrop, ZRFourCharCode("scrp"), {ZRVariant(scene)}, 0},
      {"crop scene missing", kZRPreviewOverlayCrop, ZRFourCharCode("scrp"), {}, 1005},
      {"crop scene as a number", kZRPreviewOverlayCrop, ZRFourCharCode("scrp"), {ZRVariant(3.0f)}, 1005},
      {"transform code on a crop", kZRPreviewOverlayCrop, ZRFourCharCode("Sori"), {}, 1005},
      {"transform size", kZRPreviewOverlayTransform, ZRFourCharCode("Strs"), {ZRVariant(ZRSizeF{3, 4})}, 0},
      {"trim first drag without point", kZRPreviewOverlayTransform, ZRFourCharCode("CFst"), {ZRVariant(true)}, 1005},
      {"polygon corner", kZRPreviewOverlayPolygon, ZRFourCharCode("addp"), {ZRVariant(ZRPointF{5, 6})}, 0},
      {"polygon corner as int", kZRPreviewOverlayPolygon, ZRFourCharCode("addp"), {ZRVariant(5)}, 1005},
      {"clone opacity", kZRPreviewOverlayCloneBrush, ZRFourCharCode("sOPA"), {ZRVariant(0.5f)}, 0},
      {"clone size as float", kZRPreviewOverlayCloneBrush, ZRFourCharCode("sSIZ"), {ZRVariant(5.0f)}, 1005},
      {"bug opacity", kZRPreviewOverlayBug, ZRFourCharCode("sopa"), {ZRVariant(0.25f)}, 0},
      {"bug hit test without record", kZRPreviewOverlayBug, ZRFourCharCode("glbh"), {}, 1005},
      {"pan takes no messages", kZRPreviewOverlayPan, ZRFourCharCode("zmMU"), {ZRVariant(true)}, 1005},
      {"custom takes no messages", kZRPreviewOverlayCustom, ZRFourCharCode("gcrp"), {}, 1005},
      {"unknown code", kZRPreviewOverlayCrop, ZRFourCharCode("what"), {ZRVariant(7)}, 1005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Overlay overlay(ZRPreviewOverlayCreateWithType(c.type));
    Params params(ZRMessageParamsCreate(c.code));
    for (const ZRVariant& v : c.params) params->AddParam(v);
    params->SetResult(ZRVariant(42));
    EXPECT_EQ(ZRPreviewOverlaySendMessage(overlay.get(), params.get()), c.expected);
    if (c.expected != 0) {
      EXPECT_EQ(params->GetCode(), c.code);
      EXPECT_EQ(params->GetParamCount(), static_cast<int32_t>(c.params.size()));
      ASSERT_TRUE(params->Result().isInt32());
      EXPECT_EQ(params->Result().int32Value(), 42);
    }
  }
  EXPECT_EQ(ZRPreviewOverlayCreateWithType(ZRFourCharCode("oXXX")), nullptr);
}

TEST(imaging_overlay, ReadingMessagesAnswerTheirPresetWhenThereIsNothingBetter) {
  ZRPreviewScene identity{};
  ZRPreviewSceneIdentity(&identity);
  ZROrientation identityOrientation{};
  ZRPreviewIdentityOrientation(&identityOrientation);
  const auto read = [](ZRPreviewOverlayType type, const char (&code)[5]) {
    Overlay overlay(ZRPreviewOverlayCreateWithType(type));
    Params params(ZRMessageParamsCreate(ZRFourCharCode(code)));
    params->SetFlag(true);
    EXPECT_EQ(ZRPreviewOverlaySendMessage(overlay.get(), params.get()), 0) << code;
    return ZRVariant(params->Result());
  };
  ZRVariant crop = read(kZRPreviewOverlayCrop, "gcrp");
  ASSERT_TRUE(crop.isZRPreviewScene());
  EXPECT_EQ(std::memcmp(&crop.zrPreviewSceneValue(), &identity, sizeof identity), 0);
  ZRVariant transform = read(kZRPreviewOverlayTransform, "gtrp");
  ASSERT_TRUE(transform.isZRPreviewScene());
  EXPECT_EQ(std::memcmp(&transform.zrPreviewSceneValue(), &identity, sizeof identity), 0);
  ZRVariant orientation = read(kZRPreviewOverlayTransform, "Gori");
  ASSERT_TRUE(orientation.isZROrientation());
  EXPECT_EQ(std::memcmp(&orientation.zrOrientationValue(), &identityOrientation, sizeof identityOrientation), 0);
  ZRVariant anchor = read(kZRPreviewOverlayCloneBrush, "gAST");
  ASSERT_TRUE(anchor.isInt32());
  EXPECT_EQ(anchor.int32Value(), 0);

  // A hit test with no bugs anywhere writes the empty record over what the tool preset.
  Overlay bug(ZRPreviewOverlayCreateWithType(kZRPreviewOverlayBug));
  ZRPreviewBugHitRecord hit{reinterpret_cast<__ZRPreviewBugModel*>(&hit), 1234};
  Params glbh(ZRMessageParamsCreate(ZRFourCharCode("glbh")));
  auto* container = new ZRVariantPointerContainer(&hit);
  glbh->AddParam(ZRVariant(static_cast<CBaseCore*>(container)));
  container->Release();
  glbh->SetFlag(true);
  EXPECT_EQ(ZRPreviewOverlaySendMessage(bug.get(), glbh.get()), 0);
  EXPECT_EQ(hit.bugModel, nullptr);
  EXPECT_EQ(hit.part, 0u);

  // The polygon gives its corners into the caller's vector (none yet, then those set).
  Overlay polygon(ZRPreviewOverlayCreateWithType(kZRPreviewOverlayPolygon));
  std::vector<ZRPointF> corners{{9, 9}};
  const auto gpol = [&] {
    Params params(ZRMessageParamsCreate(ZRFourCharCode("gpol")));
    auto* holder = new ZRVariantPointerContainer(&corners);
    params->AddParam(ZRVariant(static_cast<CBaseCore*>(holder)));
    holder->Release();
    params->SetFlag(true);
    EXPECT_EQ(ZRPreviewOverlaySendMessage(polygon.get(), params.get()), 0);
  };
  gpol();
  EXPECT_TRUE(corners.empty());

  // 'clsp': the corner count is checked against the list.
  const auto clsp = [&](int32_t count, std::vector<ZRPointF> points) {
    Params params(ZRMessageParamsCreate(ZRFourCharCode("clsp")));
    params->AddParam(ZRVariant(count));
    params->AddParam(ZRVariant(2));
    for (ZRPointF p : points) params->AddParam(ZRVariant(p));
    return ZRPreviewOverlaySendMessage(polygon.get(), params.get());
  };
  EXPECT_EQ(clsp(3, {{1, 1}, {2, 2}}), kZRBadArgumentErr);
  EXPECT_EQ(clsp(100000, {{1, 1}}), kZRBadArgumentErr);
  EXPECT_EQ(clsp(-1, {}), kZRBadArgumentErr);
  gpol();
  EXPECT_TRUE(corners.empty());
  EXPECT_EQ(clsp(3, {{1, 1}, {2, 2}, {3, 1}}), 0);
  gpol();
  ASSERT_EQ(corners.size(), 3u);
  EXPECT_FLOAT_EQ(corners[2].x, 3.0f);
}

// Drawing through the recording drawer: the crop rectangle at its local place, the
// custom overlay's 'mdrw' with the drawer, and nothing from hidden overlays.
TEST(imaging_overlay, DrawingGoesThroughTheDrawer) {
  Scene scene;
  ASSERT_EQ(ZRPreviewViewSetZoomStop(scene.view.get(), kZRPreviewZoom50), 0);
  Tool crop, custom, hidden;
  scene.Attach(crop, kZRPreviewOverlayCrop);
  scene.Attach(custom, kZRPreviewOverlayCustom);
  scene.Attach(hidden, kZRPreviewOverlayPolygon);
  ASSERT_EQ(ZRPreviewOverlaySetVisible(crop.overlay, true), 0);
  ASSERT_EQ(ZRPreviewOverlaySetVisible(custom.overlay, true), 0);
  Params set(ZRMessageParamsCreate(ZRFourCharCode("scrp")));
  set->AddParam(ZRVariant(ZRPreviewScene{ZRRectF{20, 40, 40, 20}, 1, 1}));
  ASSERT_EQ(ZRPreviewOverlaySendMessage(crop.overlay, set.get()), 0);
  Params corner(ZRMessageParamsCreate(ZRFourCharCode("addp")));
  corner->AddParam(ZRVariant(ZRPointF{1, 1}));
  ASSERT_EQ(ZRPreviewOverlaySendMessage(hidden.overlay, corner.get()), 0);

  RecordingOverlayDrawer drawer;
  ASSERT_EQ(ZRPreviewViewDrawOverlays(scene.view.get(), &drawer), 0);
  // At 50 % the 100 x 100 canvas sits centred in the 100 x 100 viewport, from (25, 25).
  const auto rects = drawer.callsNamed("strokeRect");
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.front().values, (std::vector<float>{35, 45, 20, 10}));
  EXPECT_TRUE(drawer.callsNamed("strokePolygon").empty());
  ASSERT_EQ(custom.codes.size(), 1u);
  EXPECT_EQ(custom.codes[0], kZRMessageDraw);
  EXPECT_EQ(custom.drawer, &drawer);
  // The handler's own line, mapped through the view: the canvas corners at 50 %.
  const auto lines = drawer.callsNamed("drawLine");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().values, (std::vector<float>{25, 25, 75, 75}));
  EXPECT_TRUE(crop.codes == std::vector<uint32_t>{kZRMessageDraw});
  for (Tool* tool : {&crop, &custom, &hidden}) ZRPreviewOverlayRelease(tool->overlay);
}

// The bug overlay draws a handle for every bug of the selected layer's selected mask; its
// walk over the selector steps one iterator in place and lets it go once, so a mask with
// several bugs draws them all (it used to free the iterator at every step and crash).
TEST(imaging_overlay, TheBugOverlayDrawsEveryBugOfTheSelectedMask) {
  Scene scene;
  PictureSource picture(100, 100, Solid(100 * 100, RGBA{0.5f, 0.5f, 0.5f, 1}));
  Layer layer = MakeLayer(1, 100, 100, picture);
  PictureSource maskPicture(100, 100, std::vector<uint8_t>(100 * 100, 255));
  Mask mask(ZRPreviewMaskCreate());
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(mask.get(), kZRPreviewMaskKindNormal, 7, maskPicture.get()), 0);
  Selector selector(ZRImagingBugModelSelectorCreate());
  for (int i = 0; i < 3; ++i) {
    BugModel bug(ZRPreviewBugModelCreate());
    ASSERT_EQ(ZRImagingBugModelSelectorInsertBugModel(selector.get(), bug.get(), i), 0);
  }
  ASSERT_EQ(ZRPreviewMaskSetBugModelSelector(mask.get(), selector.get()), 0);
  ASSERT_EQ(ZRPreviewLayerAppendMask(layer.get(), mask.get()), 0);
  ASSERT_EQ(ZRPreviewLayerSelectMask(layer.get(), mask.get()), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayer(scene.model.get(), layer.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelSelectLayer(scene.model.get(), layer.get()), 0);
  Tool bugs;
  scene.Attach(bugs, kZRPreviewOverlayBug);
  ASSERT_EQ(ZRPreviewOverlaySetVisible(bugs.overlay, true), 0);

  RecordingOverlayDrawer drawer;
  ASSERT_EQ(ZRPreviewViewDrawOverlays(scene.view.get(), &drawer), 0);
  EXPECT_EQ(drawer.callsNamed("strokeRect").size(), 3u);
  ASSERT_EQ(ZRPreviewViewDrawOverlays(scene.view.get(), &drawer), 0);
  EXPECT_EQ(drawer.callsNamed("strokeRect").size(), 6u);
  ZRPreviewOverlayRelease(bugs.overlay);
}

// The hand and the zoom overlays move and scale the view themselves (their tools only
// refresh): a drag pans so that the image follows the pointer; a click zooms one step in
// about the point (out with Alt held, nothing when empty marquees are ignored); a marquee
// shows what it framed.
TEST(imaging_overlay, TheHandPansAndTheZoomZoomsTheView) {
  Scene scene;
  // A canvas larger than the 100 x 100 viewport, so that there is somewhere to pan.
  ASSERT_EQ(ZRPreviewViewSetCanvasSize(scene.view.get(), ZRSize{400, 400}), 0);
  ASSERT_EQ(ZRPreviewViewSetZoomStop(scene.view.get(), kZRPreviewZoom100), 0);
  const auto centre = [&] {
    ZRPointF c{0, 0};
    EXPECT_EQ(ZRPreviewViewGetCenter(scene.view.get(), &c), 0);
    return c;
  };
  const auto canvasAt = [&](ZRPointF local) {
    ZRPointF canvas{0, 0};
    EXPECT_EQ(ZRPreviewViewLocalToCanvasPoint(scene.view.get(), local, &canvas), 0);
    return canvas;
  };
  Tool hand;
  scene.Attach(hand, kZRPreviewOverlayPan);
  const ZRPointF start = centre();
  const ZRPointF grabbed = canvasAt(ZRPointF{40, 40});
  scene.Send(MouseMessage(kZRMessageMouseDown, ZRPoint{40, 40}));
  scene.Send(MouseMessage(kZRMessageMouseDrag, ZRPoint{50, 45}));
  scene.Send(MouseMessage(kZRMessageMouseDrag, ZRPoint{60, 50}));
  scene.Send(MouseMessage(kZRMessageMouseUp, ZRPoint{60, 50}));
  EXPECT_FLOAT_EQ(centre().x, start.x - 20);
  EXPECT_FLOAT_EQ(centre().y, start.y - 10);
  // The canvas point grabbed stays under the pointer.
  EXPECT_FLOAT_EQ(canvasAt(ZRPointF{60, 50}).x, grabbed.x);
  EXPECT_FLOAT_EQ(canvasAt(ZRPointF{60, 50}).y, grabbed.y);
  EXPECT_EQ(hand.codes.size(), 4u) << "the handler still sees every message";
  ZRPreviewOverlayRelease(hand.overlay);
  hand.overlay = nullptr;

  Tool zoom;
  scene.Attach(zoom, kZRPreviewOverlayZoom);
  const auto click = [&](ZRPoint at) {
    scene.Send(MouseMessage(kZRMessageMouseDown, at));
    scene.Send(MouseMessage(kZRMessageMouseUp, at));
  };
  const float before = ZRPreviewViewGetScreenMag(scene.view.get());
  const ZRPointF under = canvasAt(ZRPointF{30, 70});
  click(ZRPoint{30, 70});
  const float in = ZRPreviewViewGetScreenMag(scene.view.get());
  EXPECT_GT(in, before);
  EXPECT_NEAR(canvasAt(ZRPointF{30, 70}).x, under.x, 0.5f);
  EXPECT_NEAR(canvasAt(ZRPointF{30, 70}).y, under.y, 0.5f);
  scene.Send(KeyMessage(kZRMessageKeyDown, 0x01000023));
  click(ZRPoint{30, 70});
  scene.Send(KeyMessage(kZRMessageKeyUp, 0x01000023));
  EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(scene.view.get()), before) << "Alt zooms back out";
  Params ignore(ZRMessageParamsCreate(ZRFourCharCode("zmMU")));
  ignore->AddParam(ZRVariant(true));
  ASSERT_EQ(ZRPreviewOverlaySendMessage(zoom.overlay, ignore.get()), 0);
  click(ZRPoint{30, 70});
  EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(scene.view.get()), before) << "an ignored click";
  // A marquee over a quarter of the 100 x 100 viewport at 100 % shows it at twice the size.
  scene.Send(MouseMessage(kZRMessageMouseDown, ZRPoint{0, 0}));
  scene.Send(MouseMessage(kZRMessageMouseDrag, ZRPoint{50, 50}));
  scene.Send(MouseMessage(kZRMessageMouseUp, ZRPoint{50, 50}));
  EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(scene.view.get()), 2.0f);
  ZRPreviewOverlayRelease(zoom.overlay);
}

// The trim box of the 'oTrm' overlay follows the pointer unless its tool works the box out
// itself ('ETRm', the transform tool): a drag on the canvas makes a box, a handle moves its
// edge, the inside moves it, and it stays on the canvas.
TEST(imaging_overlay, TheTrimBoxFollowsTheDragUnlessTheToolDrawsItsOwn) {
  Scene scene;  // a 100 x 100 canvas at 100 %: local and canvas points agree
  Tool trim;
  scene.Attach(trim, kZRPreviewOverlayTransform);
  const auto box = [&] {
    Params get(ZRMessageParamsCreate(ZRFourCharCode("gtrp")));
    get->SetFlag(true);
    EXPECT_EQ(ZRPreviewOverlaySendMessage(trim.overlay, get.get()), 0);
    return get->Result().zrPreviewSceneValue().rect;
  };
  const auto drag = [&](ZRPoint from, ZRPoint to) {
    scene.Send(MouseMessage(kZRMessageMouseMove, from));
    scene.Send(MouseMessage(kZRMessageMouseDown, from));
    scene.Send(MouseMessage(kZRMessageMouseDrag, ZRPoint{(from.x + to.x) / 2, (from.y + to.y) / 2}));
    scene.Send(MouseMessage(kZRMessageMouseDrag, to));
    scene.Send(MouseMessage(kZRMessageMouseUp, to));
  };
  const auto expectBox = [&](ZRRectF wanted, const char* what) {
    const ZRRectF r = box();
    EXPECT_FLOAT_EQ(r.x, wanted.x) << what;
    EXPECT_FLOAT_EQ(r.y, wanted.y) << what;
    EXPECT_FLOAT_EQ(r.width, wanted.width) << what;
    EXPECT_FLOAT_EQ(r.height, wanted.height) << what;
  };
  drag(ZRPoint{70, 80}, ZRPoint{20, 30});
  expectBox(ZRRectF{20, 30, 50, 50}, "a new box, dragged up and left");
  drag(ZRPoint{70, 55}, ZRPoint{90, 55});
  expectBox(ZRRectF{20, 30, 70, 50}, "the right edge");
  drag(ZRPoint{40, 50}, ZRPoint{60, 40});
  expectBox(ZRRectF{30, 20, 70, 50}, "the box moved, held on the canvas");
  drag(ZRPoint{5, 5}, ZRPoint{150, 150});
  expectBox(ZRRectF{5, 5, 95, 95}, "a new box, clipped at the canvas edge");

  Params own(ZRMessageParamsCreate(ZRFourCharCode("ETRm")));
  own->AddParam(ZRVariant(true));
  ASSERT_EQ(ZRPreviewOverlaySendMessage(trim.overlay, own.get()), 0);
  drag(ZRPoint{50, 50}, ZRPoint{60, 60});
  expectBox(ZRRectF{5, 5, 95, 95}, "the transform tool's box is its own");
  ZRPreviewOverlayRelease(trim.overlay);
}
