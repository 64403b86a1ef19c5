#pragma once
// Weights written in Chinese capital numerals, for the capitals field of a weighing record.
#include <QString>

// The weight rounded to two decimals (halves away from zero) and written in capital numerals
// with their place units and "点" before the decimals: 1005.3 is "壹千零伍点叁", 0.5 is
// "点伍", 5 is "伍", anything below 0.005 is empty.
//
// The part below ten thousand, decimals included, is written digit by digit and its zeros
// are folded by a fixed run of first-occurrence replacements. That folding keeps a zero in
// front of 点 after a run of zeros ("玖千零点零玖" for 9000.09): the tickets printed so far
// read that way, and a reprint must give the same text.
// The ten-thousands and hundred-millions groups are written group by group, one 零 for each
// run of zeros between digits and none at a group's end, so that no unit goes missing:
// 1000000 is "壹佰万", 1010000 "壹佰零壹万". A zero ten-thousands digit under a higher
// digit is read after the 万: 105000 is "壹拾万零伍千", 1005000 "壹佰万零伍千".
// Meant for weights from 0 up to 10^12 (a weight that rounds up to 10^12 is "壹万亿"); a
// negative weight gives the text of its magnitude.
QString WeightToChineseText(double weight);
