// A new forwarder as the pilot adds one from the menu's forwarder list: the
// dialog of the registered forwarder factory, then the forwarder it makes,
// un-paused and handed to the sensor manager (which stores it in the
// configuration when its factory can).
#pragma once

class Context;
class ISensorForwarder;

// The added forwarder (owned by the sensor manager); null when the pilot
// declined the dialog, the factory made none or the position names no factory.
ISensorForwarder* addForwarderFromFactory(Context* context, int factoryIndex);
