/*
 * Holds at most one data set between two host calls: setting replaces it, and taking it empties
 * the slot.
 */
#include "PyInterface_Cpp/MarketData/PythonPrefetched.h"

#include <utility>

#include "Simulation/Immortal.h"

namespace {

CImmortal<std::shared_ptr<IPrefetchData>> LastPrefetch;

}  // namespace

void SetLastPrefetch(std::shared_ptr<IPrefetchData> pData) { *LastPrefetch = std::move(pData); }

std::shared_ptr<IPrefetchData> GetLastPrefetch() { return std::exchange(*LastPrefetch, nullptr); }
