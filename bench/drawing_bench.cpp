// The drawing primitives on the headless screen (fills, outlines, lines, text, pictures, by
// replace and exclusive-or), the text box drawn anew and left alone, a list box brought up to
// date after a key, and a whole redraw of each mode: list mode entered (the List dialog opened
// and the route report drawn in full) and map mode reloaded (F5: the map files read, the picture
// put on the screen, the bars, the route and its markers).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/main_loop.h"
#include "cities/world_reader.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "map/route_drawing.h"
#include "nav/list_dialog.h"
#include "nav/route_report.h"
#include "nav/route_state.h"
#include "platform/backends/headless.h"
#include "platform/pal.h"
#include "platform/screen/pal_internal.h"
#include "platform/scripting/key_script.h"
#include "shell/screen_frame.h"

namespace {

// The scratch folder the benchmarks run in (drawing a route appends to the trace file "l" of the
// current folder), removed at the end.
std::filesystem::path scratch;

void remove_scratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

// The headless screen, once, in a scratch folder; the shipped data folder for the program's files.
void open_screen() {
    static bool open = false;
    if (open) return;
    char folder[] = "/tmp/orbisto-bench-XXXXXX";
    if (mkdtemp(folder) != nullptr && chdir(folder) == 0) {
        scratch = folder;
        std::atexit(remove_scratch);
    }
    setenv("ORBISTO_SYS_DIR", ORBISTO_BENCH_DATA_DIR, 1);
    setenv("ORBISTO_DAT_DIR", "/nonexistent-orbisto-bench", 1);
    setenv("TZ", "UTC", 1);
    pal_graphics_init_with(std::make_unique<HeadlessBackend>(KeyScript{}, 1782043200000, ""));
    open = true;
}

void state_for(int rule, int colour) {
    PalSetClip(0, 0, pal_screen_width, pal_screen_height);
    PalSetRule(rule);
    PalSetColor(colour);
    PalSetFont(pal_font_normal);
}

// ---- Primitives --------------------------------------------------------------------------------

// A filled rectangle: a text box of the route report (241 x 11), a whole line (491 x 11), the
// whole screen; by replace (0) and exclusive-or (3).
void BM_fill(benchmark::State& state) {
    open_screen();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    state_for(static_cast<int>(state.range(2)), pal_ink);
    for (auto _ : state) {
        PalRect(3, 0, 3 + width - 1, height - 1, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_fill)
    ->ArgNames({"w", "h", "rule"})
    ->Args({241, 11, 0})
    ->Args({491, 11, 0})
    ->Args({640, 200, 0})
    ->Args({640, 200, 3});

void BM_outline(benchmark::State& state) {
    open_screen();
    state_for(pal_rule_replace, pal_ink);
    for (auto _ : state) {
        PalRect(3, 60, 182, 173, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_outline);

void BM_line(benchmark::State& state) {
    open_screen();
    state_for(static_cast<int>(state.range(1)), pal_ink);
    const bool row = state.range(0) != 0;
    for (auto _ : state) {
        if (row)
            PalLine(0, 60, 639, 60);
        else
            PalLine(0, 0, 639, 199);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_line)->ArgNames({"row", "rule"})->Args({1, 0})->Args({0, 0})->Args({0, 3});

// A line of the route report: 40 characters of the normal font, or the title bar's 45 of the
// small one; inside the clip, and half cut by it.
void BM_text(benchmark::State& state) {
    open_screen();
    state_for(static_cast<int>(state.range(1)), pal_ink);
    const bool small = state.range(0) != 0;
    PalSetFont(small ? pal_font_small : pal_font_normal);
    if (state.range(2) != 0) PalSetClip(100, 0, 300, 199);
    const char* text = small ? " Orbisto travel companion        Orbisto V2.0"
                             : "From: Frankfurt am Main, Germany (50.1,-8";
    for (auto _ : state) {
        PalText(5, 15, text);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(text)));
}
BENCHMARK(BM_text)
    ->ArgNames({"small", "rule", "clipped"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 3, 0})
    ->Args({0, 0, 1});

// The world map's picture, 640 x 200, by replace.
void BM_picture(benchmark::State& state) {
    open_screen();
    state_for(pal_rule_replace, pal_ink);
    PalImage* image = PalLoadPcx(ORBISTO_BENCH_DATA_DIR "/world.pcx", 1);
    if (image == nullptr) {
        state.SkipWithError("no world.pcx");
        return;
    }
    for (auto _ : state) {
        PalPutImage(0, 0, static_cast<int>(state.range(0)), image);
        benchmark::ClobberMemory();
    }
    PalFreeImage(image);
}
BENCHMARK(BM_picture)->ArgName("rule")->Arg(0)->Arg(3);

// ---- What the program draws --------------------------------------------------------------------

// A text box of the route report, its text the same as the screen shows (left alone) or changed
// every time (drawn).
void BM_text_box(benchmark::State& state) {
    open_screen();
    state_for(pal_rule_replace, pal_ink);
    const bool changing = state.range(0) != 0;
    const char* texts[2] = {"  Trip Total: 5570.2", "  Trip Total: 11140.4"};
    int i = 0;
    for (auto _ : state) {
        draw_text_box(392, 88, 240, texts[changing ? (i++ & 1) : 0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_text_box)->ArgName("changing")->Arg(0)->Arg(1);

MainLoop& loaded_loop() {
    static MainLoop loop;
    static bool loaded = false;
    if (!loaded) {
        open_screen();
        loop.city_count = load_world_cities(0);
        loaded = true;
    }
    return loop;
}

// List mode entered from map mode: the List dialog opened over the screen with its lists, the
// tolerance field and the key bar, then the route report drawn in full (From, To and a leg).
void BM_list_mode_redraw(benchmark::State& state) {
    MainLoop& loop = loaded_loop();
    RouteState& rs = loop.route_state;
    rs.from_city = 10;
    rs.to_city = 200;
    for (auto _ : state) {
        enter_list_mode(loop);
        draw_route_report(loop.selected_city, rs);
        PalDlgClose(&list_dialog);
    }
}
BENCHMARK(BM_list_mode_redraw);

// A key in the Cities list: Down (one row changes), or PgDn (the page scrolls), with the route
// report's pass after it as the main loop makes it.
void BM_list_mode_key(benchmark::State& state) {
    MainLoop& loop = loaded_loop();
    RouteState& rs = loop.route_state;
    enter_list_mode(loop);
    const int step = static_cast<int>(state.range(0));
    int row = 0;
    for (auto _ : state) {
        row = (row + step) % (loop.city_count - 20);
        loop.selected_city = static_cast<int16_t>(row);
        draw_route_report(loop.selected_city, rs);
    }
    PalDlgClose(&list_dialog);
}
BENCHMARK(BM_list_mode_key)->ArgName("rows")->Arg(1)->Arg(9);

// Map mode drawn again as F5 does it (the world map's files read, the picture put on the screen,
// the title and key bars), then the route and the From and To markers.
void BM_map_mode_redraw(benchmark::State& state) {
    MainLoop& loop = loaded_loop();
    for (auto _ : state) {
        char name[80] = "world";
        load_map(name);
        show_map_keys(loop);
        draw_route(10, 200);
        blink_route_markers(10, 200, -1);
    }
}
BENCHMARK(BM_map_mode_redraw);

}  // namespace
