// The real settings form driven by queued keys, as the dialog loop hands them
// on: Return presses its OK button, Escape its Cancel button. A factory made
// through Queued<> opens this form instead of the plain one.
#pragma once

#include "panels/menu/IniEditor.h"
#include "panels/instruments/InstrumentPanelFactory.h"

#include <IGUIButton.h>

class QueuedForm : public IniEditor {
public:
    using IniEditor::IniEditor;
    void processEvent(const irr::SEvent& event) override {
        if (event.EventType == irr::EET_KEY_INPUT_EVENT && event.KeyInput.PressedDown) {
            irr::gui::IGUIButton* button = event.KeyInput.Key == irr::KEY_RETURN   ? getOkButton()
                                           : event.KeyInput.Key == irr::KEY_ESCAPE ? getCancelButton()
                                                                                   : nullptr;
            if (button) {
                irr::SEvent click{};
                click.EventType = irr::EET_GUI_EVENT;
                click.GUIEvent.Caller = button;
                click.GUIEvent.Element = nullptr;
                click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
                IniEditor::processEvent(click);
                return;
            }
        }
        IniEditor::processEvent(event);
    }
};

template <class Factory>
class Queued : public Factory {
public:
    using Factory::Factory;
    IniEditor* newEditor(const std::string& section,
                         const std::vector<InstrumentPanelFactory::OptionRow>& rows) override {
        const InstrumentPanelFactory::Columns c(rows);
        return new QueuedForm(this->panelEnvironment(), section, c.count(), c.keys.data(), c.labels.data(), c.defaults.data(),
                              c.types.data(), "");
    }
};
