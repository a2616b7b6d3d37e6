// Pictures of documents are textures of their own, outside the driver's cache
// by name: a page frees its pictures when it goes, and other holders of the
// same file (panels, another page) keep theirs.
#pragma once

#include <string>

namespace irr { class IrrlichtDevice; namespace video { class ITexture; } }

// A texture (without mip maps) from the file, or null when it cannot be read.
// The caller frees it with the video driver's removeTexture.
irr::video::ITexture* loadUncachedTexture(irr::IrrlichtDevice* device, const std::string& path);
