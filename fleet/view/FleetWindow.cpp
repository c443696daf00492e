#include "fleet/view/FleetWindow.h"

#include "res/StringTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace fleet {

namespace {

constexpr int kRedrawTimer = 1;
constexpr int kLampColumnWidth = 40;
constexpr int kColumnPadding = 24;
constexpr int kStartWidth = 1100;
constexpr int kStartHeight = 600;

constexpr int kLampSide = 24;

QString localText(res::Str id, bool english)
{
    return QString::fromUtf8(res::text(id, english));
}

// Draws a lamp centred in its cell, as large as the panel's small lamps, over the cell's usual
// background (selection and focus included).
class LampDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QIcon lamp = cell.icon;
        cell.icon = QIcon();
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        const int side = std::min(kLampSide, cell.rect.height());
        QRect place(0, 0, side, side);
        place.moveCenter(cell.rect.center());
        lamp.paint(painter, place);
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(kLampSide, kLampSide));
    }
};

} // namespace

FleetWindow::FleetWindow(BrokerSettings broker, std::string topicPrefix, fw::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_clock(clock), m_subscriber(std::move(broker), std::move(topicPrefix))
{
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
    m_table->verticalHeader()->setDefaultSectionSize(kLampSide + 4);
    auto* lamps = new LampDelegate(m_table);
    m_table->setItemDelegateForColumn(FleetModel::OnlineColumn, lamps);
    for (int alarm = 0; alarm < protocol::kAlarmCount; ++alarm)
        m_table->setItemDelegateForColumn(FleetModel::FirstAlarmColumn + alarm, lamps);
    // Double click and Enter both activate a row.
    const auto requestTrend = [this](const QModelIndex& index) {
        if (index.isValid())
            emit trendRequested(m_model.serialAt(index.row()));
    };
    connect(m_table, &QAbstractItemView::activated, this, requestTrend);
    connect(m_table, &QAbstractItemView::doubleClicked, this, requestTrend);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stateLine);
    layout->addWidget(m_table, 1);
    resize(kStartWidth, kStartHeight);

    m_subscriber.setUpdateSink(
        [this](std::vector<FleetUpdate>& updates) { m_model.apply(updates, m_clock.nowMs()); });
    connect(&m_subscriber, &FleetSubscriber::stateChanged, this, &FleetWindow::showState);
    m_english = true; // so that setEnglish(false) below fills every text
    setEnglish(false);
    m_clock.setTimer(this, kRedrawTimer, kRedrawMs);
}

FleetWindow::~FleetWindow()
{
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
    m_model.redraw(m_clock.nowMs());
    sizeColumns();
    showState();
    emit languageChanged(english);
}

void FleetWindow::timerTicked(int id)
{
    if (id != kRedrawTimer)
        return;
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
        state = localText(res::Str::FleetRetrying, m_english)
                    .arg(brokerName(), QString::fromStdString(m_subscriber.reason()));
        break;
    }
    if (const std::uint64_t dropped = m_subscriber.dropped())
        state += localText(res::Str::FleetDropped, m_english).arg(dropped);
    if (state != m_stateLine->text())
        m_stateLine->setText(state);
}

void FleetWindow::sizeColumns()
{
    QHeaderView* header = m_table->horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int column = 0; column < FleetModel::ColumnCount; ++column) {
        const QString title = m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = metrics.horizontalAdvance(title) + kColumnPadding;
        if (column == FleetModel::SerialColumn)
            width =
                std::max(width, metrics.horizontalAdvance(QStringLiteral("LSR2026A0042WW")) + kColumnPadding);
        header->resizeSection(column, std::max(width, kLampColumnWidth));
    }
    // A window about to open is wide enough for every column.
    if (!isVisible())
        resize(std::max(kStartWidth, header->length() + 2 * m_table->frameWidth() + kColumnPadding * 2),
               height());
}

QString FleetWindow::brokerName() const
{
    return QString::fromStdString(displayUrl(m_subscriber.url()));
}

} // namespace fleet
