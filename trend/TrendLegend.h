// A chart's legend as a widget of its own beside the chart: a swatch in each series' colour and
// its name, always whole. Entries flow onto a further line where the chart is narrow; Qt Charts'
// own legend keeps one line and elides the names to fit ("功...", "2..."), which leaves the
// readings to be guessed from their colours.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

namespace trend {

class TrendLegend : public QWidget
{
public:
    explicit TrendLegend(QWidget* parent = nullptr);

    // Adds an entry with a swatch of `colour`; its index.
    int addEntry(const QColor& colour);
    void setName(int entry, const QString& name);

    [[nodiscard]] int count() const { return static_cast<int>(m_entries.size()); }
    [[nodiscard]] QLabel* nameLabel(int entry) const
    {
        return m_entries[static_cast<std::size_t>(entry)].name;
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // All entries on one line.
    [[nodiscard]] QSize sizeHint() const override;
    // The widest entry: narrower, a name could not be whole.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry
    {
        QWidget* box = nullptr;
        QLabel* name = nullptr;
    };

    // Where each entry goes at `width`, lines centred; the height they take.
    int arrange(int width, std::vector<QRect>* places) const;
    void place();

    std::vector<Entry> m_entries;
};

} // namespace trend
