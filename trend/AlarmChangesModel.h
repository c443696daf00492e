// The trend window's list of alarm changes as a model over the trend history, newest first.
// It reads the rows from the history itself and follows it incrementally: new changes are
// inserted at the top, those the history let go of are removed at the bottom, so that a list
// of thousands of rows costs nothing per redraw but its new rows.
#pragma once

#include "record/TrendHistory.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>

namespace trend {

class AlarmChangesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        TimeColumn,
        AlarmColumn,
        ChangeColumn,
        ColumnCount
    };

    explicit AlarmChangesModel(const record::TrendHistory& history, QObject* parent = nullptr);

    // Brings the rows up to the history.
    void follow();
    void setEnglish(bool english);
    // Every text a cell of `column` can show in either language (a time of its widest digits),
    // to size the column by before any row is there and keep its width across a switch.
    [[nodiscard]] static QStringList possibleTexts(int column);
    // The change that row `row` shows.
    [[nodiscard]] const record::AlarmChange& change(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const record::TrendHistory& m_history;
    int m_rows = 0;
    std::uint64_t m_noted = 0;
    std::uint64_t m_generation = 0;
    bool m_english = false;
};

} // namespace trend
