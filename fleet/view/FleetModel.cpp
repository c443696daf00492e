#include "fleet/view/FleetModel.h"

#include "res/AlarmControls.h"
#include "res/Pictures.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <utility>

namespace fleet {

namespace {

using res::Str;

using res::kAlarmNames;
static_assert(std::size(kAlarmNames) == protocol::kAlarmCount, "one name per alarm of the protocol");

struct ReadingColumn
{
    std::optional<double> protocol::StatusSample::*reading;
    Str header;
    Str name; // "%1, power %2 %"
};

// The reading columns, PowerColumn to PumpTempColumn in order.
constexpr ReadingColumn kReadings[] = {
    {&protocol::StatusSample::power, Str::TrendPower, Str::FleetA11yPower},
    {&protocol::StatusSample::pulseWidth, Str::TrendPulseWidth, Str::FleetA11yPulseWidth},
    {&protocol::StatusSample::prr, Str::TrendPrr, Str::FleetA11yPrr},
    {&protocol::StatusSample::boardTemp, Str::TrendBoardTemp, Str::FleetA11yBoardTemp},
    {&protocol::StatusSample::pumpTemp, Str::TrendPumpTemp, Str::FleetA11yPumpTemp},
};

const ReadingColumn* readingColumn(int column)
{
    const int i = column - FleetModel::PowerColumn;
    if (i < 0 || i >= static_cast<int>(std::size(kReadings)))
        return nullptr;
    return &kReadings[i];
}

int alarmOf(int column)
{
    const int i = column - FleetModel::FirstAlarmColumn;
    return i >= 0 && i < protocol::kAlarmCount ? i : -1;
}

// Up to two decimals, without trailing zeros: "37", "20.5", "-3.25".
QString readingText(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

const QIcon& lampIcon(int id)
{
    // Loaded on first use, once a GUI application exists.
    static const QIcon red = res::loadPicture(IDI_RED).icon;
    static const QIcon grey = res::loadPicture(IDI_GRAY).icon;
    static const QIcon green = res::loadPicture(IDI_GREEN).icon;
    return id == IDI_RED ? red : id == IDI_GREEN ? green : grey;
}

} // namespace

// A laser's age as its text shows it: the unit (a text id; none before the first status) and the
// count of it. Two ages that read alike are equal.
struct AgeStep
{
    int unit = -1;
    std::int64_t count = 0;

    friend bool operator==(const AgeStep&, const AgeStep&) = default;
};

struct FleetModel::Laser
{
    Laser(std::string lookup, const std::string& site, const std::string& serialNumber)
        : key(std::move(lookup)), siteName(site), serialText(QString::fromStdString(serialNumber)),
          siteText(QString::fromStdString(site)), id(QString::fromStdString(key)),
          name(site.empty() ? serialText : siteText + QLatin1Char('/') + serialText),
          history(kHistorySamples, kHistoryChanges)
    {
    }

    [[nodiscard]] bool alarmed() const
    {
        return std::any_of(alarms.begin(), alarms.end(), [](bool on) { return on; });
    }

    std::string key; // the id: where m_byKey finds it
    std::string siteName;
    QString serialText; // the serial number the topic stands for
    QString siteText;
    QString id;
    QString name; // as screen readers hear it: site and serial number
    bool online = false;
    std::optional<protocol::StatusSample> last;
    std::array<bool, protocol::kAlarmCount> alarms{};
    std::array<bool, protocol::kAlarmCount> alarmsKnown{}; // from a status or an alarm message
    // On the window's clock: when the last sample was taken, judged by its own time (long before
    // the window started, for an old retained one), when the last live (not retained) status
    // came, and when anything came.
    std::int64_t lastStatusMs = 0;
    std::optional<std::int64_t> lastLiveMs;
    std::int64_t lastHeardMs = 0;
    record::TrendHistory history;

