#include "trend/TrendWindow.h"

#include "trend/LocalText.h"
#include "trend/TrendLegend.h"
#include "trend/WindowPlacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChartView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace trend {

namespace {

constexpr res::Str kSpanTexts[] = {res::Str::TrendSpan1, res::Str::TrendSpan10, res::Str::TrendSpan60};
constexpr int kDefaultSpanIndex = 1; // 10 minutes
constexpr QSize kStartSize(1000, 640);
// Narrower, the charts could not show their legends' and time labels' texts whole.
constexpr QSize kSmallestSize(640, 400);

// A plain widget is announced as a "filler"; this one is a window of its own, named by its
// title, and assistive technology should say so.
QAccessibleInterface* announceAsWindow(const QString& className, QObject* object)
{
    if (className == QLatin1String(TrendWindow::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TrendWindow::TrendWindow(const record::TrendHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window), m_history(history), m_charts(this), m_alarmModel(history)
{
    static const bool announced = (QAccessible::installFactory(announceAsWindow), true);
    (void)announced;

    m_spanLabel = new QLabel(this);
    m_spanChoice = new QComboBox(this);
    // Sized to the longest text of the language shown, after every switch.
    m_spanChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (std::size_t i = 0; i < std::size(kSpanTexts); ++i)
        m_spanChoice->addItem(QString());
    m_spanChoice->setCurrentIndex(kDefaultSpanIndex);
    connect(m_spanChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setSpan(std::chrono::minutes(kSpanMinutes[index]));
    });

    m_alarmList = new QTreeView(this);
    m_alarmList->setModel(&m_alarmModel);
    m_alarmList->setRootIsDecorated(false);
    m_alarmList->setUniformRowHeights(true);
    m_alarmList->header()->setStretchLastSection(true);
    m_spanLabel->setBuddy(m_spanChoice); // the label names the choice for screen readers

    auto* top = new QHBoxLayout;
    top->addWidget(m_spanLabel);
    top->addWidget(m_spanChoice);
    top->addStretch();
    auto* plots = new QVBoxLayout;
    for (int chart = 0; chart < kChartCount; ++chart) {
        plots->addWidget(m_charts.legend(chart));
        plots->addWidget(m_charts.view(chart), 1);
    }
    auto* body = new QHBoxLayout;
    body->addLayout(plots, 1);
    body->addWidget(m_alarmList);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(kStartSize);

    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(kRedrawSpacingMs);
    connect(&m_redrawTimer, &QTimer::timeout, this, &TrendWindow::redraw);
    setEnglish(false);
}

void TrendWindow::historyChanged()
{
    // A hidden window draws nothing; it catches up when it is shown.
    if (isVisible() && !m_redrawTimer.isActive())
        m_redrawTimer.start(static_cast<int>(
            std::clamp<std::int64_t>(m_charts.pixelMs(), kRedrawSpacingMs, kLongestRedrawSpacingMs)));
}

void TrendWindow::redraw()
{
    m_redrawTimer.stop();
    m_charts.plot(m_history, m_span);
    m_alarmModel.follow();
}

void TrendWindow::setEnglish(bool english)
{
    m_english = english;
    setWindowTitle(localText(res::Str::TrendTitle, english));
    m_spanLabel->setText(localText(res::Str::TrendSpanLabel, english));
    for (int i = 0; i < m_spanChoice->count(); ++i)
        m_spanChoice->setItemText(i, localText(kSpanTexts[i], english));
    m_spanChoice->setAccessibleName(localText(res::Str::TrendSpanLabel, english));
    m_alarmList->setAccessibleName(localText(res::Str::TrendAlarmChanges, english));
    m_alarmModel.setEnglish(english);
    fitAlarmList();
    m_charts.setEnglish(english);
    m_charts.plot(m_history, m_span); // the axis titles and the charts' summaries carry words
}

void TrendWindow::setSpan(std::chrono::minutes span)
{
    m_span = span;
    const QSignalBlocker quiet(m_spanChoice);
    for (std::size_t i = 0; i < std::size(kSpanMinutes); ++i) {
        if (kSpanMinutes[i] == span.count())
            m_spanChoice->setCurrentIndex(static_cast<int>(i));
    }
    redraw();
}

void TrendWindow::placeBeside(const QWidget& panel)
{
    // Until this window is shown, its decoration is unknown: the panel's is the best guess.
    if (const QScreen* screen = panel.screen())
        placeBeside(panel.frameGeometry(), screen->availableGeometry(),
                    decorationOf(isVisible() ? *this : panel));
}

void TrendWindow::placeBeside(const QRect& panelFrame, const QRect& screenArea, const QMargins& decoration)
{
    const QRect frame = besidePanel(panelFrame, kStartSize, kSmallestSize, screenArea);
    resize(frame.marginsRemoved(decoration).size());
    move(frame.topLeft()); // a window's position is its frame's
}

void TrendWindow::fitAlarmList()
{
    // Each column as wide as its widest possible text in either language (or its heading), so
    // that the charts get the rest of the width and keep it across a language switch.
    QHeaderView* header = m_alarmList->header();
    const QFontMetrics metrics(m_alarmList->font());
    const int cellMargin =
        2 * (m_alarmList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_alarmList) + 1);
    int width = 2 * m_alarmList->frameWidth() + m_alarmList->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < AlarmChangesModel::ColumnCount; ++column) {
        int columnWidth = header->sectionSizeHint(column);
        for (const QString& text : AlarmChangesModel::possibleTexts(column))
            columnWidth = std::max(columnWidth, metrics.horizontalAdvance(text) + cellMargin);
        header->resizeSection(column, columnWidth);
        width += columnWidth;
    }
    m_alarmList->setFixedWidth(width);
}

void TrendWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redraw();
}

} // namespace trend
