// The panel's layout in both languages: every control inside the window and inside the frame
// it stands in, no two controls overlapping, every caption whole (not clipped), also with the
// longest texts the handlers put into the buttons and value fields.
#include "PanelFixture.h"
#include "res/resource.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Texts that handlers write at run time, each the longest its control shows.
const std::pair<int, const char*> kRunTimeTexts[] = {
    {IDC_SIMMER_MAX, "255"},       {IDC_ALARM_COUNT_0, "99"},   {IDC_ALARM_COUNT_5, "99"},
    {IDC_LIVE_POWER, "100"},       {IDC_LIVE_BOARD_TEMP, "99"}, {IDC_LIVE_PUMP_TEMP, "99"},
    {IDC_LIVE_PULSE_WIDTH, "500"}, {IDC_LIVE_PRR, "4000"},      {IDC_FIRMWARE, "V2.18.0731"},
};
const char* const kConnectTexts[] = {"Disconnect", "断开连接", "Connect", "连接"};
const char* const kGuideTexts[] = {"Gudie_ON", "Guide OFF", "Guide ON"};

class LayoutFixture : public PanelFixture
{
protected:
    QList<QWidget*> controls() const
    {
        QList<QWidget*> result;
        for (QWidget* w : dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isHidden() && !w->isWindow())
                result << w;
        }
        return result;
    }

    static QString describe(const QWidget* w)
    {
        const QString text = w->property("text").toString();
        return w->objectName() + QLatin1Char(' ') + w->metaObject()->className() + QLatin1Char(' ') + text;
    }

    // A caption is whole when the control's box holds the text and what the style draws
    // around it.
    static void expectTextFits(QWidget* w)
    {
        const QFontMetrics fm(w->font());
        const QStyle* style = w->style();
        SCOPED_TRACE(describe(w).toStdString());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                return;
            if (label->wordWrap()) {
                const QRect needed = fm.boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
                EXPECT_LE(needed.height(), label->contentsRect().height());
            } else {
                EXPECT_LE(fm.horizontalAdvance(label->text()), label->contentsRect().width());
                EXPECT_LE(fm.height(), label->contentsRect().height());
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            const int decoration = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
            EXPECT_LE(decoration + fm.horizontalAdvance(box->text()), box->width());
            EXPECT_LE(fm.height(), box->height());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            const int margin = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_LE(margin + fm.horizontalAdvance(button->text()), button->width());
            EXPECT_LE(fm.height(), button->height());
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            EXPECT_LE(fm.horizontalAdvance(frame->title()) + 2 * fm.averageCharWidth(), frame->width());
        }
    }

    void checkLayout()
    {
        const QList<QWidget*> all = controls();
        QList<QWidget*> frames;
        QList<QWidget*> others;
        for (QWidget* w : all)
            (qobject_cast<QGroupBox*>(w) ? frames : others) << w;

        for (QWidget* w : all) {
            EXPECT_TRUE(dlg->rect().contains(w->geometry())) << describe(w).toStdString();
            expectTextFits(w);
        }
        for (qsizetype i = 0; i < others.size(); ++i) {
            for (qsizetype j = i + 1; j < others.size(); ++j) {
                EXPECT_FALSE(others[i]->geometry().intersects(others[j]->geometry()))
                    << describe(others[i]).toStdString() << " overlaps " << describe(others[j]).toStdString();
            }
        }
        // A control whose centre is inside a frame lies wholly inside it.
        for (QWidget* frame : frames) {
            for (QWidget* w : others) {
                if (frame->geometry().contains(w->geometry().center())) {
                    EXPECT_TRUE(frame->geometry().contains(w->geometry()))
                        << describe(w).toStdString() << " straddles " << describe(frame).toStdString();
                }
            }
        }
    }
};

TEST_F(LayoutFixture, ChineseTemplateCaptions)
{
    checkLayout();
}

TEST_F(LayoutFixture, BothLanguagesWithRunTimeTexts)
{
    for (int click = 0; click < 2; ++click) {
        dlg->OnBnClickedLanguage();
        SCOPED_TRACE(dlg->m_bEnglish ? "English" : "Chinese");
        for (const auto& [id, text] : kRunTimeTexts)
            dlg->setItemText(id, QString::fromUtf8(text));
        for (const char* text : kConnectTexts) {
            dlg->setItemText(IDC_CONNECT, QString::fromUtf8(text));
            expectTextFits(dlg->item(IDC_CONNECT));
        }
        for (const char* text : kGuideTexts) {
            dlg->setItemText(IDC_GUIDE, QString::fromUtf8(text));
            expectTextFits(dlg->item(IDC_GUIDE));
        }
        checkLayout();
    }
}

TEST_F(LayoutFixture, WindowIsTheTemplateSizeInDialogUnits)
{
    // 620 x 327 dialog units: four horizontal units per average character width, eight
    // vertical units per character height of the dialog font.
    const QFontMetrics fm(dlg->font());
    const int baseX =
        (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 +
         1) /
        2;
    EXPECT_NEAR(dlg->width(), 620.0 * baseX / 4, 1.0);
    EXPECT_NEAR(dlg->height(), 327.0 * fm.height() / 8, 1.0);
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize()); // a dialog frame, not resizable
}

} // namespace
