// The trend window comes from a module loaded when it first opens: a panel that never opens it
// never loads Qt Charts. Seen in this process (which links the service record but not the
// window) and in the real program, from its memory map.
#include "trend/ServiceRecord.h"
#include "trend/TrendWindowLoader.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"
#include "support/PanelProcess.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <link.h>
#include <memory>
#include <string>

namespace {

constexpr const char* kChartLibrary = "libQt6Charts";
constexpr const char* kModuleName = "trelmo-trend-window";

// Whether a shared object whose path contains `name` is loaded in this process.
bool loadedHere(const char* name)
{
    struct Search
    {
        const char* name;
        bool found;
    } search{name, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::string(info->dlpi_name).find(s->name) != std::string::npos)
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

class TrendModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        record = std::make_unique<trend::ServiceRecord>(dlg.get(), boxes);
        dlg->SetServiceRecord(record.get());
        dlg->create();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        dlg->SetServiceRecord(nullptr);
        record.reset();
        dlg.reset();
    }

    [[nodiscard]] QString lastBoxText() const
    {
        const auto requests = boxes.requests();
        return requests.empty() ? QString() : requests.back().text;
    }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::unique_ptr<trend::ServiceRecord> record;
};

TEST_F(TrendModule, ChartsAreLoadedWhenTheTrendWindowFirstOpens)
{
    EXPECT_FALSE(loadedHere(kChartLibrary)) << "the panel and its service record alone load no charts";
    record->setTrendViewFactory(trend::trendModuleFactory(QStringLiteral(TRELMO_TREND_MODULE_FILE)));
    EXPECT_FALSE(loadedHere(kModuleName));

    record->showTrend();
    ASSERT_EQ(boxes.count(), 0u) << lastBoxText().toStdString();
    QWidget* window = record->trendWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(loadedHere(kModuleName));
    EXPECT_TRUE(loadedHere(kChartLibrary));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo 趋势"));

    // The panel's language reaches the window inside the module.
    qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo trend"));

    window->close(); // closing deletes it; opening again makes a new one from the loaded module
    QApplication::processEvents();
    EXPECT_EQ(record->trendWindow(), nullptr);
    record->showTrend();
    ASSERT_NE(record->trendWindow(), nullptr);
    EXPECT_EQ(record->trendWindow()->windowTitle(), QStringLiteral("Trelmo trend"));
}

TEST_F(TrendModule, AModuleThatDoesNotLoadIsToldInABoxAndThePanelGoesOn)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("trelmo-trend-window.so"));
    record->setTrendViewFactory(trend::trendModuleFactory(missing));
    record->showTrend();
    EXPECT_EQ(record->trendWindow(), nullptr);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(lastBoxText().startsWith(QStringLiteral("无法打开趋势窗口：")))
        << lastBoxText().toStdString();
    EXPECT_TRUE(lastBoxText().contains(missing)) << lastBoxText().toStdString();

    // Asked again, it says so again rather than showing a window that is not there.
    record->showTrend();
    EXPECT_EQ(boxes.count(), 2u);
}

// The real program, connected at start to a line this test holds.
class RealProgram : public ::testing::Test
{
protected:
    void start(const QStringList& arguments)
    {
        QString why;
        ASSERT_TRUE(panel.start(QStringLiteral(TRELMO_PROGRAM), arguments, why)) << why.toStdString();
    }
    [[nodiscard]] bool mapped(const char* name) const { return panel.mapped(name); }

    testing_support::PanelProcess panel;
};

TEST_F(RealProgram, StartsWithoutChartsAndLoadsThemForTheTrendWindow)
{
    start({});
    EXPECT_FALSE(mapped(kChartLibrary));
    EXPECT_FALSE(mapped(kModuleName));
}

TEST_F(RealProgram, FindsItsTrendModuleWhenAskedForTheTrendAtStart)
{
    start({QStringLiteral("--trend")});
    EXPECT_TRUE(testing_support::waitFor([this] { return mapped(kModuleName); }, std::chrono::seconds(30)));
    EXPECT_TRUE(mapped(kChartLibrary));
}

} // namespace
