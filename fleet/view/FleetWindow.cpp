/*
 * Builds the fleet window: a state line over a read-only table of FleetModel rows, fed by a
 * FleetSubscriber. The subscriber's news arms a short timer, after which every waiting message is
 * taken and applied in one go. A steady redraw timer refreshes the rows and the state line between
 * bursts. A language switch rewrites every text, measures the columns against their headers and
 * widens the window up to the screen. Each resize then squeezes the columns into the table under
 * one common width cap, found by binary search.
 */
#include "fleet/view/FleetWindow.h"

#include "res/StringTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <cerrno>

namespace fleet {

namespace {

// Timer ids of this window: the steady redraw beat, and the wait that follows the first news of a
// burst.
constexpr int kRedrawTimer = 1;
constexpr int kSoonTimer = 2;
// The least natural width of any column, and the width that lamp columns keep when space runs
// short.
constexpr int kLampColumnWidth = 40;
constexpr int kColumnPadding = 24;
constexpr int kStartWidth = 1100;
constexpr int kStartHeight = 600;

constexpr int kLampSide = 24;

QString localText(res::Str id, bool english)
{
    return QString::fromUtf8(res::text(id, english));
}

// The broker's refusals by their CONNACK code (1 to 5).
constexpr res::Str kRefusals[] = {
    res::Str::FleetRefusedProtocol, res::Str::FleetRefusedIdentifier,    res::Str::FleetRefusedUnavailable,
    res::Str::FleetRefusedLogin,    res::Str::FleetRefusedNotAuthorised,
};

struct SystemReason
{
    int error;
    res::Str text;
};
constexpr SystemReason kSystemReasons[] = {
    {ECONNREFUSED, res::Str::FleetReasonConnRefused},
    {ETIMEDOUT, res::Str::FleetReasonTimedOut},
    {EHOSTUNREACH, res::Str::FleetReasonHostUnreachable},
    {ENETUNREACH, res::Str::FleetReasonNetUnreachable},
    {ECONNRESET, res::Str::FleetReasonReset},
};

// A plain widget is announced as a "filler"; the fleet window is a window of its own, named by
// its title, as the trend window is.
QAccessibleInterface* announceAsWindow(const QString& className, QObject* object)
{
    // Only objects of exactly this class get the window role; null leaves every other object to
    // Qt's other factories.
    if (className == QLatin1String(FleetWindow::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// Draws a lamp centred in its cell, as large as the panel's small lamps, over the cell's usual
// background (selection and focus included).
class LampDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The lamp is taken out of the copied option and the decoration flag is cleared, so the
        // style paints background, selection and focus without drawing the icon at its own small
        // size.
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QIcon lamp = cell.icon;
        cell.icon = QIcon();
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        // The lamp is kLampSide square, or as tall as the cell when the cell is lower: a 20 px row
        // gets a 20 px lamp.
        const int side = std::min(kLampSide, cell.rect.height());
        QRect place(0, 0, side, side);
        place.moveCenter(cell.rect.center());
        lamp.paint(painter, place);
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // At least kLampSide by kLampSide, so that a size hint never leaves the lamp less room
        // than it asks for.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(kLampSide, kLampSide));
    }
};

} // namespace

FleetWindow::FleetWindow(BrokerSettings broker, std::string topicPrefix, fw::Clock& clock, QWidget* parent)
    : FleetWindow(std::move(broker), SitePrefixes::single(std::move(topicPrefix)), clock, parent)
{
}

FleetWindow::FleetWindow(BrokerSettings broker, SitePrefixes prefixes, fw::Clock& clock, QWidget* parent,
                         FleetModel::Limits limits)
    : QWidget(parent, Qt::Window), m_clock(clock), m_subscriber(std::move(broker), std::move(prefixes)),
      m_model(limits)
{
    // Through the static's initialisation the factory is installed once per process, however many
    // fleet windows are built.
    static const bool announced = (QAccessible::installFactory(announceAsWindow), true);
    (void)announced;
    m_stateLine = new QLabel(this);
    m_stateLine->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_table = new QTableView(this);
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false); // Tab leaves the table; the arrows move inside it
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setFocusPolicy(Qt::StrongFocus);
    // Rows are kLampSide + 4 = 28 px high, so a full-size lamp fits with 2 px above and below.
    m_table->verticalHeader()->setDefaultSectionSize(kLampSide + 4);
    // One delegate, parented to the table, paints the online column and every alarm column.
    auto* lamps = new LampDelegate(m_table);
    m_table->setItemDelegateForColumn(FleetModel::OnlineColumn, lamps);
    for (int alarm = 0; alarm < protocol::kAlarmCount; ++alarm)
        m_table->setItemDelegateForColumn(FleetModel::FirstAlarmColumn + alarm, lamps);
    // Double click and Enter both activate a row.
    const auto requestTrend = [this](const QModelIndex& index) {
        // Only a valid index maps to a row whose serial can be emitted.
        if (index.isValid())
            emit trendRequested(m_model.serialAt(index.row()));
    };
    connect(m_table, &QAbstractItemView::activated, this, requestTrend);
    connect(m_table, &QAbstractItemView::doubleClicked, this, requestTrend);

