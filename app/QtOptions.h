// Qt's own command-line options (-platform, -style, -display ...), which QApplication takes out
// of the command line itself. The program reads its command line before QApplication exists (so
// that --help works without a display), so it sets these aside first, as every Qt program
// accepts them.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

struct QtOptionSplit
{
    QStringList programArguments; // the program name and what is left for the program's parser
    QString error;                // a Qt option that lacks its value; empty when all is well
};

// Splits `arguments` (program name first) into the program's own and Qt's.
[[nodiscard]] QtOptionSplit setAsideQtOptions(const QStringList& arguments);

} // namespace app
