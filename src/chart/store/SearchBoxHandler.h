// Binds a chart element search field and its result list; filled in with the
// chart database's search.
#pragma once

class Context;

class SearchBoxHandler {
public:
    explicit SearchBoxHandler(Context* context);

private:
    Context* context;
};