    // The site column is shown only when the prefixes cover several sites.
    m_table->setColumnHidden(FleetModel::SiteColumn, !m_subscriber.prefixes().severalSites());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stateLine);
    layout->addWidget(m_table, 1);
    resize(kStartWidth, kStartHeight);

    m_subscriber.setNewsListener([this] { newsArrived(); });
    connect(&m_subscriber, &FleetSubscriber::stateChanged, this, &FleetWindow::showState);
    m_english = true; // so that setEnglish(false) below fills every text
    setEnglish(false);
    // The redraw beat runs for the window's whole life, so ages move on even while no news comes.
    m_clock.setTimer(this, kRedrawTimer, kRedrawMs);
}

FleetWindow::~FleetWindow()
{
    // Timers stop first, so that no tick reaches a window whose parts are being deleted.
    m_clock.killAllTimers(this);
    // Children (the table, the trend windows opened from it and what opens them) read the model
    // and the histories: they go while both still exist, the newest first.
    while (!children().isEmpty())
        delete children().constLast();
}

void FleetWindow::start()
{
    m_subscriber.start();
}

void FleetWindow::setEnglish(bool english)
{
    if (english == m_english)
        return;
    m_english = english;
    setWindowTitle(localText(res::Str::FleetTitle, english));
    m_table->setAccessibleName(localText(res::Str::FleetTableName, english));
    m_model.setEnglish(english);
    // The model redraws at once, so the rows show the new language before the next beat.
    m_model.redraw(m_clock.nowMs());
    // Header texts change length with the language, so the columns are measured again.
    sizeColumns();
    showState();
    // FleetTrends listens to this to switch its open trend windows.
    emit languageChanged(english);
}

void FleetWindow::newsArrived()
{
    // Whatever comes in the next few milliseconds is taken in and shown in one go.
    if (!m_redrawDue) {
        // Only the first message of a burst arms the timer; any that follow before it fires add
        // nothing.
        m_redrawDue = true;
        // Kept as the arrival time of the whole batch that take() will return.
        m_newsAtMs = m_clock.nowMs();
        m_clock.setTimer(this, kSoonTimer, kSoonMs);
    }
}

void FleetWindow::timerTicked(int id)
{
    if (id == kSoonTimer) {
        // The soon timer is stopped by hand so that it fires once per burst; the next
        // newsArrived() arms it again.
        m_clock.killTimer(this, kSoonTimer);
        // Cleared before take(), so the next message to arrive starts a new wait.
        m_redrawDue = false;
        // Heard when the first of them arrived: a few milliseconds make no age.
        std::vector<FleetUpdate> updates = m_subscriber.take();
        m_model.apply(updates, m_newsAtMs);
    } else if (id != kRedrawTimer) {
        return;
    }
    // Reached by both timers: right after news is applied, and on every kRedrawMs beat.
    m_model.redraw(m_clock.nowMs());
    showState();
}

void FleetWindow::showState()
{
    QString state;
    switch (m_subscriber.state()) {
    case LinkState::Connecting:
        state = localText(res::Str::FleetConnecting, m_english).arg(brokerName());
        break;
    case LinkState::Connected:
        state = localText(res::Str::FleetConnected, m_english).arg(brokerName()).arg(m_model.rowCount());
        break;
    case LinkState::Retrying:
        state = localText(res::Str::FleetRetrying, m_english).arg(brokerName(), reasonText());
        break;
    }
    // Each counter is appended only once it is non-zero, so a link with no losses shows a single
    // sentence.
    if (const std::uint64_t dropped = m_subscriber.dropped())
        state += localText(res::Str::FleetDropped, m_english).arg(dropped);
    if (const std::uint64_t turnedAway = m_model.turnedAway())
        state += localText(res::Str::FleetTurnedAway, m_english)
                     .arg(turnedAway)
                     .arg(static_cast<qulonglong>(m_model.limits().maxLasers));
    if (const std::uint64_t forgotten = m_model.forgotten())
        state += localText(res::Str::FleetForgotten, m_english).arg(forgotten);
    // The label is set only when the text differs, which on most beats it does not.
    if (state != m_stateLine->text())
        m_stateLine->setText(state);
}

QString FleetWindow::reasonText() const
{
    const LinkReason& reason = m_subscriber.reason();
    const QString given = QString::fromStdString(reason.text);
    switch (reason.kind) {
    case LinkReason::Kind::Refused: {
        // Codes 1 to 5 map to kRefusals[code - 1], so code 4 gives the login refusal; any other
        // code shows the reason's own text.
        const bool known = reason.code >= 1 && reason.code <= static_cast<int>(std::size(kRefusals));
        return localText(res::Str::FleetReasonRefused, m_english)
            .arg(known ? localText(kRefusals[reason.code - 1], m_english) : given);
    }
    case LinkReason::Kind::Lost:
        return localText(res::Str::FleetReasonLost, m_english);
    case LinkReason::Kind::Lookup:
        return localText(res::Str::FleetReasonLookup, m_english);
    case LinkReason::Kind::System:
        // A known errno gets its translated phrase when the window is not in English; in English
        // the system's own text is shown. An unknown errno falls through to the generic phrase,
        // filled with that text.
        for (const SystemReason& known : kSystemReasons)
            if (known.error == reason.code)
                return m_english ? given : localText(known.text, false);
        break;
    // None and Other both end in the generic phrase, filled with whatever text came with the
    // reason.
    case LinkReason::Kind::None:
    case LinkReason::Kind::Other:
        break;
    }
    return localText(res::Str::FleetReasonOther, m_english).arg(given);
}

