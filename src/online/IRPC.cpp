#include "online/IRPC.h"

IRPC::~IRPC() = default;
