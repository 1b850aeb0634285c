// ZRCoreView: the widget that shows pictures rendered on the CPU. It draws its layers in
// order: first every layer's picture, uploaded as textures of 512 x 512 pixels and drawn
// with OpenGL (nearest-pixel sampling at 100 % and above, so a picture shown at 100 % is
// exactly its pixels), then every visible layer's own marks with a painter on top. The
// OpenGL context is made by the widget, used on the main thread only and never needed to
// render pixels: pictures arrive ready for the display.
//
// Input (mouse, keys, tablet, wheel, enter and leave) and size changes go to the
// delegate (ZRCoreViewDelegate; not owned). Positions of events are in view points;
// layers work in view pixels (pointToPix).
#pragma once

#include <ZRQtView/ZRQtViewExport.h>

#include <ZRCore/ZRGeometry.h>

#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QVector>

#include <memory>
#include <unordered_map>
#include <vector>

class QOpenGLShaderProgram;
class QOpenGLTexture;
class ZRCoreViewDelegate;
class ZRCoreViewLayer;

class ZRQTVIEW_EXPORT ZRCoreView : public QOpenGLWidget {
  Q_OBJECT

 public:
  // The side of the textures a picture is cut into.
  static constexpr int kTextureTileSize = 512;

  explicit ZRCoreView(QWidget* parent = nullptr);
  ~ZRCoreView() override;

  ZRCoreViewDelegate* delegate() const { return mDelegate; }
  // Tells the previous delegate setView(null) and the new one setView(this).
  void setDelegate(ZRCoreViewDelegate* delegate);

  // Layers, bottom first (each retained).
  int layerCount() const { return mLayers.size(); }
  ZRCoreViewLayer* layerAt(int index) const;  // lent, or null
  void addLayer(ZRCoreViewLayer* layer);
  void insertLayer(int index, ZRCoreViewLayer* layer);
  void removeLayer(ZRCoreViewLayer* layer);

  QColor backgroundColor() const { return mBackground; }
  void setBackgroundColor(const QColor& colour);

  // View points to view pixels.
  qreal pixelRatio() const { return devicePixelRatioF(); }
  ZRPointF pointToPix(QPointF point) const;
  ZRSizeF pointToPix(QSizeF size) const;
  QPointF pixToPoint(ZRPointF pix) const;
  // The widget's size in view pixels.
  QSize sizeInPixels() const;

  // Sends a mouse move at the pointer's position, so tools redraw their marks.
  void simulateMouseMove();
  // Draws again when `needed`.
  void setNeedsDisplay(bool needed);

 signals:
  // After each frame: how long it took to draw, in milliseconds.
  void frameDraw(float milliseconds);
  // The new size in view pixels.
  void resized(int width, int height);

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct TextureTile;
  // The textures of one picture, made on its first frame and kept while it is shown.
  struct PictureTextures {
    qint64 key = 0;
    std::vector<std::unique_ptr<TextureTile>> tiles;
  };
  void drawPicture(ZRCoreViewLayer* layer, int viewWidth, int viewHeight);
  PictureTextures& texturesFor(const QImage& image);
  void releaseTextures();

  ZRCoreViewDelegate* mDelegate = nullptr;
  QVector<ZRCoreViewLayer*> mLayers;  // retained
  QColor mBackground = QColor(20, 20, 20);
  std::unique_ptr<QOpenGLShaderProgram> mProgram;
  std::unordered_map<qint64, PictureTextures> mTextures;  // by QImage::cacheKey
  QElapsedTimer mFrameTimer;
  QMetaObject::Connection mContextGone;
};
