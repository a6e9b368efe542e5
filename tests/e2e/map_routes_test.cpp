// A dozen routes on every shipped map, as golden screens of the real program: From, To, the way
// points and the great-circle route, with the blinking markers in their on phase. These are the
// pictures the maps were reviewed on (the route and the markers must be easy to find at 1x);
// regenerate with ORBISTO_UPDATE_GOLDEN=1, look, commit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_fixture.h"
#include "support/golden.h"

namespace {

// Runs one route per table row through the real program and checks it in two ways. A row supplies
// the map and the search texts, the test turns them into a settings file and a key script, and the
// program answers with two lines read off the list screen and one picture of the map. The text
// lines are compared with the row's own strings, the picture with a stored image named by the row.
// A wrong city therefore shows up as a text mismatch, apart from any change in the drawing.
struct RouteCase {
    // Goes in as the third word of the settings file, so the program starts on this map and the
    // script needs no keys to change it.
    const char* map;
    // The start of a name is enough: "reykjav", "montr" and "bogot" stop just before the accented
    // letter, and "rio" reaches Rio de Janeiro.
    const char* from;  // typed into the search, then Down this many times
    // Above 0 where the search alone stops on another entry: "london" takes 1 Down to reach the
    // one in the United Kingdom.
    int from_down;
    // Has no Down count of its own, so the text must land on the wanted city by itself.
    const char* to;
    // Compared byte for byte with the text read from the screen, so accented letters are written
    // as code page 437 bytes, such as \xA1 for the i with an acute accent.
    const char* from_line;  // the route report's From and To lines
    const char* to_line;
    // Serves as picture file name, test name and printed value, so it must be unique in the table.
    // The start city is not enough for that: Vancouver begins two routes on namerica, told apart
    // by miami and havana.
    const char* golden;
};

// A hex escape takes in every hex digit that follows it. That is why the Montreal literal is split
// after \x82: joined up, the "a" of "al" would become part of the escape. \xA1k and \x81r need no
// split, as k and r are not hex digits.
constexpr RouteCase route_cases[] = {
    {"world", "london", 1, "tokyo", "London, United Kingdom", "Tokyo, Japan", "world_london_tokyo"},
    {"world", "new york", 0, "moscow", "New York, United States", "Moscow, Russia",
     "world_newyork_moscow"},
    {"world", "sydney", 0, "los angeles", "Sydney, Australia", "Los Angeles, United States",
     "world_sydney_losangeles"},
    {"world", "cape town", 0, "buenos aires", "Cape Town, South Africa", "Buenos Aires, Argentina",
     "world_capetown_buenosaires"},
    {"world", "cairo", 0, "beijing", "Cairo, Egypt", "Beijing, China", "world_cairo_beijing"},
    {"world", "reykjav", 0, "singapore", "Reykjav\xA1k, Iceland", "Singapore, Singapore",
     "world_reykjavik_singapore"},
    {"world", "lima", 0, "madrid", "Lima, Peru", "Madrid, Spain", "world_lima_madrid"},
    {"world", "nairobi", 0, "mumbai", "Nairobi, Kenya", "Mumbai, India", "world_nairobi_mumbai"},
    {"world", "vancouver", 0, "mexico city", "Vancouver, Canada", "Mexico City, Mexico",
     "world_vancouver_mexicocity"},
    {"world", "oslo", 0, "perth", "Oslo, Norway", "Perth, Australia", "world_oslo_perth"},
    {"world", "suva", 0, "santiago", "Suva, Fiji", "Santiago, Chile", "world_suva_santiago"},
    {"world", "helsinki", 0, "johannesburg", "Helsinki, Finland", "Johannesburg, South Africa",
     "world_helsinki_johannesburg"},
    {"europe", "lisbon", 0, "helsinki", "Lisbon, Portugal", "Helsinki, Finland",
     "europe_lisbon_helsinki"},
    {"europe", "london", 1, "athens", "London, United Kingdom", "Athens, Greece",
     "europe_london_athens"},
    {"europe", "oslo", 0, "rome", "Oslo, Norway", "Rome, Italy", "europe_oslo_rome"},
    {"europe", "dublin", 0, "moscow", "Dublin, Ireland", "Moscow, Russia", "europe_dublin_moscow"},
    {"europe", "madrid", 0, "stockholm", "Madrid, Spain", "Stockholm, Sweden",
     "europe_madrid_stockholm"},
    {"europe", "reykjav", 0, "istanbul", "Reykjav\xA1k, Iceland", "Istanbul, T\x81rkiye",
     "europe_reykjavik_istanbul"},
    {"europe", "paris", 0, "kyiv", "Paris, France", "Kyiv, Ukraine", "europe_paris_kyiv"},
    {"europe", "berlin", 0, "tunis", "Berlin, Germany", "Tunis, Tunisia", "europe_berlin_tunis"},
    {"europe", "copenhagen", 0, "lisbon", "Copenhagen, Denmark", "Lisbon, Portugal",
     "europe_copenhagen_lisbon"},
    {"europe", "warsaw", 0, "barcelona", "Warsaw, Poland", "Barcelona, Spain",
     "europe_warsaw_barcelona"},
    {"europe", "glasgow", 0, "sofia", "Glasgow, United Kingdom", "Sofia, Bulgaria",
     "europe_glasgow_sofia"},
    {"europe", "manchester", 0, "ankara", "Manchester, United Kingdom", "Ankara, T\x81rkiye",
     "europe_manchester_ankara"},
    {"namerica", "new york", 0, "los angeles", "New York, United States",
     "Los Angeles, United States", "namerica_newyork_losangeles"},
    {"namerica", "vancouver", 0, "miami", "Vancouver, Canada", "Miami, United States",
     "namerica_vancouver_miami"},
    {"namerica", "edmonton", 0, "chicago", "Edmonton, Canada", "Chicago, United States",
     "namerica_edmonton_chicago"},
    {"namerica", "montr", 0, "mexico city",
     "Montr\x82"
     "al, Canada",
     "Mexico City, Mexico", "namerica_montreal_mexicocity"},
    {"namerica", "vancouver", 0, "havana", "Vancouver, Canada", "Havana, Cuba",
     "namerica_vancouver_havana"},
    {"namerica", "toronto", 0, "phoenix", "Toronto, Canada", "Phoenix, United States",
     "namerica_toronto_phoenix"},
    {"namerica", "boston", 0, "houston", "Boston, United States", "Houston, United States",
     "namerica_boston_houston"},
    {"namerica", "winnipeg", 0, "panama", "Winnipeg, Canada", "Panama City, Panama",
     "namerica_winnipeg_panama"},
    {"namerica", "san francisco", 0, "washington", "San Francisco, United States",
     "Washington, D.C., United States", "namerica_sanfrancisco_washington"},
    {"namerica", "dallas", 0, "halifax", "Dallas, United States", "Halifax, Canada",
     "namerica_dallas_halifax"},
    {"namerica", "phoenix", 0, "atlanta", "Phoenix, United States", "Atlanta, United States",
     "namerica_phoenix_atlanta"},
    {"namerica", "calgary", 0, "guatemala", "Calgary, Canada", "Guatemala City, Guatemala",
     "namerica_calgary_guatemala"},
    {"samafrica", "rio", 0, "lagos", "Rio de Janeiro, Brazil", "Lagos, Nigeria",
     "samafrica_rio_lagos"},
    {"samafrica", "buenos aires", 0, "cape town", "Buenos Aires, Argentina",
     "Cape Town, South Africa", "samafrica_buenosaires_capetown"},
    {"samafrica", "lima", 0, "cairo", "Lima, Peru", "Cairo, Egypt", "samafrica_lima_cairo"},
    {"samafrica", "bogot", 0, "nairobi", "Bogot\xA0, Colombia", "Nairobi, Kenya",
     "samafrica_bogota_nairobi"},
    {"samafrica", "santiago", 0, "johannesburg", "Santiago, Chile", "Johannesburg, South Africa",
     "samafrica_santiago_johannesburg"},
    {"samafrica", "caracas", 0, "dakar", "Caracas, Venezuela", "Dakar, Senegal",
     "samafrica_caracas_dakar"},
    {"samafrica", "quito", 0, "casablanca", "Quito, Ecuador", "Casablanca, Morocco",
     "samafrica_quito_casablanca"},
    {"samafrica", "sao paulo", 0, "luanda", "Sao Paulo, Brazil", "Luanda, Angola",
     "samafrica_saopaulo_luanda"},
    {"samafrica", "montevideo", 0, "algiers", "Montevideo, Uruguay", "Algiers, Algeria",
     "samafrica_montevideo_algiers"},
    {"samafrica", "la paz", 0, "addis ababa", "La Paz, Bolivia", "Addis Ababa, Ethiopia",
     "samafrica_lapaz_addisababa"},
    {"samafrica", "recife", 0, "accra", "Recife, Brazil", "Accra, Ghana", "samafrica_recife_accra"},
    {"samafrica", "kinshasa", 0, "lima", "Kinshasa, Democratic Republic of the Congo", "Lima, Peru",
     "samafrica_kinshasa_lima"},
    {"asiaoce", "tokyo", 0, "sydney", "Tokyo, Japan", "Sydney, Australia", "asiaoce_tokyo_sydney"},
    {"asiaoce", "beijing", 0, "mumbai", "Beijing, China", "Mumbai, India",
     "asiaoce_beijing_mumbai"},
    {"asiaoce", "singapore", 0, "auckland", "Singapore, Singapore", "Auckland, New Zealand",
     "asiaoce_singapore_auckland"},
    {"asiaoce", "delhi", 0, "manila", "Delhi, India", "Manila, Philippines",
     "asiaoce_delhi_manila"},
    {"asiaoce", "seoul", 0, "jakarta", "Seoul, South Korea", "Jakarta, Indonesia",
     "asiaoce_seoul_jakarta"},
    {"asiaoce", "bangkok", 0, "perth", "Bangkok, Thailand", "Perth, Australia",
     "asiaoce_bangkok_perth"},
    {"asiaoce", "karachi", 0, "shanghai", "Karachi, Pakistan", "Shanghai, China",
     "asiaoce_karachi_shanghai"},
    {"asiaoce", "dhaka", 0, "melbourne", "Dhaka, Bangladesh", "Melbourne, Australia",
     "asiaoce_dhaka_melbourne"},
    {"asiaoce", "hong kong", 0, "tashkent", "Hong Kong, Hong Kong", "Tashkent, Uzbekistan",
     "asiaoce_hongkong_tashkent"},
    {"asiaoce", "kabul", 0, "taipei", "Kabul, Afghanistan", "Taipei, Taiwan",
     "asiaoce_kabul_taipei"},
    {"asiaoce", "ulaanbaatar", 0, "kuala lumpur", "Ulaanbaatar, Mongolia", "Kuala Lumpur, Malaysia",
     "asiaoce_ulaanbaatar_kualalumpur"},
    {"asiaoce", "port moresby", 0, "colombo", "Port Moresby, Papua New Guinea",
     "Colombo, Sri Lanka", "asiaoce_portmoresby_colombo"},
};

// Printed by its golden's name: the default would print the bytes of the pointers, which change
// from run to run.
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.golden;
}

