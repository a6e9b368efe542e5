// Map definition files, the map picture and the Map Name dialog.
#pragma once

#include <cstdint>

struct MapDefinition {
    int16_t map_top;
    int16_t map_bottom;
    int16_t map_left;
    int16_t map_right;
    float center_longitude;  // degrees, west positive
    float center_latitude;
    float longitude_span;
    float latitude_span;
    char map_name[80];  // stem, no directory, no extension
};

extern MapDefinition map_definition;

// name: an 80-character buffer, cut at its first "." in place.
void load_map(char* name, int search_by_city);
void select_map(int search_by_city);
void reset_map_definition();  // tests
