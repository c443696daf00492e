#include "trend/TrendWindow.h"

#include "trend/LocalText.h"
#include "trend/WindowPlacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace trend {

namespace {

constexpr res::Str kSpanTexts[] = {res::Str::TrendSpan1, res::Str::TrendSpan10, res::Str::TrendSpan60};
constexpr int kDefaultSpanIndex = 1; // 10 minutes
constexpr int kAlarmListWidth = 300;
constexpr QSize kStartSize(1000, 640);
constexpr QSize kSmallestSize(560, 400);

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
    const QScreen* screen = panel.screen();
    if (!screen)
        return;
    const QRect frame =
        besidePanel(panel.frameGeometry(), kStartSize, kSmallestSize, screen->availableGeometry());
    // The frame's size less the window manager's decoration, once it is known.
    const QSize decoration = frameGeometry().size() - geometry().size();
    resize(frame.size() - decoration);
    move(frame.topLeft());
}

void TrendWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redraw();
}

} // namespace trend
