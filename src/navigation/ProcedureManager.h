// The flight plan and its guidance. The plan is an ordered list of
// procedures, one of them current; an empty plan reads as the null procedure,
// never as null. Once per frame Update feeds the current procedure the own
// position, altitude, ground speed and track, posts the destination altitude
// warning and the pre-landing reminder, and moves on when the procedure
// reports its end. Every edit is announced to the panels; the editors then
// recompute the chained course lists with calculateCourseList(true, false).
// What the manager needs of the application comes through its host. Main
// thread only, except for the course mesh, whose worker thread builds the 3D
// tolerance gates along the current procedure (CourseMesh). The manager also
// keeps the saved flight plans ("data/fpl.ini").
#pragma once

#include "navigation/IProcedure.h"
#include "navigation/IndicatedProcedure.h"
#include "terrain/ITerrainPointCallback.h"
#include "util/ChartPosition.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CourseMesh;
class IChartElement;
class IniFile;
class IProcedureFactory;
class IProcedureManagerHost;
class PointCall;
class TerrainManager;
class ProceduresDialog;
namespace irr {
namespace gui {
class IGUIEnvironment;
}
namespace scene {
struct SMesh;
}
namespace video {
class IImage;
class ITexture;
class IVideoDriver;
}
} // namespace irr

class ProcedureManager : public ITerrainPointCallback {
public:
    using Plan = std::list<IProcedure*>;

    // The host is owned from then on.
    explicit ProcedureManager(std::unique_ptr<IProcedureManagerHost> host);
    // The host is not owned and must outlive the manager.
    explicit ProcedureManager(IProcedureManagerHost* host);
    ~ProcedureManager() override;
    ProcedureManager(const ProcedureManager&) = delete;
    ProcedureManager& operator=(const ProcedureManager&) = delete;

    // What the manager knows of the application; the factories reach it through it too.
    IProcedureManagerHost* getHost() const { return host; }

    // ---- Guidance ----
    // The per-frame step; courseListChanged hands a new course at once to the course mesh.
    void Update(bool courseListChanged);
    // Recomputes the course lists from the current procedure to the end, from
    // the present position, altitude and track. False (lists unchanged) on an
    // empty plan or without position or altitude. With notify the panels hear
    // of it and the guidance is updated at once.
    bool calculateCourseList(bool notify, bool spliceAirspaces);
    // Screen size changed: the procedures dialog is rebuilt (an open one stays
    // open and focused) and every factory told.
    void OnScreenChanged();
    // Builds the hidden procedures dialog for the present screen.
    void initScreenRelated();

    // ---- The procedures dialog (ProceduresDialog) ----
    // Opens it for the element (may be null) with its chart index and returns
    // when the pilot has closed it; any new procedure is then in the plan with
    // the course lists recomputed. searchFlag goes to the location search.
    void newProcedure(IChartElement* element, int elementIndex, bool searchFlag);
    bool isProcedureWindowVisible() const;
    ProceduresDialog* getProceduresDialog() { return proceduresDialog.get(); }

