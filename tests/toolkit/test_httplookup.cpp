// The form poster's host name lookup against a name server that never answers.
//
// Each test runs itself again in namespaces of its own (user, mount, network):
// there a private resolv.conf points the system's resolver at a name server on
// 127.0.0.1 that takes queries and never answers, so the lookup goes the whole
// real way through the C library and hangs as it does with a resolver that is
// down. The private network has nothing but its loopback, so no query can
// leave the machine.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/processtestkit.h"
#include "save/savetestsupport.h"
#include "toolkit/ofxHttpUtils.h"
#include "toolkit/test_httpserver.h"

namespace {

const char* const insideVariable = "ZV_TEST_PRIVATE_RESOLVER";
// A name in no hosts file: only the name server could answer it.
const char* const slowHost = "leaderboard.zv-test.invalid";
// How long the resolver would wait for each answer (the most it allows).
constexpr int resolverWaitSeconds = 30;

bool insidePrivateNetwork() { return std::getenv(insideVariable) != nullptr; }

std::string ownProgram() {
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// A name server on 127.0.0.1 port 53 that takes every query and answers none,
// over UDP and TCP.
class silentnameserver {
public:
    bool start() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        udp = socket(AF_INET, SOCK_DGRAM, 0);
        tcp = socket(AF_INET, SOCK_STREAM, 0);
        const auto* any = reinterpret_cast<const sockaddr*>(&address);
        return udp >= 0 && tcp >= 0 && bind(udp, any, sizeof address) == 0 && bind(tcp, any, sizeof address) == 0 &&
               listen(tcp, 16) == 0;
    }
    ~silentnameserver() {
        if (udp >= 0) close(udp);
        if (tcp >= 0) close(tcp);
    }
    // Waits (bounded) for a query over UDP and takes it.
    bool queryArrived(std::chrono::seconds limit) {
        pollfd waiting{udp, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(limit.count() * 1000)) != 1) return false;
        char query[512];
        return recv(udp, query, sizeof query, 0) > 0;
    }

private:
    int udp = -1;
    int tcp = -1;
};

class HttpLookup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insidePrivateNetwork()) return;
        ASSERT_TRUE(loopbackUp()) << std::strerror(errno);
        const std::string conf = "nameserver 127.0.0.1\noptions timeout:" + std::to_string(resolverWaitSeconds) +
                                 " attempts:1\n";
        ASSERT_TRUE(replaceFile("/etc/resolv.conf", conf)) << std::strerror(errno);
        // Hosts by file, then by the name server: no other service of the
        // machine is asked. Without the file the library asks the name server
        // alone.
        if (access("/etc/nsswitch.conf", F_OK) == 0) {
            ASSERT_TRUE(replaceFile("/etc/nsswitch.conf", "hosts: files dns\n")) << std::strerror(errno);
        }
        ASSERT_TRUE(nameServer.start()) << std::strerror(errno);
    }

    // Runs the current test again inside the namespaces; true when this is
    // that run.
    bool runInsidePrivateNetwork() {
        if (insidePrivateNetwork()) return true;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string output = commandOutput(std::string(insideVariable) +
                                                 "=1 unshare --user --map-root-user --net --mount '" + ownProgram() +
                                                 "' --gtest_filter=" + test->test_suite_name() + "." + test->name() +
                                                 " 2>&1; echo \"ended with $?\"");
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
        EXPECT_NE(output.find("ended with 0"), std::string::npos) << output;
        return false;
    }

    // The private network's loopback starts down.
    static bool loopbackUp() {
        const int control = socket(AF_INET, SOCK_DGRAM, 0);
        if (control < 0) return false;
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool up = ioctl(control, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        up = up && ioctl(control, SIOCSIFFLAGS, &request) == 0;
        close(control);
        return up;
    }

    // Lays a file of the test's over a system file, seen only in this mount
    // namespace.
    bool replaceFile(const std::string& path, const std::string& text) {
        const std::string own = folder.root + "/" + path.substr(path.rfind('/') + 1);
        writeFileText(own, text);
        return mount(own.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }

    static ofxHttpForm slowForm(std::uint64_t tag) {
        ofxHttpForm form;
        form.method = OFX_HTTP_POST;
        form.tag = tag;
        form.action = std::string("http://") + slowHost + ":8080/api/getBestScores";
        return form;
    }

    TempDataHome folder;
    silentnameserver nameServer;
};

TEST_F(HttpLookup, LookupThatHangsIsGivenUpAtTheDeadline) {
    if (!runInsidePrivateNetwork()) return;
    constexpr int deadlineMs = 1000;
    ofxHttpUtils poster;
    answercollector collector;
    ofAddListener(poster.requestFailedEvent, &collector, &answercollector::onFailure);
    poster.setDeadline(deadlineMs);
    poster.start();
    capturedlog log;
    poster.addForm(slowForm(7));
    const bool asked = nameServer.queryArrived(std::chrono::seconds(10));
    // Well before the resolver would give up by itself.
    const bool givenUp = eventually([&poster] { return poster.finishedForms() == 1; },
                                    std::chrono::seconds(resolverWaitSeconds / 3));
    log.finish();
    ofRemoveListener(poster.requestFailedEvent, &collector, &answercollector::onFailure);
    poster.stop();

    EXPECT_TRUE(asked) << "the lookup never reached the name server";
    ASSERT_TRUE(givenUp) << "the post waited for the resolver";
    const std::vector<ofxHttpFailure> failures = collector.failed();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].formTag, 7u);
    const std::vector<std::string> lines = log.linesWith("[ofxHttpUtils:error]");
    ASSERT_EQ(lines.size(), 1u) << log.out << log.err;
    EXPECT_NE(lines[0].find(std::string("post to ") + slowHost + "/api/getBestScores failed: host name \"" +
                            slowHost + "\" not looked up within 1000 ms"),
              std::string::npos)
        << lines[0];
}

TEST_F(HttpLookup, StopDuringALookupThatHangsReturnsAtOnce) {
    if (!runInsidePrivateNetwork()) return;
    ofxHttpUtils poster;  // the game's own deadline
    answercollector collector;
    ofAddListener(poster.requestFailedEvent, &collector, &answercollector::onFailure);
    poster.start();
    poster.addForm(slowForm(8));
    ASSERT_TRUE(nameServer.queryArrived(std::chrono::seconds(10))) << "the lookup never reached the name server";

    capturedlog log;
    const auto before = std::chrono::steady_clock::now();
    poster.stop();
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
    log.finish();
    ofRemoveListener(poster.requestFailedEvent, &collector, &answercollector::onFailure);

    // A bound for a failure only: the resolver alone would hold it 30 s.
    EXPECT_LT(waited, 5000) << "ms";
    EXPECT_FALSE(poster.isRunning());
    EXPECT_TRUE(collector.failed().empty()) << "a post cut short by stop is no failure";
    EXPECT_TRUE(log.linesWith("[ofxHttpUtils:").empty()) << log.out << log.err;
}

}  // namespace
