/*
 * Shows a stack of layers in an OpenGL widget and passes size changes and input on to one
 * delegate. A paint draws the layers' pictures as textured tiles in list order, then lets the
 * visible layers paint their own marks on top with QPainter. Textures are cached by the picture's
 * cache key and dropped in the first paint that no longer shows the picture. The view holds one
 * reference to each layer in its list.
 */
#include <ZRQtView/ZRCoreView.h>

#include <ZRQtView/ZRCoreViewDelegate.h>
#include <ZRQtView/ZRCoreViewLayer.h>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QPainter>
#include <QResizeEvent>
#include <QSet>
#include <QTabletEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

const char* const kVertexShader =
    "attribute highp vec2 position;\n"
    "attribute highp vec2 texel;\n"
    "varying highp vec2 coordinate;\n"
    "void main() {\n"
    "  coordinate = texel;\n"
    "  gl_Position = vec4(position, 0.0, 1.0);\n"
    "}\n";

const char* const kFragmentShader =
    "varying highp vec2 coordinate;\n"
    "uniform sampler2D picture;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(picture, coordinate);\n"
    "}\n";

}  // namespace

// One piece of a picture on the GPU. OpenGL limits the size of a texture, so a large picture is
// cut into tiles of at most kTextureTileSize on a side.
struct ZRCoreView::TextureTile {
  std::unique_ptr<QOpenGLTexture> texture;
  QRect source;  // pixels of the picture the texture holds
};

ZRCoreView::ZRCoreView(QWidget* parent) : QOpenGLWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is held; the delegate gets hover moves as
  // well.
  setMouseTracking(true);
  setAttribute(Qt::WA_TabletTracking, true);
}

ZRCoreView::~ZRCoreView() {
  if (mDelegate) {
    // mDelegate is cleared before the farewell, so a delegate that answers with
    // setDelegate(nullptr) finds nothing left to do.
    ZRCoreViewDelegate* delegate = mDelegate;
    mDelegate = nullptr;
    delegate->setView(nullptr);
  }
  // The base class destroys the context after this object's members are gone: its
  // farewell must not reach them.
  QObject::disconnect(mContextGone);
  if (context()) {
    // Textures and the shader program must be freed with their context current. A view that was
    // never shown has no context and nothing to free.
    makeCurrent();
    releaseTextures();
    mProgram.reset();
    doneCurrent();
  }
  for (ZRCoreViewLayer* layer : mLayers) layer->Release();
}

void ZRCoreView::setDelegate(ZRCoreViewDelegate* delegate) {
  if (delegate == mDelegate) return;
  ZRCoreViewDelegate* old = mDelegate;
  // The new delegate is stored before either side is told. The old one can then see that it is no
  // longer current, and the new one finds itself in place, so neither call runs in a circle.
  mDelegate = delegate;
  if (old) old->setView(nullptr);
  if (delegate) delegate->setView(this);
}

ZRCoreViewLayer* ZRCoreView::layerAt(int index) const {
  return index >= 0 && index < mLayers.size() ? mLayers[index] : nullptr;
}

void ZRCoreView::addLayer(ZRCoreViewLayer* layer) { insertLayer(mLayers.size(), layer); }

void ZRCoreView::insertLayer(int index, ZRCoreViewLayer* layer) {
  // No layer is in the list twice, so one Release on removal balances the AddRef here.
  if (!layer || mLayers.contains(layer)) return;
  layer->AddRef();
  // A lower index is drawn earlier and so lies further down. With 3 layers, index 9 puts the new
  // one on top and -1 at the bottom.
  mLayers.insert(std::clamp(index, 0, int(mLayers.size())), layer);
  update();
}

void ZRCoreView::removeLayer(ZRCoreViewLayer* layer) {
  if (!layer || !mLayers.contains(layer)) return;
  // The layer leaves the list before its reference is given up, since Release may destroy it.
  mLayers.removeAll(layer);
  layer->Release();
  update();
}

void ZRCoreView::setBackgroundColor(const QColor& colour) {
  mBackground = colour;
  update();
}

// Points are Qt's device-independent units, pix are device pixels: at a ratio of 1.5, point (10,
// 20) is pix (15, 30).
ZRPointF ZRCoreView::pointToPix(QPointF point) const {
  const qreal ratio = devicePixelRatioF();
  return ZRPointF{float(point.x() * ratio), float(point.y() * ratio)};
}

ZRSizeF ZRCoreView::pointToPix(QSizeF size) const {
  const qreal ratio = devicePixelRatioF();
  return ZRSizeF{float(size.width() * ratio), float(size.height() * ratio)};
}

QPointF ZRCoreView::pixToPoint(ZRPointF pix) const {
  const qreal ratio = devicePixelRatioF();
  return QPointF(pix.x / ratio, pix.y / ratio);
}

