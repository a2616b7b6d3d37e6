// Binds a chart element search field and its result list: the names typed
// are looked up in the chart store's name index. Not built yet: it binds
// nothing.
#pragma once

class Context;

class SearchBoxHandler {
public:
    explicit SearchBoxHandler(Context* context);

private:
    Context* context;
};
