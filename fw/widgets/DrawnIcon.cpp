#include "fw/widgets/DrawnIcon.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <functional>
#include <utility>

namespace fw {

namespace {

// Draws the picture in its own units: a box `units` wide and high, which the engine places in the
// rectangle asked for as a scalable picture is placed, as large as fits and centred.
using Draw = std::function<void(QPainter& painter)>;

class DrawnIconEngine final : public QIconEngine
{
public:
    DrawnIconEngine(int id, QSizeF units, Draw draw) : m_id(id), m_units(units), m_draw(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode == QIcon::Normal) {
            drawInto(*painter, rect);
            return;
        }
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        // A picture is drawn once per size and mode: a table of lamps asks for the same few.
        const QString key = QStringLiteral("trelmo-drawn-%1-%2x%3-%4")
                                .arg(m_id)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(static_cast<int>(mode));
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            drawInto(painter, QRect(QPoint(0, 0), size));
        }
        QPixmap drawn = QPixmap::fromImage(std::move(image));
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Disabled and selected looks as the style makes them of any picture.
            QStyleOption option;
            option.palette = QApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        QPixmapCache::insert(key, drawn);
        return drawn;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(m_id, m_units, m_draw); }
    QString key() const override { return QStringLiteral("trelmo-drawn"); }
    bool isNull() override { return false; }

private:
    void drawInto(QPainter& painter, const QRect& rect) const
    {
        const qreal scale = std::min(rect.width() / m_units.width(), rect.height() / m_units.height());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(rect.x() + (rect.width() - m_units.width() * scale) / 2,
                          rect.y() + (rect.height() - m_units.height() * scale) / 2);
        painter.scale(scale, scale);
        m_draw(painter);
        painter.restore();
    }

    int m_id;
    QSizeF m_units;
    Draw m_draw;
};

QColor rgb(unsigned colour)
{
    return QColor::fromRgb(static_cast<QRgb>(colour));
}

} // namespace

Icon lampIcon(int id, const LampLook& look)
{
    const auto draw = [look](QPainter& painter) {
        const qreal r = look.radius;
        // The body, lit from the upper left; its gradient is laid over its own bounds.
        QRadialGradient body(QPointF(0.42, 0.38), 0.62);
        body.setCoordinateMode(QGradient::ObjectMode);
        body.setColorAt(0, rgb(look.light));
        body.setColorAt(0.55, rgb(look.mid));
        body.setColorAt(1, rgb(look.dark));
        painter.setBrush(body);
        painter.setPen(QPen(rgb(look.dark), 0.8));
        painter.drawEllipse(QPointF(16, 16), r, r);
        // The gloss: an ellipse in the body's upper part, white fading out.
        QRadialGradient gloss(QPointF(0.5, 0.2), 0.55);
        gloss.setCoordinateMode(QGradient::ObjectMode);
        gloss.setColorAt(0, QColor(255, 255, 255, 230));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(gloss);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(16, 16 - 0.45 * r), 0.62 * r, 0.38 * r);
    };
    return Icon{id, QIcon(new DrawnIconEngine(id, QSizeF(32, 32), draw))};
}

Icon captionIcon(int id, const CaptionLook& look)
{
    const QString text = QString::fromUtf8(look.text);
    QFont font(QString::fromUtf8(look.family));
    font.setBold(true);
    font.setPixelSize(qRound(look.size));
    const auto draw = [text, font, colour = look.colour](QPainter& painter) {
        painter.setFont(font);
        painter.setPen(rgb(colour));
        const qreal width = QFontMetricsF(font).horizontalAdvance(text);
        painter.drawText(QPointF(32 - width / 2, 22.5), text);
    };
    return Icon{id, QIcon(new DrawnIconEngine(id, QSizeF(64, 32), draw))};
}

} // namespace fw
