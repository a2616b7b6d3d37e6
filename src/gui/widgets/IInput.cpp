#include "gui/widgets/IInput.h"

IInput::~IInput() = default;
