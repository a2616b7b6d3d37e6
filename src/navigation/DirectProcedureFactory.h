// The direct-to kind: "Direct" for waypoints, NDBs, VORs and airports, with
// no dialog of its own (set-up remembers the element and asks to be added
// after the current procedure). It keeps the general values of its
// construction, with the "Vno" of the aircraft current at start-up.
#pragma once

#include "navigation/GeneralProcedureFactory.h"

class DirectProcedureFactory : public GeneralProcedureFactory {
public:
    explicit DirectProcedureFactory(Context* context) : GeneralProcedureFactory(context) {}
    explicit DirectProcedureFactory(IProcedureManagerHost* host) : GeneralProcedureFactory(host) {}

    std::list<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int elementIndex) override;
    bool areProceduresPossible(IChartElement* element) override;
    // To the chart element the last set-up chose, in the host's chart store.
    IProcedure* Create() override;
    IProcedure* CreateFromIni(IChart* chart, IniFile* ini, std::string section, unsigned int index) override;
    std::string getName() override { return "Direct"; }
    int getType() override { return 1; }
    int setup(IndicatedProcedure& offer, IChartElement* element) override;

    int elementIndex = 0; // the target of the last set-up
};
