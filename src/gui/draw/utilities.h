// GUI and graphics helpers shared by many components; filled in with the 2D drawing services.
#pragma once

namespace irr { class IrrlichtDevice; }

// One frame showing a status text; answers the device's run result.
bool showState(irr::IrrlichtDevice* device, const wchar_t* text);
