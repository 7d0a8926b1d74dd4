// What a record's field list tells of each member besides the member itself: the name a check of a
// saved game reports it by and, for a number, the values a game can hold there. A record's list
// unpacks the record with a structured binding, so a member left out of the list is a compile error
// at that record, whatever padding the member would have fitted into.
#pragma once

#include <limits>

constexpr double AnyFinite = std::numeric_limits<double>::max();

struct FieldRange
{
    const char* name;
    double low = -AnyFinite; // the default range holds every finite number
    double high = AnyFinite;
    int bits = 0; // non-zero: an integer whose set bits must all lie within these; low and high still hold
};
