// Editing the plan. The current procedure stays on an element of the plan
// while it is not empty and at its end when it is; every operation that
// changes the plan announces it, none recomputes the course lists.
#include "navigation/ProcedureManager.h"

#include <iterator>

namespace {

// Longer than any plan can be (twice round the earth in NM, and more).
constexpr double kLongerThanAnyPlan = 80060357.05913694;

} // namespace

void ProcedureManager::addProcedureAfterCurrent(IProcedure* p) {
    syncCurrent();
    currentProcedure = procedures.insert(procedures.empty() ? procedures.end() : std::next(currentProcedure), p);
    announce();
}

void ProcedureManager::addProcedure(IProcedure* p) {
    currentProcedure = procedures.insert(procedures.end(), p);
    announce();
}

void ProcedureManager::addProcedureBeforeCurrent(IProcedure* p) {
    syncCurrent();
    currentProcedure = procedures.insert(currentProcedure, p);
    announce();
}

void ProcedureManager::replaceCurrentProcedure(IProcedure* p) {
    syncCurrent();
    if (procedures.empty()) {
        currentProcedure = procedures.insert(procedures.end(), p);
    } else {
        delete *currentProcedure;
        *currentProcedure = p;
    }
    announce();
}

void ProcedureManager::addProcedureBeforeOther(IProcedure* p, IProcedure* other) {
    syncCurrent();
    Plan::iterator place = procedures.begin();
    bool currentBefore = false;
    for (; place != procedures.end() && *place != other; ++place)
        if (place == currentProcedure) currentBefore = true;
    const Plan::iterator inserted = procedures.insert(place, p);
    if (!currentBefore) currentProcedure = inserted;
    announce();
}

double ProcedureManager::calcProcInsertionFPLLen(IProcedure* p, Plan::iterator before) {
    syncCurrent();
    const Plan::iterator saved = currentProcedure;
    const Plan::iterator trial = procedures.insert(before, p);
    if (before == currentProcedure) currentProcedure = trial;
    calculateCourseList(false, false);
    double total = 0.0;
    for (const IProcedure* q : procedures) total += q->calcTotalLength();
    procedures.erase(trial);
    currentProcedure = saved;
    return total;
}

void ProcedureManager::insertShortest(IProcedure* p) {
    syncCurrent();
    double best = kLongerThanAnyPlan;
    Plan::iterator bestPlace = currentProcedure;
    for (Plan::iterator place = currentProcedure; place != procedures.end(); ++place) {
        const double total = calcProcInsertionFPLLen(p, place);
        if (total < best) {
            best = total;
            bestPlace = place;
        }
    }
    if (best > calcProcInsertionFPLLen(p, procedures.end())) bestPlace = procedures.end();
    const bool becomesCurrent = bestPlace == currentProcedure;
    const Plan::iterator inserted = procedures.insert(bestPlace, p);
    if (becomesCurrent) currentProcedure = inserted;
    announce();
}

void ProcedureManager::erase(Plan::iterator place) {
    const bool wasCurrent = place == currentProcedure;
    delete *place;
    const Plan::iterator next = procedures.erase(place);
    if (!wasCurrent) return;
    currentProcedure = next != procedures.end() || procedures.empty() ? next : std::prev(procedures.end());
}

void ProcedureManager::deleteCurrentProcedure() {
    syncCurrent();
    if (procedures.empty()) return;
    erase(currentProcedure);
    announce();
}

void ProcedureManager::deleteProcedure(IProcedure* p) {
    syncCurrent();
    for (Plan::iterator place = procedures.begin(); place != procedures.end(); ++place) {
        if (*place != p) continue;
        erase(place);
        announce();
        return;
    }
}

void ProcedureManager::deleteAllProcedures() {
    for (IProcedure* p : procedures) delete p;
    procedures.clear();
    currentProcedure = procedures.end();
    announce();
}

void ProcedureManager::removeProceduresWithShortCourseLists(double minimumLengthNM, bool recalculate) {
    syncCurrent();
    bool removed = false;
    for (Plan::iterator place = procedures.begin(); place != procedures.end();) {
        if (place != currentProcedure && (*place)->calcTotalLength() < minimumLengthNM) {
            delete *place;
            place = procedures.erase(place);
            removed = true;
        } else {
            ++place;
        }
    }
    if (!removed) return;
    announce();
    if (recalculate) calculateCourseList(true, false);
}

void ProcedureManager::moveCurrentProcedureForwards() {
    syncCurrent();
    if (procedures.empty()) return;
    const Plan::iterator next = std::next(currentProcedure);
    // Splicing keeps every iterator valid: the current one stays on its procedure.
    if (next != procedures.end()) procedures.splice(currentProcedure, procedures, next);
}

void ProcedureManager::moveCurrentProcedureBackwards() {
    syncCurrent();
    if (procedures.empty() || currentProcedure == procedures.begin()) return;
    procedures.splice(std::prev(currentProcedure), procedures, currentProcedure);
}

void ProcedureManager::setCurrentProcedure(int index) {
    if (procedures.empty() || index >= getProcedureCount()) return;
    currentProcedure = std::next(procedures.begin(), index < 0 ? 0 : index);
}

void ProcedureManager::nextProcedure() {
    syncCurrent();
    if (procedures.empty() || std::next(currentProcedure) == procedures.end()) return;
    ++currentProcedure;
    announce();
}

void ProcedureManager::previousProcedure() {
    syncCurrent();
    if (procedures.empty() || currentProcedure == procedures.begin()) return;
    --currentProcedure;
    announce();
}
