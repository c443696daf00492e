#include "fw/widgets/Icon.h"

#include <QFile>

#include <map>

namespace fw {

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
    const Icon icon = QFile::exists(path) ? Icon{id, QIcon(path)} : Icon{};
    loaded->emplace(id, icon);
    return icon;
}

} // namespace fw
