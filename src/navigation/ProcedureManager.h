// The flight plan and its guidance; filled in with the flight plan and procedures.
#pragma once

class Context;

class ProcedureManager {
public:
    explicit ProcedureManager(Context* context);

    void Update(bool flag);
    void OnScreenChanged();
};
