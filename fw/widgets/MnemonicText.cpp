/*
 * Drops each '&' and keeps the character after it, so "&&" gives one '&' and a final lone '&'
 * stays.
 */
#include "fw/widgets/MnemonicText.h"

namespace fw {

QString withoutMnemonic(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

} // namespace fw
