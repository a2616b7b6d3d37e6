// The icons of the file browser: sort direction, new folder, file and folder.
// The textures belong to the driver's texture cache; any may be null. The
// browser asks each time it builds a part, so a derived source may choose an
// icon per item.
#pragma once

#include "gui/forms/IItemOrganizer.h"

namespace irr { namespace video { class ITexture; } }

class IItemSelectIconSource {
public:
    IItemSelectIconSource(irr::video::ITexture* ascending, irr::video::ITexture* descending,
                          irr::video::ITexture* mkdir, irr::video::ITexture* item, irr::video::ITexture* folder)
        : ascendingIcon(ascending), descendingIcon(descending), mkdirIcon(mkdir), itemIcon(item), folderIcon(folder) {}
    virtual ~IItemSelectIconSource() = default;

    virtual irr::video::ITexture* getAscendingIcon() { return ascendingIcon; }
    virtual irr::video::ITexture* getDescendingIcon() { return descendingIcon; }
    virtual irr::video::ITexture* getMkdirIcon() { return mkdirIcon; }
    virtual irr::video::ITexture* getFolderIcon() { return folderIcon; }
    virtual irr::video::ITexture* getItemIcon(const IItemOrganizer::Item&) { return itemIcon; }

protected:
    irr::video::ITexture* ascendingIcon;
    irr::video::ITexture* descendingIcon;
    irr::video::ITexture* mkdirIcon;
    irr::video::ITexture* itemIcon;
    irr::video::ITexture* folderIcon;
};