    bool changed = true; // since the last redraw
    bool historyGrew = false;
    std::vector<protocol::SampleClock::time_point> pendingTimes; // for the bench, when asked
    // What the view shows, as of the last redraw.
    bool shownAlarmed = false;
    bool shownGreyed = true;
    QString shownAge;
    AgeStep shownStep; // what shownAge says, as a number: the text is made only when it changes
};

FleetModel::FleetModel(Limits limits, QObject* parent) : QAbstractTableModel(parent), m_limits(limits) {}

FleetModel::~FleetModel() = default;

bool FleetModel::apply(std::vector<FleetUpdate>& updates, std::int64_t nowMs)
{
    bool changed = false;
    for (FleetUpdate& update : updates) {
        if (update.kind == FleetUpdate::Kind::SiteUp || update.kind == FleetUpdate::Kind::SiteDown) {
            const bool down = update.kind == FleetUpdate::Kind::SiteDown;
            // Sites come from the broker too: as many as lasers at most.
            if (!m_sitesDown.contains(update.site) && m_sitesDown.size() >= m_limits.maxLasers)
                continue;
            bool& known = m_sitesDown[update.site];
            if (known != down) {
                known = down;
                for (const auto& [key, laser] : m_byKey)
                    if (laser->siteName == update.site)
                        laser->changed = true;
                changed = true;
            }
            continue;
        }
        // The id (see serialAt): a serial number in a topic holds no '/', so it is unique.
        std::string key = update.site.empty() ? update.serial : update.site + '/' + update.serial;
        const auto found = m_byKey.find(key);
        Laser* known = found == m_byKey.end() ? nullptr : found->second;
        if (!known) {
            if (m_byKey.size() >= m_limits.maxLasers) {
                turnAway(key, nowMs);
                continue;
            }
            m_turnedAway.erase(std::hash<std::string>{}(key)); // shown from now on
            m_arrived.push_back(std::make_unique<Laser>(
                key, update.site, update.serialNumber.empty() ? update.serial : update.serialNumber));
            known = m_arrived.back().get();
            m_byKey.emplace(std::move(key), known);
        }
        Laser& laser = *known;
        laser.lastHeardMs = nowMs;
        switch (update.kind) {
        case FleetUpdate::Kind::Status: {
            // A sample older than the one shown, or the retained one again on a new subscription,
            // adds nothing: the history keeps the order of time.
            if (laser.last && (update.sample.time < laser.last->time ||
                               (update.retained && update.sample.time == laser.last->time)))
                continue;
            // A live status comes only from a live link: the laser is online whatever state came
            // before. A retained one, or one whose own time is long past, is its last known
            // value and says nothing of now.
            if (!update.retained && update.ageMs <= kClockToleranceMs) {
                laser.online = true;
                laser.lastLiveMs = nowMs;
                laser.lastStatusMs = nowMs;
            } else {
                laser.lastStatusMs = nowMs - update.ageMs;
            }
            laser.alarms = update.sample.alarms;
            laser.alarmsKnown.fill(true);
            laser.history.add(update.sample);
            laser.historyGrew = true;
            if (m_keepShownTimes)
                laser.pendingTimes.push_back(update.sample.time);
            laser.last = update.sample;
            break;
        }
        case FleetUpdate::Kind::Online:
        case FleetUpdate::Kind::Offline:
            laser.online = update.kind == FleetUpdate::Kind::Online;
            break;
        case FleetUpdate::Kind::Alarm:
            laser.alarms[static_cast<std::size_t>(update.alarm.alarm)] = update.alarm.raised;
            laser.alarmsKnown[static_cast<std::size_t>(update.alarm.alarm)] = true;
            break;
        case FleetUpdate::Kind::SiteUp:
        case FleetUpdate::Kind::SiteDown:
            break;
        }
        laser.changed = true;
        changed = true;
    }
    return changed;
}

void FleetModel::turnAway(const std::string& key, std::int64_t nowMs)
{
    // Each counted once, by a hash of its id, and forgotten as a kept laser would be; at most as
    // many as the limit are counted (the figure is then a lower bound).
    const std::size_t hash = std::hash<std::string>{}(key);
    if (m_turnedAway.size() < m_limits.maxLasers || m_turnedAway.contains(hash))
        m_turnedAway[hash] = nowMs;
}

bool FleetModel::siteDown(const Laser& laser) const
{
    const auto found = m_sitesDown.find(laser.siteName);
    return found != m_sitesDown.end() && found->second;
}

void FleetModel::redraw(std::int64_t nowMs)
{
    forgetSilentLasers(nowMs);
    insertNewLasers();
    std::vector<Laser*> moving;
    for (const std::unique_ptr<Laser>& laser : m_rows)
        if (laser->alarmed() != laser->shownAlarmed)
            moving.push_back(laser.get());
    for (Laser* laser : moving)
        moveIfAlarmChanged(*laser);
    // Announce runs of changed rows, so that the view repaints those and no others.
    int firstChanged = -1;
    const auto announce = [this, &firstChanged](int endRow) {
        if (firstChanged < 0)
            return;
        emit dataChanged(index(firstChanged, 0), index(endRow - 1, ColumnCount - 1));
        m_rowsAnnounced += static_cast<std::uint64_t>(endRow - firstChanged);
        firstChanged = -1;
    };
    const int rows = static_cast<int>(m_rows.size());
    for (int row = 0; row < rows; ++row) {
        Laser& laser = *m_rows[static_cast<std::size_t>(row)];
        const bool greyed =
            !laser.online || !laser.lastLiveMs || nowMs - *laser.lastLiveMs > kSilentMs || siteDown(laser);
        const AgeStep step = ageStep(laser, nowMs);
        const bool ageChanged = step != laser.shownStep || laser.shownAge.isEmpty();
        const bool changed = laser.changed || greyed != laser.shownGreyed || ageChanged;
        laser.changed = false;
        laser.shownGreyed = greyed;
        if (ageChanged) {
            laser.shownStep = step;
            laser.shownAge = ageText(step);
        }
        if (changed && firstChanged < 0)
            firstChanged = row;
        else if (!changed)
            announce(row);
        for (const protocol::SampleClock::time_point time : laser.pendingTimes)
            m_shownTimes.push_back({time, row});
        laser.pendingTimes.clear();
        if (laser.historyGrew && m_historyListener) {
            laser.historyGrew = false;
            m_historyListener(laser.id);
        }
    }
    announce(rows);
}

void FleetModel::forgetSilentLasers(std::int64_t nowMs)
{
    // Looked at once a second at most: a laser forgotten a little late costs nothing.
    if (nowMs - m_lastForgetCheckMs < 1000 && nowMs >= m_lastForgetCheckMs)
        return;
    m_lastForgetCheckMs = nowMs;
    const auto silent = [&](const Laser& laser) {
        return nowMs - laser.lastHeardMs > m_limits.forgetAfterMs;
    };
    for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row) {
        Laser& laser = *m_rows[static_cast<std::size_t>(row)];
        if (!silent(laser))
            continue;
        if (m_forgetListener)
            m_forgetListener(laser.id);
        beginRemoveRows(QModelIndex(), row, row);
        m_byKey.erase(laser.key);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        ++m_forgotten;
    }
    std::erase_if(m_turnedAway,
                  [&](const auto& away) { return nowMs - away.second > m_limits.forgetAfterMs; });
}

void FleetModel::insertNewLasers()
{
    for (std::unique_ptr<Laser>& laser : m_arrived) {
        laser->shownAlarmed = laser->alarmed();
        const int row = sortedPosition(*laser);
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(m_rows.begin() + row, std::move(laser));
        endInsertRows();
    }
    m_arrived.clear();
}

void FleetModel::moveIfAlarmChanged(Laser& laser)
{
    const int from = indexOf(laser);
    laser.shownAlarmed = laser.alarmed();
    // Its place among the others, counted without it.
    std::unique_ptr<Laser> taken = std::move(m_rows[static_cast<std::size_t>(from)]);
    m_rows.erase(m_rows.begin() + from);
    const int to = sortedPosition(laser);
    m_rows.insert(m_rows.begin() + from, std::move(taken));
    if (to == from)
        return;
    // The view counts the destination before the row leaves its place.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    taken = std::move(m_rows[static_cast<std::size_t>(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(taken));
    endMoveRows();
}

int FleetModel::indexOf(const Laser& laser) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == &laser)
            return static_cast<int>(i);
    return -1;
}

