// The external input and brightness device; filled in with the external devices.
#pragma once

class Context;

class HWInputManager {
public:
    explicit HWInputManager(Context* context);

    void update();
    // Whether to offer switching the device off when external power is lost.
    bool shouldOfferAutoTurnOff();
    // Whether the previous sensor set-up is taken at start-up without offering the presets.
    bool shouldAutoSelectPreviousSensors() const;
};
