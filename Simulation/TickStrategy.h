#pragma once

/// A strategy as the engine sees it. It runs on the thread that runs the simulation.
class ITickStrategy {
public:
  explicit ITickStrategy(unsigned TimeFrame) : TimeFrame(TimeFrame) {}
  virtual ~ITickStrategy() = default;

  /// Called for every record from the first day on, once the market data, the order book and the position
  /// have seen it. A standard exception ends the run with its text in the log.
  virtual void Tick(int Ticker) = 0;

  /// How many bars of `TimeFrame` the strategy needs before it can act.
  virtual int NeededPeriod() = 0;

  const unsigned TimeFrame;
};
