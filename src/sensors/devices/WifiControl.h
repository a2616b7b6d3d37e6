// Wi-Fi hotspot control; filled in with the external devices.
#pragma once

class Context;

class WifiControl {
public:
    explicit WifiControl(Context* context);
};
