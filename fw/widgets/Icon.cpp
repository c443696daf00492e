#include "fw/widgets/Icon.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>

#include <map>
#include <optional>

namespace fw {

namespace {

// A picture file read when the picture is first drawn, not when its icon is made: a window can
// hold its icons from the start and show itself before any file is parsed (reading an SVG loads
// Qt's SVG plug-in and library).
class FileIconEngine final : public QIconEngine
{
public:
    explicit FileIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new FileIconEngine(m_path); }
    QString key() const override { return QStringLiteral("trelmo-file"); }
    bool isNull() override { return false; } // made only for a file that exists

private:
    QIcon& loaded()
    {
        if (!m_loaded)
            m_loaded = QIcon(m_path);
        return *m_loaded;
    }

    QString m_path;
    std::optional<QIcon> m_loaded;
};

} // namespace

Icon loadIcon(int id)
{
    // The pictures are read-only resources. Each is read and parsed once per run and then
    // shared (a QIcon is a shared handle), so every window after the first, and every lamp
    // that shows the same picture, reuses the parsed picture and the sizes already drawn.
    // Kept until exit on purpose: an icon engine must not outlive the application object.
    static auto* loaded = new std::map<int, Icon>;
    if (const auto found = loaded->find(id); found != loaded->end())
        return found->second;
    const QString path = QStringLiteral(":/trelmo/icons/%1.svg").arg(id);
    const Icon icon = QFile::exists(path) ? Icon{id, QIcon(new FileIconEngine(path))} : Icon{};
    loaded->emplace(id, icon);
    return icon;
}

} // namespace fw
