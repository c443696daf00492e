// Shared entry point of the test programs: one QApplication for the whole run, so that
// widget, timer and thread tests can all create Qt objects.
#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
