// zrwidgets_artgen LIST OUTPUT_DIR: draws the kit's art. Every picture of the kit is drawn
// here from simple shapes; LIST names one PNG file per line (relative to OUTPUT_DIR), and
// the folder and name of each choose what is drawn. Run by art/regenerate, whose output
// is kept in resources/ZRWidgets.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

#include <cstdio>

namespace {

const QColor kInk(0xd9, 0xd9, 0xd9);
const QColor kAccent(0x2f, 0x8f, 0xd8);
const QColor kShadow(0, 0, 0, 170);

// A stable colour from a name, so each preset picture keeps its colours between runs.
QColor NameColor(const QString& name, int salt) {
  // The salt is spread over the 32 bits by an unsigned product that may wrap, so salts 1 and 2
  // give different colours for one name. Hue takes the remainder by 360, saturation runs from 110
  // to 199 and brightness from 150 to 239, each from differently shifted bits; no colour comes out
  // grey or near black.
  uint hash = qHash(name) ^ static_cast<uint>(salt * 2654435761u);
  return QColor::fromHsv(static_cast<int>(hash % 360), 110 + static_cast<int>((hash >> 9) % 90),
                         150 + static_cast<int>((hash >> 17) % 90));
}

// Strokes the path twice, first in the shadow colour with a pen 2 wider, then in `fill`, so a dark
// rim 1 wide shows on both sides. With the default width the pens are 3.5 and 1.5. The order
// matters, as the wide stroke would cover the narrow one. `fill` colours the line; closed shapes
// stay hollow.
void Outlined(QPainter& p, const QPainterPath& path, const QColor& fill, qreal width = 1.5) {
  p.setPen(QPen(kShadow, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(QPen(fill, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

QPainterPath Arrow(QPointF from, QPointF to, qreal head) {
  QPainterPath path(from);
  path.lineTo(to);
  // Runs backwards from the tip to the tail. setLength and setAngle keep the first point, so both
  // head strokes start at the tip and end `head` away from it, 30 degrees to either side of the
  // shaft.
  const QLineF line(to, from);
  QLineF a = line;
  a.setLength(head);
  a.setAngle(line.angle() + 30);
  QLineF b = line;
  b.setLength(head);
  b.setAngle(line.angle() - 30);
  path.moveTo(a.p2());
  path.lineTo(to);
  path.lineTo(b.p2());
  return path;
}

// Each branch just builds a path; the one Outlined call at the end strokes it in white with a dark
// rim, so the cursor shows on light and dark pictures alike. The tests run from top to bottom and
// the first match decides, with case taken into account. `s` is the side of the square picture,
// and most shapes are fractions of it.
void DrawCursor(QPainter& p, const QString& name, int s) {
  const QPointF c(s / 2.0, s / 2.0);
  QPainterPath path;
  if (name.startsWith(QLatin1String("Arrows"))) {
    // The digits after "Arrows" are an angle in degrees, counter-clockwise from the right; without
    // a number it is 0, a level arrow. For "Arrows45" at 32 pixels the arm is 13.44 long, so `a`
    // is about (25.5, 6.5) and `b`, its mirror point through the centre, about (6.5, 25.5). Angles
    // half a turn apart therefore give the same double arrow.
    const int angle = name.mid(6).toInt();
    QLineF line = QLineF::fromPolar(s * 0.42, angle);
    line.translate(c);
    const QPointF a = line.p2();
    const QPointF b = c - (a - c);
    path = Arrow(c, a, 6);
    path.addPath(Arrow(c, b, 6));
  } else if (name.contains(QLatin1String("eyedropper"))) {
    path.moveTo(4, s - 4);
    path.lineTo(s - 10, 10);
    path.addEllipse(QPointF(s - 8, 8), 4, 4);
  } else if (name.startsWith(QLatin1String("Zoom"))) {
    path.addEllipse(QPointF(s * 0.42, s * 0.42), s * 0.26, s * 0.26);
    path.moveTo(s * 0.62, s * 0.62);
    path.lineTo(s - 3, s - 3);
    path.moveTo(s * 0.3, s * 0.42);
    path.lineTo(s * 0.54, s * 0.42);
    // The level stroke in the lens is already there as a minus; "In" adds the upright one that
    // makes it a plus.
    if (name.contains(QLatin1String("In"))) {
      path.moveTo(s * 0.42, s * 0.3);
      path.lineTo(s * 0.42, s * 0.54);
    }
  } else if (name.startsWith(QLatin1String("Pan"))) {
    // Four arrows from the centre, each ending 3 pixels from its edge.
    path = Arrow(c, QPointF(c.x(), 3), 5);
    path.addPath(Arrow(c, QPointF(c.x(), s - 3), 5));
    path.addPath(Arrow(c, QPointF(3, c.y()), 5));
    path.addPath(Arrow(c, QPointF(s - 3, c.y()), 5));
  } else if (name.startsWith(QLatin1String("HandPointing")) || name.startsWith(QLatin1String("TOB"))) {
    path.moveTo(3, 3);
    path.lineTo(3, s * 0.75);
    path.lineTo(s * 0.3, s * 0.58);
    path.lineTo(s * 0.55, s * 0.58);
    path.closeSubpath();
  } else if (name.startsWith(QLatin1String("Crop")) || name.startsWith(QLatin1String("Trim")) ||
             name.startsWith(QLatin1String("Transform"))) {
    // Two right angles that overlap, each with one arm running on past the other's corner, as crop
    // marks do.
    path.moveTo(s * 0.25, 3);
    path.lineTo(s * 0.25, s * 0.75);
    path.lineTo(s - 3, s * 0.75);
    path.moveTo(3, s * 0.25);
    path.lineTo(s * 0.75, s * 0.25);
    path.lineTo(s * 0.75, s - 3);
  } else if (name.contains(QLatin1String("Eye")) || name.contains(QLatin1String("Mouth"))) {
    const bool eye = name.contains(QLatin1String("Eye"));
    if (eye) {
      path.addEllipse(c, s * 0.4, s * 0.22);
      path.addEllipse(c, s * 0.1, s * 0.1);
    } else {
      path.moveTo(s * 0.1, c.y());
      // A quadratic curve passes halfway between its control point and the middle of its ends. At
      // 32 pixels the lower lip thus reaches y 23.2 and the upper one 13.6, around the corners at
      // 16.
      path.quadTo(c.x(), s * 0.95, s * 0.9, c.y());
      path.quadTo(c.x(), s * 0.35, s * 0.1, c.y());
    }
    // The side: a short tick on the left or the right.
    const qreal x = name.startsWith(QLatin1String("Left")) ? 2 : s - 2;
    // A name that does not start with "Left" gets the tick on the right, so a new name with a side
    // needs that prefix to be drawn on the left.
    path.moveTo(x, 2);
    path.lineTo(x, 8);
  } else {
    // Crosshairs and the mask cursors.
    path.moveTo(c.x(), 2);
    // The arms stop at 0.38 of the side and go on at 0.62. At 32 pixels this leaves a gap from
    // about 12 to 20, so the point aimed at is not covered.
    path.lineTo(c.x(), s * 0.38);
    path.moveTo(c.x(), s * 0.62);
    path.lineTo(c.x(), s - 2);
    path.moveTo(2, c.y());
    path.lineTo(s * 0.38, c.y());
    path.moveTo(s * 0.62, c.y());
    path.lineTo(s - 2, c.y());
    if (name.startsWith(QLatin1String("LineMask"))) {
      path.addRect(QRectF(s * 0.62, s * 0.62, s * 0.3, s * 0.3));
      if (name.contains(QLatin1String("Add"))) {
        // 0.77 is the middle of the box, which starts at 0.62 and is 0.3 wide, so the stroke
        // stands centred in it.
        path.moveTo(s * 0.77, s * 0.66);
        path.lineTo(s * 0.77, s * 0.88);
      }
    } else if (name.startsWith(QLatin1String("MaskingBug"))) {
      path.addEllipse(QPointF(s * 0.78, s * 0.78), s * 0.14, s * 0.14);
    }
  }
  Outlined(p, path, Qt::white);
}

// Names starting with "More" get three dots on a grey plate and return early. The others get a
// small landscape whose two gradient colours come from folder and name together, so presets of the
// same name in different folders are coloured separately.
void DrawPresetButton(QPainter& p, const QString& folder, const QString& name, int s) {
  if (name.startsWith(QLatin1String("More"))) {
    const bool round = name == QLatin1String("MoreRound");
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x3a, 0x3a));
    if (round) {
      p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
    } else {
      p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), 5, 5);
    }
    p.setBrush(kInk);
    // At 40 pixels the dots lie at x 12, 20 and 28 with a radius of 2.4.
    for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(s / 2.0 + i * s * 0.2, s / 2.0), s * 0.06, s * 0.06);
    return;
  }
  QLinearGradient gradient(0, 0, s, s);
  gradient.setColorAt(0, NameColor(folder + name, 1));
  gradient.setColorAt(1, NameColor(folder + name, 2));
  p.setPen(QPen(QColor(0, 0, 0, 120), 1));
  p.setBrush(gradient);
  // The half-pixel inset puts the 1 pixel border exactly on a row of pixels, from 1 to 2, so it is
  // not smeared over two rows.
  p.drawRoundedRect(QRectF(1.5, 1.5, s - 3, s - 3), 6, 6);
  // A soft sun and horizon, the look of a small photograph.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawEllipse(QPointF(s * 0.68, s * 0.32), s * 0.12, s * 0.12);
  QPainterPath hills;
  hills.moveTo(2, s * 0.78);
  // Two curves make the skyline; the lines after them run down the right side and back along the
  // bottom, so that the closed area can be filled. The fill is translucent black, which lets the
  // gradient show through as darker ground.
  hills.quadTo(s * 0.35, s * 0.52, s * 0.6, s * 0.72);
  hills.quadTo(s * 0.8, s * 0.6, s - 2, s * 0.7);
  hills.lineTo(s - 2, s - 2);
  hills.lineTo(2, s - 2);
  hills.closeSubpath();
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(hills);
}

// Chooses the picture by words found anywhere in the name, whatever their case, and the first
// matching branch wins. A new name that contains a word of an earlier branch lands there, so the
// order of the branches is part of the result. Shapes are placed around the centre `c` and sized
// by `r`, which is 7.6 for a 20 pixel picture.
void DrawSymbol(QPainter& p, const QString& name, int s, const QColor& ink) {
  const QPointF c(s / 2.0, s / 2.0);
  const qreal r = s * 0.38;
  // The pen grows with the picture but not below 1.2: 20 pixels give about 1.67, while 12 would
  // give 1.0 and are raised to 1.2.
  p.setPen(QPen(ink, qMax(1.2, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  auto has = [&](const char* word) { return name.contains(QLatin1String(word), Qt::CaseInsensitive); };
  if (has("Rotate")) {
    // A three-quarter turn with its arrow head at the end, mirrored for counter-clockwise.
    const bool clockwise = !has("Counter");
    const QRectF box(c.x() - r * 0.8, c.y() - r * 0.8, 1.6 * r, 1.6 * r);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at the top; -270 degrees end at the left and +270 at the right, which is where
    // `end` lies. Both directions travel upwards there, so one upward arrow head serves both.
    p.drawArc(box, 90 * 16, (clockwise ? -270 : 270) * 16);
    const QPointF end(c.x() + (clockwise ? -r * 0.8 : r * 0.8), c.y());
    p.drawPath(Arrow(QPointF(end.x(), end.y() + r * 0.5), end, r * 0.45));
  } else if (has("Flip")) {
    // Two triangles about a dashed axis, one filled: the picture and its mirror image.
    const bool horizontal = has("Horizontal");
    // Swaps the two axes, so one set of coordinates gives triangles side by side for "Horizontal"
    // and one above the other otherwise.
    auto at = [&](qreal along, qreal across) {
      return horizontal ? c + QPointF(along, across) : c + QPointF(across, along);
    };
    p.drawPolygon(QPolygonF({at(-r * 0.15, -r * 0.8), at(-r, r * 0.8), at(-r * 0.15, r * 0.8)}));
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({at(r * 0.15, -r * 0.8), at(r, r * 0.8), at(r * 0.15, r * 0.8)}));
    // The brush is cleared again after the filled half.
    p.setBrush(Qt::NoBrush);
  } else if (has("Fill")) {
    p.drawRect(QRectF(c.x() - r, c.y() - r * 0.7, 2 * r, 1.4 * r));
    p.drawPath(Arrow(c, c + QPointF(-r * 0.8, -r * 0.5), r * 0.35));
    p.drawPath(Arrow(c, c + QPointF(r * 0.8, r * 0.5), r * 0.35));
  } else if (has("Spinner_") || has("CatalogingProgress_")) {
    // The frame is the number after the last underscore, or 0 if there is none. Each spinner frame
    // turns the open arc 45 degrees clockwise, so "Spinner_3" starts at -135 degrees and eight
    // frames make a full turn. The progress pie grows clockwise from the top instead: frame 0
    // fills an eighth and frame 7 the whole disc.
    const int frame = name.section(QLatin1Char('_'), -1).toInt();
    if (has("Spinner")) {
      p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -frame * 45 * 16, 270 * 16);
    } else {
      p.drawEllipse(c, r, r);
      p.setBrush(ink);
      p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 * 16, -(frame + 1) * 45 * 16);
    }
  } else if (has("Star")) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
      // Ten points 36 degrees apart alternate between the outer radius and 0.45 of it. The first
      // lies at -90 degrees, which is straight up because y grows downwards.
      const qreal radius = (i % 2) ? r * 0.45 : r;
      const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
      star << c + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    if (has("On")) p.setBrush(ink);
    p.drawPolygon(star);
  } else if (has("Dislike") || has("Unlike") || has("Like")) {
    if (has("On")) p.setBrush(ink);
    p.drawEllipse(c, r, r);
    // On a disc filled with the ink the mark would vanish, so it changes to a dark grey; on a
    // hollow disc it keeps the ink.
    p.setPen(QPen(has("On") ? QColor(0x26, 0x26, 0x26) : ink, qMax(1.2, s / 10.0), Qt::SolidLine, Qt::RoundCap));
    // "Dislike" and "Unlike" both contain "like", so they are told apart first and the plain plus
    // is what remains.
    if (has("Dislike")) {
      p.drawLine(QPointF(c.x() - r * 0.5, c.y()), QPointF(c.x() + r * 0.5, c.y()));
    } else if (has("Unlike")) {
      p.drawLine(c + QPointF(-r * 0.4, -r * 0.4), c + QPointF(r * 0.4, r * 0.4));
      p.drawLine(c + QPointF(-r * 0.4, r * 0.4), c + QPointF(r * 0.4, -r * 0.4));
    } else {
      p.drawLine(QPointF(c.x() - r * 0.5, c.y()), QPointF(c.x() + r * 0.5, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - r * 0.5), QPointF(c.x(), c.y() + r * 0.5));
    }
  } else if (has("Add") || (has("Publish") && !has("Unpublish"))) {
    // Button names get a disc in a colour made from the name, with a white pen for the sign on
    // top. The disc reaches 0.456 of the side from the centre, just inside the picture.
    if (has("AddButton")) {
      p.setBrush(NameColor(name, 3));
      p.setPen(Qt::NoPen);
      p.drawEllipse(c, r * 1.2, r * 1.2);
      p.setPen(QPen(Qt::white, s / 10.0, Qt::SolidLine, Qt::RoundCap));
    }
    // An upward arrow stands for publishing. The condition above leaves out "Unpublish", which
    // contains the same word and gets the cross of the next branch.
    if (has("Publish")) {
      p.drawPath(Arrow(QPointF(c.x(), c.y() + r), QPointF(c.x(), c.y() - r), r * 0.6));
    } else {
      p.drawLine(QPointF(c.x() - r * 0.6, c.y()), QPointF(c.x() + r * 0.6, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - r * 0.6), QPointF(c.x(), c.y() + r * 0.6));
    }
  } else if (has("Delete") || has("Unpublish") || has("Clear")) {
    p.drawLine(c + QPointF(-r * 0.6, -r * 0.6), c + QPointF(r * 0.6, r * 0.6));
    p.drawLine(c + QPointF(-r * 0.6, r * 0.6), c + QPointF(r * 0.6, -r * 0.6));
  } else if (has("DownArrow") || has("DisclosureOpen")) {
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({c + QPointF(-r, -r * 0.5), c + QPointF(r, -r * 0.5), c + QPointF(0, r * 0.6)}));
  } else if (has("DisclosureClosed")) {
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({c + QPointF(-r * 0.5, -r), c + QPointF(-r * 0.5, r), c + QPointF(r * 0.6, 0)}));
  } else if (has("Equals") || has("GreaterThan") || has("LessThan")) {
    if (has("Equals")) {
      p.drawLine(c + QPointF(-r * 0.6, -r * 0.3), c + QPointF(r * 0.6, -r * 0.3));
      p.drawLine(c + QPointF(-r * 0.6, r * 0.3), c + QPointF(r * 0.6, r * 0.3));
    } else {
      // Mirrors the chevron: 1 puts its point on the right, -1 on the left.
      const qreal dir = has("Greater") ? 1 : -1;
      p.drawPolyline(QPolygonF({c + QPointF(-r * 0.5 * dir, -r * 0.6), c + QPointF(r * 0.5 * dir, 0),
                                c + QPointF(-r * 0.5 * dir, r * 0.6)}));
    }
  } else if (has("Calendar")) {
    p.drawRect(QRectF(c.x() - r, c.y() - r * 0.8, 2 * r, 1.8 * r));
    p.drawLine(QPointF(c.x() - r, c.y() - r * 0.3), QPointF(c.x() + r, c.y() - r * 0.3));
  } else if (has("Pause")) {
    p.drawLine(QPointF(c.x() - r * 0.35, c.y() - r * 0.6), QPointF(c.x() - r * 0.35, c.y() + r * 0.6));
    p.drawLine(QPointF(c.x() + r * 0.35, c.y() - r * 0.6), QPointF(c.x() + r * 0.35, c.y() + r * 0.6));
  } else if (has("Missing")) {
    p.drawEllipse(c, r, r);
    p.drawLine(QPointF(c.x(), c.y() - r * 0.55), QPointF(c.x(), c.y() + r * 0.1));
    // A point drawn with a round pen is a dot as wide as the pen, here the dot of the exclamation
    // mark.
    p.drawPoint(QPointF(c.x(), c.y() + r * 0.5));
  } else if (has("Sync")) {
    // Two arcs of 150 degrees, starting at 30 and 210, leave gaps of 30 degrees at the right and
    // the left.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 30 * 16, 150 * 16);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 210 * 16, 150 * 16);
  } else if (has("Target") || has("TBT")) {
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r * 0.4, r * 0.4);
    if (has("TBT")) {
      p.setBrush(ink);
      // Starts at the top and sweeps half a turn counter-clockwise, which fills the left half.
      p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 * 16, 180 * 16);
    }
  } else if (has("Save")) {
    p.drawPath(Arrow(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r * 0.4), r * 0.5));
    p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() + r));
  } else if (has("Drive") || has("HardDrive")) {
    p.drawRoundedRect(QRectF(c.x() - r, c.y() - r * 0.5, 2 * r, r), 2, 2);
    p.drawPoint(QPointF(c.x() + r * 0.6, c.y()));
  } else if (has("Cloud") || has("DropBox") || has("GoogleDrive") || has("OneDrive")) {
    QPainterPath cloud;
    cloud.addEllipse(QPointF(c.x() - r * 0.4, c.y() + r * 0.1), r * 0.45, r * 0.4);
    cloud.addEllipse(QPointF(c.x() + r * 0.2, c.y() - r * 0.15), r * 0.55, r * 0.55);
    cloud.addRect(QRectF(c.x() - r * 0.4, c.y() + r * 0.1, r * 1.2, r * 0.4));
    // simplified() joins the two ellipses and the rectangle into one outline; without it the edges
    // inside the cloud would be stroked as well.
    p.drawPath(cloud.simplified());
  } else {
    // Folders and albums: a folder shape; albums and favourites carry a mark.
    QPainterPath folder;
    // The last branch also takes names that match none of the words, so an unknown symbol comes
    // out as a folder and not as an empty picture.
    folder.moveTo(c.x() - r, c.y() - r * 0.6);
    folder.lineTo(c.x() - r * 0.2, c.y() - r * 0.6);
    folder.lineTo(c.x(), c.y() - r * 0.35);
    folder.lineTo(c.x() + r, c.y() - r * 0.35);
    folder.lineTo(c.x() + r, c.y() + r * 0.7);
    folder.lineTo(c.x() - r, c.y() + r * 0.7);
    folder.closeSubpath();
    // The mark is a light wash of the ink, alpha 80 of 255, under the same outline.
    if (has("Album") || has("Favorite") || has("Pictures") || has("Desktop")) p.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 80));
    p.drawPath(folder);
    if (has("Smart")) p.drawEllipse(c + QPointF(0, r * 0.15), r * 0.25, r * 0.25);
  }
}

