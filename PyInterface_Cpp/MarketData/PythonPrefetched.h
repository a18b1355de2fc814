/// Price files opened for charts and screeners, and the slot through which one passes from the host's request
/// to the bar getter that the host makes next. All of it is touched only under the interpreter lock.
#pragma once

#include <memory>
#include <vector>

#include "Simulation/Bar.h"

/// One price file, in any time frame. A request fills the empty `Out`, oldest bar first. `bSession` trims the
/// precomputed bars of a tick data set to the trading session, and has no effect on any other bars.
class IPrefetchData {
public:
  /// The bars from `Begin` to `End`.
  virtual void Get(std::vector<CBar>& Out, unsigned TimeFrame, const CTime& Begin, const CTime& End,
                   bool bSession) = 0;

  /// The last `NumBars` bars up to `End`, or as many as there are. Tick data sets refuse it.
  virtual void Get(std::vector<CBar>& Out, unsigned TimeFrame, int NumBars, const CTime& End,
                   bool bSession) = 0;

  virtual ~IPrefetchData() = default;
};

/// Leaves a data set for `GetLastPrefetch`, and releases the one that nobody took.
void SetLastPrefetch(std::shared_ptr<IPrefetchData> pData);

/// Hands over the data set of the host's latest request, once; empty after that.
std::shared_ptr<IPrefetchData> GetLastPrefetch();
