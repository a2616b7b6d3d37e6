// A forwarder and a receiver on loopback, as two cockpits use them: every
// record type arrives in its serialized form byte for byte, with the
// sender's warning level, and the receiver renews only what was sent.
#include "UDPTestSupport.h"

#include "sensors/links/UDPForwarder.h"
#include "sensors/links/UDPSensor.h"

namespace {

class UDPForwardingTest : public UDPLinkTest {};

TEST_F(UDPForwardingTest, EveryRecordTypeArrivesAsSentWithItsWarningLevel) {
    ScriptedSensor source;
    std::map<ISensorData::Type, ISensor*> mapping;
    for (ISensorData::Type t : allTypes()) {
        source.setForm(t, sampleForm(t, 20 + t));
        source.warnings[t] = static_cast<ISensor::WarningLevel>(t % 3);
        source.fresh.insert(t);
        mapping[t] = &source;
    }
    UDPSensor receiver(environment(), manager.get(), false, 0, 0, allTypes(), 500);
    receiver.Update();
    ASSERT_TRUE(receiver.isBound());
    UDPForwarder forwarder(environment(), false, false, "127.0.0.1", receiver.getLocalPort(), mapping);
    forwarder.forward(&source);
    forwarder.forward(&source);

    ASSERT_TRUE(receiver.Update());
    for (ISensorData::Type t : allTypes()) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(receiver.lastTimeUpdated(t));
        EXPECT_EQ(packed(*receiver.getData(t)), source.formOf(t));
        EXPECT_EQ(receiver.getWarning(t), t % 3);
    }

    // One period later only the fresh types go, and only they are renewed.
    source.setForm(ISensorData::ATTITUDE, sampleForm(ISensorData::ATTITUDE, 99));
    source.fresh = {ISensorData::ATTITUDE};
    nowMs += 38;
    forwarder.forward(&source);
    ASSERT_TRUE(receiver.Update());
    for (ISensorData::Type t : allTypes())
        EXPECT_EQ(receiver.lastTimeUpdated(t), t == ISensorData::ATTITUDE) << t;
    EXPECT_EQ(packed(*receiver.getData(ISensorData::ATTITUDE)), sampleForm(ISensorData::ATTITUDE, 99));
    EXPECT_EQ(receiver.getSequence().rejectCounter, 0);
}

// The receiver's IPv6 socket is dual stack: an IPv4 forwarder reaches it too.
TEST_F(UDPForwardingTest, AnIPv6ReceiverTakesIPv6AndIPv4Forwarders) {
    ScriptedSensor source;
    source.setForm(ISensorData::HEADING, sampleForm(ISensorData::HEADING, 1));
    source.fresh = {ISensorData::HEADING};
    struct Case {
        const char* bindAddress;  // an IPv4 address binds its IPv4-mapped form
        bool ipv6Forwarder;
        const char* target;
    } cases[] = {{"::1", true, "::1"}, {"127.0.0.1", false, "127.0.0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        LinkEnvironment env = environment();
        env.bindAddress = c.bindAddress;
        UDPSensor receiver(env, manager.get(), true, 0, 0, allTypes(), 500);
        receiver.Update();
        ASSERT_TRUE(receiver.isBound());
        UDPForwarder forwarder(environment(), c.ipv6Forwarder, false, c.target, receiver.getLocalPort(),
                               {{ISensorData::HEADING, &source}});
        forwarder.forward(&source);
        forwarder.forward(&source);
        EXPECT_TRUE(receiver.Update());
        EXPECT_TRUE(receiver.lastTimeUpdated(ISensorData::HEADING));
        EXPECT_EQ(packed(*receiver.getData(ISensorData::HEADING)), sampleForm(ISensorData::HEADING, 1));
    }
}

} // namespace