    // ---- Factories (the manager owns what is added) ----
    void addProcedureFactory(IProcedureFactory* factory);
    const std::vector<IProcedureFactory*>& getProcedureFactories() const { return procedureFactories; }
    int getProcedureFactoryCount() const { return static_cast<int>(procedureFactories.size()); }
    // No range check: i lies in 0 to count - 1.
    IProcedureFactory* getProcedureFactory(int i) { return procedureFactories[static_cast<size_t>(i)]; }
    // The first registered factory of the type, or null.
    IProcedureFactory* findProcedureFactorybyType(IProcedure::Type type);
    // False for a waypoint that is not public; else whether any factory offers something.
    bool areProceduresPossible(IChartElement* element);
    // The offers of every factory in registration order (element may be null).
    std::vector<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int elementIndex);

    // ---- The plan ----
    // The plan in flying order; the manager owns its procedures. Readers do not change it.
    Plan& getProcedures() { return procedures; }
    // The current procedure's place; the beginning (also the end) of an empty plan.
    Plan::iterator getProcedureIterator();
    // The current procedure, else the null procedure.
    IProcedure* getCurrentProcedure();
    IProcedure* getNullProcedure() { return nullProcedure.get(); }
    int getProcedureCount() const { return static_cast<int>(procedures.size()); }

    // ---- Editing: the manager takes the procedures handed in ----
    // Each announces a change; none recomputes the course lists.
    void addProcedureAfterCurrent(IProcedure* p);
    void addProcedure(IProcedure* p);
    void addProcedureBeforeCurrent(IProcedure* p);
    // Deletes the current procedure and puts p in its place.
    void replaceCurrentProcedure(IProcedure* p);
    // Before `other` (at the end when it is not in the plan); p becomes current
    // unless the current procedure lies before `other`.
    void addProcedureBeforeOther(IProcedure* p, IProcedure* other);
    // Where the plan becomes shortest, trying the places from the current one
    // on (ties keep the earlier place; the end only when strictly shorter).
    void insertShortest(IProcedure* p);
    // The plan's length in NM if p stood before `before`; plan and current
    // procedure are as before afterwards (the course lists are the trial's).
    double calcProcInsertionFPLLen(IProcedure* p, Plan::iterator before);
    // The next one becomes current, else the new last one.
    void deleteCurrentProcedure();
    // Nothing (and no announcement) when p is not in the plan.
    void deleteProcedure(IProcedure* p);
    // Announced even when the plan was empty.
    void deleteAllProcedures();
    // Deletes every procedure but the current one that is shorter than the limit.
    void removeProceduresWithShortCourseLists(double minimumLengthNM, bool recalculate);
    // One place later or earlier; not announced.
    void moveCurrentProcedureForwards();
    void moveCurrentProcedureBackwards();
    // Zero-based; negative selects the first, past the end changes nothing. Not announced.
    void setCurrentProcedure(int index);
    // Announced when the current procedure changed.
    void nextProcedure();
    void previousProcedure();
    // A direct-to made with the registered direct-to factory, to the chart
    // element or to a free position, added after the current procedure (or,
    // intermediate, where the plan becomes shortest), then the course lists
    // recomputed. False, and nothing added, without a direct-to factory or
    // when the chart store lacks the element.
    bool addDirectTo(int elementIndex, bool intermediate);
    bool addDirectTo(const ChartPosition& position, bool intermediate);

    // ---- Queries ----
    // The current target's short label; "---" for an empty plan, "USER-WPT"
    // when the target is no chart element the store has.
    std::string getCurrentProcedureTargetName();
    // The chart element the current procedure flies to, or null.
    IChartElement* getCurrentProcedureTarget();
    // Its short label in the pilot's units; false (label untouched) without one.
    bool getCurrentProcedureTargetLabel(std::string& label);
    // Whether the chart element is the current procedure's target. The map's
    // pre-tests ask it per element: a comparison, no lookup.
    bool isProcedureTarget(int chartIndex) const;

    struct AirportRecord {
        int chartIndex;
        double distance; // metres, to the closest point of the route
        uint64_t order;  // when the route came closest
    };
    static bool isAirportRecordSmaller(const AirportRecord& a, const AirportRecord& b) { return a.order < b.order; }
    // Chart indices of the airports within width / 2 (metres) of the rest of
    // the plan, in the order the route comes closest to them; the flags admit
    // the kinds left out otherwise.
    std::list<int> findAirportsInCorridor(double width, bool includeHeliports, bool includeWithoutIdent,
                                          bool includeClosed, bool includePrivate, bool includeGliderSites);

    // ---- The 3D course mesh (main thread) ----
    // The gates shown, and the aircraft position and altitude (metres) they
    // were built at: x and z are metres east and north of that position, y
    // absolute altitudes. Panels take them on OnProcedureMeshExchanged.
    irr::scene::SMesh* getActiveMesh() const;
    ChartPosition getActiveMeshPosition() const;
    float getActiveMeshAltitude() const;
    // The mesh and its worker, for tests.
    CourseMesh* getCourseMesh() { return courseMesh.get(); }

    // ---- Saved flight plans ("data/fpl.ini", one section per plan) ----
    // Stores the present plan under the name, replacing a plan of that name,
    // in memory only. False, and nothing stored, for a name that is empty or
    // blanks only (it would be no section of its own).
    bool insertFlightPlan(const std::string& name);
    // Replaces the present plan by the stored plan (empty for an unknown name);
    // its first procedure is current. The course lists are recomputed.
    void retrieveFlightPlan(const std::string& name);
    // Writes the stored plans to the file, atomically. A file found damaged
    // is kept aside first (".bak"). False, said on the overlay and in the log,
    // when it could not be written; the plans in memory stay.
    bool saveFlightPlans();
    IniFile* getSavedFlightPlans() { return savedFlightPlans.get(); }
    // The stored plans as INI text, for the exchange with the pilot's account.
    std::string exportData();
    // Takes plans from INI text and writes the file. merge adds the plans of
    // names not stored yet; otherwise the text's plans replace all stored ones
    // (the old file kept as ".bak"), but only when the text holds a plan.
    // False when refused or not saved. The present plan is not touched.
    bool importData(const std::string& text, bool merge);

    // ---- Terrain profiles for the vertical profile view ----
    // The samples of every profile and the side texture's width: the largest
    // power of two not above the screen width (512 until a screen is known).
    static unsigned int getSideViewPoints();
    // The terrain cross-section of the newest profile, sideViewPoints x 256;
    // replaced by every finished profile; null until the first.
    irr::video::ITexture* getSideTexture() const { return sideTexture; }
    // The newest finished profile (null while a plan profile is pending) and
    // the one before it; both stay the manager's.
    PointCall* getLastPointCall() const { return lastPointCall; }
    PointCall* getPointCallBeforeLast() const { return pointCallBeforeLast; }
    // Counts the changes of the newest profile: a profile that takes the
    // place (and perhaps the address) of a freed one has a new number.
    uint64_t getProfileGeneration() const { return profileGeneration; }
    // A new request along the plan from the current procedure on, owned by
    // the caller; null for an empty plan or a course of fewer than two points.
    PointCall* createPointCallFromProcedures();
    // Whether the profile along the present track is due (within 1 s of the
    // last decision never, up to 5 s only after the last profile's airspaces
    // are filled); a true answer stores the track state it was made for.
    bool shouldRecalculateNoFPLPointCall();
    // Asks the terrain for the profile along the stored track state.
    void calcNoFPLPointCall();
    // The view's switch between the plan's profile and the track's.
    void setForceNoFPLPC(bool force);
    bool getForceNoFPLPC() const { return forceNoFPLPC; }
    // A finished request of this manager, handed over by the terrain manager on the main thread.
    void OnPointCallResult(PointCall* call) override;
    // Paints the terrain cross-section of a sampled profile into the image:
    // a column per sample, rows from the lowest (bottom) to the highest
    // terrain (top), transparent above the terrain and where it is unknown.
    static void paintTerrainSection(irr::video::IImage& image, const PointCall& call);
    // The seconds clock of the track profile's decisions (getSecs when empty); for tests.
    void setSecondsClock(std::function<double()> clock) { secondsClock = std::move(clock); }

