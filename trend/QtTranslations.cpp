/*
 * Installs Qt's Chinese catalogue as an application translator while the panel shows Chinese, and
 * removes it for English. m_installed keeps removal and installation from happening twice.
 */
#include "trend/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace trend {

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_chinese);
}

bool QtTranslations::follow(bool english)
{
    if (english) {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_chinese);
        m_installed = false;
        return true;
    }
    if (m_installed)
        return true;
    // "qt" is the catalogue that gathers Qt's modules (qtbase and the others installed).
    if (m_chinese.isEmpty() &&
        !m_chinese.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_chinese);
    return m_installed;
}

} // namespace trend
