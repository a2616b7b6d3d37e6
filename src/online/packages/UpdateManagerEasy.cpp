// The first-run chooser: a full-screen list of the twenty world areas, each
// with its download size and the countries it covers. Choosing an area checks
// its chart data in the updates window's list (terrain and map tiles on
// request, one question each) and asks for their information files, which
// starts the download; "Advanced" leaves the full list to the pilot.
#include "online/packages/UpdateManager.h"

#include "gui/draw/font.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/draw/utilities.h"
#include "util/HumanReadableSpace.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <iostream>

using namespace irr;

namespace {

struct AreaRow {
    const wchar_t* name;
    const char* key;
    const wchar_t* countries;
};

// Every area: one tile package, one terrain package and five chart data packages.
const AreaRow kAreas[] = {
        {L"Europe", "Europe", L"Aland Island, Albania, Andorra, Armenia, Austria, Azerbaijan, Belarus, Belgium, Bosnia and Herzegovina, Bulgaria, Croatia, Cyprus, Czech Republic, Denmark, Estonia, Faroe Islands, Finland, France, Georgia, Germany, Gibraltar, Greece, Guernsey, Hungary, Iceland, Ireland, Isle of Man, Italy, Jersey, Latvia, Liechtenstein, Lithuania, Luxembourg, Malta, Monaco, Montenegro, Netherlands, North Macedonia, Norway, Poland, Portugal, Moldova, Romania, San Marino, Serbia, Slovakia, Slovenia, Spain, Svalbard, Sweden, Switzerland, Turkey, Ukraine, United Kingdom, Vatican City State"},
        {L"USA", "USA", L"USA, US Minor Islands, Bermuda"},
        {L"Canada", "Canada", L"Canada, Saint Pierre and Miquelon"},
        {L"New Zealand", "NewZealand", L"New Zealand"},
        {L"Australia", "Australia", L"Australia, American Samoa, Christmas Island, Cocos (Keeling) Islands, Cook Islands, Fiji, French Polynesia, Guam, Kiribati, Marshall Islands, Micronesia, Nauru, New Caledonia, Niue, Norfolk Island, Northern Mariana Islands, Palau, Papua New Guinea, Pitcairn Islands, Samoa, Solomon Islands, Tokelau, Tonga, Tuvalu, Vanuatu, Wallis and Futuna Islands"},
        {L"Carribean", "Carribean", L"Anguilla, Antigua and Barbuda, Aruba, Bahamas, Barbados, British Virgin Islands, Cayman Islands, Cuba, Dominica, Dominican Republic, Grenada, Guadeloupe, Haiti, Jamaica, Martinique, Montserrat, Netherlands Antilles, Puerto Rico, Saint Barthelemy, Saint Kitts and Nevis, Saint Lucia, Saint Martin, Saint Vincent and the Grenadines, Trinidad and Tobago, Turks and Caicos Islands, United States Virgin Islands"},
        {L"Central America", "Central-America", L"Belize, Costa Rica, El Salvador, Guatemala, Honduras, Mexico, Nicaragua, Panama"},
        {L"East Africa", "East-Africa", L"British Indian Ocean Territory, Burundi, Comoros. Djibouti, Eritrea, Ethiopia, French Southern and Antarctic Lands, Kenya, Madagascar, Mozambique, Mauritius, Malawi, Mayotte, Reunion, Rwanda, Sudan, South Sudan, Somalia, Seychelles, Tanzania, Uganda, Zambia, Zimbabwe"},
        {L"East Asia", "East-Asia", L"China, Hongkong, Japan, North Korea, South Korea, Macau, Mongolia, Taiwan"},
        {L"Central Africa", "Central-Africa", L"Angola, Cameroon, Central African Republic, Chad, Congo, Democratic Republic of the Congo, Equatorial Guinea, Gabon, S\u00E3o Tom\u00E9 and Pr\u00EDncipe"},
        {L"South America (North)", "South-America-North", L"Bolivia, Brazil, Colombia, Ecuador, French Guiana, Guyana, Peru, Suriname, Venezuela"},
        {L"South America (South)", "South-America-South", L"Argentina, Chile, Falkland Islands (Malvinas), Paraguay, Uruguay"},
        {L"North Africa", "North-Africa", L"Algeria, Egypt, Libyan Arab Jamahiriya, Morocco, Tunisia, Western Sahara"},
        {L"Russia", "Russia", L"Russia"},
        {L"Central Asia", "Central-Asia", L"Kazakhstan, Kyrgyzstan, Tajikistan, Turkmenistan, Uzbekistan"},
        {L"Southeast Asia", "Southeast-Asia", L"Brunei Darussalam, Burma, Cambodia, Indonesia, Lao People's Democratic Republic, Malaysia, Philippines, Singapore, Thailand, Timor-Leste, Vietnam"},
        {L"South Africa", "South-Africa", L"Botswana, Lesotho, Namibia, South Africa, Swaziland"},
        {L"South Asia", "South-Asia", L"Afghanistan, Bangladesh, Bhutan, India, Maldives, Nepal, Pakistan, Sri Lanka"},
        {L"West Africa", "West-Africa", L"Benin, Burkina Faso, Cape Verde, Cote d'Ivoire, Gambia, Ghana, Guinea, Guinea-Bissau, Liberia, Mali, Mauritania, Niger, Nigeria, Saint Helena, Senegal, Sierra Leone, Togo"},
        {L"West Asia", "West-Asia", L"Bahrain, Iran, Iraq, Israel, Jordan, Kuwait, Lebanon, Oman, Palestine, Qatar, Saudi Arabia, Syrian Arab Republic, United Arab Emirates, Yemen"},
};

const std::wstring kAreaQuestionEnd = L"\nDo you want to download chart data for the selected area now?";

}  // namespace