private:
    void init();
    // Callers that filled an empty plan directly make its first procedure current.
    void syncCurrent();
    const IProcedure* current() const;
    void announce();
    void addAndRecalculate(IProcedure* procedure, bool intermediate);
    // Deletes the procedure at the place; the next one becomes current, else the new last one.
    void erase(Plan::iterator place);
    // The present position, altitude, ground speed and track for the guidance; false without a position.
    bool readGuidanceState(ChartPosition& position, double& altitude, double& groundSpeed, double& track);
    // The start state of the course lists; false without position or altitude.
    bool readStartState(ChartPosition& position, double& altitude, double& track);
    void postDestinationMessages(IProcedure* procedure, const ChartPosition& position, double altitude,
                                 double groundSpeed);
    void checkPreLandingReminder(const std::wstring& reminder, const ChartPosition& position,
                                 const ChartPosition& airport);
    // Hands the current course, position and tolerances to the course mesh
    // and shows a finished mesh.
    void takeCourseSnapshot(bool courseListChanged);
    void initCourseMesh();
    void loadSavedFlightPlans();
    // Posts a message about the plan file on the overlay and writes it to the log.
    void reportPlanFile(const std::string& text);
    // False, said like a plan file fault, when the saved leg of the plan lies
    // at no place on the earth (a NaN, an infinity, a latitude beyond 90).
    bool savedLegOnEarth(const std::string& name, unsigned int index);
    // The load's notice, on the overlay once the frames run.
    void postPendingPlanFileNotice();
    // Asks the terrain for the profile of the plan; the last one moves back.
    void requestPlanProfile(bool spliceAirspaces);
    // The chart's running terrain manager, or null.
    TerrainManager* terrainManager() const;
    void initSideViewPoints();
    // Withdraws the waiting requests, drops the texture and deletes both profiles.
    void releaseProfiles();
    double secs() const;

    std::unique_ptr<IProcedureManagerHost> ownHost;
    IProcedureManagerHost* host;
    irr::gui::IGUIEnvironment* environment = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    Plan procedures;
    Plan::iterator currentProcedure;
    std::unique_ptr<IProcedure> nullProcedure;
    std::vector<IProcedureFactory*> procedureFactories;
    uint32_t lastSnapshotTime = 0;
    bool preLandingReminderShown = false;
    bool forceNoFPLPC = false;
    irr::video::ITexture* sideTexture = nullptr;
    PointCall* lastPointCall = nullptr;
    PointCall* pointCallBeforeLast = nullptr;
    bool noFPLPCIFRElements = false;
    ChartPosition noFPLPCPosition{0.0, 0.0};
    double noFPLPCTrack = 0.0;
    double noFPLPCRangeStart = 0.0, noFPLPCRangeEnd = 0.0;
    double noFPLPCLastCheck = 0.0;
    std::function<double()> secondsClock;
    // Whether a profile was ever handed to the terrain manager.
    bool profilesRequested = false;
    uint64_t profileGeneration = 0;
    std::unique_ptr<CourseMesh> courseMesh;
    std::unique_ptr<IniFile> savedFlightPlans;
    // Why the plan file on disk could not be read; its bytes are kept aside at the next save.
    std::string savedPlansDamage;
    // Said on the overlay at the first update: at construction there is no overlay yet.
    std::string pendingPlanFileNotice;
    std::unique_ptr<ProceduresDialog> proceduresDialog;
};
