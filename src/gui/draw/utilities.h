// Small GUI and graphics helpers shared by panels, dialogs and managers: files
// read through the engine's file system (so archives added to it count too),
// rectangle fitting, GUI overlay tests, image sampling, mesh buffer release and
// a single status frame while the program is busy. None keeps state.
#pragma once

#include <SColor.h>
#include <rect.h>
#include <vector2d.h>

#include <functional>
#include <string>

class IniFile;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIElement; }
namespace io { class IFileSystem; }
namespace scene { class IMesh; }
namespace video { class IImage; class IVideoDriver; }
}

// Merges the INI text of the file into target; a file that cannot be opened
// leaves target as it was (callers then keep their defaults).
void readIniWithAssetSupport(irr::io::IFileSystem* fs, const std::string& path, IniFile& target);

// Reads the whole file into a new[] buffer the caller deletes with delete[].
// False (data null, size 0, a line on stderr) when it cannot be opened.
bool loadFileWithAssetSupport(irr::io::IFileSystem* fs, const std::string& path, char*& data, unsigned int& size);

// A loader of that file, opening it anew on every call.
std::function<bool(char*&, unsigned int&)> createLoadFileFunction(irr::io::IFileSystem* fs, const std::string& path);

// Moves (and if needed shrinks along one axis, width first) the rectangle into
// the limit. An odd excess leaves it one unit larger than the limit; a
// rectangle too large both ways keeps its height.
irr::core::rect<irr::s32> limitRect(irr::core::rect<irr::s32> r, const irr::core::rect<irr::s32>& limit);

// The element is truly visible and covers the area (sharing interior) or the point (edges included).
bool isOverlayedBySingleGUIElement(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& area);
bool isOverlayedBySingleGUIElement(irr::gui::IGUIElement* element, const irr::core::vector2d<irr::s32>& point);

// Some visible descendant of parent (not parent itself) covers the area or the
// point; hidden children are skipped with their descendants.
bool isOverlayedByGUIElements(irr::gui::IGUIElement* parent, const irr::core::rect<irr::s32>& area);
bool isOverlayedByGUIElements(irr::gui::IGUIElement* parent, const irr::core::vector2d<irr::s32>& point);

// Colour at fractional pixel coordinates: the (up to) four surrounding pixels
// inside the image, each weighted by the product of the distances to the other
// three corners (inverse distance weighting, not bilinear). 0 when no corner counts.
irr::video::SColor getInterpolatedColor(irr::video::IImage* image, double x, double y);

// Releases the driver's graphics-card copies of the mesh's buffers; the mesh stays.
void removeMeshHardwareBuffers(irr::video::IVideoDriver* driver, irr::scene::IMesh* mesh);

// One frame showing the text centred in white on black (only while the window
// is active); answers the device's run result, false once it is closing.
bool showState(irr::IrrlichtDevice* device, const wchar_t* text);
