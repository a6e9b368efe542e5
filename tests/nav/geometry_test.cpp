/*
 * Checks distances and initial headings on a sphere, the conversion between rectangular and polar
 * vectors, and the basic vector operations. Distances go through the global CityTable: a test puts
 * places into slots with west positive longitudes and then asks city_distance by slot index, so
 * the slots must be filled first. Headings are computed straight from east positive longitudes,
 * given before the latitudes, and need no table. Several tests pin down rounding, the sign of zero
 * and the use of one variable as input and output, so their tolerances and exact comparisons are
 * deliberate parts of the check.
 */
#include "nav/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/city_table_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;
// These factors are the expected length of one degree of arc and are written out separately from
// the code under test. A change to the factors there has to be repeated here.
constexpr double miles_per_degree = 69.04674;
constexpr double km_per_degree = 111.11957;

std::string one_decimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

std::string one_decimal(float v) {
    return one_decimal(static_cast<double>(v));
}

// The table is global, so it is reset before and after each test to keep cities from carrying over
// into the next one.
class GeometryTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_city_table(); }
    void TearDown() override { reset_city_table(); }

    // Distance between two places given as (latitude, west longitude).
    static float distance(float lat_a, float lon_a, float lat_b, float lon_b, int16_t miles) {
        // Each call overwrites slots 0 and 1, so a test that uses this helper cannot keep its own
        // cities there.
        fixture::put_city(0, "A", lat_a, lon_a);
        fixture::put_city(1, "B", lat_b, lon_b);
        // The result is narrowed to float. Near 12428 miles neighbouring floats are about 0.001
        // apart, which limits how tight the tolerances of the long arcs can be.
        return static_cast<float>(city_distance(0, 1, miles));
    }
};

struct DistanceCase {
    const char* what;
    float lat_a, lon_a, lat_b, lon_b;
    int16_t miles;
    double expected;  // in the unit
    double tolerance;
};

TEST_F(GeometryTest, DistancesOfKnownArcs) {
    // Longitudes are west positive, so -90 is 90 degrees east. The expected value is the arc in
    // degrees times the factor of the unit, for example 45 * 69.04674 = 3107.1033 miles.
    const DistanceCase cases[] = {
        {"one degree on the equator, miles", 0, 0, 0, 1, 1, 69.04674, 1e-4},
        {"one degree on the equator, km", 0, 0, 0, 1, 0, 111.11957, 1e-4},
        {"antipodes on the equator, miles", 0, 0, 0, 180, 1, 180 * miles_per_degree, 1e-3},
        {"antipodes through the poles, km", 30, 20, -30, -160, 0, 180 * km_per_degree, 2e-2},
        {"45 degrees north, miles", 0, 0, 45, 0, 1, 45 * miles_per_degree, 1e-3},
        {"quarter of the equator to 90 E, km", 0, 0, 0, -90, 0, 90 * km_per_degree, 1e-3},
        {"pole to pole, miles", 90, 0, -90, 0, 1, 180 * miles_per_degree, 1e-3},
    };
    for (const DistanceCase& c : cases) {
        const float d = distance(c.lat_a, c.lon_a, c.lat_b, c.lon_b, c.miles);
        EXPECT_NEAR(d, c.expected, c.tolerance) << c.what;
    }
    EXPECT_EQ(one_decimal(distance(0, 0, 0, 1, 1)), "69.0");
    EXPECT_EQ(one_decimal(distance(0, 0, 0, 1, 0)), "111.1");
}

TEST_F(GeometryTest, DistanceToItselfIsZero) {
    const float places[][2] = {
        {0, 0}, {40.7f, 74.0f}, {-33.87f, -151.21f}, {89.9f, 10}, {51.5f, 0.13f}};
    for (const auto& p : places) {
        fixture::put_city(0, "A", p[0], p[1]);
        for (int16_t miles : {int16_t{0}, int16_t{1}}) {
            const float d = static_cast<float>(city_distance(0, 0, miles));
            // Identical points are a delicate case for arc formulas: a cosine rounded to slightly
            // more than 1 would make acos return NaN. Comparing the printed text then accepts a
            // tiny remainder but rejects "-0.0".
            EXPECT_FALSE(std::isnan(d));
            EXPECT_EQ(one_decimal(d), "0.0") << p[0] << " " << p[1];
        }
    }
}

