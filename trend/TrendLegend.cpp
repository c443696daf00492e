/*
 * Shows a legend as entry boxes, each a colour swatch beside a name label, laid out in lines that
 * wrap at the widget's width, with each line centred. arrange works out every box's rectangle and
 * the total height. heightForWidth calls it without rectangles to get the height only, and place
 * applies the rectangles to the boxes. Adding an entry, renaming one and resizing all call place
 * again.
 */
#include "trend/TrendLegend.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace trend {

namespace {

constexpr int kSwatchSize = 10;
constexpr int kEntryGap = 14; // between two entries of a line
constexpr int kLineGap = 2;

} // namespace

TrendLegend::TrendLegend(QWidget* parent) : QWidget(parent)
{
    // A fixed vertical policy with height-for-width lets the enclosing layout give the legend
    // exactly the height its wrapped lines need at the width it was given.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TrendLegend::addEntry(const QColor& colour)
{
    Entry entry;
    entry.box = new QWidget(this);
    auto* swatch = new QLabel(entry.box);
    QPixmap square(kSwatchSize, kSwatchSize);
    square.fill(colour);
    swatch->setPixmap(square);
    entry.name = new QLabel(entry.box);
    auto* row = new QHBoxLayout(entry.box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(swatch);
    row->addWidget(entry.name);
    m_entries.push_back(entry);
    place();
    return count() - 1;
}

void TrendLegend::setName(int entry, const QString& name)
{
    Entry& changed = m_entries[static_cast<std::size_t>(entry)];
    changed.name->setText(name);
    changed.box->adjustSize();
    // The parent layout asks for the height at its width again, since a longer name may push
    // entries onto another line.
    updateGeometry(); // the layout above asks for the height at its width again
    place();
}

int TrendLegend::arrange(int width, std::vector<QRect>* places) const
{
    int y = 0;
    int lineHeight = 0;
    std::vector<QRect> line;
    const auto endLine = [&] {
        if (line.empty())
            return;
        // Centred, as a chart's legend is.
        const int used = line.back().right() + 1;
        // Example: width 300 with a line using 200 gives a shift of 50; a lone entry wider than
        // the widget gets 0 and stays at the left.
        const int shift = std::max(0, (width - used) / 2);
        for (QRect& rect : line) {
            rect.translate(shift, y);
            rect.setHeight(lineHeight);
            if (places)
                places->push_back(rect);
        }
        y += lineHeight + kLineGap;
        lineHeight = 0;
        line.clear();
    };
    for (const Entry& entry : m_entries) {
        const QSize size = entry.box->sizeHint();
        const int x = line.empty() ? 0 : line.back().right() + 1 + kEntryGap;
        // The first entry of a line is placed even if it is wider than `width`, so a line is never
        // left empty.
        if (!line.empty() && x + size.width() > width)
            endLine();
        // Computed again because endLine may just have emptied the line.
        const int left = line.empty() ? 0 : line.back().right() + 1 + kEntryGap;
        line.emplace_back(QPoint(left, 0), size);
        lineHeight = std::max(lineHeight, size.height());
    }
    endLine();
    // Removes the gap after the last line; with no entries this gives 0.
    return std::max(0, y - kLineGap);
}

int TrendLegend::heightForWidth(int width) const
{
    return arrange(width, nullptr);
}

QSize TrendLegend::sizeHint() const
{
    int width = 0;
    for (const Entry& entry : m_entries)
        width += entry.box->sizeHint().width() + (width > 0 ? kEntryGap : 0);
    return {width, heightForWidth(width)};
}

QSize TrendLegend::minimumSizeHint() const
{
    int width = 0;
    for (const Entry& entry : m_entries)
        width = std::max(width, entry.box->sizeHint().width());
    return {width, heightForWidth(width)};
}

void TrendLegend::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TrendLegend::place()
{
    std::vector<QRect> places;
    arrange(width(), &places);
    // `places` holds one rectangle per entry, in entry order.
    for (std::size_t i = 0; i < places.size(); ++i)
        m_entries[i].box->setGeometry(places[i]);
}

} // namespace trend
