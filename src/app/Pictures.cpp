/*
 * Draws all of the program's pictures with QPainter at run time. toolIcon packs drawTool's output
 * at two sizes into one QIcon. drawTool maps a 20 by 20 unit grid onto the pixmap and draws each
 * tool, sharing the helpers soilLayers, flask and pencil and the colour constants. applicationIcon
 * reuses productPicture without its title. productPicture sizes everything as fractions of the
 * requested width and height.
 */
#include "Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace strativa::pictures {

namespace {

const QColor kSand(0xE0, 0xC0, 0x7A);
const QColor kClay(0xA8, 0x6A, 0x3C);
const QColor kGravel(0x8C, 0x85, 0x7A);
const QColor kWater(0x2F, 0x7F, 0xD0);
const QColor kInk(0x20, 0x30, 0x50);
const QColor kGlass(0xDD, 0xEE, 0xF6);

// Draws three equal bands, sand, clay and gravel from the top, then an ink frame over them. Each
// band is half a unit taller than its share so antialiased edges leave no seam: for a height of 13
// each band is 4.33 units and the next band paints over the overlap.
void soilLayers(QPainter& p, const QRectF& r)
{
    const QColor colours[] = {kSand, kClay, kGravel};
    const qreal h = r.height() / 3;
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(r.left(), r.top() + i * h, r.width(), h + 0.5), colours[i]);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// Draws a conical flask. Its neck is 30% of the width wide (0.15 either side of centre) down to
// 40% of the height, and its sides then flare to the full width at the bottom.
void flask(QPainter& p, const QRectF& r, const QColor& liquid)
{
    const qreal cx = r.center().x();
    QPainterPath body;
    body.moveTo(cx - r.width() * 0.15, r.top());
    body.lineTo(cx - r.width() * 0.15, r.top() + r.height() * 0.4);
    body.lineTo(r.left(), r.bottom());
    body.lineTo(r.right(), r.bottom());
    body.lineTo(cx + r.width() * 0.15, r.top() + r.height() * 0.4);
    body.lineTo(cx + r.width() * 0.15, r.top());
    body.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kGlass);
    p.drawPath(body);
    QPainterPath fill;
    // The liquid surface sits at 62% of the height. t = (0.62 - 0.4) / 0.6 = 0.367 is how far that
    // lies into the flaring part, so the half-width 0.15w + 0.367 * 0.35w, about 0.28w, meets the
    // glass sides there. The corners below are inset so the liquid stays inside the outline.
    const qreal level = r.top() + r.height() * 0.62;
    const qreal t = (level - (r.top() + r.height() * 0.4)) / (r.height() * 0.6);
    const qreal halfAtLevel = r.width() * 0.15 + t * (r.width() * 0.5 - r.width() * 0.15);
    fill.moveTo(cx - halfAtLevel, level);
    fill.lineTo(r.left() + 1, r.bottom() - 0.5);
    fill.lineTo(r.right() - 1, r.bottom() - 0.5);
    fill.lineTo(cx + halfAtLevel, level);
    fill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(liquid);
    p.drawPath(fill);
}

// Draws a pencil with its point at tip and its body running up and to the right at 45 degrees. The
// point fills the first 3 units and the body the rest of length. save and restore keep the
// translation and rotation from reaching anything drawn after it.
void pencil(QPainter& p, const QPointF& tip, qreal length)
{
    p.save();
    p.translate(tip);
    p.rotate(-45);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(0xF2, 0xB1, 0x34));
    p.drawRect(QRectF(3, -1.6, length - 3, 3.2));
    p.setBrush(QColor(0xF5, 0xDE, 0xB3));
    QPolygonF point;
    point << QPointF(0, 0) << QPointF(3, -1.6) << QPointF(3, 1.6);
    p.drawPolygon(point);
    p.restore();
}

