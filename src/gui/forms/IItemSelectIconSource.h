// The icons of the file browser: sort direction, new folder, file and folder.
// The textures belong to the driver's texture cache; any may be null.
#pragma once

namespace irr { namespace video { class ITexture; } }

class IItemSelectIconSource {
public:
    IItemSelectIconSource(irr::video::ITexture* ascending, irr::video::ITexture* descending,
                          irr::video::ITexture* mkdir, irr::video::ITexture* item, irr::video::ITexture* folder)
        : ascending(ascending), descending(descending), mkdir(mkdir), item(item), folder(folder) {}
    virtual ~IItemSelectIconSource() = default;

    virtual irr::video::ITexture* getAscendingIcon() { return ascending; }
    virtual irr::video::ITexture* getDescendingIcon() { return descending; }
    virtual irr::video::ITexture* getMkdirIcon() { return mkdir; }
    virtual irr::video::ITexture* getFolderIcon() { return folder; }
    virtual irr::video::ITexture* getItemIcon() { return item; }

private:
    irr::video::ITexture* ascending;
    irr::video::ITexture* descending;
    irr::video::ITexture* mkdir;
    irr::video::ITexture* item;
    irr::video::ITexture* folder;
};
