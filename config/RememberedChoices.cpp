/*
 * Reads and writes the panel's remembered port, language and broker URL, each call through a fresh
 * default QSettings, so the application's organisation and name must be set before the first call.
 * Port and URL are trimmed and blank counts as unset.
 */
#include "config/RememberedChoices.h"

#include <QSettings>

namespace config {

namespace {

constexpr auto kPortKey = "port";
constexpr auto kLanguageKey = "language";
constexpr auto kPublishKey = "publish";
constexpr auto kEnglish = "en";
constexpr auto kChinese = "zh";

} // namespace

std::optional<std::string> port()
{
    // A stored port of only spaces reads as no port, as on a first start.
    const QString name = QSettings().value(QLatin1String(kPortKey)).toString().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

void rememberPort(const std::string& name)
{
    QSettings().setValue(QLatin1String(kPortKey), QString::fromStdString(name));
}

std::optional<bool> english()
{
    const QString language = QSettings().value(QLatin1String(kLanguageKey)).toString();
    if (language == QLatin1String(kEnglish))
        return true;
    if (language == QLatin1String(kChinese))
        return false;
    return std::nullopt; // unset, or a value this program never writes
}

void rememberLanguage(bool english)
{
    // Writes only "en" or "zh", the two values english() recognises.
    QSettings().setValue(QLatin1String(kLanguageKey), QLatin1String(english ? kEnglish : kChinese));
}

std::optional<std::string> publishUrl()
{
    const QString url = QSettings().value(QLatin1String(kPublishKey)).toString().trimmed();
    if (url.isEmpty())
        return std::nullopt;
    return url.toStdString();
}

void rememberPublishUrl(const std::string& url)
{
    // An empty URL removes the key rather than storing "", so publishUrl() then gives nothing.
    if (url.empty())
        QSettings().remove(QLatin1String(kPublishKey));
    else
        QSettings().setValue(QLatin1String(kPublishKey), QString::fromStdString(url));
}

bool forget()
{
    QSettings settings;
    settings.remove(QLatin1String(kPortKey));
    settings.remove(QLatin1String(kLanguageKey));
    settings.remove(QLatin1String(kPublishKey));
    // sync() pushes the removals out now, so status() tells whether they could be written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString location()
{
    return QSettings().fileName();
}

} // namespace config
