// Publishing from the panel end to end: the panel with its service record and publishing, the
// real port object on a pseudo-terminal with the simulator at the far end, a real mosquitto
// broker and mosquitto_sub. Polls run on virtual time; each waits for the real replies, so the
// count of polls shows that the link goes on whatever the broker does.
#include "app/PanelPublishing.h"
#include "config/RememberedChoices.h"
#include "e2e/LaserSim.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"
#include "support/MqttParts.h"
#include "support/WaitFor.h"
#include "trend/ServiceRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using testing_support::waitFor;

class PanelPublishing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.error().toStdString();
        qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
        config::rememberPublishUrl({});
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        record = std::make_unique<trend::ServiceRecord>(dlg.get(), boxes);
        publishing = std::make_unique<app::PanelPublishing>(dlg.get(), boxes, *record,
                                                            [this] { dlg->RefreshPublishItem(); });
        publishing->setUrlChooser([this](QWidget*, const QString&, const QString&, const QString& current) {
            shownUrls.append(current);
            return chosenUrl;
        });
        dlg->SetServiceRecord(publishing.get());
        dlg->SetPublishing(publishing.get());
        dlg->create();
    }
    void TearDown() override
    {
        publishing.reset();
        record.reset();
        dlg.reset();
        sim.stop();
        qunsetenv("TRELMO_COM1");
        config::rememberPublishUrl({});
    }

    QString itemText() const
    {
        for (QAction* action : dlg->systemMenu()->actions())
            if (action->data().toUInt() == ID_PUBLISH_ITEM)
                return action->text();
        return QStringLiteral("(no entry)");
    }
    void pickPublish()
    {
        emit dlg->systemMenu()->aboutToShow();
        for (QAction* action : dlg->systemMenu()->actions())
            if (action->data().toUInt() == ID_PUBLISH_ITEM)
                action->trigger();
    }
    bool itemSays(const QString& text, std::chrono::milliseconds bound = 10s)
    {
        return waitFor([&] { return itemText().contains(text); }, bound);
    }
    void connect()
    {
        qobject_cast<QAbstractButton*>(dlg->item(IDC_CONNECT))->click();
        ASSERT_EQ(dlg->m_bPortOpen, 1);
        ASSERT_TRUE(waitFor(
            [&] { return dlg->itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s));
        clock.advance(protocol::kStartDelayMs);
    }
    // `count` poll ticks on virtual time, each completed by the real replies.
    void poll(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::size_t before = record->history().samples().size();
            clock.advance(protocol::kFastPollMs);
            ASSERT_TRUE(waitFor([&] { return record->history().samples().size() > before; }, 10s))
                << "poll " << i << " did not complete";
        }
    }

    simtest::TempDir tmp;
    LaserSim sim;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::unique_ptr<trend::ServiceRecord> record;
    std::unique_ptr<app::PanelPublishing> publishing;
    std::optional<QString> chosenUrl;
    QStringList shownUrls;
};

