// The codes that the exports take and return, under the names by which the host reads them. The library
// itself never looks at these variables: it has enumerations of the same values.

extern "C" {

// Time units
int _TU_SECOND = 0;
int _TU_MINUTE = 1;
int _TU_HOUR = 2;
int _TU_DAY = 3;
int _TU_WEEK = 4;
int _TU_MONTH = 5;
int _TU_YEAR = 6;

// Weekdays
int _MONDAY = 0;
int _TUESDAY = 1;
int _WEDNESDAY = 2;
int _THURSDAY = 3;
int _FRIDAY = 4;
int _SATURDAY = 5;
int _SUNDAY = 6;

// Result types of the measures
int _RES_FLOAT = 0;
int _RES_INT = 1;
int _RES_BOOL = 2;
int _RES_PERCENTAGE = 3;
int _RES_PRICE = 4;
int _RES_TIMELENGTH = 5;
int _NUMRESULTTYPES = 6;

// Order directions
int _LONG = 1;
int _SHORT = -1;

// Order types
int _MKT = 0;
int _LMT = 1;
int _STP = 2;
int _TRS = 3;

// Transaction types
int _TRA_CASH = 0;
int _TRA_FEE = 1;
int _TRA_INTEREST = 2;
int _TRA_TAX = 3;
int _TRA_PL = 4;

// Columns of the text export
int _BAR_FIRSTASK = 1;
int _BAR_FIRSTBID = 2;
int _BAR_FIRSTMID = 3;
int _BAR_HIGHASK = 4;
int _BAR_HIGHBID = 5;
int _BAR_HIGHMID = 6;
int _BAR_LOWASK = 7;
int _BAR_LOWBID = 8;
int _BAR_LOWMID = 9;
int _BAR_LASTASK = 10;
int _BAR_LASTBID = 11;
int _BAR_LASTMID = 12;
int _BAR_VOLUME = 13;
int _BAR_DATE = 14;
int _BAR_SYMBOL = 15;
int _BAR_ISIN = 16;
int _BAR_TKRNAME = 17;

// Amount types
int _AM_0 = 0;
int _AM_VAR_PRICE_VAL = 1;
int _AM_VAR_PRICE_PIPS = 2;
int _AM_VAR_PRICE_PCT = 3;
int _AM_VAR_PRICE_STDDEV = 4;
int _AM_VAR_PRICE_AVGDEV = 5;
int _AM_VAR_EQUITY_VAL = 6;
int _AM_VAR_EQUITY_PCT = 7;
int _AM_VAR_SHARE_NUM = 8;
}
