// Qt's own texts (the file dialog, standard buttons) in the language the panel shows, from
// the translations that come with Qt.
#pragma once

#include <QTranslator>

namespace trend {

class QtTranslations
{
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Loads the Chinese catalogue, or goes back to Qt's built-in English. False when the
    // catalogue is not installed: Qt's texts then stay English.
    bool follow(bool english);

private:
    QTranslator m_chinese;
    bool m_installed = false;
};

} // namespace trend
