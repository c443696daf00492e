/*
 * Loads an SVG icon from the Qt resources by its number; a number with no such resource gives an
 * empty Icon.
 */
#include "fw/Icon.h"

#include <QFile>

namespace fw {

Icon loadIcon(int id)
{
    const QString path = QStringLiteral(":/trelmo/icons/%1.svg").arg(id);
    if (!QFile::exists(path))
        return {};
    return Icon{id, QIcon(path)};
}

} // namespace fw
