// The one-call way to open the file browser over the local file system: the
// caller passes a function and reacts to the final report in it. The callback
// object owns the organizer and deletes itself (with the organizer) after the
// browser's final report, so the caller keeps nothing.
#pragma once

#include "gui/forms/FileSystemItemOrganizer.h"
#include "gui/forms/IItemSelectCallback.h"

#include <irrTypes.h>

#include <functional>
#include <regex>
#include <string>

namespace irr { class IrrlichtDevice; }
class Drawer2D;
class IItemSelectIconSource;
class ILanguagePhrases;

class EasyWindowItemSelectCallback : public IItemSelectCallback {
public:
    using Function = std::function<void(IItemSelectCallback::Action, IItemOrganizer::Item*, const std::string&,
                                        ItemSelectElement*, IItemOrganizer*)>;

    EasyWindowItemSelectCallback(irr::IrrlichtDevice* device, const Function& onSelect);
    ~EasyWindowItemSelectCallback() override = default;

    // Forwards the report; after a final one (save, open, cancel) deletes itself.
    void OnItemSelect(Action action, IItemOrganizer::Item* item, const std::string& path,
                      ItemSelectElement* element, IItemOrganizer* organizer) override;

    FileSystemItemOrganizer& getOrganizer() { return organizer; }

private:
    Function onSelect;
    FileSystemItemOrganizer organizer;
};

// Opens the browser's window form. startPath names the folder to start in and,
// after its last "/", the preset name of save mode. The element belongs to the
// GUI root: the caller neither deletes nor keeps it. phrases may be null (the
// built-in English texts). Files whose names the filter does not match as a
// whole are hidden; folders are always shown.
ItemSelectElement* createItemSelectElement(irr::IrrlichtDevice* device, Drawer2D* drawer,
                                           const std::string& startPath, irr::s32 listAggregationID,
                                           irr::s32 rowAggregationID, irr::s32 barAggregationID,
                                           irr::s32 navigationBarID, bool saveMode,
                                           const EasyWindowItemSelectCallback::Function& onSelect,
                                           IItemSelectIconSource* iconSource, float widthFraction,
                                           float heightFraction, const ILanguagePhrases* phrases, bool modal,
                                           const std::regex& filter);
