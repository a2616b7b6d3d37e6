// The Dozoze connection thread against a fake device on loopback: when it
// tries to connect, which address it takes, when it drops a silent device,
// what it sends and hands over, and that it stops from every state. Passes
// run on a stepped clock; only the connect time-out of an address that never
// answers is waited for for real (200 ms here).
#include "sensors/links/DozOzeTestSupport.h"

#include <thread>

#include "sensors/Heading_Data.h"
#include "sensors/links/DozOzeConnection.h"

using dztest::FakeDevice;

namespace {

class DozOzeConnectionTest : public ::testing::Test {
protected:
    // A connection to the addresses, its passes run by the test.
    DozOzeConnection& connectionTo(std::vector<DozOzeAddress> addresses) {
        state = std::make_unique<DozOzeConnectState>(link.settings(std::move(addresses)));
        connection = std::make_unique<DozOzeConnection>(state.get());
        return *connection;
    }
    bool sharedConnected() {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->connected;
    }

    dztest::TestLink link;
    std::unique_ptr<DozOzeConnectState> state;
    std::unique_ptr<DozOzeConnection> connection;
};

TEST_F(DozOzeConnectionTest, TheFirstAttemptAtOnceThenOneEveryTwoSeconds) {
    DozOzeConnection& c = connectionTo({dztest::refusingAddress()});
    c.pass();
    EXPECT_EQ(link.attempts, 1) << "at once";
    struct Step {
        double advance;
        int attempts;
    };
    const Step steps[] = {{1.0, 1}, {1.0, 1}, {0.01, 2}, {1.99, 2}, {0.02, 3}};
    for (const Step& s : steps) {
        link.clock.advance(s.advance);
        c.pass();
        EXPECT_EQ(link.attempts, s.attempts) << "at " << link.clock.secs();
    }
    EXPECT_FALSE(c.isConnected());
}

TEST_F(DozOzeConnectionTest, ADeviceSilentForFourSecondsIsDroppedAndReconnected) {
    FakeDevice device;
    DozOzeConnection& c = connectionTo({device.address()});
    c.pass();
    ASSERT_TRUE(c.isConnected());
    EXPECT_FALSE(sharedConnected()) << "the shared flag follows at the next pass";
    ASSERT_TRUE(device.accept());
    c.pass();
    EXPECT_TRUE(sharedConnected());

    link.clock.advance(3.0);
    ASSERT_TRUE(device.send(dztest::Device().pfbx()));
    c.pass();
    link.clock.advance(4.0);
    c.pass();
    EXPECT_TRUE(c.isConnected()) << "4 s after the last bytes";
    link.clock.advance(0.01);
    c.pass();
    EXPECT_FALSE(c.isConnected()) << "more than 4 s";
    device.received(1000);
    EXPECT_TRUE(device.closedByLink);
    c.pass();
    EXPECT_FALSE(sharedConnected());
    EXPECT_EQ(link.attempts, 1);

    link.clock.advance(2.01);
    c.pass();
    EXPECT_EQ(link.attempts, 2) << "2 s after the drop";
    EXPECT_TRUE(c.isConnected());
    EXPECT_TRUE(device.accept());
}

TEST_F(DozOzeConnectionTest, AfterAReconnectTheTurnRateStartsAgain) {
    FakeDevice device;
    DozOzeConnection& c = connectionTo({device.address()});
    // Passes on the stopped clock until the device's bytes are in.
    auto passUntilHeading = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            c.pass();
            if (c.working().updated[ISensorData::HEADING]) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    c.pass();
    ASSERT_TRUE(device.accept());
    ASSERT_TRUE(device.send(dztest::pfbxHeading(90.0)));
    ASSERT_TRUE(passUntilHeading());
    link.clock.advance(0.1);
    ASSERT_TRUE(device.send(dztest::pfbxHeading(91.0)));
    ASSERT_TRUE(passUntilHeading());
    ASSERT_NEAR(c.filteredTurnRate(), 10.0, 1e-9);

    // The device goes silent and is dropped; the next attempt connects again.
    device.hangUp();
    link.clock.advance(4.01);
    c.pass();
    c.pass();
    ASSERT_FALSE(c.isConnected());
    link.clock.advance(2.01);
    c.pass();
    ASSERT_TRUE(c.isConnected());
    ASSERT_TRUE(device.accept());
    // A tenth of a second after the connection the heading has moved on by 46.7.
    link.clock.advance(0.1);
    ASSERT_TRUE(device.send(dztest::pfbxHeading(137.7)));
    ASSERT_TRUE(passUntilHeading());
    EXPECT_NEAR(c.filteredTurnRate(), 10.0, 1e-9) << "no rate across the outage";
    link.clock.advance(0.1);
    ASSERT_TRUE(device.send(dztest::pfbxHeading(138.7)));
    ASSERT_TRUE(passUntilHeading());
    EXPECT_NEAR(c.filteredTurnRate(), 10.0, 1e-6);
}

TEST_F(DozOzeConnectionTest, TheSecondAddressWhenTheFirstRefusesOrNeverAnswers) {
    FakeDevice device;
    {
        DozOzeConnection& c = connectionTo({dztest::refusingAddress(), device.address()});
        c.pass();
        EXPECT_TRUE(c.isConnected()) << "in the same attempt";
        EXPECT_EQ(link.attempts, 1);
        EXPECT_TRUE(device.accept());
    }
    FakeDevice mute(true); // listens, but its accept queue is full: no answer
    DozOzeConnection& c = connectionTo({mute.address(), device.address()});
    const auto begin = std::chrono::steady_clock::now();
    c.pass();
    const auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(c.isConnected());
    EXPECT_EQ(link.attempts, 2);
    EXPECT_GE(waited, std::chrono::milliseconds(190)) << "the first address had its time-out";
    EXPECT_TRUE(device.accept());
}

TEST_F(DozOzeConnectionTest, TheSentencesGoOutJoinedInSlotOrderAndComeBackEmptied) {
    FakeDevice device;
    DozOzeConnection& c = connectionTo({device.address()});
    c.pass();
    ASSERT_TRUE(device.accept());
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        (*state->sentences)[SLOT_GPRMC] = "$GPRMC,a*00\n";
        (*state->sentences)[SLOT_PGRMZ] = "$PGRMZ,b*00\n";
        (*state->sentences)[SLOT_GPRMB] = "$GPRMB,c*00\n$ALT,1,2\n";
    }
    c.pass(); // takes the set and sends it
    EXPECT_EQ(device.received(1000), "$GPRMC,a*00\n$GPRMB,c*00\n$ALT,1,2\n$PGRMZ,b*00\n");
    c.pass(); // gives it back
    std::lock_guard<std::mutex> lock(state->mutex);
    for (const std::string& text : *state->sentences) EXPECT_EQ(text, "");
}

