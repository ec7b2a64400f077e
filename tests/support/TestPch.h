#pragma once
// Precompiled for every test program: the test framework and the headers that nearly every test
// includes. Parsing these once per program instead of once per file is most of what a test file
// costs to compile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "cmake/pch/Game.h"
#include "engine/app/Harness.h"