const std::vector<EasyDefinition>& easyDefinitions() {
    static const std::vector<EasyDefinition> definitions = [] {
        std::vector<EasyDefinition> made;
        for (const AreaRow& area : kAreas) {
            const std::string key = area.key;
            made.push_back({area.name, {"Tiles-" + key}, {"Terrain-" + key},
                            {"POI-All", "Data-" + key, "OSM-" + key, "Data-Rest", "OSM-Rest"}, area.countries});
        }
        return made;
    }();
    return definitions;
}

namespace {

// One area on offer: the rows of its packages in the offered list and their sizes.
struct EasyItem {
    size_t definitionIndex = 0;
    gui::IGUIElement* areaButton = nullptr;
    std::vector<size_t> dataRows, terrainRows, tileRows;
    uint64_t dataSize = 0, totalSize = 0, terrainSize = 0, tileSize = 0;
};

int offeredIndexOf(const std::vector<SubscriptionDataElement>& offered, const std::string& name) {
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<EasyItem> itemsOnOffer(const std::vector<SubscriptionDataElement>& offered) {
    std::vector<EasyItem> items;
    const std::vector<EasyDefinition>& definitions = easyDefinitions();
    for (size_t d = 0; d < definitions.size(); ++d) {
        EasyItem item;
        item.definitionIndex = d;
        bool complete = !offered.empty();
        for (const std::string& name : definitions[d].dataPackageNames) {
            const int i = offeredIndexOf(offered, name);
            if (i < 0) {
                complete = false;
                break;
            }
            item.dataRows.push_back(static_cast<size_t>(i));
            item.dataSize += offered[i].spaceReq;
            item.totalSize += offered[i].spaceReq;
        }
        if (!complete) continue;
        for (const std::string& name : definitions[d].terrainPackageNames) {
            const int i = offeredIndexOf(offered, name);
            if (i < 0) continue;
            item.terrainRows.push_back(static_cast<size_t>(i));
            item.terrainSize += offered[i].spaceReq;
            item.totalSize += offered[i].spaceReq;
        }
        for (const std::string& name : definitions[d].tilePackageNames) {
            const int i = offeredIndexOf(offered, name);
            if (i < 0) continue;
            item.tileRows.push_back(static_cast<size_t>(i));
            item.tileSize += offered[i].spaceReq;
            item.totalSize += offered[i].spaceReq;
        }
        items.push_back(item);
    }
    return items;
}

std::wstring space(uint64_t bytes) { return convertUtf8ToWString(getHumanReadableSpace<char>(static_cast<double>(bytes), 1000)); }

}  // namespace

void UpdateManager::showEasyGUI() {
    IrrlichtDevice* device = host->getDevice();
    if (!device || !installedPackages.empty() || !updatesWindow || !updatesWindow->isVisible()) return;
    for (size_t i = 0; i < offeredPackages.size(); ++i)
        std::cout << "upgradable[" << i << "].name = " << offeredPackages[i].name << "\n";
    std::vector<EasyItem> items = itemsOnOffer(offeredPackages);
    if (items.empty()) return;

    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    gui::IGUISkin* skin = environment->getSkin();
    gui::IGUIFont* font = skin->getFont();
    const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width), h = static_cast<s32>(screen.Height);
    const s32 b = host->getRecommendedButtonHeight();
    gui::IGUIWindow* window = environment->addWindow(core::rect<s32>(0, 0, w, h), true, L"", nullptr, -1);
    host->addGUIElementTracker("EasyDownload", window);
    window->setDraggable(false);
    window->setDrawTitlebar(false);
    window->getCloseButton()->setVisible(false);
    auto addCentredText = [&](const wchar_t* text, s32 top, s32 bottom) {
        environment->addStaticText(text, core::rect<s32>(0, top, w, bottom), false, true, window, -1, false)
            ->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    };
    addCentredText(L"Download Data:", static_cast<s32>(0.02 * h), static_cast<s32>(0.07 * h));
    addCentredText(L"Please choose your area to download the recommended packages (scrollable list):",
                   static_cast<s32>(0.09 * h), static_cast<s32>(0.14 * h));
    addCentredText(L"Note: To choose arbitrary world wide packages please press the \"Advanced\" button.\nYou can also "
                   L"install other packages later on via Menu -> \"Download / Manage Charts\".",
                   static_cast<s32>(0.9 * h), h);
    const s32 listTop = static_cast<s32>(0.14 * h + 10), listBottom = static_cast<s32>(0.9 * h - 1.5 * b - 10);
    AggregateGUIElement* list = new AggregateGUIElement(environment, 1.0f, 1.0f, 1.0f, 1.0f, false, false, true, {}, {},
                                                        false, 2, nullptr, window,
                                                        core::rect<s32>(static_cast<s32>(0.05 * w), listTop,
                                                                        static_cast<s32>(0.95 * w), listBottom));
    list->drop();
    ScrollBar* bar = new ScrollBar(environment, 1.0f, false, 10, nullptr, window,
                                   core::rect<s32>(static_cast<s32>(0.967 * w), listTop, static_cast<s32>(0.983 * w),
                                                   listBottom));
    bar->drop();
    bar->linkToScrollable(list);

