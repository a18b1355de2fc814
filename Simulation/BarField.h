#pragma once

/// The columns that the host may choose for a text export of bars.
enum EBarField : int {
  _BAR_FIRSTASK = 1,
  _BAR_FIRSTBID,
  _BAR_FIRSTMID,
  _BAR_HIGHASK,
  _BAR_HIGHBID,
  _BAR_HIGHMID,
  _BAR_LOWASK,
  _BAR_LOWBID,
  _BAR_LOWMID,
  _BAR_LASTASK,
  _BAR_LASTBID,
  _BAR_LASTMID,
  _BAR_VOLUME,
  _BAR_DATE,
  _BAR_SYMBOL,
  _BAR_ISIN,
  _BAR_TKRNAME
};