QSize ZRCoreView::sizeInPixels() const {
  const qreal ratio = devicePixelRatioF();
  return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

void ZRCoreView::simulateMouseMove() {
  // The move is made up at the cursor's present place and handed straight to the handler, not
  // queued. It lets hover state catch up when the content moved under a resting mouse.
  const QPointF local = mapFromGlobal(QCursor::pos());
  QMouseEvent move(QEvent::MouseMove, local, mapToGlobal(local.toPoint()), Qt::NoButton, QGuiApplication::mouseButtons(),
                   QGuiApplication::keyboardModifiers());
  mouseMoveEvent(&move);
}

void ZRCoreView::setNeedsDisplay(bool needed) {
  if (needed) update();
}

// ---- Drawing ------------------------------------------------------------------------------------

void ZRCoreView::initializeGL() {
  mProgram = std::make_unique<QOpenGLShaderProgram>();
  mProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
  mProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
  mProgram->bindAttributeLocation("position", 0);
  mProgram->bindAttributeLocation("texel", 1);
  // If linking fails the program stays null: pictures are skipped, but the background and the
  // layers' marks still appear.
  if (!mProgram->link()) {
    qWarning("ZRCoreView: the picture shader does not link: %s", qPrintable(mProgram->log().left(200)));
    mProgram.reset();
  }
  // A context that goes away takes its textures with it.
  QObject::disconnect(mContextGone);
  // Qt calls initializeGL again when the widget gets a new context, for example in another
  // top-level window; hence the old connection is cut before this one is made.
  mContextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    makeCurrent();
    releaseTextures();
    mProgram.reset();
    doneCurrent();
  });
}

void ZRCoreView::resizeGL(int, int) {}

void ZRCoreView::resizeEvent(QResizeEvent* event) {
  // Rounded as in sizeInPixels(), so the delegate hears the size that paintGL draws with: 333
  // points at a ratio of 1.5 are 500 pixels.
  const QSize pixels(int(std::lround(event->size().width() * devicePixelRatioF())),
                     int(std::lround(event->size().height() * devicePixelRatioF())));
  if (mDelegate) mDelegate->viewWillResize(pixels.width(), pixels.height());
  QOpenGLWidget::resizeEvent(event);
  if (mDelegate) mDelegate->viewDidResize(pixels.width(), pixels.height());
  emit resized(pixels.width(), pixels.height());
}

void ZRCoreView::releaseTextures() { mTextures.clear(); }

// Finds the picture's tiles or uploads them now, which needs the context current. A QImage's
// cacheKey() changes when its pixels are modified, so an altered picture gets new textures, while
// plain copies share the old ones.
ZRCoreView::PictureTextures& ZRCoreView::texturesFor(const QImage& image) {
  auto found = mTextures.find(image.cacheKey());
  if (found != mTextures.end()) return found->second;
  PictureTextures& made = mTextures[image.cacheKey()];
  made.key = image.cacheKey();
  const QImage pixels = image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < pixels.height(); y += kTextureTileSize) {
    for (int x = 0; x < pixels.width(); x += kTextureTileSize) {
      auto tile = std::make_unique<TextureTile>();
      // The last column and row take what is left: if the tile size were 1024, a width of 2500
      // would give tiles 1024, 1024 and 452 wide.
      tile->source = QRect(x, y, std::min(kTextureTileSize, pixels.width() - x), std::min(kTextureTileSize, pixels.height() - y));
      tile->texture = std::make_unique<QOpenGLTexture>(pixels.copy(tile->source), QOpenGLTexture::DontGenerateMipMaps);
      // Clamping keeps linear filtering from mixing in the tile's opposite edge, which would show
      // as lines between tiles.
      tile->texture->setWrapMode(QOpenGLTexture::ClampToEdge);
      made.tiles.push_back(std::move(tile));
    }
  }
  return made;
}

