/*
 * Starts the real MQTT parts as child processes: openssl for a test CA and server certificate,
 * mosquitto with a config written into the test's directory, and mosquitto_sub as an independent
 * subscriber. The broker's constructor writes the config and then calls start, which waits until
 * the port accepts connections; kill, start, pause and resume act on that child. The subscriber's
 * constructor returns after mosquitto_sub reports its subscription; next then reads its output
 * lines and splits each into topic and payload.
 */
#include "MqttParts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace fleettest {
namespace {

// A nonzero exit fails the test and shows what the program wrote to standard error.
void runOrFail(const std::string& program, const std::vector<std::string>& args)
{
    ChildProcess process(program, args);
    const int rc = process.stop(0); // signal 0: only waits for it to finish
    EXPECT_EQ(rc, 0) << program << " failed: " << process.errorOutput();
}

} // namespace

TestCertificates makeTestCertificates(const std::string& dir)
{
    TestCertificates files{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
    const std::string caKey = dir + "/ca.key";
    const std::string request = dir + "/server.csr";
    const std::string extensions = dir + "/server.ext";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // openssl reads it.
    std::ofstream(extensions) << "subjectAltName=DNS:localhost,IP:127.0.0.1\n";
    // Three steps: a self-signed CA, a key and request for localhost, then the CA signs the
    // request with the subjectAltName from the extension file.
    runOrFail("openssl",
              {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
               "-keyout", caKey, "-out", files.caFile, "-days", "2", "-subj", "/CN=Trelmo test CA"});
    runOrFail("openssl", {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", files.keyFile, "-out", request, "-subj", "/CN=localhost"});
    runOrFail("openssl", {"x509", "-req", "-in", request, "-CA", files.caFile, "-CAkey", caKey,
                          "-CAcreateserial", "-out", files.certFile, "-days", "2", "-extfile", extensions});
    return files;
}

MqttBroker::MqttBroker(const std::string& dir, BrokerOptions options, int port)
    : m_dir(dir), m_options(std::move(options)), m_port(port ? port : freePort()),
      m_config(dir + "/mosquitto.conf")
{
    std::ofstream config(m_config);
    // As root, mosquitto would switch to its own user, who cannot read the test's files.
    config << "user root\npersistence false\nlog_dest stderr\nlistener " << m_port << " 127.0.0.1\n";
    if (m_options.tls)
        config << "cafile " << m_options.tls->caFile << "\ncertfile " << m_options.tls->certFile
               << "\nkeyfile " << m_options.tls->keyFile << "\n";
    if (m_options.login) {
        const std::string passwords = dir + "/passwords";
        // mosquitto_passwd without -c only updates an existing file, so an empty one is created
        // first.
        std::ofstream(passwords).flush();
        runOrFail("mosquitto_passwd", {"-b", passwords, m_options.login->first, m_options.login->second});
        config << "allow_anonymous false\npassword_file " << passwords << "\n";
    } else {
        config << "allow_anonymous true\n";
    }
    // extraConfig comes last and the file is closed before start, so mosquitto reads the whole
    // config.
    config << m_options.extraConfig;
    config.close();
    start();
}

MqttBroker::~MqttBroker() = default;

std::string MqttBroker::url() const
{
    // With TLS the host is "localhost", the name the test certificate carries; plain connections
    // use the address.
    return (m_options.tls ? "mqtts://localhost:" : "mqtt://127.0.0.1:") + std::to_string(m_port);
}

void MqttBroker::kill()
{
    // stop reaps the process but keeps m_process, so start can later run a new one on the same
    // port.
    if (m_process)
        m_process->stop(9);
}

void MqttBroker::pause()
{
    // The stopped broker keeps its sockets open but reads nothing, so clients see silence rather
    // than a closed connection.
    if (m_process)
        ::kill(m_process->pid(), SIGSTOP);
}

void MqttBroker::resume()
{
    if (m_process)
        ::kill(m_process->pid(), SIGCONT);
}

void MqttBroker::start()
{
    // Replacing m_process ends any previous broker, whose destructor kills it; the ASSERT only
    // returns from start.
    m_process = std::make_unique<ChildProcess>("mosquitto", std::vector<std::string>{"-c", m_config});
    ASSERT_TRUE(waitForListener(m_port)) << "mosquitto did not listen: " << m_process->errorOutput();
}

MqttSubscriber::MqttSubscriber(const MqttBroker& broker, const std::string& filter,
                               const BrokerOptions& options)
{
    // -d makes mosquitto_sub print its protocol exchange, including the "Subscribed" line waited
    // for below; -v puts the topic before each payload.
    std::vector<std::string> args{"-d", "-v",  "-h", "127.0.0.1", "-p", std::to_string(broker.port()),
                                  "-t", filter};
    if (options.tls) {
        // Index 3 is the host after "-h": with TLS it must match the certificate's name.
        args[3] = "localhost";
        args.insert(args.end(), {"--cafile", options.tls->caFile});
    }
    if (options.login)
        args.insert(args.end(), {"-u", options.login->first, "-P", options.login->second});
    // mosquitto_sub buffers its output when it goes to a pipe: line-buffered, each message
    // arrives as it is received.
    args.insert(args.begin(), {"-oL", "mosquitto_sub"});
    m_process = std::make_unique<ChildProcess>("stdbuf", args);
    // Stops at the "Subscribed" line or at the first readLine that times out and returns "".
    for (std::string line = m_process->readLine(); !line.empty(); line = m_process->readLine())
        if (line.starts_with("Subscribed")) {
            m_subscribed = true;
            break;
        }
    EXPECT_TRUE(m_subscribed) << "mosquitto_sub did not subscribe: " << m_process->errorOutput();
}

std::optional<Message> MqttSubscriber::next(const std::string& topicSuffix, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounded up: what is left of a short timeout is still a look at what came.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        const std::string line = m_process->readLine(left);
        if (line.empty())
            return std::nullopt;
        if (line.starts_with("Client ") || line.starts_with("Subscribed"))
            continue; // mosquitto_sub's own account of the protocol (-d)
        // Split at the first space, so a payload may hold spaces: "trelmo/S1/state online" gives
        // topic "trelmo/S1/state" and payload "online"; an empty suffix matches every topic.
        const std::size_t space = line.find(' ');
        Message message{line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)};
        if (message.topic.ends_with(topicSuffix))
            return message;
    }
}

} // namespace fleettest
