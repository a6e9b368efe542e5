// Map definition files, the map picture and the Map Name dialog.
#pragma once

#include <cstdint>
#include <string_view>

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

// The map shown (kept in map_state, map_state.h).
extern MapDefinition& map_definition;

// The map picture last drawn on the screen, kept pixel by pixel (1 ink) for what is drawn over it
// later; drawings counts the pictures drawn, so a change of it tells that the screen was replaced.
struct MapPicture {
    uint32_t drawings = 0;
    uint8_t ink[200][640] = {};
};
// Kept in map_state (map_state.h).
extern MapPicture& map_picture;

// name: an 80-character buffer, cut at its first "." in place. Shows the picture with the title
// bar over it and returns true; the caller draws the key bar of its screen over it. False (with
// the bell) when the map cannot be loaded, the screen untouched.
bool load_map(char* name);
// The Map Name dialog; true when it loaded a map (see load_map).
bool select_map();
// The definition of the map of that stem (found as load_map finds it), read without drawing
// anything; map_name is set. False when its files are missing or the definition is bad.
bool read_map_definition(const char* stem, MapDefinition& definition);

// The twelve numbers of a .map file, in file order.
struct MapFileNumbers {
    int top, bottom, left, right;
    int x1, y1;
    float lat1, lon1;
    int x2, y2;
    float lat2, lon2;
};

// Reads the twelve numbers from the text of a .map file as "%d %d %d %d %d %d %f %f %d %d %f %f"
// would (white space of any kind between them, anything after the twelfth ignored). False when
// the text holds fewer than twelve numbers or a number does not fit its type.
bool parse_map_numbers(std::string_view text, MapFileNumbers& numbers);

// The spans and the centre of the map from its numbers, computed in double precision and stored
// as floats; map_name is left empty. False, and definition unchanged, when the numbers cannot
// describe a map: an area without width or height, reference points sharing an x or a y, equal
// reference latitudes or longitudes (a span of zero), or values that are not finite.
bool derive_map_definition(const MapFileNumbers& numbers, MapDefinition& definition);
