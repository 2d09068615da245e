#pragma once
// Asset and key names built from a printf pattern and a number ("QRVN_031020_LVL_Lvl%d.png").
#include <string>

std::string FormatName(const char* pattern, int n);
// Two numbers, in order ("QRVN_031020_SV_HairStandCh%dH%d.png").
std::string FormatName(const char* pattern, int a, int b);
