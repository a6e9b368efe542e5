#include "app/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/daylight_map.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "cities/city_table.h"
#include "cities/custom_cities.h"
#include "cities/world_reader.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "nav/list_dialog.h"
#include "nav/route_state.h"
#include "platform/host/dos.h"
#include "platform/host/fatal.h"
#include "platform/host/host_files.h"
#include "platform/host/host_leaving.h"
#include "platform/host/memory.h"
#include "platform/pal.h"
#include "shell/helpers.h"
#include "shell/screen_frame.h"

namespace {

// True when the map definition holds a loaded map.
bool map_loaded() {
    return map_definition.map_right != map_definition.map_left;
}

void write_back_settings(const MainLoop& loop, float waypoint_delta) {
    SettingsValues values{};
    values.use_miles = loop.route_state.use_miles;
    values.waypoint_delta = waypoint_delta;
    std::snprintf(values.map_name, sizeof values.map_name, "%s", map_definition.map_name);
    // A settings file that cannot be written is reported; the program still ends normally.
    const std::filesystem::path path = dos_settings_path();
    if (!path.empty() && !write_settings(path, values))
        std::fprintf(stderr, "orbisto: %s: cannot save the settings: %s\n", path.c_str(),
                     host_write_reason(errno));
}

}  // namespace

int orbisto_main() {
    // From here on no allocation throws: memory running out ends the program through the exit of
    // the operation in progress (the palmtop services' own, unless the operation chose another).
    install_memory_exit(pal_memory_exit);

    static MainLoop loop;

    if (PalGraphicsInit(1) == 0) PalFatal("Init failed - CGAGRAPH not loaded ?", 1);

    std::printf("One moment please...\n");
    std::fflush(stdout);

    int16_t custom_count = 0;
    load_custom_cities(custom_count);
    std::printf("Custom cities: %d\n", custom_count);
    std::fflush(stdout);

    loop.city_count = load_world_cities(custom_count);
    if (world_cities_left_out > 0)
        std::printf("Standard cities left out: %d (the table holds %d cities)\n",
                    world_cities_left_out, city_table_size);
    std::printf("Standard cities: %d\n", loop.city_count - custom_count);
    std::fflush(stdout);
    // Every command of the loop works on a selected city; a table without one has nothing to show.
    if (loop.city_count <= 0)
        abort_program("no cities: world.dat holds no entries and there are no custom cities");

    SettingsValues values{loop.route_state.use_miles, loop.route_state.waypoint_delta, "world"};
    if (read_settings(dos_settings_path(), values)) route.shown_units = values.use_miles;
    loop.route_state.use_miles = values.use_miles;
    loop.route_state.waypoint_delta = values.waypoint_delta;
    std::memcpy(map_definition.map_name, values.map_name, sizeof map_definition.map_name);

    load_map(map_definition.map_name);
    if (!map_loaded() && std::strcmp(map_definition.map_name, "world") != 0) {
        // The remembered map is gone: show the world map instead.
        std::snprintf(map_definition.map_name, sizeof map_definition.map_name, "world");
        load_map(map_definition.map_name);
    }
    if (!map_loaded()) {
        // No picture at all: map mode still works on a blank screen with its bars.
        std::snprintf(map_definition.map_name, sizeof map_definition.map_name, "world");
        PalTitleBar(title_text, 1);
    }
    show_map_keys(loop);

    loop.search.text[0] = '\0';
    // Day and night are shown from the first key wait on when the user chose so.
    daylight_map.on = daylight_from_environment();
    // A display that goes away without a quit key (a browser tab hidden or closed) keeps the
    // settings of the moment, as F10 would.
    pal_on_host_leaving([] { write_back_settings(loop, tolerance_of_the_moment(loop)); });
    run_main_loop(loop);
    pal_on_host_leaving(nullptr);

    write_back_settings(loop, loop.route_state.waypoint_delta);
    if (loop.quit_from_list != 0) PalDlgClose(&list_dialog);
    PalGraphicsExit();
    // A failure the run went on through (a read-out that could not be written) shows here.
    return run_failure_status();
}
