#pragma once
// Weights written in Chinese capital numerals, for the capitals field of a weighing record.
#include <QString>

// The weight rounded to two decimals (halves away from zero) and written digit by digit in
// capital numerals with their place units, "点" before the decimals, zeros folded by a fixed
// run of first-occurrence replacements: 1005.3 is "壹千零伍点叁", 0.5 is "点伍", 5 is "伍",
// anything below 0.005 is empty. The folding is deliberately the old one, so texts already
// printed on tickets keep their form ("玖千零点零玖" for 9000.09); where it would drop the unit
// 万 (a zero ten-thousands digit under a non-zero digit of the same group) the 万 is kept:
// 100000 is "壹拾万", 105000 "壹拾万零伍千".
// Meant for weights from 0 up to 10^12; a negative weight gives the text of its magnitude.
QString WeightToChineseText(double weight);
