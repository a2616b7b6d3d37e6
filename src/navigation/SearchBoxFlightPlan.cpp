#include "navigation/SearchBoxFlightPlan.h"

#include "navigation/IProcedureFactory.h"
#include "navigation/ProcedureManager.h"

#include <memory>
#include <vector>

#include "util/utf8.h"

void connectFlightPlan(SearchBoxHandler::Host& host, std::function<ProcedureManager*()> plan) {
    // The offers of the last listing, in the order of the list's rows.
    auto rows = std::make_shared<std::vector<IndicatedProcedure>>();
    host.currentProcedureElement = [plan](int& id) -> IChartElement* {
        ProcedureManager* p = plan();
        IChartElement* target = p ? p->getCurrentProcedureTarget() : nullptr;
        if (target) id = p->getCurrentProcedure()->locationChartIndex;
        return target;
    };
    host.offers = [plan, rows](IChartElement* element, int id) {
        ProcedureManager* p = plan();
        *rows = p ? p->getPossibleProcedures(element, id) : std::vector<IndicatedProcedure>();
        std::vector<std::wstring> labels;
        for (const IndicatedProcedure& offer : *rows) labels.push_back(convertUtf8ToWString(offer.label));
        return labels;
    };
    host.offer = [rows](int row) -> IndicatedProcedure* {
        return row >= 0 && static_cast<size_t>(row) < rows->size() ? &(*rows)[static_cast<size_t>(row)] : nullptr;
    };
    host.renderPreview = [rows](int row, const irr::core::rect<int>& rect) {
        if (row < 0 || static_cast<size_t>(row) >= rows->size()) return;
        IndicatedProcedure& offer = (*rows)[static_cast<size_t>(row)];
        if (offer.factory) offer.factory->renderPreview(&offer, rect);
    };
    host.addDirect = [plan](IChartElement*, int id) {
        ProcedureManager* p = plan();
        return p && p->addDirectTo(id, false);
    };
    host.addIntermediate = [plan](IChartElement*, int id) {
        ProcedureManager* p = plan();
        return p && p->addDirectTo(id, true);
    };
}