    host->updateNonMessageYArea(static_cast<s32>(0.14 * h), static_cast<s32>(0.9 * h));
    host->removeMessage(this);
    const s32 listWidth = list->getAbsolutePosition().getWidth();
    const s32 listHeight = std::max(1, list->getAbsolutePosition().getHeight());
    const video::SColor textColour = skin->getColor(gui::EGDC_BUTTON_TEXT);
    auto spacer = [&](f32 share) {
        return new EmptyGUIElement(environment, share, 1.0f, share, 1.0f, false, false, -1, nullptr, nullptr,
                                   core::rect<s32>(0, 0, 0, 0));
    };
    auto adopt = [](AggregateGUIElement* parent, IAggregatableGUIElement* child) {
        parent->addSubElement(child);
        child->drop();
    };
    for (EasyItem& item : items) {
        const EasyDefinition& area = easyDefinitions()[item.definitionIndex];
        adopt(list, spacer(0.02f));
        const std::wstring label = makeWordWrappedText(
            area.areaName + L" (" + space(item.dataSize) + L" - " + space(item.totalSize) + L")",
            static_cast<u32>((listWidth * 4) / 10), font, true, true);
        const std::wstring countries =
            makeWordWrappedText(area.countryList, static_cast<u32>(listWidth * 0.72307694), font, true, true);
        const f32 countriesHeight = font ? static_cast<f32>(font->getDimension(countries.c_str()).Height) : 0.0f;
        // A few hundredths more than the text's own height: its last line must not touch the row's edge.
        f32 rowSpace = 0.65f * 1.04f * countriesHeight / static_cast<f32>(listHeight);
        if (rowSpace <= 0.25f) rowSpace = 0.25f;
        AggregateGUIElement* row = new AggregateGUIElement(environment, rowSpace, 1.0f, rowSpace, 1.0f, false, true,
                                                           false, {}, {}, false, 4, nullptr, nullptr,
                                                           core::rect<s32>(0, 0, 0, 0));
        adopt(row, spacer(0.01f));
        AggregatableGUIElementAdapter* button =
            addAggregatableButton(environment, label.c_str(), 0.5f, host->getButtonStyle("confirmation"));
        item.areaButton = getFirstGUIElementChild(button);
        adopt(row, button);
        adopt(row, spacer(0.01f));
        adopt(row, new BeautifulGUIText(countries.c_str(), textColour, 0.0f, nullptr, false, true, environment, 0.47f, -1,
                                        0.65f, nullptr, nullptr, core::rect<s32>(0, 0, 0, 0)));
        adopt(row, spacer(0.01f));
        adopt(list, row);
    }
    gui::IGUIButton* advanced = environment->addButton(
        core::rect<s32>(w / 10, static_cast<s32>(0.9 * h - 1.5 * b), 2 * w / 5, static_cast<s32>(0.9 * h)), window, -1,
        L"Advanced");
    gui::IGUIButton* worldMap = environment->addButton(
        core::rect<s32>(3 * w / 5, static_cast<s32>(0.9 * h - 1.5 * b), 9 * w / 10, static_cast<s32>(0.9 * h)), window,
        -1, L"World Map");

