// The map-tile update prompt: owns the tile updater, and when the tiles are
// marked dirty ("tileInfoDirty.ini") runs the update behind a progress page
// that can be cancelled, after asking the pilot when told to. A finished
// update clears the mark; Cancel or a failure leaves it for the next time.
// The package manager owns the prompt; the map reads the updater's index
// through the context while the prompt lives.
#pragma once

#include "map2d/OSMTileUpdater.h"
#include "online/packages/ITileUpdateUI.h"

#include <functional>
#include <string>

class CMBox;
class Context;
class ProgressDialog;

class OSMTileUpdateUI : public ITileUpdateUI {
public:
    static constexpr const wchar_t* kQuestion = L"OpenStreetMap tiles should be updated do you whish to update now?";

    // The updater scans the context's images folder; scan is replaced only in tests.
    explicit OSMTileUpdateUI(Context* context, OSMTileUpdater::Scan scan = &MapTileIndex::scan);
    // Cancels and joins the update thread (the updater's destructor).
    ~OSMTileUpdateUI() override;
    OSMTileUpdateUI(const OSMTileUpdateUI&) = delete;
    OSMTileUpdateUI& operator=(const OSMTileUpdateUI&) = delete;

    void dirtyCheckEtc(bool ask) override;
    void Update() override;

    OSMTileUpdater& getUpdater() { return updater; }
    // The open question, or null.
    CMBox* getQuestion() const { return question; }
    // Called once per pass of the progress page's loop (tests press Cancel here).
    void setProgressHook(std::function<void(ProgressDialog&)> hook) { progressHook = std::move(hook); }

private:
    void runUpdate();
    // Before the prompt goes: the box's answer must not reach it any more.
    void forgetQuestion();
    void releaseQuestion();

    Context* context;
    OSMTileUpdater updater;
    CMBox* question = nullptr;
    bool updateAnswered = false;
    std::function<void(ProgressDialog&)> progressHook;
};
