// The engine page: every enabled engine indication of the current aircraft
// profile in its cell of a 10 x 10 grid over the panel, as a round gauge with
// coloured ranges, a horizontal or vertical bar, or text. What is shown and
// where is set per profile; the panel has no options of its own. When the
// engine record is not live the page carries the gauges' no-data marking.
#pragma once

#include "panels/NoSetupGUIPanelFactory.h"
#include "panels/instruments/GaugePanel.h"

#include <memory>

class Aircraft;
class EngineIndicatorPrivate;

class EngineIndicator : public GaugePanel {
public:
    EngineIndicator(PanelEnvironment& environment, IPanelFactory* factory);
    ~EngineIndicator() override;

    void render(irr::core::rect<irr::s32> target) override;
    std::string getName() override { return "EngineIndicator"; }

    EngineIndicatorPrivate& getPrivate() { return *drawing; }

private:
    std::unique_ptr<EngineIndicatorPrivate> drawing;
    // The profile the round gauges were built for; another index or another
    // object empties the cache.
    int shownProfileIndex = -1;
    const Aircraft* shownProfile = nullptr;
};

class EngineIndicatorFactory : public NoSetupGUIPanelFactory {
public:
    explicit EngineIndicatorFactory(PanelEnvironment& environment)
        : NoSetupGUIPanelFactory(environment, "media/enginePreview.png", "EngineIndicator") {}
    IPanel* Create() override;
};