TEST_F(DozOzeConnectionTest, NothingIsSentOrLostWhileDisconnected) {
    DozOzeConnection& c = connectionTo({dztest::refusingAddress()});
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        (*state->sentences)[SLOT_GPRMB] = "$GPRMB,c*00\n";
    }
    c.pass();
    c.pass();
    std::lock_guard<std::mutex> lock(state->mutex);
    EXPECT_EQ((*state->sentences)[SLOT_GPRMB], "$GPRMB,c*00\n") << "back to the sensor untouched";
}

TEST_F(DozOzeConnectionTest, RecordsAndThePlausibleQnhAreHandedOverAtTheNextPass) {
    FakeDevice device;
    DozOzeConnection& c = connectionTo({device.address()});
    c.pass();
    ASSERT_TRUE(device.accept());
    struct Row {
        const char* qnh;
        double shared;
    };
    const Row rows[] = {{"1021.5", 1021.5}, {"0", 1021.5}, {"100", 1021.5}, {"", 1021.5}, {"995", 995.0}};
    for (const Row& row : rows) {
        dztest::Device d;
        d.qnh = row.qnh;
        link.clock.advance(0.5);
        ASSERT_TRUE(device.send(d.pfbx()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // loopback delivery
        c.pass(); // receives
        EXPECT_TRUE(c.working().updated[ISensorData::HEADING]);
        c.pass(); // hands over
        std::lock_guard<std::mutex> lock(state->mutex);
        EXPECT_EQ(state->qnh, row.shared) << "QNH " << row.qnh;
        EXPECT_TRUE(state->data->updated[ISensorData::HEADING]);
        EXPECT_FALSE(c.working().updated[ISensorData::HEADING]);
        EXPECT_NEAR(static_cast<const Heading_Data&>(*state->data->records[ISensorData::HEADING]).value, 10.0, 1e-9);
        state->data->updated.fill(false);
    }
}

// The thread itself, stopped while it waits for its next attempt, while it
// is connected, in the middle of a connect time-out, and after a drop.
class DozOzeThreadTest : public ::testing::Test {
protected:
    void start(std::vector<DozOzeAddress> addresses) {
        state = std::make_unique<DozOzeConnectState>(link.settings(std::move(addresses), gate.sleep()));
        thread = std::thread(DozOzeConnectMain, state.get());
    }
    // Sets the stop flag and joins; the thread ends after its next pass.
    void stopAndJoin() {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->stop = true;
        }
        gate.release();
        thread.join();
    }
    bool connected() {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->connected;
    }
    void TearDown() override {
        if (thread.joinable()) stopAndJoin();
    }

    dztest::TestLink link;
    dztest::PassGate gate;
    std::unique_ptr<DozOzeConnectState> state;
    std::thread thread;
};

TEST_F(DozOzeThreadTest, StopsWhileWaitingForItsNextAttempt) {
    start({dztest::refusingAddress()});
    ASSERT_TRUE(gate.awaitPasses(1));
    ASSERT_TRUE(gate.step());
    EXPECT_FALSE(connected());
    EXPECT_EQ(link.attempts, 1);
    stopAndJoin();
}

TEST_F(DozOzeThreadTest, StopsWhileConnectedAndClosesTheConnection) {
    FakeDevice device;
    start({device.address()});
    ASSERT_TRUE(gate.awaitPasses(1));
    ASSERT_TRUE(device.accept());
    ASSERT_TRUE(gate.step());
    EXPECT_TRUE(connected());
    stopAndJoin();
    device.received(1000);
    EXPECT_TRUE(device.closedByLink);
}

TEST_F(DozOzeThreadTest, StopsDuringAConnectTimeOut) {
    FakeDevice mute(true);
    start({mute.address()});
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stop = true; // seen at the pass after the attempt under way
    }
    gate.release();
    thread.join();
    EXPECT_EQ(link.attempts, 1);
    EXPECT_FALSE(connected());
}