QPixmap drawTool(Tool tool, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is on a 20 by 20 grid that this scale maps onto the pixmap. At size
    // 40 one unit is 2 pixels, so the pictures keep their proportions at any size.
    p.scale(size / 20.0, size / 20.0);
    switch (tool) {
    case Tool::SoilParameter:
        soilLayers(p, QRectF(2.5, 3.5, 15, 13));
        break;
    case Tool::Adsorption: {
        // Grains holding dissolved particles on their surface.
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kSand);
        p.drawEllipse(QPointF(7, 12), 5, 5);
        p.drawEllipse(QPointF(14, 8), 4, 4);
        p.setBrush(QColor(0xC0, 0x30, 0x30));
        p.setPen(Qt::NoPen);
        for (const QPointF& dot : {QPointF(3.5, 9), QPointF(7, 7), QPointF(11.3, 11), QPointF(14, 4.3),
                                   QPointF(17.6, 9), QPointF(5, 16.3)})
            p.drawEllipse(dot, 1.2, 1.2);
        break;
    }
    case Tool::Dispersivity: {
        // A plume widening along the flow.
        QPainterPath plume;
        // The plume opens from the point (2, 10) to span y 3 to 17 at the right edge. The gradient
        // keeps the colour but fades its alpha to 40 along x.
        plume.moveTo(2, 10);
        plume.cubicTo(8, 6, 13, 3, 18, 3);
        plume.lineTo(18, 17);
        plume.cubicTo(13, 17, 8, 14, 2, 10);
        QLinearGradient g(2, 10, 18, 10);
        g.setColorAt(0, QColor(0xC0, 0x30, 0x30));
        g.setColorAt(1, QColor(0xC0, 0x30, 0x30, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(plume);
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(2, 18.5), QPointF(17, 18.5));
        p.drawLine(QPointF(17, 18.5), QPointF(14.5, 17));
        p.drawLine(QPointF(17, 18.5), QPointF(14.5, 20));
        break;
    }
    case Tool::HalfLife: {
        // A decay curve halving at each step.
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(3, 2), QPointF(3, 17));
        p.drawLine(QPointF(3, 17), QPointF(18, 17));
        QPainterPath curve;
        curve.moveTo(3, 3);
        // Plots y = 17 - 14 * 0.5^((x - 3) / 4), which halves the height above the axis every 4
        // units. y is 3 at x = 3 and 10 at x = 7, the point the dotted lines below mark.
        for (qreal x = 3; x <= 18; x += 0.5)
            curve.lineTo(x, 17 - 14 * qPow(0.5, (x - 3) / 4));
        p.setPen(QPen(QColor(0xC0, 0x30, 0x30), 1.6));
        p.drawPath(curve);
        p.setPen(QPen(kInk, 0.6, Qt::DotLine));
        p.drawLine(QPointF(7, 17), QPointF(7, 10));
        p.drawLine(QPointF(3, 10), QPointF(7, 10));
        break;
    }
    case Tool::DrinkingWater: {
        // A drop over a glass.
        p.setPen(QPen(kInk, 1));
        p.setBrush(kGlass);
        QPolygonF glass;
        glass << QPointF(5, 8) << QPointF(15, 8) << QPointF(13.5, 18.5) << QPointF(6.5, 18.5);
        p.drawPolygon(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(kWater);
        QPolygonF water;
        water << QPointF(5.6, 12) << QPointF(14.4, 12) << QPointF(13.4, 18) << QPointF(6.6, 18);
        p.drawPolygon(water);
        QPainterPath drop;
        drop.moveTo(10, 0.8);
        drop.cubicTo(12.5, 4, 12.5, 6.5, 10, 6.5);
        drop.cubicTo(7.5, 6.5, 7.5, 4, 10, 0.8);
        p.drawPath(drop);
        break;
    }
    case Tool::ChemicalProperties:
        flask(p, QRectF(3, 2, 14, 16.5), QColor(0x3C, 0xA0, 0x50));
        break;
    // The editor pictures draw a smaller soil or flask picture shifted left and up, so the pencil
    // pointing at (9, 14) lies across its lower right.
    case Tool::MaterialEditor:
        soilLayers(p, QRectF(1.5, 5.5, 12, 11));
        pencil(p, QPointF(9, 14), 11);
        break;
    case Tool::ChemicalEditor:
        flask(p, QRectF(1.5, 3, 11, 14), QColor(0x3C, 0xA0, 0x50));
        pencil(p, QPointF(9, 14), 11);
        break;
    case Tool::Reference: {
        // An open book.
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        QPolygonF left, right;
        left << QPointF(10, 5) << QPointF(2, 3.5) << QPointF(2, 16) << QPointF(10, 17.5);
        right << QPointF(10, 5) << QPointF(18, 3.5) << QPointF(18, 16) << QPointF(10, 17.5);
        p.drawPolygon(left);
        p.drawPolygon(right);
        p.setPen(QPen(QColor(0x70, 0x80, 0x90), 0.7));
        // y runs 7, 9, 11 and 13, giving four lines per page, each rising 1.2 units toward the
        // page's outer edge.
        for (qreal y = 7; y < 15; y += 2) {
            p.drawLine(QPointF(3.5, y - 1.2), QPointF(8.5, y));
            p.drawLine(QPointF(11.5, y), QPointF(16.5, y - 1.2));
        }
        break;
    }
    }
    return pixmap;
}

} // namespace