class MapRoutes : public ::testing::TestWithParam<RouteCase> {};

}  // namespace

// List mode: From, To and the way points (tolerance 50); then map mode, the route, and half a
// second for the markers to blink on.
TEST_P(MapRoutes, RouteAndMarkersOnTheMap) {
    const RouteCase& c = GetParam();
    TempDir dat;
    // Written before the run because the program takes its map and tolerance from here; a europe
    // row gives "0 50 europe".
    dat.write("orbisto.env", std::string("0 50 ") + c.map);
    TempDir out;
    const std::string shot = (out / "route.png").string();
    // The quotes keep a name with a space, such as "new york", together as one typed text. Each
    // piece ends in a space so that the next token stays separate.
    std::string keys = std::string("F8 \"") + c.from + "\" ";
    // For the London to Tokyo row the script now reads: F8 "london" Down, and goes on with F1
    // "tokyo" F2 F4.
    for (int i = 0; i < c.from_down; ++i) keys += "Down ";
    // The order matters: both reads come before the second F8, while the route report is still on
    // the screen, and the wait sits between F3 and the shot, or the markers could be caught in
    // their off phase. F10 then quits, so the run ends by itself.
    keys += std::string("F1 \"") + c.to + "\" F2 F4 read 5 15 490\nread 5 28 490\n" +
            "F8 F3 wait 500 shot " + shot + "\nF10\n";
    const RunResult r = run_script(keys, {{"ORBISTO_DAT_DIR", dat.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    // Stops the test here if a read is lacking, since the next lines index both entries.
    ASSERT_EQ(r.readout.size(), 2u);
    EXPECT_EQ(r.readout[0], std::string("From: ") + c.from_line);
    // Padded after the colon to the width of "From: ", as on the screen; the spaces count in the
    // comparison.
    EXPECT_EQ(r.readout[1], std::string("To:   ") + c.to_line);
    EXPECT_TRUE(png_matches_golden(shot, std::filesystem::path(ORBISTO_TEST_DATA_DIR) / "e2e" /
                                             "routes" / (std::string(c.golden) + ".png")));
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, MapRoutes, ::testing::ValuesIn(route_cases),
                         [](const ::testing::TestParamInfo<RouteCase>& param_info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // refuses duplicates, which limits what a golden may be called. With
                             // these names a single route can be picked by filter, for example
                             // ShippedMaps/MapRoutes.RouteAndMarkersOnTheMap/world_lima_madrid.
                             return std::string(param_info.param.golden);
                         });
