#include "panels/IPanel.h"

bool IPanel::renderOnTop(int, irr::core::rect<irr::s32>&) { return true; }

IPanel::~IPanel() = default;
