/*
 * Shows the trend history's alarm changes as a three-column table, newest change in row 0, reading
 * each cell straight from the history's list. follow() compares the history's generation and
 * running count of noted changes with the values it last saw. It turns the difference into
 * removals at the bottom and insertions at the top, or into a full reset. setEnglish only signals
 * that headers and text cells changed, since every text is looked up again on each data call.
 */
#include "trend/AlarmChangesModel.h"

#include "trend/LocalText.h"
#include "trend/TrendCharts.h"

#include <QDateTime>

namespace trend {

namespace {

constexpr res::Str kHeaders[AlarmChangesModel::ColumnCount] = {res::Str::TrendTime, res::Str::TrendAlarm,
                                                               res::Str::TrendChange};

QDateTime localTime(protocol::SampleClock::time_point time)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

} // namespace

AlarmChangesModel::AlarmChangesModel(const record::TrendHistory& history, QObject* parent)
    : QAbstractTableModel(parent), m_history(history), m_generation(history.generation())
{
    follow();
}

void AlarmChangesModel::follow()
{
    const auto kept = static_cast<int>(m_history.changes().size());
    const std::uint64_t noted = m_history.changesNoted();
    // Reset when the count went back, when more changes arrived than the history keeps, or when
    // the history holds more than the old rows plus the new ones (as on the first call, with no
    // rows yet).
    const bool afresh = m_history.generation() != m_generation || noted < m_noted ||
                        noted - m_noted > static_cast<std::uint64_t>(kept) ||
                        m_rows + static_cast<int>(noted - m_noted) < kept;
    if (afresh) {
        // A new connection, or more news than the history keeps: start the list afresh.
        beginResetModel();
        m_rows = kept;
        m_noted = noted;
        m_generation = m_history.generation();
        endResetModel();
        return;
    }
    const int added = static_cast<int>(noted - m_noted);
    // Example: 100 rows and 100 kept, 3 new noted: removed is 100 + 3 - 100 = 3, so rows 97 to 99
    // go and 3 rows are inserted at the top.
    const int removed = m_rows + added - kept; // the oldest, which the history let go of
    // Removing before inserting keeps the bottom row numbers those of the old list, before the
    // insertion shifts them down.
    if (removed > 0) {
        beginRemoveRows({}, m_rows - removed, m_rows - 1);
        m_rows -= removed;
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, 0, added - 1);
        m_rows += added;
        m_noted = noted;
        endInsertRows();
    }
}

void AlarmChangesModel::setEnglish(bool english)
{
    m_english = english;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // The time column does not depend on the language, so only the alarm and change columns are
    // marked.
    if (m_rows > 0)
        emit dataChanged(index(0, AlarmColumn), index(m_rows - 1, ChangeColumn), {Qt::DisplayRole});
}

QStringList AlarmChangesModel::possibleTexts(int column)
{
    QStringList texts;
    switch (column) {
    case TimeColumn:
        // The widest digits stand in for any time in sizing.
        texts << QStringLiteral("00:00:00");
        break;
    case AlarmColumn:
        for (bool english : {false, true}) {
            for (res::Str name : kAlarmNames)
                texts << localText(name, english);
        }
        break;
    case ChangeColumn:
        for (bool english : {false, true})
            texts << localText(res::Str::AlarmRaised, english) << localText(res::Str::AlarmCleared, english);
        break;
    default:
        break;
    }
    return texts;
}

const record::AlarmChange& AlarmChangesModel::change(int row) const
{
    const auto& changes = m_history.changes();
    // Row 0 is the last, newest change; row must be below the list's size.
    return changes[changes.size() - 1 - static_cast<std::size_t>(row)];
}

int AlarmChangesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int AlarmChangesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AlarmChangesModel::data(const QModelIndex& index, int role) const
{
    // Rows are bounded by m_rows and not by the history, which may have grown since the last
    // follow().
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const record::AlarmChange& row = change(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case TimeColumn:
            return localTime(row.time).toString(QStringLiteral("HH:mm:ss"));
        case AlarmColumn:
            return localText(kAlarmNames[row.alarm], m_english);
        case ChangeColumn:
            return localText(row.raised ? res::Str::AlarmRaised : res::Str::AlarmCleared, m_english);
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole && index.column() == TimeColumn)
        return localTime(row.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (role == Qt::ForegroundRole && index.column() == ChangeColumn)
        return alarmMarkColour(row.raised);
    return {};
}

QVariant AlarmChangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return localText(kHeaders[section], m_english);
}

} // namespace trend
