// The blocking caller's wait image on a real OpenGL window (Xvfb: xvfb-run -a
// -s "-screen 0 1280x720x24"), in a landscape and a portrait window, while it
// waits for the local account server (TCP mode), which holds the call until
// the test has seen the image in its frames and then releases it. Each wait
// frame is read back from the back buffer before it is shown, so other
// windows on the same display cannot get in the way. Set
// QUARVEN_SNAPSHOT_DIR to keep a frame of each orientation.
#include "online/rpc/BlockingProcedureCaller.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONRPC2Client.h"

#include "gui/draw/Drawer2D.h"
#include "support/AccountServer.h"
#include "support/EngineFixtures.h"
#include "support/WindowFocus.h"
#include "util/IPAddress.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace irr;

namespace {

struct Orientation {
    const char* name;
    u32 width, height;
};

// The answer to the release call: the number of calls it answered.
struct Releaser : IRemoteProcedureCaller {
    long released = -1;
    void OnProcedureResult(IRPCValue* result, unsigned int) override {
        if (auto* n = dynamic_cast<LongValue*>(result)) released = n->value;
        delete result;
    }
    void OnProcedureError(int, const std::string&, IRPCValue* data, unsigned int) override { delete data; }
};

// One wait frame read back: the box around its lit pixels (clear colour black).
struct Lit {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

class BlockingWaitImageTest : public GLDeviceTest, public ::testing::WithParamInterface<Orientation> {
protected:
    BlockingWaitImageTest() {
        frameWidth = GetParam().width;
        frameHeight = GetParam().height;
    }

    // The back buffer of the frame being drawn, bottom row first, as RGBA.
    Lit readLit(std::vector<unsigned char>& rgba) const {
        rgba.assign(static_cast<size_t>(frameWidth) * frameHeight * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Lit lit;
        for (u32 row = 0; row < frameHeight; ++row)
            for (u32 x = 0; x < frameWidth; ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(row) * frameWidth + x) * 4];
                if (p[0] < 40 && p[1] < 40 && p[2] < 40) continue;
                const int y = static_cast<int>(frameHeight - 1 - row);
                lit.left = std::min(lit.left, static_cast<int>(x));
                lit.right = std::max(lit.right, static_cast<int>(x));
                lit.top = std::min(lit.top, y);
                lit.bottom = std::max(lit.bottom, y);
                ++lit.count;
            }
        return lit;
    }
    void keep(const std::vector<unsigned char>& rgba) const {
        const char* dir = std::getenv("QUARVEN_SNAPSHOT_DIR");
        if (!dir) return;
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(frameWidth, frameHeight));
        for (u32 row = 0; row < frameHeight; ++row)
            for (u32 x = 0; x < frameWidth; ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(row) * frameWidth + x) * 4];
                image->setPixel(x, frameHeight - 1 - row, video::SColor(255, p[0], p[1], p[2]));
            }
        driver->writeImageToFile(image, (std::string(dir) + "/wait-" + GetParam().name + ".png").c_str());
        image->drop();
    }
};

TEST_P(BlockingWaitImageTest, TheTurningImageIsDrawnInTheCentreUntilTheHeldReplyComes) {
    if (!device) return;
    ASSERT_TRUE(focusDeviceWindow(device)) << "the window never became active: no wait frame would be drawn";
    TCPAccountServer server(false);
    ASSERT_TRUE(server.ready()) << server.log();
    JSONRPC2Client client(false);
    ASSERT_TRUE(client.connect(IPv4Address("127.0.0.1", static_cast<unsigned short>(server.port())),
                               JSONRPC2Client::kNoPing, 3600 * 1000, 10000, nullptr));
    Drawer2D drawer(device);
    video::ITexture* image = driver->getTexture((std::string(QUARVEN_SOURCE_DIR) + "/media/waiting.png").c_str());
    ASSERT_NE(image, nullptr);
    BlockingProcedureCaller caller(&client, device, &drawer, image);

    const int side = BlockingProcedureCaller::waitImageSide(frameWidth, frameHeight);
    const int cx = static_cast<int>(frameWidth) / 2, cy = static_cast<int>(frameHeight) / 2;
    int framesWithImage = 0, framesWithout = 0;
    bool releaseSent = false;
    Releaser releaser;
    std::vector<unsigned char> rgba;
    // Each frame of the wait: the image lies around the centre within its turned square, and nothing is lit
    // elsewhere; once three frames showed it the held call is released.
    const auto probe = [&] {
        const Lit lit = readLit(rgba);
        const int reach = side * 3 / 4 + 2;  // half the diagonal of the turned square, and a pixel of filtering
        const bool shown = lit.count > side * side / 8 && lit.left >= cx - reach && lit.right <= cx + reach &&
                           lit.top >= cy - reach && lit.bottom <= cy + reach && lit.left < cx && lit.right > cx &&
                           lit.top < cy && lit.bottom > cy;
        shown ? ++framesWithImage : ++framesWithout;
        if (framesWithImage == 1 && shown) keep(rgba);
        if (framesWithImage >= 3 && !releaseSent) {
            releaseSent = client.callRemoteProcedure("release", {}, &releaser, 99, true);
        }
    };
    ASSERT_TRUE(client.callRemoteProcedure("hold", {}, &caller, 10, true));
    long answered = -1;
    const bool result = caller.blockForResult(
        10,
        [&](IRPCValue* value, unsigned int) {
            if (auto* n = dynamic_cast<LongValue*>(value)) answered = n->value;
            delete value;
            return true;
        },
        [&](int, const std::string& message, IRPCValue* data, unsigned int) {
            ADD_FAILURE() << "error " << message;
            delete data;
            return false;
        },
        probe);
    EXPECT_TRUE(result);
    EXPECT_GT(answered, 0) << "the server answers a held call with its id on the wire, once released";
    EXPECT_TRUE(releaseSent);
    EXPECT_GE(framesWithImage, 3);
    EXPECT_EQ(framesWithout, 0) << "every wait frame shows the image";
    // The release's own answer comes in the client's next update.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (releaser.released < 0 && std::chrono::steady_clock::now() < end) {
        client.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(releaser.released, 1);
}

INSTANTIATE_TEST_SUITE_P(Orientations, BlockingWaitImageTest,
                         ::testing::Values(Orientation{"landscape", 640, 360}, Orientation{"portrait", 360, 640}),
                         [](const ::testing::TestParamInfo<Orientation>& info) { return std::string(info.param.name); });

}  // namespace
