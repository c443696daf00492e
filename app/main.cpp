// The program's entry point: a desktop program whose only window is the panel.
#include "app/CTrelmoApp.h"
#include "fw/Icon.h"
#include "res/Version.h"
#include "res/resource.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelmo"));
    QApplication::setApplicationVersion(QStringLiteral(TRELMO_VERSION));
    QApplication::setWindowIcon(fw::loadIcon(IDR_MAINFRAME).icon);
    theApp.InitInstance();
    return 0;
}
