/*
 * Removes Qt's own options from the argument list so that the program's parser sees only its own.
 * The program name and any argument without a dash stay; Qt switches and the style options written
 * name=value are dropped. A Qt option taking a value is dropped with the argument after it, and
 * every other dash argument stays.
 */
#include "app/QtOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace app {

namespace {

// The options of QGuiApplication, QApplication and the X11 platform plugin, as Qt 6 reads them:
// one dash or two, the value in the next argument, and for some also after "=".
constexpr std::array<std::string_view, 16> kWithValue = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowtitle",
    "qwindowicon",
    "geometry",
    "title",
    "icon",
    "session",
    "style",
    "stylesheet",
    "display",
    "name",
    "visual",
};
constexpr std::array<std::string_view, 3> kWithValueAfterEquals = {"style", "stylesheet", "qmljsdebugger"};
constexpr std::array<std::string_view, 6> kSwitches = {"reverse", "testability", "widgetcount",
                                                       "sync",    "nograb",      "dograb"};

template <std::size_t N> bool among(const std::array<std::string_view, N>& names, const QString& name)
{
    const QByteArray latin = name.toLatin1();
    const std::string_view wanted(latin.constData(), static_cast<std::size_t>(latin.size()));
    return std::find(names.begin(), names.end(), wanted) != names.end();
}

} // namespace

QtOptionSplit setAsideQtOptions(const QStringList& arguments)
{
    QtOptionSplit split;
    split.programArguments = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('-'))) {
            split.programArguments << argument;
            continue;
        }
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // For example -style=fusion goes as one argument, while -platform=xcb matches none of the
        // lists and stays, for the program's parser to reject.
        if ((equals > 0 && among(kWithValueAfterEquals, name.left(equals))) || among(kSwitches, name))
            continue;
        if (among(kWithValue, name)) {
            // A value option as the last argument ends the split with an error and the arguments
            // gathered so far.
            if (i + 1 == arguments.size()) {
                split.error = QStringLiteral("Qt's option '%1' needs a value.").arg(argument);
                return split;
            }
            ++i; // its value
            continue;
        }
        split.programArguments << argument;
    }
    return split;
}

} // namespace app
