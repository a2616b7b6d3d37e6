#include "panels/menu/Menu.h"
