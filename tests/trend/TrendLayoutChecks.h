// What the trend window shows as text, read from the charts' own text items, their axes'
// report and the legend's labels: whole or not, apart or on one another. A history whose every
// span ends on another day than it starts, so that time labels take their longest form.
#pragma once

#include "trend/TrendLegend.h"
#include "trend/TrendWindow.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace trendtest {

using namespace std::chrono_literals;

// Seventy minutes of readings up to half a minute past local midnight: every span then ends on
// another day than it starts, and its time labels carry the date, their longest form.
inline record::TrendHistory pastMidnight()
{
    const QDateTime midnight(QDate(2026, 12, 14), QTime(0, 0));
    const protocol::SampleClock::time_point end =
        protocol::SampleClock::time_point(std::chrono::milliseconds(midnight.toMSecsSinceEpoch())) + 30s;
    record::TrendHistory history;
    for (int s = 70 * 60; s >= 0; s -= 2) {
        protocol::StatusSample sample;
        sample.time = end - std::chrono::seconds(s);
        sample.power = 100 * (s % 7 == 0);
        sample.pulseWidth = 200 + s % 50;
        sample.prr = 4000 - s % 1000;
        sample.boardTemp = -12.5 + s % 60;
        sample.pumpTemp = 25 + s / 600.0;
        sample.alarms[s % 6] = s % 300 < 20;
        history.add(sample);
    }
    return history;
}

struct DrawnText
{
    QString text;
    QRectF rect; // in the view's coordinates
};

// Every text the chart draws, as drawn: axis labels and titles.
inline std::vector<DrawnText> drawnTexts(QChartView* view)
{
    std::vector<DrawnText> texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->isVisible())
            continue;
        QString text;
        if (const auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
            text = rich->toPlainText();
        else if (const auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            text = simple->text();
        else
            continue;
        if (!text.isEmpty())
            texts.push_back({text, view->mapFromScene(item->sceneBoundingRect()).boundingRect()});
    }
    return texts;
}

// The legend's entries as the window shows them: each name whole in its label, within the
// window, and no two entries on one another.
inline void expectWholeLegend(trend::TrendWindow& window, const trend::TrendLegend& legend)
{
    std::vector<QRect> taken;
    for (int entry = 0; entry < legend.count(); ++entry) {
        const QLabel* label = legend.nameLabel(entry);
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->isVisibleTo(&window));
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        const QRect box = label->parentWidget()->geometry().translated(legend.mapTo(&window, QPoint(0, 0)));
        EXPECT_TRUE(window.rect().contains(box));
        for (const QRect& other : taken)
            EXPECT_FALSE(other.intersects(box));
        taken.push_back(box);
    }
}

// Every series and both kinds of alarm mark are named in a legend, each name once.
inline void expectEverySeriesNamed(trend::TrendWindow& window)
{
    QStringList shown;
    for (int chart = 0; chart < trend::kChartCount; ++chart) {
        const trend::TrendLegend& legend = *window.charts().legend(chart);
        for (int entry = 0; entry < legend.count(); ++entry)
            shown << legend.nameLabel(entry)->text();
    }
    QStringList names;
    for (int i = 0; i < trend::kSeriesCount; ++i)
        names << window.charts().series(i)->name();
    names << window.charts().marks(true)->name() << window.charts().marks(false)->name();
    shown.sort();
    names.sort();
    EXPECT_EQ(shown, names);
    EXPECT_EQ(shown.removeDuplicates(), 0);
}

// The chart's texts: none elided, every time label drawn whole, and time labels apart.
inline void expectWholeTexts(QChartView* view, QCategoryAxis& time)
{
    for (QAbstractAxis* axis : view->chart()->axes())
        EXPECT_FALSE(axis->labelsTruncated()) << axis->titleText().toStdString();
    const std::vector<DrawnText> texts = drawnTexts(view);
    for (const DrawnText& text : texts) {
        EXPECT_FALSE(text.text.endsWith(QStringLiteral("...")) || text.text.endsWith(QChar(0x2026)))
            << text.text.toStdString();
    }
    const QStringList labels = time.categoriesLabels();
    EXPECT_GE(labels.size(), 2) << "a time axis that tells the time";
    std::vector<QRectF> placed;
    for (const QString& label : labels) {
        const auto drawn = std::find_if(texts.begin(), texts.end(),
                                        [&](const DrawnText& text) { return text.text == label; });
        ASSERT_NE(drawn, texts.end()) << label.toStdString() << " is not drawn whole";
        EXPECT_TRUE(QRectF(view->rect()).contains(drawn->rect)) << label.toStdString();
        for (const QRectF& other : placed)
            EXPECT_FALSE(other.intersects(drawn->rect)) << label.toStdString() << " overlaps another label";
        placed.push_back(drawn->rect);
    }
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const DrawnText& text) {
        return text.text == time.titleText();
    })) << time.titleText().toStdString();
}

} // namespace trendtest
