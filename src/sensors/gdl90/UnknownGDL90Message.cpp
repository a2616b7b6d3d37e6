#include "sensors/gdl90/UnknownGDL90Message.h"

#include <iostream>

void UnknownGDL90Message::print() const {
    std::cout << "UnknownGDL90Message: 0x" << std::hex << int(id) << std::dec << " (" << int(id) << ")" << std::endl;
}
