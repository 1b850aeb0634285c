// Image helpers of the kit: loading its art (Qt resources such as ":/ZRWidgets/Save.png"
// or files), framing and colouring pixmaps, and the screen's device pixel ratio.
//
// Loading works on any thread; pixmaps and icons, like every QPixmap, on the main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

class QWidget;

// The image at the path; a null image (logged) when it cannot be read.
ZRWIDGETS_EXPORT QImage ZRWidgetsLoadImage(const QString& path);
ZRWIDGETS_EXPORT QPixmap ZRWidgetsLoadPixmap(const QString& path);
// An icon of the image; a "_disabled" sibling ("Save_disabled.png" beside "Save.png") is
// used for the disabled mode when the art has one.
ZRWIDGETS_EXPORT QIcon ZRWidgetsLoadIcon(const QString& path);

// A copy of the pixmap drawn inside a one-pixel frame of the colour, of the same size.
ZRWIDGETS_EXPORT QPixmap ZRWidgetsCreatePixmapWithBorder(const QPixmap& pixmap, const QColor& color);
// The image's shape (its alpha) filled with the colour: monochrome art tinted for a theme.
ZRWIDGETS_EXPORT QPixmap ZRWidgetsGenerateColorPixmap(const QImage& image, const QColor& color);
// The device pixel ratio of the widget's screen (borrowed, may be null: the primary
// screen's); 1 without a screen.
ZRWIDGETS_EXPORT qreal ZRWidgetsGetDevicePixelRatio(const QWidget* widget = nullptr);
