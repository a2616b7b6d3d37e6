// The start-up registration of the nineteen panel kinds.
#pragma once

class Context;
class PanelManager;

// Appends one factory per panel kind in the fixed registry order: a kind's
// position is the "FactoryIndex" of every stored layout. Kinds the program
// does not have yet are registered as panels that show their name only.
void registerPanelFactories(PanelManager* manager, Context* context);
