#pragma once

#include <string>

#include "Simulation/Output.h"

/// The dated values of an evolution file (docs/file-formats.md), in file order; none if it cannot be opened.
/// Refuses a record whose day is not valid.
TEvolution ReadEvolutionFile(const std::string& Path);