// The tool well's buttons: one picture per tool, light strokes on the dark well, the
// accent where the tool's mark needs a second colour.
void DrawTool(QPainter& p, const QString& name, int s) {
  // At 48 pixels `u` is 2, so at(12, 12) is pixel (24, 24). `at` and `box` scale for the caller;
  // pen widths, radii and arrow heads are plain numbers and need the factor `u` written out.
  const qreal u = s / 24.0;  // drawn on a 24-unit grid
  const auto at = [u](qreal x, qreal y) { return QPointF(x * u, y * u); };
  const auto box = [u](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * u, y * u, w * u, h * u); };
  // Kept in a variable so that a branch that changes the pen can put it back.
  QPen pen(kInk, 1.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Shared by the brush tools, which add their own mark afterwards. It draws with the current pen
  // and leaves the brush cleared, so a caller sets the accent pen after calling it, not before.
  const auto brush = [&](bool fill) {
    // A round brush: the handle to the upper right, the tuft at the lower left.
    p.drawLine(at(20, 4), at(11, 13));
    QPainterPath tuft;
    tuft.moveTo(at(11, 13));
    tuft.quadTo(at(13, 16), at(9.5, 17.5));
    tuft.quadTo(at(6, 19.5), at(4, 20));
    tuft.quadTo(at(4.5, 17), at(6.5, 14.5));
    tuft.quadTo(at(8.5, 11.5), at(11, 13));
    p.setBrush(fill ? QBrush(kInk) : QBrush(Qt::NoBrush));
    p.drawPath(tuft);
    p.setBrush(Qt::NoBrush);
  };
  // Unlike the symbols, tools are matched by their whole name and exact case.
  if (name == QLatin1String("Move")) {
    p.drawPath(Arrow(at(12, 12), at(12, 3), 3.5 * u));
    p.drawPath(Arrow(at(12, 12), at(12, 21), 3.5 * u));
    p.drawPath(Arrow(at(12, 12), at(3, 12), 3.5 * u));
    p.drawPath(Arrow(at(12, 12), at(21, 12), 3.5 * u));
  } else if (name == QLatin1String("Crop")) {
    p.drawPolyline(QPolygonF({at(6, 2), at(6, 18), at(22, 18)}));
    p.drawPolyline(QPolygonF({at(2, 6), at(18, 6), at(18, 22)}));
  } else if (name == QLatin1String("Trim")) {
    p.drawRect(box(3, 3, 18, 18));
    // Flat caps keep the dashes at their length; round ones would stretch each dash at both ends
    // and narrow the gaps.
    p.setPen(QPen(kAccent, 1.6 * u, Qt::DashLine, Qt::FlatCap));
    p.drawRect(box(7, 7, 10, 10));
  } else if (name == QLatin1String("MaskingBrush")) {
    brush(true);
  } else if (name == QLatin1String("QuickMask")) {
    p.drawLine(at(4, 20), at(15, 9));
    QPolygonF star;
    for (int i = 0; i < 8; ++i) {
      // The radius switches between 4 and 1.6 grid units every 45 degrees, which gives a sparkle
      // with long tips up, right, down and left. No `u` here, since `at` scales the sum.
      const qreal r = (i % 2) ? 1.6 : 4.0;
      const qreal a = qDegreesToRadians(-90.0 + i * 45.0);
      star << at(17.5 + r * qCos(a), 6.5 + r * qSin(a));
    }
    p.setBrush(kAccent);
    p.setPen(QPen(kAccent, 1.0 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(star);
  } else if (name == QLatin1String("MaskingBug") || name == QLatin1String("AdjustableGradient")) {
    if (name == QLatin1String("AdjustableGradient")) {
      QLinearGradient fade(at(2, 0), at(22, 0));
      // Both stops have the same colour and differ in alpha alone, so the ink fades out without
      // changing its tint.
      fade.setColorAt(0, QColor(kInk.red(), kInk.green(), kInk.blue(), 200));
      fade.setColorAt(1, QColor(kInk.red(), kInk.green(), kInk.blue(), 0));
      p.setPen(Qt::NoPen);
      p.setBrush(fade);
      p.drawRect(box(2, 6, 20, 12));
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawLine(at(12, 3), at(12, 21));
    } else {
      p.drawEllipse(at(12, 12), 9 * u, 6 * u);
      p.setPen(QPen(kInk, 1.0 * u, Qt::DotLine, Qt::RoundCap));
      p.drawEllipse(at(12, 12), 5.5 * u, 3.5 * u);
    }
    // Both tools end with the accent dot in the middle, the handle they have in common.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(at(12, 12), 2 * u, 2 * u);
  } else if (name == QLatin1String("PolygonalMask")) {
    const QPolygonF corners({at(4, 6), at(15, 3), at(20, 12), at(13, 20), at(5, 16)});
    p.drawPolygon(corners);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (const QPointF& corner : corners) p.drawEllipse(corner, 1.8 * u, 1.8 * u);
  } else if (name == QLatin1String("RefineBrush")) {
    brush(false);
    p.setPen(QPen(kAccent, 1.2 * u, Qt::DashLine, Qt::RoundCap));
    p.drawArc(box(1, 10, 13, 13), 30 * 16, 210 * 16);
  } else if (name == QLatin1String("ChiselBrush")) {
    p.drawLine(at(20, 4), at(13, 11));
    QPolygonF blade({at(13, 11), at(9, 7.5), at(3, 17), at(7, 21)});
    p.setBrush(kInk);
    p.drawPolygon(blade);
  } else if (name == QLatin1String("BlurBrush")) {
    QPainterPath drop;
    drop.moveTo(at(12, 3));
    drop.cubicTo(at(16, 9), at(19, 12), at(19, 15));
    drop.cubicTo(at(19, 19), at(15.5, 21), at(12, 21));
    drop.cubicTo(at(8.5, 21), at(5, 19), at(5, 15));
    drop.cubicTo(at(5, 12), at(8, 9), at(12, 3));
    QRadialGradient soft(at(12, 15), 7 * u);
    soft.setColorAt(0, QColor(kInk.red(), kInk.green(), kInk.blue(), 190));
    soft.setColorAt(1, QColor(kInk.red(), kInk.green(), kInk.blue(), 20));
    p.setBrush(soft);
    p.drawPath(drop);
  } else if (name == QLatin1String("KestinEraser")) {
    p.save();
    // Moves the origin to the centre, so the boxes below are given around (0, 0), and turns them
    // counter-clockwise. restore() must come before the base line, which would be tilted
    // otherwise.
    p.translate(at(12, 12));
    p.rotate(-40);
    p.drawRoundedRect(box(-8, -4.5, 16, 9), 2 * u, 2 * u);
    p.setBrush(kInk);
    p.drawRoundedRect(box(-8, -4.5, 6, 9), 2 * u, 2 * u);
    p.restore();
    p.drawLine(at(9, 21), at(21, 21));
  } else if (name == QLatin1String("Retouch")) {
    p.save();
    p.translate(at(12, 12));
    p.rotate(-45);
    p.drawRoundedRect(box(-10, -4, 20, 8), 4 * u, 4 * u);
    p.drawRect(box(-3.5, -4, 7, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Four dots in the pad of the plaster, placed around the moved origin and turned along with
    // it.
    for (qreal x : {-1.5, 1.5})
      for (qreal y : {-1.5, 1.5}) p.drawEllipse(at(x, y), 0.7 * u, 0.7 * u);
    p.restore();
  } else if (name == QLatin1String("CloneStamp")) {
    p.drawEllipse(at(12, 5), 3 * u, 3 * u);
    p.drawLine(at(12, 8), at(12, 12));
    p.drawRoundedRect(box(5, 12, 14, 5), 1.5 * u, 1.5 * u);
    p.setPen(QPen(kAccent, 1.8 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(5, 20.5), at(19, 20.5));
  } else if (name == QLatin1String("RedEye")) {
    QPainterPath eye;
    eye.moveTo(at(2, 12));
    // With the control points at y 3 and 21 the lids reach y 7.5 and 16.5, halfway to them from
    // the corners at 12. The iris, from 8.2 to 15.8, fits between.
    eye.quadTo(at(12, 3), at(22, 12));
    eye.quadTo(at(12, 21), at(2, 12));
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd8, 0x3a, 0x2f));
    p.drawEllipse(at(12, 12), 3.8 * u, 3.8 * u);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawEllipse(at(12, 12), 1.6 * u, 1.6 * u);
  } else if (name == QLatin1String("Pan")) {
    // An open hand: four fingers over a palm, the thumb to the left.
    for (int i = 0; i < 4; ++i) {
      // Fingers at x 8, 11, 14 and 17; the two outer ones end lower, at 6.5 instead of 4.
      const qreal x = 8 + i * 3;
      const qreal top = i == 0 || i == 3 ? 6.5 : 4;
      p.drawLine(at(x, 13), at(x, top));
    }
    QPainterPath palm;
    palm.moveTo(at(6.5, 13));
    palm.lineTo(at(6.5, 16));
    palm.quadTo(at(7.5, 21), at(12.5, 21));
    palm.quadTo(at(18.5, 21), at(18.5, 14));
    palm.lineTo(at(18.5, 9));
    p.drawPath(palm);
    p.drawLine(at(6.5, 14), at(3.5, 10.5));
  } else if (name == QLatin1String("Zoom")) {
    p.drawEllipse(at(10, 10), 6.5 * u, 6.5 * u);
    p.setPen(QPen(kInk, 2.6 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(15, 15), at(21, 21));
  } else if (name == QLatin1String("Centering") || name == QLatin1String("CameraCentering") ||
             name == QLatin1String("LightSourceCentering")) {
    if (name == QLatin1String("CameraCentering")) {
      p.drawRoundedRect(box(3, 7, 18, 12), 2 * u, 2 * u);
      p.drawRect(box(8, 4.5, 8, 2.5));
      p.drawEllipse(at(12, 13), 3.5 * u, 3.5 * u);
    } else if (name == QLatin1String("LightSourceCentering")) {
      p.drawEllipse(at(12, 12), 4 * u, 4 * u);
      for (int i = 0; i < 8; ++i) {
        // fromPolar starts its lines at the origin, so both are moved to the centre. Joining their
        // end points gives a ray from 6 to 9 units out, clear of the disc with its radius of 4.
        QLineF ray = QLineF::fromPolar(9 * u, i * 45.0);
        ray.translate(at(12, 12));
        QLineF inner = QLineF::fromPolar(6 * u, i * 45.0);
        inner.translate(at(12, 12));
        p.drawLine(inner.p2(), ray.p2());
      }
    } else {
      p.drawEllipse(at(12, 12), 7 * u, 7 * u);
      p.drawLine(at(12, 2), at(12, 8));
      p.drawLine(at(12, 16), at(12, 22));
      p.drawLine(at(2, 12), at(8, 12));
      p.drawLine(at(16, 12), at(22, 12));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The dot marks the centre of the shape drawn before it; the camera's lens sits one unit
    // lower, at y 13.
    p.drawEllipse(at(12, name == QLatin1String("CameraCentering") ? 13 : 12), 1.5 * u, 1.5 * u);
  } else if (name == QLatin1String("Dropper")) {
    p.drawLine(at(4, 20), at(14, 10));
    p.drawLine(at(11, 7), at(17, 13));
    p.setBrush(kInk);
    p.drawEllipse(at(17.5, 6.5), 3 * u, 3 * u);
  } else if (name == QLatin1String("Blend")) {
    p.drawEllipse(at(9, 12), 6 * u, 6 * u);
    // Translucent, so the outline of the first disc stays visible where the two overlap.
    p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 120));
    p.drawEllipse(at(15, 12), 6 * u, 6 * u);
  } else if (name == QLatin1String("Reset")) {
    // Three quarters of a turn back to the start, the head at its end.
    p.drawArc(box(5, 5, 14, 14), 90 * 16, 270 * 16);
    // The arc goes counter-clockwise from the top and ends at (19, 12), travelling upwards; the
    // arrow's tip lies just beyond, at (19, 11).
    p.drawPath(Arrow(at(19, 15.5), at(19, 11), 3.5 * u));
  } else if (name == QLatin1String("Add")) {
    p.drawLine(at(12, 5), at(12, 19));
    p.drawLine(at(5, 12), at(19, 12));
  } else if (name == QLatin1String("Overflow")) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = -1; i <= 1; ++i) p.drawEllipse(at(12 + i * 6, 12), 1.8 * u, 1.8 * u);
  } else if (name == QLatin1String("AdjustmentBrush")) {
    brush(true);
    p.setPen(QPen(kAccent, 1.8 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(15, 18), at(21, 18));
    p.drawLine(at(18, 15), at(18, 21));
  } else {
    // A tool name without a picture of its own gets an empty rounded square.
    p.drawRoundedRect(box(4, 4, 16, 16), 3 * u, 3 * u);
  }
}

// Splits the listed path into folder and name, picks a size, and passes a painter on a transparent
// square to the drawing function for that folder. "Cursors/Arrows45.png" gives folder "Cursors"
// and name "Arrows45", so DrawCursor draws it at 32 pixels. Folders without a function of their
// own go to DrawSymbol. The path must be the one from the list, not the output file, or the folder
// tests would not match.
QImage Draw(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.path();
  const QString name = info.completeBaseName();
  int size = 20;
  // The first match decides the size. A "Disclosure" picture in a folder ending in "Badges" is 16
  // pixels, not 12, because the folder is tested earlier; what matches nothing stays at 20.
  if (folder.startsWith(QLatin1String("Cursors"))) size = 32;
  else if (folder.startsWith(QLatin1String("PresetButtons"))) size = 40;
  else if (folder.endsWith(QLatin1String("Badges"))) size = 16;
  else if (folder == QLatin1String("OverallSettings")) size = 50;
  else if (name.startsWith(QLatin1String("Disclosure"))) size = 12;
  else if (folder == QLatin1String("ToolButtons")) size = 24;
  else if (folder == QLatin1String("ToolWell")) size = 48;  // shown at 24, sharp at a device ratio of 2
  else if (folder == QLatin1String("Buttons") || name == QLatin1String("Save")) size = 18;
  // This picture and those of "BrowseLite" have fixed dimensions and return early, so `size` does
  // not apply to them.
  if (name == QLatin1String("MavrelImageUnavailable")) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x3a, 0x3a, 0x3a));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(QRectF(48, 64, 160, 128));
    p.drawLine(QPointF(48, 192), QPointF(208, 64));
    return image;
  }
  if (folder == QLatin1String("BrowseLite")) {
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 2, Qt::DashLine));
    p.drawRoundedRect(QRectF(4, 4, 192, 112), 10, 10);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(Arrow(QPointF(100, 30), QPointF(100, 88), 14));
    return image;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (folder.startsWith(QLatin1String("Cursors"))) {
    DrawCursor(p, name, size);
  } else if (folder.startsWith(QLatin1String("PresetButtons"))) {
    DrawPresetButton(p, folder, name, size);
  } else if (folder == QLatin1String("ToolWell")) {
    DrawTool(p, name, size);
  } else {
    QColor ink = kInk;
    if (name.endsWith(QLatin1String("Light"))) ink = QColor(0x30, 0x30, 0x30);
    // Tested after "Light" and so overrides it: an "On" badge has the accent colour whatever its
    // ending. Here the case of "On" counts, while DrawSymbol ignores it.
    if (name.contains(QLatin1String("On")) && folder.endsWith(QLatin1String("Badges"))) ink = kAccent;
    DrawSymbol(p, name, size, ink);
  }
  return image;
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 if the list cannot be opened or some picture could
// not be written, and 0 otherwise.
int main(int argc, char** argv) {
  // Made before the arguments are counted, because Qt takes the options it knows out of argc and
  // argv.
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: zrwidgets_artgen LIST OUTPUT_DIR\n");
    return 2;
  }
  QFile list(QString::fromLocal8Bit(argv[1]));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return 1;
  const QDir out(QString::fromLocal8Bit(argv[2]));
  QTextStream lines(&list);
  int failures = 0;
  while (!lines.atEnd()) {
    const QString path = lines.readLine().trimmed();
    // Blank lines and lines starting with "#" in the list are skipped.
    if (path.isEmpty() || path.startsWith(QLatin1Char('#'))) continue;
    const QString file = out.filePath(path);
    // save() does not create folders, so the picture's folder is made first.
    QDir().mkpath(QFileInfo(file).path());
    if (!Draw(path).save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      // A failed picture is counted and the loop goes on, so one run names every file that could
      // not be written.
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
