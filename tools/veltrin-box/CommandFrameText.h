// A frame the fake box received on a command connection, in words (the
// program prints one line per frame).
#pragma once

#include <string>

#include "veltrin-box/FakeVeltrinBox.h"

std::string describeCommand(FakeVeltrinBox::Link link, const BoxFrame& frame);
