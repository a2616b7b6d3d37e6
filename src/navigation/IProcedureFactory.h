// Factory of one procedure kind. Its name is the key under which saved
// procedures find their factory; its registry position is the order in which
// kinds are offered. From an offer to a procedure: the dialog lists every
// factory's getPossibleProcedures, draws the selected one's renderPreview,
// runs setup for the chosen one and, unless the pilot cancelled, Create.
#pragma once

#include "navigation/IndicatedProcedure.h"

#include <irrlicht/rect.h>

#include <list>
#include <string>

class IChart;
class IChartElement;
class IniFile;
class IProcedure;

class IProcedureFactory {
public:
    // Copies the factory's general values (turn rate, speed, tolerances) into a new procedure.
    virtual void writeGeneralValues(IProcedure*) {}
    // The offers of this kind for the element (null: procedures without one),
    // each for elementIndex and made by this factory.
    virtual std::list<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int elementIndex);
    // True when getPossibleProcedures would offer anything.
    virtual bool areProceduresPossible(IChartElement*) { return false; }
    // A new procedure from the values of the last set-up, owned by the caller.
    virtual IProcedure* Create() = 0;
    // A new procedure rebuilt from procedure `index` of a saved plan's section, owned by the caller.
    virtual IProcedure* CreateFromIni(IChart* chart, IniFile* ini, std::string section, unsigned int index) = 0;
    virtual std::string getName() = 0;
    virtual int getType() = 0;
    // The kind's set-up for the offer: 0 cancelled, 1 add after the current
    // procedure, anything else insert where the plan is shortest.
    virtual int setup(IndicatedProcedure&, IChartElement*) { return 0; }
    // Draws a picture of the offer into the screen rectangle, every frame while it is selected.
    virtual void renderPreview(IndicatedProcedure*, irr::core::rect<int>) {}
    // The screen size changed: the kind rebuilds its dialog.
    virtual void OnScreenChanged() {}
    virtual ~IProcedureFactory() = default;
};