QIcon toolIcon(Tool tool)
{
    QIcon icon;
    // Two sizes let QIcon pick the sharper one at larger or high-density sizes instead of scaling
    // one up.
    for (int size : {20, 40})
        icon.addPixmap(drawTool(tool, size));
    return icon;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addPixmap(productPicture(QSize(size, size), false));
    return icon;
}

QPixmap productPicture(const QSize& size, bool withTitle)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xE4, 0xF1, 0xFB));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    QLinearGradient sky(0, 0, 0, h * 0.35);
    sky.setColorAt(0, QColor(0x9C, 0xC8, 0xEE));
    sky.setColorAt(1, QColor(0xE4, 0xF1, 0xFB));
    p.fillRect(QRectF(0, 0, w, h * 0.35), sky);

    // Layers of the ground, each a gently waving band.
    const QColor layers[] = {QColor(0x6B, 0x8E, 0x3A), kSand, kClay, QColor(0xC9, 0xA8, 0x6A), kGravel};
    // Each band fills from its top down to the bottom of the picture, and later bands paint over
    // earlier ones. So each band stays visible only down to the next band's top.
    const qreal tops[] = {0.33, 0.37, 0.52, 0.64, 0.80};
    for (int i = 0; i < 5; ++i) {
        QPainterPath band;
        const qreal top = h * tops[i];
        band.moveTo(0, top);
        for (int step = 0; step <= 40; ++step) {
            const qreal x = w * step / 40;
            // The top band is flat. The others follow one full sine period across the width (6.28
            // is about 2π), shifted by the band index, with an amplitude of 1.2% of the height:
            // 3.6 pixels when h = 300.
            band.lineTo(x, top + (i == 0 ? 0 : qSin(x / w * 6.28 + i) * h * 0.012));
        }
        band.lineTo(w, h);
        band.lineTo(0, h);
        band.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(layers[i]);
        p.drawPath(band);
    }

    // The saturated zone below the water table.
    QColor saturated = kWater;
    saturated.setAlpha(70);
    p.fillRect(QRectF(0, h * 0.58, w, h * 0.42), saturated);
    // The pen is at least 1 pixel wide so the dashed water table stays visible in small pictures
    // such as the 16 pixel icon.
    p.setPen(QPen(kWater, qMax(1.0, h / 150), Qt::DashLine));
    p.drawLine(QPointF(0, h * 0.58), QPointF(w, h * 0.58));

    // A well with its screen in the aquifer.
    const qreal wx = w * 0.78;
    p.setPen(QPen(kInk, qMax(1.0, w / 250)));
    p.setBrush(QColor(0xF0, 0xF0, 0xF0));
    // The casing, 3% of the width wide, runs from 30% to 82% of the height. The screen, from 64%
    // to 78%, lies inside the saturated zone that starts at 58%.
    p.drawRect(QRectF(wx - w * 0.015, h * 0.30, w * 0.03, h * 0.52));
    p.setBrush(kWater);
    p.drawRect(QRectF(wx - w * 0.015, h * 0.64, w * 0.03, h * 0.14));

    if (withTitle) {
        QFont title = p.font();
        title.setBold(true);
        // Font sizes follow the height with floors of 8 and 6 pixels: for h = 300 they are 39 and
        // 13 pixels.
        title.setPixelSize(qMax(8, int(h * 0.13)));
        p.setFont(title);
        p.setPen(kInk);
        p.drawText(QRectF(w * 0.06, h * 0.04, w * 0.7, h * 0.18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Strativa"));
        QFont sub = p.font();
        sub.setBold(false);
        sub.setPixelSize(qMax(6, int(h * 0.045)));
        p.setFont(sub);
        p.drawText(QRectF(w * 0.06, h * 0.20, w * 0.9, h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Hydrogeological and contaminant-transport parameters"));
    }
    return pixmap;
}

} // namespace strativa::pictures