TEST_F(DozOzeThreadTest, StopsAfterADrop) {
    FakeDevice device;
    start({device.address()});
    ASSERT_TRUE(gate.awaitPasses(1));
    ASSERT_TRUE(device.accept());
    link.clock.advance(4.5);
    ASSERT_TRUE(gate.step()); // connected flag set, then dropped as silent
    ASSERT_TRUE(gate.step());
    EXPECT_FALSE(connected());
    stopAndJoin();
}

TEST_F(DozOzeThreadTest, RunsFreelyAgainstAStreamingDevice) {
    FakeDevice device;
    DozOzeLinkSettings settings = link.settings({device.address()});
    settings.secs = [] { return getSecs(); };
    settings.passSleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    state = std::make_unique<DozOzeConnectState>(settings);
    thread = std::thread(DozOzeConnectMain, state.get());
    ASSERT_TRUE(device.accept());
    bool handed = false;
    for (int i = 0; i < 500 && !handed; ++i) {
        device.send(dztest::Device().pfbx() + dztest::fixSentences(90.0));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(state->mutex);
        handed = state->connected && state->data->updated[ISensorData::HEADING] && state->data->updated[ISensorData::GPS];
    }
    EXPECT_TRUE(handed);
    gate.release();
    stopAndJoin();
}

} // namespace

namespace {

TEST(DozOzeAddresses, TheProductsListAndTheListsTheEnvironmentMayGive) {
    std::vector<DozOzeAddress> product = defaultDozOzeAddresses();
    ASSERT_EQ(product.size(), 2u);
    EXPECT_EQ(product[0].host, "192.168.4.1");
    EXPECT_EQ(product[1].host, "127.0.0.1");
    EXPECT_EQ(product[0].port, 9876);
    EXPECT_EQ(product[1].port, 9876);
    struct Row {
        const char* text;
        std::vector<std::pair<std::string, int>> addresses; // empty: refused
    };
    const Row rows[] = {
        {"127.0.0.1:5000", {{"127.0.0.1", 5000}}},
        {"127.0.0.2,127.0.0.1:65535", {{"127.0.0.2", 9876}, {"127.0.0.1", 65535}}},
        {"", {}}, {"localhost", {}}, {"127.0.0.1:0", {}}, {"127.0.0.1:65536", {}}, {"127.0.0.1:", {}},
        {"127.0.0.1,", {}}, {"127.0.0.1:12a", {}}, {"::1", {}},
    };
    for (const Row& row : rows) {
        std::vector<DozOzeAddress> out = {{"kept", 1}};
        const bool taken = parseDozOzeAddresses(row.text, out);
        EXPECT_EQ(taken, !row.addresses.empty()) << row.text;
        std::vector<std::pair<std::string, int>> got;
        for (const DozOzeAddress& a : out) got.push_back({a.host, a.port});
        if (taken) EXPECT_EQ(got, row.addresses) << row.text;
        else EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"kept", 1}})) << row.text;
    }
}

} // namespace
