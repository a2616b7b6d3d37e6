// The modal settings dialog of the panel kinds with options: a generated form
// on the panel's layout section that runs in a frame loop of its own (sensors
// keep being read, the GUI and the overlays keep being drawn) while the normal
// frame loop waits.
#pragma once

class IniEditor;
class IniFile;
class PanelEnvironment;

struct PanelSettingsDialog {
    // A change of the screen size closes the form without accepting it.
    bool cancelOnScreenChange = true;
    // The form draws extras above the GUI (its colour chooser).
    bool drawEditorExtras = true;

    // Opens the editor on the configuration and runs until it closes or the
    // device stops; true when the pilot confirmed (the editor wrote the rows).
    bool run(PanelEnvironment& environment, IniEditor* editor, IniFile* config) const;
};
