#include "trend/TrendWindow.h"

#include "trend/LocalText.h"

#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace trend {

namespace {

constexpr res::Str kSpanTexts[] = {res::Str::TrendSpan1, res::Str::TrendSpan10, res::Str::TrendSpan60};
constexpr res::Str kAlarmNames[protocol::kAlarmCount] = {res::Str::AlarmPumpTemp, res::Str::AlarmBoardTemp,
                                                         res::Str::AlarmPreLow,   res::Str::AlarmSeedTec,
                                                         res::Str::AlarmNoPulse,  res::Str::AlarmVoltage};
constexpr int kDefaultSpanIndex = 1; // 10 minutes
constexpr int kAlarmListWidth = 300;
constexpr int kStartWidth = 1000;
constexpr int kStartHeight = 640;

} // namespace

TrendWindow::TrendWindow(const record::TrendHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window), m_history(history), m_charts(this)
{
    m_spanLabel = new QLabel(this);
    m_spanChoice = new QComboBox(this);
    for (std::size_t i = 0; i < std::size(kSpanTexts); ++i)
        m_spanChoice->addItem(QString());
    m_spanChoice->setCurrentIndex(kDefaultSpanIndex);
    connect(m_spanChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setSpan(std::chrono::minutes(kSpanMinutes[index]));
    });

    m_alarmList = new QTreeWidget(this);
    m_alarmList->setColumnCount(3);
    m_alarmList->setRootIsDecorated(false);
    m_alarmList->setUniformRowHeights(true);
    m_alarmList->setFixedWidth(kAlarmListWidth);
    m_alarmList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_spanLabel->setBuddy(m_spanChoice); // the label names the choice for screen readers

    auto* top = new QHBoxLayout;
    top->addWidget(m_spanLabel);
    top->addWidget(m_spanChoice);
    top->addStretch();
    auto* plots = new QVBoxLayout;
    plots->addWidget(m_charts.view(0), 1);
    plots->addWidget(m_charts.view(1), 1);
    auto* body = new QHBoxLayout;
    body->addLayout(plots, 1);
    body->addWidget(m_alarmList);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(kStartWidth, kStartHeight);

    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(kRedrawSpacingMs);
    connect(&m_redrawTimer, &QTimer::timeout, this, &TrendWindow::redraw);
    setEnglish(false);
}

void TrendWindow::historyChanged()
{
    // A hidden window draws nothing; it catches up when it is shown.
    if (isVisible() && !m_redrawTimer.isActive())
        m_redrawTimer.start();
}

void TrendWindow::redraw()
{
    m_redrawTimer.stop();
    m_charts.plot(m_history, m_span);
    fillAlarmList();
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
    m_alarmList->setHeaderLabels({localText(res::Str::TrendTime, english),
                                  localText(res::Str::TrendAlarm, english),
                                  localText(res::Str::TrendChange, english)});
    m_charts.setEnglish(english);
    m_changesListed = ~std::uint64_t{0}; // the rows carry words of the language
    fillAlarmList();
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

void TrendWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redraw();
}

void TrendWindow::fillAlarmList()
{
    if (m_changesListed == m_history.changesNoted())
        return;
    m_changesListed = m_history.changesNoted();
    m_alarmList->clear();
    const auto& changes = m_history.changes();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(changes.size()));
    for (std::size_t i = changes.size(); i-- > 0;) { // newest first
        const record::AlarmChange& change = changes[i];
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(change.time.time_since_epoch());
        auto* row = new QTreeWidgetItem(
            {QDateTime::fromMSecsSinceEpoch(ms.count()).toString(QStringLiteral("HH:mm:ss")),
             localText(kAlarmNames[change.alarm], m_english),
             localText(change.raised ? res::Str::AlarmRaised : res::Str::AlarmCleared, m_english)});
        row->setForeground(2, alarmMarkColour(change.raised));
        rows.append(row);
    }
    m_alarmList->addTopLevelItems(rows);
}

} // namespace trend
