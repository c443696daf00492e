// The "no access" mark of the port selector on the real widget: the 84-pixel edit field shows
// the port's name as it shows an unmarked port, the list shows the mark in the language shown,
// and after the list was opened and closed, in either language, Connect opens the port itself.
#include "LinkFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

class PortMark : public LinkFixture
{
protected:
    QComboBox* combo() const { return qobject_cast<QComboBox*>(dlg->item(IDC_PORT)); }

    // Drops the list down as the mouse does (a press on the arrow), then closes it again.
    void openAndCloseTheList()
    {
        QComboBox* box = combo();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
        ASSERT_TRUE(box->view()->isVisible()) << "the list did not drop down";
        m_listRow = box->view()->grab(box->view()->visualRect(box->model()->index(0, 0))).toImage();
        box->hidePopup();
        QApplication::processEvents();
    }

    // The edit field as drawn, with the focus elsewhere (no blinking cursor in the picture).
    QImage field() const
    {
        dlg->focusItem(IDC_POWER);
        QApplication::processEvents();
        return combo()->lineEdit()->grab().toImage();
    }

    QImage m_listRow;
};

TEST_F(PortMark, TheMarkNeverHidesTheNameAndNeverBecomesPartOfTheDevice)
{
    // The field is too narrow for a name with its mark: the case where the mark hid the name.
    ASSERT_GT(combo()->lineEdit()->fontMetrics().horizontalAdvance(QStringLiteral("COM1（无权限）")),
              combo()->lineEdit()->width());
    openAndCloseTheList();
    const QImage plainField = field();
    const QImage plainRow = m_listRow;

    // COM1's device (the test's line) may not be opened by this user.
    dlg->SetPortAccessCheck([this](const std::string& device) { return device == pty.path(); });
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english);
        if (english)
            click(IDC_LANGUAGE);
        openAndCloseTheList();
        EXPECT_EQ(combo()->currentText(), QStringLiteral("COM1"));
        EXPECT_EQ(combo()->lineEdit()->text(), QStringLiteral("COM1"));
        // The field draws what it draws for an unmarked COM1; the list row shows more.
        EXPECT_EQ(field(), plainField);
        EXPECT_NE(m_listRow, plainRow);
        const QString marked =
            english ? QStringLiteral("COM1 (no access)") : QStringLiteral("COM1（无权限）");
        EXPECT_EQ(combo()->itemData(0, Qt::AccessibleTextRole).toString(), marked);
        EXPECT_EQ(combo()->toolTip(), marked);
        EXPECT_EQ(combo()->accessibleDescription(), marked);
    }

    // The mark is no part of the device: Connect opens COM1's device.
    connect();
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PortMark, AnUnmarkedPortShowsNoHint)
{
    dlg->SetPortAccessCheck([](const std::string&) { return false; });
    openAndCloseTheList();
    EXPECT_EQ(combo()->itemData(0, Qt::AccessibleTextRole).toString(), QStringLiteral("COM1"));
    EXPECT_TRUE(combo()->toolTip().isEmpty());
}

} // namespace
