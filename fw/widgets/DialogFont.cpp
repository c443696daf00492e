#include "fw/widgets/DialogFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace fw {

namespace {

// Tried in order when the template's face is missing: the Windows name of 宋体, then the CJK
// faces that the project's set-up installs (fonts-noto-cjk).
const char* const kFallbackFaces[] = {
    "SimSun", "NSimSun", "Noto Sans CJK SC", "Noto Serif CJK SC", "Noto Sans CJK JP", "WenQuanYi Micro Hei"};

} // namespace

QFont dialogFont(const char* face, int pointSize)
{
    const QStringList installed = QFontDatabase::families();
    QString chosen = QString::fromUtf8(face);
    if (!installed.contains(chosen)) {
        for (const char* fallback : kFallbackFaces) {
            if (installed.contains(QString::fromUtf8(fallback))) {
                chosen = QString::fromUtf8(fallback);
                break;
            }
        }
    }
    QFont font(chosen, pointSize);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferDefault);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{averageCharWidth(alphabetWidth), metrics.height()};
}

} // namespace fw
