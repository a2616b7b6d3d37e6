#include "gui/forms/EasyWindowItemSelectCallback.h"

#include "gui/forms/ItemSelectElement.h"

EasyWindowItemSelectCallback::EasyWindowItemSelectCallback(irr::IrrlichtDevice* device, const Function& onSelect_)
    : onSelect(onSelect_), organizer(device) {}

void EasyWindowItemSelectCallback::OnItemSelect(Action action, IItemOrganizer::Item* item, const std::string& path,
                                                ItemSelectElement* element, IItemOrganizer* organizer_) {
    if (onSelect) onSelect(action, item, path, element, organizer_);
    // The browser touches neither callback nor organizer after a final report.
    if (action == SAVE_CHOSEN || action == OPEN_CHOSEN || action == CANCEL_CHOSEN) delete this;
}

ItemSelectElement* createItemSelectElement(irr::IrrlichtDevice* device, Drawer2D* drawer, const std::string& startPath,
                                           irr::s32 listAggregationID, irr::s32 rowAggregationID,
                                           irr::s32 barAggregationID, irr::s32 navigationBarID, bool saveMode,
                                           const EasyWindowItemSelectCallback::Function& onSelect,
                                           IItemSelectIconSource* iconSource, float widthFraction,
                                           float heightFraction, const ILanguagePhrases* phrases, bool modal,
                                           const std::regex& filter) {
    auto* callback = new EasyWindowItemSelectCallback(device, onSelect);
    return new ItemSelectElement(device, drawer, startPath, &callback->getOrganizer(), callback, listAggregationID,
                                 rowAggregationID, barAggregationID, navigationBarID, saveMode, iconSource, {},
                                 widthFraction, heightFraction, phrases, modal, filter);
}
