// The start-up registration of the nineteen panel kinds.
#pragma once

class Context;
class PanelManager;

// Appends one factory per panel kind in the fixed registry order: a kind's
// position is the "FactoryIndex" of every stored layout. Kinds that are not
// built yet stand in as placeholders under their fixed names.
void registerPanelFactories(PanelManager* manager, Context* context);
