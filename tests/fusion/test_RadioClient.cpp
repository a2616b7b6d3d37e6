// The radio client on built frames, without sockets: receiver tables, the
// table growing and shrinking, records changing type and expiring, the weak
// signal warnings, the count while the connection is down, the receiver
// choice sent to the box.
#include "BoxClientTestSupport.h"

#include "sensors/LocGs_Data.h"
#include "sensors/Traffic_Data.h"

namespace {

struct Radio {
    uint64_t capabilities;
    uint8_t used;
    uint64_t frequency;
};

Bytes table(const std::vector<Radio>& radios, int cutBytes = 0) {
    Payload p(2);
    p.u8(static_cast<uint8_t>(radios.size()));
    for (const Radio& r : radios) p.u64(r.capabilities);
    for (const Radio& r : radios) p.u8(r.used);
    for (const Radio& r : radios) p.u64(r.frequency);
    return boxFrame(p.bytes_.substr(0, p.bytes_.size() - static_cast<size_t>(cutBytes)));
}

Bytes receiverRecord(int radio, int type, const Bytes& form) {
    return Payload(1).u8(static_cast<uint8_t>(radio)).u8(static_cast<uint8_t>(type)).bytes(form).frame();
}

Bytes signal(int radio, bool localizer, float a90, float a150) {
    LocGs_Data s(localizer);
    s.amplitude90Hz = a90;
    s.amplitude150Hz = a150;
    return receiverRecord(radio, s.getType(), formOf(s));
}

Bytes traffic(int radio) { return receiverRecord(radio, ISensorData::TRAFFIC, formOf(*newRecord(ISensorData::TRAFFIC))); }

TEST_F(RadioClientTest, ReceiverTablesSetTheRadios) {
    world.link->connect();
    deliver({table({{0x12, 1, 1090000000ull}, {0x0C, 2, 110300000ull}, {0xFFFFFFFFFFFFFFFFull, 7, 1}})});
    ASSERT_EQ(client->getRadioCount(), 3u);
    EXPECT_EQ(client->getReceiverCapabilities(0), 0x12u);
    EXPECT_EQ(client->getUsedCapability(0), IRadioManager::ADSB_1090);
    EXPECT_EQ(client->getUsedFrequency(0), 1090000000ull);
    EXPECT_EQ(client->getUsedCapability(1), IRadioManager::LOCALIZER);
    EXPECT_EQ(client->getUsedFrequency(1), 110300000ull);
    EXPECT_EQ(client->getReceiverCapabilities(2), 0xFFFFFFFFFFFFFFFFull) << "passed through";
    EXPECT_EQ(static_cast<uint32_t>(client->getUsedCapability(2)), 7u);
    EXPECT_EQ(client->getReceiverDataTypeCount(2), 1u);
    // Indexes at the end of the table.
    EXPECT_EQ(client->getReceiverCapabilities(3), 0u);
    EXPECT_EQ(client->getUsedCapability(3), IRadioManager::OFF);
    EXPECT_EQ(client->getUsedFrequency(3), 0u);
    EXPECT_EQ(client->getReceiverData(3, 0), nullptr);

    // A frame shorter than 17c + 6 bytes is ignored (here 39 bytes for two radios); one of 40 is taken.
    deliver({table({{1, 1, 1}, {2, 2, 2}}, 6)});
    EXPECT_EQ(client->getRadioCount(), 3u);
    deliver({table({{1, 1, 1}, {2, 2, 2}}, 5)});
    EXPECT_EQ(client->getRadioCount(), 2u);
    EXPECT_EQ(client->getReceiverCapabilities(1), 2u);
    // c = 0 empties the table.
    deliver({table({})});
    EXPECT_EQ(client->getRadioCount(), 0u);
    EXPECT_EQ(client->getTableSize(), 0u);
}

TEST_F(RadioClientTest, TheTableGrowsForARecordAndShrinksWithATable) {
    world.link->connect();
    deliver({table({{0x12, 1, 1090000000ull}, {0x0C, 2, 110300000ull}}), traffic(0)});
    ISensorData* kept = client->getReceiverData(0, 0);
    ASSERT_NE(kept, nullptr);
    // A record for radio 3 with two radios: four, the new ones with the defaults.
    deliver({signal(3, true, 0.2f, 0.1f)});
    ASSERT_EQ(client->getRadioCount(), 4u);
    for (unsigned radio : {2u, 3u}) {
        SCOPED_TRACE(radio);
        EXPECT_EQ(client->getUsedFrequency(radio), RadioClient::NEW_RADIO_FREQUENCY);
        EXPECT_EQ(client->getUsedFrequency(radio), 10950000u);
        EXPECT_EQ(client->getUsedCapability(radio), IRadioManager::OFF);
        EXPECT_EQ(client->getReceiverCapabilities(radio), 0u);
    }
    EXPECT_EQ(client->getReceiverData(2, 0), nullptr);
    ASSERT_NE(client->getReceiverData(3, 0), nullptr);
    EXPECT_EQ(client->getReceiverData(0, 0), kept) << "the old radios keep their entries";
    EXPECT_EQ(client->getUsedFrequency(1), 110300000ull);

    // The next table of one radio drops the others with their records.
    deliver({table({{0x12, 4, 978000000ull}})});
    EXPECT_EQ(client->getRadioCount(), 1u);
    EXPECT_EQ(client->getReceiverData(0, 0), kept);
    EXPECT_EQ(client->getUsedCapability(0), IRadioManager::UAT_978);
    EXPECT_EQ(client->getReceiverData(3, 0), nullptr);
}

TEST_F(RadioClientTest, ARecordChangingTypeGetsANewRecord) {
    deliver({traffic(0)});
    ASSERT_NE(client->getReceiverData(0, 0), nullptr);
    EXPECT_EQ(client->getReceiverData(0, 0)->getType(), ISensorData::TRAFFIC);
    deliver({signal(0, true, 0.3f, 0.2f)});
    ISensorData* now = client->getReceiverData(0, 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getType(), ISensorData::LOCALIZER);
    EXPECT_FLOAT_EQ(static_cast<LocGs_Data*>(now)->amplitude90Hz, 0.3f);
    // Types above 22 and short forms change nothing.
    deliver({receiverRecord(0, 23, Bytes(8, 0))});
    EXPECT_EQ(client->getReceiverData(0, 0), now);
    deliver({receiverRecord(0, ISensorData::LOCALIZER, Bytes(7, 0))});
    EXPECT_EQ(client->getReceiverData(0, 0), now);
    EXPECT_FLOAT_EQ(static_cast<LocGs_Data*>(now)->amplitude90Hz, 0.3f);
    // A radio whose first record is refused has none.
    deliver({receiverRecord(1, ISensorData::GLIDESLOPE, Bytes(3, 0))});
    EXPECT_EQ(client->getTableSize(), 2u);
    EXPECT_EQ(client->getReceiverData(1, 0), nullptr);
}

TEST_F(RadioClientTest, AWeakSignalIsToldUnderItsOwnKey) {
    struct Case {
        bool localizer;
        float a90, a150;
        const char* warning;  // null: none
    };
    const std::vector<Case> cases = {
        {true, 0.004f, 0.005f, "Bad LOC signal!"}, {true, 0.006f, 0.005f, nullptr},
        {false, 0.0f, 0.0f, "Bad GS signal!"},     {false, 0.01f, 0.0f, nullptr},
        {false, 0.0099f, 0.0f, "Bad GS signal!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a90) + " + " + std::to_string(c.a150));
        world.messages->clear();
        deliver({signal(c.localizer ? 0 : 1, c.localizer, c.a90, c.a150)});
        if (!c.warning) {
            EXPECT_TRUE(world.messages->empty());
            continue;
        }
        ASSERT_EQ(world.messages->size(), 1u);
        const PostedBoxMessage& m = world.messages->back();
        EXPECT_EQ(m.text, c.warning);
        EXPECT_EQ(m.owner, c.localizer ? client->localizerMessageKey() : client->glideslopeMessageKey());
        EXPECT_EQ(m.colour, 3);
        EXPECT_EQ(m.durationMs, 1000);
    }
    EXPECT_NE(client->localizerMessageKey(), client->glideslopeMessageKey()) << "both can show at once";
}

TEST_F(RadioClientTest, RecordsExpireTwoSecondsAfterTheirLastFrame) {
    deliver({traffic(0), signal(1, true, 0.2f, 0.2f)});
    world.clock->now += 1.5;
    deliver({signal(1, true, 0.2f, 0.2f)});
    world.clock->now += 0.75;
    client->Update();
    EXPECT_EQ(client->getReceiverData(0, 0), nullptr) << "2.25 s old";
    EXPECT_NE(client->getReceiverData(1, 0), nullptr) << "0.75 s old";
    world.clock->now += 1.25;
    client->Update();
    EXPECT_NE(client->getReceiverData(1, 0), nullptr) << "2 s old";
    world.clock->now += 0.25;
    client->Update();
    EXPECT_EQ(client->getReceiverData(1, 0), nullptr);
    EXPECT_EQ(client->getTableSize(), 2u) << "the radios stay";
}

TEST_F(RadioClientTest, NoRadiosWhileTheConnectionIsDown) {
    deliver({table({{0x12, 1, 1090000000ull}, {0x0C, 2, 110300000ull}})});
    EXPECT_EQ(client->getRadioCount(), 0u);
    EXPECT_EQ(client->getTableSize(), 2u);
    EXPECT_EQ(client->getUsedFrequency(1), 110300000ull) << "the table is kept";
    world.link->connect();
    EXPECT_EQ(client->getRadioCount(), 2u);
    world.link->disconnect();
    EXPECT_EQ(client->getRadioCount(), 0u);
}

TEST_F(RadioClientTest, TheReceiverChoiceGoesToTheBoxAndShowsOnceTheBoxReportsIt) {
    world.link->connect();
    deliver({table({{0x12, 1, 1090000000ull}, {0x0C, 2, 110300000ull}})});
    testing::internal::CaptureStdout();
    client->setUsedReceiverCapability(1, IRadioManager::GLIDESLOPE, 332600000ul);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Send caps: radioIndex: 1, cap: 3, frequency: 332600000\n");
    {
        std::lock_guard<std::mutex> lock(world.link->mutex);
        ASSERT_FALSE(world.link->sent.empty());
        EXPECT_EQ(world.link->sent.back().frame, Payload(0).u8(1).u8(3).u64(332600000ull).frame());
        EXPECT_EQ(world.link->sent.back().frame.size(), 20u);
        EXPECT_FALSE(world.link->sent.back().force);
    }
    EXPECT_EQ(client->getUsedCapability(1), IRadioManager::LOCALIZER) << "until the box reports it";
    deliver({table({{0x12, 1, 1090000000ull}, {0x0C, 3, 332600000ull}})});
    EXPECT_EQ(client->getUsedCapability(1), IRadioManager::GLIDESLOPE);

    // Dropped while the connection is down.
    world.link->disconnect();
    testing::internal::CaptureStdout();
    client->setUsedReceiverCapability(0, IRadioManager::OFF, 0);
    testing::internal::GetCapturedStdout();
    std::lock_guard<std::mutex> lock(world.link->mutex);
    EXPECT_FALSE(world.link->sent.back().queued);
}

TEST(RadioClientLink, RegistersOnConnectMovesWithTheBoxAndUnregistersOnTheWayOut) {
    FakeBoxWorld world;
    auto client = std::make_unique<RadioClient>(world.environment(), "127.0.0.1", 18723, kRadioData);
    EXPECT_TRUE(world.net->binds.empty()) << "the data socket is bound by the first Update";
    world.link->connect();
    client->setIPAddress("127.0.0.3");
    EXPECT_EQ(client->getIPAddress(), "127.0.0.3");
    // Data is now taken from the new address only.
    client->Update();
    world.net->deliver(kRadioData, traffic(0), "127.0.0.1");
    world.net->deliver(kRadioData, traffic(1), "127.0.0.3");
    client->Update();
    EXPECT_EQ(client->getTableSize(), 2u);
    EXPECT_EQ(client->getReceiverData(0, 0), nullptr);
    EXPECT_NE(client->getReceiverData(1, 0), nullptr);
    ASSERT_FALSE(world.log->empty());
    EXPECT_EQ(world.log->back(), "RadioClient: datagrams from 127.0.0.1 dropped: the box is 127.0.0.3.\n");
    client.reset();
    std::lock_guard<std::mutex> lock(world.link->mutex);
    EXPECT_EQ(world.link->connects,
              (std::vector<std::pair<std::string, int>>{{"127.0.0.1", 18723}, {"127.0.0.3", 18723}}));
    ASSERT_EQ(world.link->sent.size(), 2u);
    EXPECT_EQ(kindOf(world.link->sent[0].frame), 2);
    EXPECT_EQ(kindOf(world.link->sent[1].frame), 3);
    EXPECT_FLOAT_EQ(world.link->sent[1].wait, 1.0f);
}

}  // namespace