int FleetModel::sortedPosition(const Laser& laser) const
{
    // Raised alarms first, then by site and serial number.
    const auto before = [](const std::unique_ptr<Laser>& a, const Laser& b) {
        if (a->shownAlarmed != b.shownAlarmed)
            return a->shownAlarmed;
        return a->key < b.key;
    };
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), laser, before);
    return static_cast<int>(at - m_rows.begin());
}

AgeStep FleetModel::ageStep(const Laser& laser, std::int64_t nowMs)
{
    if (!laser.last)
        return {};
    const std::int64_t seconds = std::max<std::int64_t>(0, (nowMs - laser.lastStatusMs) / 1000);
    if (seconds < 120)
        return {static_cast<int>(Str::FleetAgeSeconds), seconds};
    if (seconds < 120 * 60)
        return {static_cast<int>(Str::FleetAgeMinutes), seconds / 60};
    if (seconds < 48 * 3600)
        return {static_cast<int>(Str::FleetAgeHours), seconds / 3600};
    return {static_cast<int>(Str::FleetAgeDays), seconds / 86400};
}

QString FleetModel::ageText(const AgeStep& step) const
{
    if (step.unit < 0)
        return text(static_cast<int>(Str::FleetNoStatus));
    return text(step.unit).arg(step.count);
}

