#include "gui/widgets/ShortcutManager.h"

ShortcutManager::ShortcutManager(irr::IrrlichtDevice*) {}

bool ShortcutManager::OnEvent(const irr::SEvent&) { return false; }
