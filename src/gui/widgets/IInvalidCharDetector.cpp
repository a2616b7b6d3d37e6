#include "gui/widgets/IInvalidCharDetector.h"

IInvalidCharDetector::~IInvalidCharDetector() = default;