void FleetWindow::sizeColumns()
{
    // Each column as wide as its header (and the serial column as a long serial number), the
    // window widened to that as far as the screen allows; what still does not fit is fitted.
    QHeaderView* header = m_table->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // Rebuilt on every call, since the header texts depend on the language.
    m_naturalWidths.assign(FleetModel::ColumnCount, 0);
    for (int column = 0; column < FleetModel::ColumnCount; ++column) {
        const QString title = m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = metrics.horizontalAdvance(title) + kColumnPadding;
        // The serial column is at least as wide as this sample string plus padding, whatever its
        // header says.
        if (column == FleetModel::SerialColumn)
            width =
                std::max(width, metrics.horizontalAdvance(QStringLiteral("LSR2026A0042WW")) + kColumnPadding);
        // No natural width falls below kLampColumnWidth, even for a short header.
        m_naturalWidths[static_cast<std::size_t>(column)] = std::max(width, kLampColumnWidth);
    }
    int natural = 0;
    for (int column = 0; column < FleetModel::ColumnCount; ++column)
        if (!m_table->isColumnHidden(column))
            natural += m_naturalWidths[static_cast<std::size_t>(column)];
    // width() - tableRoom() is what the window spends outside the table: a 1100 px window with
    // 1050 px of table room adds 50 to natural widths of 1300 and asks for 1350 px.
    int wanted = natural + (width() - tableRoom());
    // Capped at the screen's available width; this code only ever widens the window, never narrows
    // it.
    if (const QScreen* shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width());
    if (width() < wanted)
        resize(wanted, height());
    fitColumns();
}

int FleetWindow::tableRoom() const
{
    // The table's width inside the window, less its frame and a vertical scroll bar.
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    // The scroll bar's width is always subtracted, whether or not the table shows a vertical bar.
    return width() - margins.left() - margins.right() - 2 * m_table->frameWidth() -
           m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void FleetWindow::fitColumns()
{
    // Where the columns are wider than the table, the widest give up width first (their headers
    // are then shortened; the tooltip names them whole), none below what its cell needs.
    if (m_naturalWidths.empty())
        return;
    const QFontMetrics metrics(m_table->font());
    // Least widths: the widest expected text plus half the padding for the serial, age and value
    // columns, and kLampColumnWidth for all the rest.
    const auto least = [&](int column) {
        if (column == FleetModel::SerialColumn)
            return metrics.horizontalAdvance(QStringLiteral("LSR2026A0042W")) + kColumnPadding / 2;
        if (column == FleetModel::AgeColumn)
            return metrics.horizontalAdvance(QStringLiteral("59 min ago")) + kColumnPadding / 2;
        if (column >= FleetModel::PowerColumn && column < FleetModel::FirstAlarmColumn)
            return metrics.horizontalAdvance(QStringLiteral("-99.25")) + kColumnPadding / 2;
        return kLampColumnWidth;
    };
    const auto widthAt = [&](int column, int cap) {
        const int natural = m_naturalWidths[static_cast<std::size_t>(column)];
        // A column takes the cap, but never more than its natural width nor less than its least:
        // natural 200 and least 90 give 120 at cap 120 and 90 at cap 50, and a column of natural
        // 60 stays 60.
        return std::min(natural, std::max(cap, least(column)));
    };
    const auto total = [&](int cap) {
        int sum = 0;
        for (int column = 0; column < FleetModel::ColumnCount; ++column)
            if (!m_table->isColumnHidden(column))
                sum += widthAt(column, cap);
        return sum;
    };
    const int room = tableRoom();
    // At the widest natural width as the cap, every column keeps its natural width.
    int cap = *std::max_element(m_naturalWidths.begin(), m_naturalWidths.end());
    if (total(cap) > room) {
        int low = 0;
        // The total only grows with the cap, and middle rounds up so that low = middle always
        // moves. The search ends at the largest cap whose total fits the room; when none fits it
        // ends at 0, where each column gets its least width.
        while (low < cap) { // the widest cap that fits
            const int middle = (low + cap + 1) / 2;
            if (total(middle) <= room)
                low = middle;
            else
                cap = middle - 1;
        }
    }
    QHeaderView* header = m_table->horizontalHeader();
    for (int column = 0; column < FleetModel::ColumnCount; ++column)
        header->resizeSection(column, widthAt(column, cap));
}

void FleetWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Every resize, including the one that sizeColumns() makes, fits the columns to the new table
    // room.
    fitColumns();
}

QString FleetWindow::brokerName() const
{
    return QString::fromStdString(displayUrl(m_subscriber.url()));
}

} // namespace fleet
