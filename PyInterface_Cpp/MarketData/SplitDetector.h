/// Recognises stock splits in a daily history by comparing its raw closes with its adjusted ones.
#pragma once

#include <string>
#include <vector>

/// `Numerator` new shares for `Denominator` old ones. `Date` is the first day at the new price level.
struct CSplit {
  unsigned Date;
  int Numerator;
  int Denominator;

  bool operator==(const CSplit&) const = default;
};

/// What the detector knows after the bars that it has seen, which are the newest of the history.
struct SplitState {
  std::string Name{};  ///< stands for the history in the printed lines
  unsigned LastDate = 0;
  double LastClose = 0;  ///< never scaled
  double LastAdj = 0;
  double Factor = 1;             ///< scales the prices of the bar just seen to the level of the newest
  bool bSplit = false;           ///< a forward split was just taken, so the next jump is not
  std::vector<CSplit> Splits{};  ///< newest first
};

/// Takes the next older bar. Every finding, recognised or not, is printed.
void FindSplit(SplitState& State, unsigned Date, double Close, double AdjClose);
