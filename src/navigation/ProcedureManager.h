// The flight plan and its guidance. Everything that shows or sends guidance
// reads the current procedure here; an empty plan reads as the null
// procedure, never as null. Main thread only.
#pragma once

#include <list>
#include <memory>
#include <unordered_set>
#include <vector>

class Context;
class IProcedure;
class IProcedureFactory;

class ProcedureManager {
public:
    explicit ProcedureManager(Context* context);
    ~ProcedureManager();
    ProcedureManager(const ProcedureManager&) = delete;
    ProcedureManager& operator=(const ProcedureManager&) = delete;

    void Update(bool flag);
    void OnScreenChanged();

    // Appends a kind; the manager owns it from then on.
    void addProcedureFactory(IProcedureFactory* factory);
    const std::vector<IProcedureFactory*>& getProcedureFactories() const { return procedureFactories; }

    // The plan in flying order; the manager owns its procedures. Readers do not change it.
    std::list<IProcedure*>& getProcedures() { return procedures; }
    // The first procedure of the plan, else the null procedure.
    IProcedure* getCurrentProcedure();
    IProcedure* getNullProcedure() { return nullProcedure.get(); }

    // Whether the chart element is the target of the current procedure. The
    // map's pre-tests ask it per element, so it stays a set lookup. No
    // procedure names a target yet; tests mark targets by hand.
    bool isProcedureTarget(int id) const { return targets.count(id) != 0; }
    void setProcedureTarget(int id, bool target) {
        if (target) targets.insert(id);
        else targets.erase(id);
    }

private:
    std::vector<IProcedureFactory*> procedureFactories;
    std::list<IProcedure*> procedures;
    std::unique_ptr<IProcedure> nullProcedure;
    std::unordered_set<int> targets;
};
