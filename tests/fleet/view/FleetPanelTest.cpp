// The fleet window from the panel: the system-menu entry "机群" / "Fleet" opens it, it follows
// the panel's language switch, a broker URL that cannot be used is said in a box, and the window
// logs in with the credentials and CA file from the environment, as publishing does.
#include "app/FleetLauncher.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"

#include "support/MqttParts.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace {

class FleetPanelTest : public ::testing::Test
{
protected:
    void open(const QString& url)
    {
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        launcher = std::make_unique<app::FleetLauncher>(dlg.get(), boxes, url, clock);
        dlg->SetFleet(launcher.get());
        dlg->create();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        launcher.reset();
        dlg.reset();
    }

    QAction* fleetItem() const
    {
        for (QAction* action : dlg->systemMenu()->actions())
            if (!action->isSeparator() && action->data().toUInt() == ID_FLEET_ITEM)
                return action;
        return nullptr;
    }
    void switchLanguage() { qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click(); }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    const int freePort = fleettest::freePort(); // where no broker runs
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::unique_ptr<app::FleetLauncher> launcher;
};

TEST_F(FleetPanelTest, SystemMenuEntryOpensTheFleetWindowWhichFollowsTheLanguage)
{
    open(QStringLiteral("mqtt://127.0.0.1:%1").arg(freePort));
    QAction* item = fleetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("机群"));
    EXPECT_EQ(launcher->window(), nullptr);

    item->trigger();
    fleet::FleetWindow* window = launcher->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo 机群"));

    switchLanguage();
    EXPECT_EQ(fleetItem()->text(), QStringLiteral("Fleet"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo fleet"));
    switchLanguage();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo 机群"));

    // A second pick shows the same window again.
    window->close();
    QApplication::processEvents();
    fleetItem()->trigger();
    ASSERT_NE(launcher->window(), nullptr);
    EXPECT_TRUE(launcher->window()->isVisible());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(FleetPanelTest, ABrokerUrlThatCannotBeUsedIsSaidInABox)
{
    // The URL as typed, but never the credentials typed into it.
    const std::pair<const char*, const char*> cases[] = {{"http://broker", "http://broker"},
                                                         {"mqtt://", "mqtt://"},
                                                         {"mqtt://user@broker", "mqtt://***@broker"},
                                                         {"mqtt://user:Secret-9@broker", "mqtt://***@broker"},
                                                         {"mqtt://broker/path", "mqtt://broker/path"}};
    for (const auto& [url, shown] : cases) {
        SCOPED_TRACE(url);
        open(QString::fromLatin1(url));
        boxes.clear();
        fleetItem()->trigger();
        EXPECT_EQ(launcher->window(), nullptr);
        ASSERT_EQ(boxes.count(), 1u);
        const QString text = boxes.requests().back().text;
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Secret-9"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("user"))) << text.toStdString();
    }
}

// A URL's user part may hold a password: the box shows the URL without it, in either language.
TEST_F(FleetPanelTest, AUrlsCredentialsAreNeverShown)
{
    for (const char* url : {"mqtt://fleet7:Secret-Pass-9@broker", "mqtt://fleet7:Secret/Pass@broker:1883",
                            "fleet7:Secret-Pass-9@broker", "mqtts://Secret-Pass-9@broker"}) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(url) + (english ? " English" : " Chinese"));
            open(QString::fromLatin1(url));
            launcher->languageChanged(english);
            boxes.clear();
            fleetItem()->trigger();
            EXPECT_EQ(launcher->window(), nullptr);
            ASSERT_EQ(boxes.count(), 1u);
            const QString text = boxes.requests().back().text;
            EXPECT_FALSE(text.contains(QLatin1String("Secret"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("***@broker"))) << text.toStdString();
        }
    }
}

// A password file that cannot be read is said in the panel's language, naming the file and why.
TEST_F(FleetPanelTest, AnUnreadablePasswordFileIsSaidInBothLanguages)
{
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/no-such-password");
    qputenv("TRELMO_MQTT_PASSWORD_FILE", missing.toUtf8());
    struct Case
    {
        bool english;
        QString text;
    };
    const Case cases[] = {
        {false, QStringLiteral("机群的代理服务器“mqtt://broker”无法使用：无法读取密码文件 %1：文件不存在。")
                    .arg(missing)},
        {true,
         QStringLiteral("The fleet's broker 'mqtt://broker' cannot be used: cannot read the password file "
                        "%1: No such file or directory.")
             .arg(missing)},
    };
    for (const Case& c : cases) {
        open(QStringLiteral("mqtt://broker"));
        launcher->languageChanged(c.english);
        boxes.clear();
        fleetItem()->trigger();
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.requests().back().text, c.text);
    }
    qunsetenv("TRELMO_MQTT_PASSWORD_FILE");
}

// The variables a case sets; the others are unset.
struct Credentials
{
    const char* user;
    const char* password;
    bool passwordInFile;
};