    int step = 4;
    size_t chosen = 0;
    CMBox* openBox = nullptr;
    auto setRows = [this](const std::vector<size_t>& packages) {
        for (size_t i : packages)
            if (i < offeredRowIndices.size()) setRowIcon(offeredRowIndices[i], checkedSpriteIndex);
    };
    auto ask = [&](const std::wstring& text) {
        openBox = new CMBox(device, text, 0.9f, 0.9f, L"Yes", L"No", host->getButtonStyle("confirmation"),
                            host->getButtonStyle("cancellation"), true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    };
    // Advances the questions of the chosen area: the area, its terrain, its tiles, then its chart data checked.
    auto nextStep = [&] {
        const EasyItem& item = items[chosen];
        if (step == 4) {
            ask(L"Selected Area: " + easyDefinitions()[item.definitionIndex].areaName + kAreaQuestionEnd);
            step = 0;
            return;
        }
        if (step == 0) {
            if (!item.terrainRows.empty()) {
                ask(L"Do you want to download terrain data?\n(Required for Synthetic Vision and Moving Map.)\n"
                    L"Required storage: " + space(item.terrainSize));
                step = 1;
                return;
            }
            step = 1;
        }
        if (step == 1) {
            if (!item.tileRows.empty()) {
                ask(L"Do you want to download OpenStreetMap tiles?\n(Not required, can be used as background chart "
                    L"layer.)\nRequired storage: " + space(item.tileSize));
                step = 2;
                return;
            }
            step = 2;
        }
        setRows(item.dataRows);
        step = 3;
        requestInfoFiles = true;
    };

    while (host->runDevice() && updateState != 3 && step != 3) {
        SEvent event;
        while (step != 3 && host->takeEvent(event)) {
            if (event.EventType != EET_GUI_EVENT) continue;
            const SEvent::SGUIEvent& gui = event.GUIEvent;
            if (gui.EventType == gui::EGET_BUTTON_CLICKED) {
                if (gui.Caller == advanced) {
                    step = 3;
                } else if (gui.Caller == worldMap) {
                    host->showManualPage("media/amlDoc/worldmap.aml");
                } else {
                    for (size_t i = 0; i < items.size(); ++i)
                        if (gui.Caller == items[i].areaButton && !openBox) {
                            // Only the area's packages end up checked, not the updates checked before.
                            for (size_t row : offeredRowIndices) setRowIcon(row, uncheckedSpriteIndex);
                            chosen = i;
                            nextStep();
                            break;
                        }
                }
            } else if ((gui.EventType == gui::EGET_MESSAGEBOX_YES || gui.EventType == gui::EGET_MESSAGEBOX_NO) &&
                       openBox && gui.Caller == openBox) {
                openBox = nullptr;
                if (gui.EventType == gui::EGET_MESSAGEBOX_YES) {
                    if (step == 1) setRows(items[chosen].terrainRows);
                    if (step == 2) setRows(items[chosen].tileRows);
                    nextStep();
                } else if (step == 0) {
                    step = 4;
                } else {
                    nextStep();
                }
            }
        }
        host->pollSensors();
        if (host->yieldAndUpdate() != 0) step = 3;
        if (updateState == 2)
            showState(device, L"Downloading meta data of packages. Please wait...");
        else if (host->isWindowActive())
            host->drawDialogFrame();
        Update();
    }
    host->clearNonMessageYArea();
    window->remove();
    showAvailableRows();
}