TEST_F(GeometryTest, DistanceIsSymmetric) {
    const float places[][2] = {{40.7f, 74.0f},     {51.5f, 0.13f},  {-33.87f, -151.21f},
                               {35.68f, -139.69f}, {-22.9f, 43.2f}, {64.1f, 21.9f}};
    int index = 0;
    for (const auto& p : places) fixture::put_city(index++, "C", p[0], p[1]);
    for (int16_t a = 0; a < index; ++a) {
        for (int16_t b = 0; b < index; ++b) {
            // The comparison is exact on purpose: swapping the cities has to give the same double,
            // not just a close one.
            EXPECT_EQ(city_distance(a, b, 1), city_distance(b, a, 1));
            EXPECT_EQ(city_distance(a, b, 0), city_distance(b, a, 0));
        }
    }
}

TEST_F(GeometryTest, DistanceIsTheFloatArcScaledInDouble) {
    // The arc is rounded to float and then scaled in double, and the double is returned: taking
    // the scaling back must give a value that a float holds (up to the rounding of the scaling
    // itself). A distance rounded to float, or an arc kept in double, misses that by far more.
    const float places[][2] = {{40.7f, 74.0f},     {51.5f, 0.13f},  {-33.87f, -151.21f},
                               {35.68f, -139.69f}, {-22.9f, 43.2f}, {64.1f, 21.9f}};
    int index = 0;
    for (const auto& p : places) fixture::put_city(index++, "C", p[0], p[1]);
    for (int16_t a = 0; a < index; ++a) {
        for (int16_t b = 0; b < index; ++b) {
            // The tolerance below is relative and shrinks to nothing for an arc of zero, so a city
            // is not compared with itself.
            if (a == b) continue;
            for (int16_t miles : {int16_t{0}, int16_t{1}}) {
                const double d = city_distance(a, b, miles);
                const double per_degree = miles != 0 ? miles_per_degree : km_per_degree;
                // Undoes the scaling to get the arc in radians. The digits of the constant matter:
                // pi / 180 at full precision differs from it by about 3e-12 relative, far more
                // than the 1e-15 allowed below.
                const double theta = d / per_degree * 0.01745329252;
                const double as_float = static_cast<double>(static_cast<float>(theta));
                // Rounding to float changes a double by up to about 6e-8 relative, so a theta this
                // close to its float value shows that the arc had been rounded to float.
                EXPECT_NEAR(theta, as_float, std::fabs(as_float) * 1e-15)
                    << a << "-" << b << " " << miles;
            }
        }
    }
}

TEST_F(GeometryTest, KilometresAreNotExactlyTheMileRatio) {
    // The per-degree factors are not in the ratio of the statute mile.
    const float mi = distance(40.7f, 74.0f, 51.5f, 0.13f, 1);
    const float km = distance(40.7f, 74.0f, 51.5f, 0.13f, 0);
    // 111.11957 / 69.04674 is about 1.6093384, some 5.6e-6 below the 1.609344 of the statute mile.
    // The first check allows 5e-7 and the second demands more than 4e-6, so the two ratios cannot
    // be confused.
    EXPECT_NEAR(km / mi, km_per_degree / miles_per_degree, 5e-7);
    EXPECT_GT(std::fabs(static_cast<double>(km / mi) - 1.609344), 4e-6);
}

// Longitude precedes latitude here, in the argument order of initial_heading and the reverse of
// DistanceCase.
struct HeadingCase {
    const char* what;
    double lon_a, lat_a, lon_b, lat_b;  // east positive
    double expected;
};

TEST_F(GeometryTest, HeadingsOfTheCompassPoints) {
    // At a pole the meridian does not matter: every direction from the North Pole is south, 180,
    // and from the South Pole north, 0.
    const HeadingCase cases[] = {
        {"due north", 0, 0, 0, 10, 0.0},
        {"due east", 0, 0, 10, 0, 90.0},
        {"due south", 0, 0, 0, -10, 180.0},
        {"due west", 0, 0, -10, 0, 270.0},
        {"to 90 E on the equator", 0, 0, 90, 0, 90.0},
        {"from the North Pole along its meridian", 30, 90, 30, 50, 180.0},
        {"from the North Pole, other meridian", -120, 90, -120, 10, 180.0},
        {"from the South Pole along its meridian", 45, -90, 45, 0, 0.0},
    };
    for (const HeadingCase& c : cases) {
        const double h = initial_heading(c.lon_a, c.lat_a, c.lon_b, c.lat_b);
        EXPECT_NEAR(h, c.expected, 1e-9) << c.what;
        // The heading has to lie in the half-open range from 0 to 360, so north is reported as 0
        // and not as 360.
        EXPECT_GE(h, 0.0) << c.what;
        EXPECT_LT(h, 360.0) << c.what;
    }
}

