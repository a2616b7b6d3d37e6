#include "panels/IPanelFactory.h"

IPanelFactory::~IPanelFactory() = default;
