#include "panels/IPanelFactory.h"

#include "core/Context.h"

IPanelFactory::~IPanelFactory() = default;

PanelEnvironment& IPanelFactory::panelEnvironment() const { return context->panelEnvironment(); }