TEST_F(GeometryTest, DueNorthIsPositiveZero) {
    const double h = initial_heading(0, 0, 0, 10);
    EXPECT_EQ(h, 0.0);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check. A negative zero
    // would be printed as "-0.0".
    EXPECT_FALSE(std::signbit(h));
    EXPECT_EQ(one_decimal(h), "0.0");
    const double h2 = initial_heading(12.5, 41.9, 12.5, 60.0);
    EXPECT_FALSE(std::signbit(h2));
    EXPECT_LT(h2, 1e-9);
}

TEST_F(GeometryTest, HeadingJustBelowAFullTurn) {
    // About 6e-5 degree west of north: above 359.9999, so folded to north.
    const double folded = initial_heading(0, 0, -1e-5, 10);
    // Close to north the offset is about 1e-5 / tan(10 degrees) = 5.7e-5 degree. Unfolded, the
    // heading would be about 359.99994.
    EXPECT_EQ(folded, 0.0);
    EXPECT_FALSE(std::signbit(folded));
    // About 0.03 degree west of north: not folded, even though it shows as 360.0.
    const double kept = initial_heading(0, 0, -0.005, 10);
    // Here the offset is 0.005 / tan(10 degrees), about 0.028 degree, so the heading is about
    // 359.97. That is below the folding limit, yet rounds to 360.0 at one decimal.
    EXPECT_GT(kept, 359.9);
    EXPECT_LT(kept, 359.9999);
    EXPECT_EQ(one_decimal(kept), "360.0");
}

// No single direction leads from a point to itself or to its antipode, so the test asks only for a
// finite number in the normal range and not for a particular heading.
TEST_F(GeometryTest, HeadingOfIdenticalOrAntipodalPointsIsFinite) {
    const double places[][2] = {{0, 0}, {-74.0, 40.7}, {139.7, 35.7}, {0, 90}, {10, -90}};
    for (const auto& p : places) {
        const double same = initial_heading(p[0], p[1], p[0], p[1]);
        EXPECT_TRUE(std::isfinite(same));
        EXPECT_GE(same, 0.0);
        EXPECT_LT(same, 360.0);
        // The antipode has the latitude negated and the longitude turned by 180. The sum is not
        // wrapped: 139.7 becomes 319.7, so longitudes above 180 are exercised too.
        const double opposite = initial_heading(p[0], p[1], p[0] + 180.0, -p[1]);
        EXPECT_TRUE(std::isfinite(opposite));
        EXPECT_GE(opposite, 0.0);
        EXPECT_LT(opposite, 360.0);
    }
}

// Angles are in radians, with longitude from 0 up to but not including 2 * pi and latitude from
// -pi / 2 to pi / 2.
struct PolarCase {
    RectVector v;
    double longitude, latitude, radius;
};

TEST(RectToPolar, CaseTable) {
    const double big = 1e7;  // beyond the ratio guard
    // A zero vector, and one along z alone, has no longitude of its own, and the expected value is
    // pi / 2. For a ratio of 1e7 the true arctangent is 1e-7 short of pi / 2, well outside the
    // 1e-12 tolerance, so these cases require the exact right angle.
    const PolarCase cases[] = {
        {{0, 0, 0}, pi / 2, pi / 2, 0},
        {{-1, 0, 0}, pi, 0, 1},
        {{1, -1, 0}, 7 * pi / 4, 0, std::sqrt(2.0)},
        {{1, 1, 0}, pi / 4, 0, std::sqrt(2.0)},
        {{-1, 1, 0}, 3 * pi / 4, 0, std::sqrt(2.0)},
        {{-1, -1, 0}, 5 * pi / 4, 0, std::sqrt(2.0)},
        {{0, 2, 0}, pi / 2, 0, 2},
        {{0, -2, 0}, 3 * pi / 2, 0, 2},
        {{1e-9, 1e-9 * big, 0}, pi / 2, 0, std::hypot(1e-9, 1e-2)},
        {{1e-9, -1e-9 * big, 0}, 3 * pi / 2, 0, std::hypot(1e-9, 1e-2)},
        {{-1e-9, 1e-9 * big, 0}, pi / 2, 0, std::hypot(1e-9, 1e-2)},
        {{-1e-9, -1e-9 * big, 0}, 3 * pi / 2, 0, std::hypot(1e-9, 1e-2)},
        {{0, 0, -3}, pi / 2, -pi / 2, 3},
        {{1e-9, 0, 1e-9 * big}, 0, pi / 2, std::hypot(1e-9, 1e-2)},
        {{1e-9, 0, -1e-9 * big}, 0, -pi / 2, std::hypot(1e-9, 1e-2)},
        {{1, 0, 1}, 0, pi / 4, std::sqrt(2.0)},
    };
    for (const PolarCase& c : cases) {
        PolarVector p{};
        rect_to_polar(c.v, p);
        EXPECT_NEAR(p.longitude, c.longitude, 1e-12) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_NEAR(p.latitude, c.latitude, 1e-12) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_NEAR(p.radius, c.radius, 1e-12) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_GE(p.longitude, 0.0);
        EXPECT_LT(p.longitude, 2 * pi);
    }
}