TEST_F(PanelPublishing, MenuEntrySetsPublishingShowsItsStateAndClearsIt)
{
    fleettest::MqttBroker broker(tmp.path(""));
    fleettest::MqttSubscriber sub(broker, "trelmo/#");
    const QString url = QString::fromStdString(broker.url());
    EXPECT_EQ(itemText(), QStringLiteral("发布到…"));

    chosenUrl = QStringLiteral("mqtt://broker:99999"); // mistyped: said in a box, nothing changes
    pickPublish();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_TRUE(boxes.requests().back().text.contains(QStringLiteral("65535")));
    EXPECT_FALSE(publishing->isPublishing());

    chosenUrl = url;
    pickPublish();
    EXPECT_EQ(config::publishUrl(), broker.url()) << "the choice is remembered";
    EXPECT_TRUE(itemSays(QStringLiteral("等待激光器读出")));
    ASSERT_TRUE(sim.command(QStringLiteral("set power 40")));
    connect();
    EXPECT_TRUE(itemSays(QStringLiteral("发布到… (已连接 mqtt://127.0.0.1:")));
    poll(3);
    const auto info = sub.next("/info");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->topic, "trelmo/TL2026A00417/info");
    const auto status = sub.next("/status");
    ASSERT_TRUE(status);
    EXPECT_EQ(
        QJsonDocument::fromJson(QByteArray::fromStdString(status->payload)).object()["power"].toDouble(), 40);

    qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click();
    EXPECT_TRUE(itemText().startsWith(QStringLiteral("Publish to… (connected to mqtt://127.0.0.1:")))
        << itemText().toStdString();

    // Disconnecting gives up the line: "offline" for the broker.
    qobject_cast<QAbstractButton*>(dlg->item(IDC_CONNECT))->click();
    std::optional<fleettest::Message> state;
    do
        state = sub.next("/state");
    while (state && state->payload != "offline");
    ASSERT_TRUE(state);

    chosenUrl = QString(); // an empty broker stops publishing and forgets it
    pickPublish();
    EXPECT_EQ(shownUrls.back(), url) << "the chooser offers the broker in use";
    EXPECT_FALSE(publishing->isPublishing());
    EXPECT_EQ(itemText(), QStringLiteral("Publish to…"));
    EXPECT_FALSE(config::publishUrl());
    EXPECT_EQ(boxes.requests().size(), 1u) << "no box but the one for the mistyped URL";
}

TEST_F(PanelPublishing, BrokerLostAndBackIsShownQuietlyWhilePollingGoesOn)
{
    fleettest::MqttBroker broker(tmp.path(""));
    ASSERT_TRUE(publishing->start(QString::fromStdString(broker.url())));
    connect();
    ASSERT_TRUE(itemSays(QStringLiteral("已连接")));
    poll(2);

    broker.kill();
    EXPECT_TRUE(itemSays(QStringLiteral("正在重试 mqtt://127.0.0.1:"))) << itemText().toStdString();
    poll(10); // every poll completes while the broker is away

    broker.start();
    fleettest::MqttSubscriber sub(broker, "trelmo/#");
    EXPECT_TRUE(itemSays(QStringLiteral("已连接"), 15s)) << itemText().toStdString();
    const auto state = sub.next("/state", 10s);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->payload, "online");
    poll(2);
    EXPECT_TRUE(boxes.requests().empty()) << "never a box for the broker";
}

// A setting that cannot be used is said in the menu entry, naming the variable and the file, and
// nothing is published: never an anonymous login. A URL with credentials typed into the chooser
// is refused without showing them.
TEST_F(PanelPublishing, SettingErrorsAreToldAndNothingIsPublished)
{
    fleettest::MqttBroker broker(tmp.path(""));
    fleettest::MqttSubscriber sub(broker, "trelmo/#");
    const std::string folder = tmp.path("");
    qputenv("TRELMO_MQTT_PASSWORD_FILE", QByteArray::fromStdString(folder));
    chosenUrl = QString::fromStdString(broker.url());
    pickPublish();
    qunsetenv("TRELMO_MQTT_PASSWORD_FILE");
    EXPECT_TRUE(itemText().contains(QStringLiteral("TRELMO_MQTT_PASSWORD_FILE"))) << itemText().toStdString();
    EXPECT_TRUE(itemText().contains(QString::fromStdString(folder))) << itemText().toStdString();
    EXPECT_FALSE(publishing->isPublishing());
    connect();
    poll(2);
    EXPECT_FALSE(sub.next("/info", 1s)) << "published without the password";

    chosenUrl = QStringLiteral("mqtt://laser7:Pass-In-Url-9@broker");
    pickPublish();
    ASSERT_FALSE(boxes.requests().empty());
    EXPECT_FALSE(boxes.requests().back().text.contains(QStringLiteral("Pass-In-Url-9")))
        << boxes.requests().back().text.toStdString();
    EXPECT_TRUE(boxes.requests().back().text.contains(QStringLiteral("TRELMO_MQTT_USER")));
}

} // namespace