void setCredentials(const Credentials& c, const QString& dir, const std::string& caFile)
{
    for (const char* name :
         {"TRELMO_MQTT_USER", "TRELMO_MQTT_PASSWORD", "TRELMO_MQTT_PASSWORD_FILE", "TRELMO_MQTT_CA"})
        qunsetenv(name);
    if (c.user)
        qputenv("TRELMO_MQTT_USER", c.user);
    if (c.password && c.passwordInFile) {
        const QString file = dir + QStringLiteral("/password");
        std::ofstream(file.toStdString()) << c.password << "\n";
        qputenv("TRELMO_MQTT_PASSWORD_FILE", file.toUtf8());
    } else if (c.password) {
        qputenv("TRELMO_MQTT_PASSWORD", c.password);
    }
    if (!caFile.empty())
        qputenv("TRELMO_MQTT_CA", QByteArray::fromStdString(caFile));
}

TEST_F(FleetPanelTest, LogsInWithTheEnvironmentsCredentialsAndShowsARefusedLogin)
{
    struct Case
    {
        const char* name;
        bool tls;
        Credentials credentials;
        const char* state; // how the state line begins once the broker answered
    };
    const Case cases[] = {
        {"password", false, {"fleet7", "Right-Pass-1", false}, "Connected to mqtt://127.0.0.1:"},
        {"password file", false, {"fleet7", "Right-Pass-1", true}, "Connected to mqtt://127.0.0.1:"},
        {"TLS with the named CA", true, {"fleet7", "Right-Pass-1", false}, "Connected to mqtts://localhost:"},
        {"wrong password", false, {"fleet7", "Wrong-Pass-2", false}, "Retrying mqtt://127.0.0.1:"},
        {"no login", false, {nullptr, nullptr, false}, "Retrying mqtt://127.0.0.1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        fleettest::BrokerOptions options;
        options.login = std::pair<std::string, std::string>("fleet7", "Right-Pass-1");
        if (c.tls)
            options.tls = fleettest::makeTestCertificates(dir.path().toStdString());
        fleettest::MqttBroker broker(dir.path().toStdString(), options);
        setCredentials(c.credentials, dir.path(), c.tls ? options.tls->caFile : std::string());
        open(QString::fromStdString(broker.url()));
        fleetItem()->trigger();
        fleet::FleetWindow* window = launcher->window();
        ASSERT_NE(window, nullptr);
        window->setEnglish(true);
        const auto answered = [&] { return window->subscriber().state() != fleet::LinkState::Connecting; };
        ASSERT_TRUE(testing_support::waitFor(answered)) << broker.log();
        clock.advance(fleet::FleetWindow::kRedrawMs);
        const QString state = window->stateLine()->text();
        EXPECT_TRUE(state.startsWith(QLatin1String(c.state))) << state.toStdString();
        if (QString(c.state).startsWith(QLatin1String("Retrying"))) {
            EXPECT_TRUE(state.contains(QLatin1String("the broker refused the connection")))
                << state.toStdString();
            // In Chinese the reason is Chinese too.
            window->setEnglish(false);
            const QString chinese = window->stateLine()->text();
            EXPECT_TRUE(chinese.startsWith(QStringLiteral("正在重新连接 mqtt://127.0.0.1:")))
                << chinese.toStdString();
            EXPECT_TRUE(chinese.contains(QStringLiteral("：代理服务器拒绝连接："))) << chinese.toStdString();
            const QString reason = chinese.section(QStringLiteral("代理服务器拒绝连接："), 1);
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << chinese.toStdString();
        }
        // Neither password is ever shown.
        EXPECT_FALSE(state.contains(QLatin1String("Pass-"))) << state.toStdString();
        launcher.reset();
        dlg.reset();
    }
    for (const char* name :
         {"TRELMO_MQTT_USER", "TRELMO_MQTT_PASSWORD", "TRELMO_MQTT_PASSWORD_FILE", "TRELMO_MQTT_CA"})
        qunsetenv(name);
}

// A password file that is a folder or a CA file that is missing is said in the box, naming the
// variable and the file: the window never subscribes without them.
TEST_F(FleetPanelTest, SettingsThatCannotBeUsedAreSaidInABox)
{
    QTemporaryDir dir;
    const std::pair<const char*, const char*> cases[] = {{"TRELMO_MQTT_PASSWORD_FILE", "mqtt://127.0.0.1:1"},
                                                         {"TRELMO_MQTT_CA", "mqtts://127.0.0.1:1"}};
    for (const auto& [variable, url] : cases) {
        SCOPED_TRACE(variable);
        qputenv("TRELMO_MQTT_USER", "fleet7");
        qputenv(
            variable,
            (dir.path() + (std::string_view(variable) == "TRELMO_MQTT_CA" ? "/missing.pem" : "")).toUtf8());
        open(QString::fromLatin1(url));
        boxes.clear();
        fleetItem()->trigger();
        qunsetenv(variable);
        qunsetenv("TRELMO_MQTT_USER");
        EXPECT_EQ(launcher->window(), nullptr);
        ASSERT_EQ(boxes.count(), 1u);
        const QString text = boxes.requests().back().text;
        EXPECT_TRUE(text.contains(QLatin1String(variable))) << text.toStdString();
        EXPECT_TRUE(text.contains(dir.path())) << text.toStdString();
    }
}

} // namespace