TEST(RectToPolar, RoundTripAndAliasing) {
    // The points stay inside the ranges that rect_to_polar returns and have a positive radius.
    // Otherwise a correct conversion could come back as a different description of the same
    // vector.
    const PolarVector points[] = {
        {0.3, 0.2, 1.0}, {4.0, -1.1, 2.5}, {6.0, 1.5, 0.5}, {2.0, -0.3, 1}};
    for (const PolarVector& p : points) {
        RectVector r{};
        polar_to_rect(p, r);
        PolarVector back{};
        rect_to_polar(r, back);
        EXPECT_NEAR(back.longitude, p.longitude, 1e-12);
        EXPECT_NEAR(back.latitude, p.latitude, 1e-12);
        EXPECT_NEAR(back.radius, p.radius, 1e-12);
    }
    // The same storage as input and output.
    union Both {
        RectVector r;
        PolarVector p;
    };
    Both b{};
    // The output overwrites the input here, so the conversion has to finish reading x, y and z
    // before it stores a result.
    b.r = RectVector{-1, 0, 0};
    rect_to_polar(b.r, b.p);
    EXPECT_NEAR(b.p.longitude, pi, 1e-15);
    EXPECT_EQ(b.p.radius, 1.0);
    b.p = PolarVector{pi / 2, 0, 2};
    polar_to_rect(b.p, b.r);
    // The cosine of the double nearest to pi / 2 is about 6e-17 and not 0, hence a tolerance
    // instead of an exact zero.
    EXPECT_NEAR(b.r.x, 0, 1e-15);
    EXPECT_NEAR(b.r.y, 2, 1e-15);
    EXPECT_NEAR(b.r.z, 0, 1e-15);
}

TEST(Vectors, CrossDotLength) {
    const RectVector a{1, 2, 3};
    const RectVector b{-4, 5, 0.5};
    EXPECT_DOUBLE_EQ(vector_dot(a, b), -4 + 10 + 1.5);
    EXPECT_DOUBLE_EQ(vector_length(RectVector{3, 4, 12}), 13.0);

    RectVector out{};
    vector_cross(a, b, out);
    // The components are written out by hand and come to -14, -12.5 and 13.
    const RectVector expected{2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4};
    EXPECT_DOUBLE_EQ(out.x, expected.x);
    EXPECT_DOUBLE_EQ(out.y, expected.y);
    EXPECT_DOUBLE_EQ(out.z, expected.z);

    // The result goes into the first operand. If x were stored too early, y would be computed as 3
    // * -4 - (-14) * 0.5 = -5 instead of -12.5.
    RectVector first = a;
    vector_cross(first, b, first);
    EXPECT_DOUBLE_EQ(first.x, expected.x);
    EXPECT_DOUBLE_EQ(first.y, expected.y);
    EXPECT_DOUBLE_EQ(first.z, expected.z);

    // The same check with the result in the second operand, which exposes an early store that the
    // first case might miss.
    RectVector second = b;
    vector_cross(a, second, second);
    EXPECT_DOUBLE_EQ(second.x, expected.x);
    EXPECT_DOUBLE_EQ(second.y, expected.y);
    EXPECT_DOUBLE_EQ(second.z, expected.z);

    // All three arguments are one object. A vector crossed with itself subtracts equal products,
    // so the zeros are exact.
    RectVector self = a;
    vector_cross(self, self, self);
    EXPECT_EQ(self.x, 0.0);
    EXPECT_EQ(self.y, 0.0);
    EXPECT_EQ(self.z, 0.0);
}

}  // namespace