void ZRCoreView::drawPicture(ZRCoreViewLayer* layer, int viewWidth, int viewHeight) {
  const QImage& image = layer->image();
  const ZRRectF target = layer->imageTarget();
  const ZRRectF frame = layer->frame();
  if (image.isNull() || target.width <= 0 || target.height <= 0 || !mProgram) return;
  QOpenGLFunctions* gl = context()->functions();
  // The layer's frame clips its picture (the halves of a split view).
  gl->glEnable(GL_SCISSOR_TEST);
  const int left = int(std::floor(frame.x)), top = int(std::floor(frame.y));
  // glScissor counts rows from the bottom, frames from the top: in a view 600 high, a frame at y
  // 100 with height 200 starts at row 300.
  gl->glScissor(left, viewHeight - (top + int(std::ceil(frame.height))), int(std::ceil(frame.width)),
                int(std::ceil(frame.height)));
  const double scaleX = target.width / image.width(), scaleY = target.height / image.height();
  // Whole enlargements (100 % and above) keep pixels square and exact; reductions blend.
  const bool exact = scaleX >= 1.0 && std::fabs(scaleX - std::round(scaleX)) < 1e-3 &&
                     std::fabs(scaleY - std::round(scaleY)) < 1e-3;
  PictureTextures& textures = texturesFor(image);
  for (const auto& tile : textures.tiles) {
    const double x0 = target.x + tile->source.x() * scaleX, x1 = x0 + tile->source.width() * scaleX;
    const double y0 = target.y + tile->source.y() * scaleY, y1 = y0 + tile->source.height() * scaleY;
    // View pixels become OpenGL's -1 to 1 range, with y turned upwards: in a view 800 wide, x 200
    // gives 2 * 200 / 800 - 1 = -0.5.
    const GLfloat left = GLfloat(2.0 * x0 / viewWidth - 1.0), right = GLfloat(2.0 * x1 / viewWidth - 1.0);
    const GLfloat upper = GLfloat(1.0 - 2.0 * y0 / viewHeight), lower = GLfloat(1.0 - 2.0 * y1 / viewHeight);
    // The texture's first row is the tile's top row.
    const GLfloat positions[] = {left, upper, right, upper, left, lower, right, lower};
    const GLfloat texels[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Set at each draw, because a cached texture can be drawn at a different scale each time.
    tile->texture->setMinMagFilters(exact ? QOpenGLTexture::Nearest : QOpenGLTexture::Linear,
                                    exact ? QOpenGLTexture::Nearest : QOpenGLTexture::Linear);
    tile->texture->bind(0);
    mProgram->setUniformValue("picture", 0);
    mProgram->enableAttributeArray(0);
    mProgram->enableAttributeArray(1);
    // The program keeps only pointers to these arrays; they must live until glDrawArrays has read
    // them.
    mProgram->setAttributeArray(0, GL_FLOAT, positions, 2);
    mProgram->setAttributeArray(1, GL_FLOAT, texels, 2);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    tile->texture->release(0);
  }
  mProgram->disableAttributeArray(0);
  mProgram->disableAttributeArray(1);
  gl->glDisable(GL_SCISSOR_TEST);
}

void ZRCoreView::paintGL() {
  mFrameTimer.start();
  const QSize pixels = sizeInPixels();
  QOpenGLFunctions* gl = context()->functions();
  gl->glViewport(0, 0, pixels.width(), pixels.height());
  gl->glClearColor(GLfloat(mBackground.redF()), GLfloat(mBackground.greenF()), GLfloat(mBackground.blueF()), 1.0f);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  QSet<qint64> shown;
  if (mProgram) {
    mProgram->bind();
    for (ZRCoreViewLayer* layer : mLayers) {
      if (!layer->isVisible() || layer->image().isNull()) continue;
      shown.insert(layer->image().cacheKey());
      drawPicture(layer, pixels.width(), pixels.height());
    }
    mProgram->release();
  }
  // Textures of pictures no longer shown go.
  for (auto it = mTextures.begin(); it != mTextures.end();) {
    if (shown.contains(it->first)) {
      ++it;
    } else {
      it = mTextures.erase(it);
    }
  }
  gl->glDisable(GL_BLEND);

  // The layers' own marks, in view pixels, above every picture.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Undoes the scaling QPainter applies for the device pixel ratio, so that layers paint in device
  // pixels, the unit of their frames.
  painter.scale(1.0 / devicePixelRatioF(), 1.0 / devicePixelRatioF());
  for (ZRCoreViewLayer* layer : mLayers) {
    if (!layer->isVisible()) continue;
    // Each layer starts from the same painter state, whatever pen, clip or transform the one
    // before it set.
    painter.save();
    layer->draw(painter);
    painter.restore();
  }
  painter.end();
  emit frameDraw(float(mFrameTimer.nsecsElapsed() / 1.0e6));
}

// ---- Input -----------------------------------------------------------------------------------------

void ZRCoreView::enterEvent(QEvent* event) {
  if (mDelegate) mDelegate->enterEvent(event);
}

void ZRCoreView::leaveEvent(QEvent* event) {
  if (mDelegate) mDelegate->leaveEvent(event);
}

void ZRCoreView::mousePressEvent(QMouseEvent* event) {
  if (mDelegate) mDelegate->mousePressEvent(event);
}

void ZRCoreView::mouseMoveEvent(QMouseEvent* event) {
  if (mDelegate) mDelegate->mouseMoveEvent(event);
}

void ZRCoreView::mouseReleaseEvent(QMouseEvent* event) {
  if (mDelegate) mDelegate->mouseReleaseEvent(event);
}

void ZRCoreView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (mDelegate) mDelegate->mouseDoubleClickEvent(event);
}

void ZRCoreView::keyPressEvent(QKeyEvent* event) {
  if (mDelegate) mDelegate->keyPressEvent(event);
}

void ZRCoreView::keyReleaseEvent(QKeyEvent* event) {
  if (mDelegate) mDelegate->keyReleaseEvent(event);
}

void ZRCoreView::tabletEvent(QTabletEvent* event) {
  // Whether the event is accepted is left to the delegate: Qt follows an ignored tablet event with
  // a mouse event.
  if (!mDelegate) return;
  switch (event->type()) {
    case QEvent::TabletPress: mDelegate->tabletPressEvent(event); break;
    case QEvent::TabletMove: mDelegate->tabletMoveEvent(event); break;
    case QEvent::TabletRelease: mDelegate->tabletReleaseEvent(event); break;
    default: break;
  }
}

void ZRCoreView::wheelEvent(QWheelEvent* event) {
  if (mDelegate) mDelegate->wheelEvent(event);
}