void FleetModel::setEnglish(bool english)
{
    if (english == m_english)
        return;
    m_english = english;
    for (const std::unique_ptr<Laser>& laser : m_rows)
        laser->shownAge.clear(); // ages are words of the language: the next redraw writes them anew
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int FleetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FleetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FleetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Laser& laser = *m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(laser, column);
    case Qt::DecorationRole:
        return cellLamp(laser, column);
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return cellName(laser, column);
    case Qt::ForegroundRole:
        if (laser.shownGreyed)
            return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::TextAlignmentRole:
        if (readingColumn(column))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant FleetModel::cellText(const Laser& laser, int column) const
{
    if (column == SerialColumn)
        return laser.serialText;
    if (column == SiteColumn)
        return laser.siteText;
    if (column == AgeColumn)
        return laser.shownAge;
    if (const ReadingColumn* reading = readingColumn(column)) {
        if (!laser.last || !(*laser.last.*reading->reading))
            return QStringLiteral("–");
        return readingText(*(*laser.last.*reading->reading));
    }
    return {};
}

QVariant FleetModel::cellLamp(const Laser& laser, int column) const
{
    if (column == OnlineColumn)
        return lampIcon(laser.shownGreyed ? IDI_GRAY : IDI_GREEN);
    if (const int alarm = alarmOf(column); alarm >= 0)
        return lampIcon(laser.alarms[static_cast<std::size_t>(alarm)] ? IDI_RED : IDI_GRAY);
    return {};
}

QVariant FleetModel::cellName(const Laser& laser, int column) const
{
    const QString& serial = laser.name;
    if (column == OnlineColumn) {
        Str state = Str::FleetA11yOnline;
        if (siteDown(laser))
            state = Str::FleetA11yUnreachable;
        else if (!laser.online)
            state = Str::FleetA11yOffline;
        else if (!laser.last)
            state = Str::FleetA11yNothingKnown;
        else if (!laser.lastLiveMs)
            state = Str::FleetA11yLastKnown;
        else if (laser.shownGreyed)
            state = Str::FleetA11ySilent;
        return text(static_cast<int>(state)).arg(serial);
    }
    if (column == SerialColumn)
        return laser.serialText;
    if (column == SiteColumn)
        return laser.siteText;
    if (column == AgeColumn)
        return text(static_cast<int>(Str::FleetA11yAge)).arg(serial, laser.shownAge);
    if (const ReadingColumn* reading = readingColumn(column))
        return text(static_cast<int>(reading->name)).arg(serial, cellText(laser, column).toString());
    if (const int alarm = alarmOf(column); alarm >= 0) {
        const auto i = static_cast<std::size_t>(alarm);
        const Str state = !laser.alarmsKnown[i] ? Str::FleetA11yAlarmUnknown
                          : laser.alarms[i]     ? Str::FleetA11yAlarm
                                                : Str::FleetA11yAlarmClear;
        return text(static_cast<int>(state)).arg(serial, alarmCaption(alarm));
    }
    return {};
}

QString FleetModel::alarmCaption(int alarm) const
{
    // As the panel's lamps are captioned: in Chinese the captions they start with.
    const auto i = static_cast<std::size_t>(alarm);
    return m_english ? text(static_cast<int>(kAlarmNames[i]))
                     : QString::fromUtf8(res::kAlarmControls[i].startCaption);
}

QVariant FleetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (section == OnlineColumn)
        return text(static_cast<int>(Str::FleetOnline));
    if (section == SerialColumn)
        return text(static_cast<int>(Str::FleetSerial));
    if (section == SiteColumn)
        return text(static_cast<int>(Str::FleetSite));
    if (section == AgeColumn)
        return text(static_cast<int>(Str::FleetAge));
    if (const ReadingColumn* reading = readingColumn(section))
        return text(static_cast<int>(reading->header));
    if (const int alarm = alarmOf(section); alarm >= 0)
        return alarmCaption(alarm);
    return {};
}

QString FleetModel::serialAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[static_cast<std::size_t>(row)]->id;
}

int FleetModel::rowOf(const QString& id) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->id == id)
            return static_cast<int>(i);
    return -1;
}

bool FleetModel::isGreyed(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[static_cast<std::size_t>(row)]->shownGreyed;
}

const record::TrendHistory* FleetModel::history(const QString& id) const
{
    const auto found = m_byKey.find(id.toStdString());
    return found == m_byKey.end() ? nullptr : &found->second->history;
}

std::vector<FleetModel::ShownSample> FleetModel::takeShownSampleTimes()
{
    return std::exchange(m_shownTimes, {});
}

QString FleetModel::text(int id) const
{
    return QString::fromUtf8(res::text(static_cast<Str>(id), m_english));
}

} // namespace fleet
