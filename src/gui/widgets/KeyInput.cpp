#include "gui/widgets/KeyInput.h"

#include "gui/widgets/ICommonAppContext.h"

void KeyInput::OnSelect() { context->setSoftInputVisibility(true); }

void KeyInput::OnDeSelect() { context->setSoftInputVisibility(false); }
