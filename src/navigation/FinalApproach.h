// The straight-in approach: the arc-straight-arc entry from where the leg
// starts onto the final approach fix, on the final's course, then the final
// to the threshold.
#pragma once

#include "navigation/IApproach.h"

class FinalApproach : public IApproach {
public:
    static const std::string appId; // "FinalApproach"

    FinalApproach(IProcedureManagerHost* host, AppRunway runway, const FinalApproachFix& fix, FAFType type,
                  IProcedureFactory* factory);
    FinalApproach(IProcedureManagerHost* host, IniFile* ini, const std::string& section, unsigned int index,
                  IProcedureFactory* factory);

    void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) override;
    const std::string& getAppId() const override { return appId; }
};
