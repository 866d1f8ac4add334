#pragma once

// Reference figures that the Qt-free core check and the QtTests share:
// entries of the model's deflection table, and whole runs at known scroll
// positions with their lit pixels and the reading as the window shows it.

#include "lens/constants.h"

namespace reference {

struct TableRow {
    int radius;
    int entry;
};

inline constexpr TableRow TableRows[] = {
    {0, 0},     {1, 570},   {4, -2272}, {11, 9159},  {12, -6019}, {15, -1224},        {16, -997},
    {20, -595}, {95, 0},    {96, 2},    {100, 10},   {540, 519},  {541, lens::NoRay}, {600, lens::NoRay},
};

struct RunRow {
    const char *name;
    int scrollX, scrollY;
    int lit;
    const char *reading;
};

inline constexpr RunRow RunRows[] = {
    {"far left", -340, 0, 1024, "1.02"},
    {"far right", 340, 0, 1024, "1.02"},
    {"initial position", -70, -20, 1674, "1.67"},
    {"centred", 0, 0, 10785, "10.73"},
};

} // namespace reference
