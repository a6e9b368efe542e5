#!/usr/bin/env python3
"""Builds data/world_cities.tsv, the plain table behind data/world.dat.

Sources (installed with `npm ci` in this folder, see data/README.md):
  node_modules/city-timezones/data/cityMap.json   Natural Earth populated places with IANA zones
  node_modules/countries-list/countries.min.json  country names, capitals, calling codes
and Python's zoneinfo over the system's tzdata for the standard offsets and daylight-saving rules.

The table holds every sovereign country's capital and the largest cities of each continent, sorted
by name. Names are written in UTF-8 but use only characters that code page 437 has: accents that the
code page lacks are dropped, a few letters are spelled out (see TRANSLITERATE).

Usage: python3 worldgen.py [--year YEAR] [--output PATH]
"""

import argparse
import datetime
import json
import math
import os
import sys
import unicodedata
import zoneinfo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# How many cities the table holds in all, and how the cities that are not capitals are shared out
# over the continents (after the capitals, which always come in). A country reference has 9 bits
# and 511 marks a new country, so holders must sit in records 0 to 510: with at most 511 records
# any file order works, here alphabetical. It also leaves 67 of the program's 578 slots for custom
# cities in front of the standard ones.
TARGET_TOTAL = 511
CONTINENT_SHARE = {"AS": 0.34, "EU": 0.20, "NA": 0.17, "SA": 0.11, "AF": 0.13, "OC": 0.05}
MAX_PER_COUNTRY = 14

# A city within this many kilometres of one already in the table of the same country is the same
# place under a second name (the source lists Copenhagen and Kobenhavn 0.4 km apart) and is left
# out; capitals come in first and the others largest first, so the capital or the larger one stays.
# Neighbouring cities of their own (Giza beside Cairo, 7 km; Omdurman beside Khartoum, 7 km; Delhi
# beside New Delhi, 8 km) lie farther apart and stay.
NEAR_KM = 5.0
EARTH_RADIUS_KM = 6371.0088

# Countries and areas of countries-list that are not sovereign states; every other entry is one
# (the 193 members of the United Nations, the Holy See, Palestine, Kosovo and Taiwan).
NOT_SOVEREIGN = set(
    "AC AI AQ AS AW AX BL BM BQ BV CC CK CW CX EH FK FO GF GG GI GL GP GS GU HK HM IM IO JE KY MF "
    "MO MP MQ MS NC NF NU PF PM PN PR RE SH SJ SX TA TC TF TK UM VG VI WF YT".split())

# Capitals whose name in countries-list differs from the city's name in the city table.
CAPITAL_ALIASES = {
    "AD": "Andorra", "GD": "Saint George's", "GT": "Guatemala", "KW": "Kuwait", "MN": "Ulaanbaatar",
    "PW": "Melekeok", "SM": "San Marino", "TD": "Ndjamena", "TO": "Nukualofa", "TT": "Port-of-Spain",
    "US": "Washington, D.C.", "YE": "Sanaa", "KI": "Tarawa", "XK": "Pristina", "CR": "San Jose",
}

# Cities that the city table lacks: name, iso2, latitude, longitude (east positive), zone.
MANUAL_CITIES = [
    ("Yaren", "NR", -0.5477, 166.9209, "Pacific/Nauru"),
]

# Spellings used in place of the city table's: accents the code page can show, for names the city
# table gives without them, and the full names of capitals the table calls by their country's name.
ACCENTED = {
    "Andorra": "Andorra la Vella", "Kuwait": "Kuwait City", "Guatemala": "Guatemala City",
    "Bogota": "Bogotá", "Brasilia": "Brasília", "Asuncion": "Asunción", "Yaounde": "Yaoundé",
    "Lome": "Lomé", "Male": "Malé", "Sao Tome": "São Tomé", "San Jose": "San José",
    "Medellin": "Medellín", "Belem": "Belém", "Goiania": "Goiânia", "Zurich": "Zürich",
    "Munich": "München", "Cologne": "Köln", "Malaga": "Málaga", "Cordoba": "Córdoba",
    "Merida": "Mérida", "Geneva": "Genève", "Goteborg": "Göteborg", "Malmo": "Malmö",
    "Leon": "León", "Queretaro": "Querétaro", "Culiacan": "Culiacán", "Torreon": "Torreón",
    "San Luis Potosi": "San Luis Potosí", "Reykjavik": "Reykjavík", "Nurnberg": "Nürnberg",
    "Duesseldorf": "Düsseldorf", "Ndjamena": "N'Djaména", "Nukualofa": "Nuku'alofa",
    "Sanaa": "Sana'a", "Bogotá": "Bogotá", "Quebec": "Québec", "Montreal": "Montréal",
    "Tucuman": "Tucumán", "Sao Paulo": "São Paulo", "Curitiba": "Curitiba",
}

# Letters that code page 437 lacks and that are not a base letter with an accent.
TRANSLITERATE = {
    "’": "'", "‘": "'", "`": "'", "–": "-", "—": "-", "ø": "o", "Ø": "O", "ð": "d", "Ð": "D",
    "þ": "th", "Þ": "Th", "ł": "l", "Ł": "L", "đ": "d", "Đ": "D", "œ": "oe", "Œ": "Oe", "ı": "i",
    "ș": "s", "ş": "s", "Ș": "S", "Ş": "S", "ț": "t", "ţ": "t", "Ț": "T", "Ţ": "T",
}


def to_cp437_text(text):
    """The text with every character code page 437 lacks replaced by its nearest spelling."""
    out = []
    for ch in text:
        try:
            ch.encode("cp437")
            out.append(ch)
            continue
        except UnicodeEncodeError:
            pass
        if ch in TRANSLITERATE:
            out.append(TRANSLITERATE[ch])
            continue
        base = "".join(c for c in unicodedata.normalize("NFKD", ch) if not unicodedata.combining(c))
        try:
            base.encode("cp437")
            out.append(base)
        except UnicodeEncodeError:
            raise SystemExit(f"no code page 437 spelling for {ch!r} in {text!r}")
    return "".join(out)


def fold(text):
    """Comparison key: no accents, lower case, straight apostrophes."""
    text = "".join(TRANSLITERATE.get(c, c) for c in text)
    text = "".join(c for c in unicodedata.normalize("NFKD", text) if not unicodedata.combining(c))
    return text.lower()


def zone_rules(zone_name, year):
    """(standard offset in minutes, rule letter) of a zone in the given year.

    The offsets of mid-January and mid-July are compared: equal means no daylight-saving time ('x');
    otherwise the smaller one is standard time, and the rule is northern ('n') when the larger one
    is the July offset, southern ('s') when it is the January one. Comparing the two offsets, rather
    than asking for dst(), also reads zones whose tzdata marks winter time as negative saving time
    (Europe/Dublin) correctly.
    """
    zone = zoneinfo.ZoneInfo(zone_name)
    january = datetime.datetime(year, 1, 15, 12, tzinfo=zone).utcoffset()
    july = datetime.datetime(year, 7, 15, 12, tzinfo=zone).utcoffset()
    jan_minutes = round(january.total_seconds() / 60)
    jul_minutes = round(july.total_seconds() / 60)
    if jan_minutes == jul_minutes:
        return jan_minutes, "x"
    return min(jan_minutes, jul_minutes), ("n" if jul_minutes > jan_minutes else "s")


def distance_km(a, b):
    """Great-circle distance between two cities of the sources (haversine)."""
    lat1, lng1, lat2, lng2 = map(math.radians, (a["lat"], a["lng"], b["lat"], b["lng"]))
    h = (math.sin((lat2 - lat1) / 2) ** 2
         + math.cos(lat1) * math.cos(lat2) * math.sin((lng2 - lng1) / 2) ** 2)
    return 2 * EARTH_RADIUS_KM * math.asin(min(1.0, math.sqrt(h)))


def load_sources():
    modules = os.path.join(HERE, "node_modules")
    with open(os.path.join(modules, "city-timezones", "data", "cityMap.json"), encoding="utf-8") as f:
        cities = json.load(f)
    with open(os.path.join(modules, "countries-list", "countries.min.json"), encoding="utf-8") as f:
        countries = json.load(f)
    return cities, countries


def build_table(year):
    raw_cities, countries = load_sources()

    cities = []
    seen = set()
    for c in raw_cities:
        iso2 = c["iso2"]
        if iso2 == -99 and c["country"] == "Kosovo":
            iso2 = "XK"
        if not isinstance(iso2, str) or iso2 not in countries or not c["timezone"]:
            continue
        key = (iso2, fold(c["city"]))
        if key in seen:
            continue
        seen.add(key)
        cities.append({"name": c["city"], "iso2": iso2, "lat": float(c["lat"]),
                       "lng": float(c["lng"]), "pop": float(c["pop"]), "zone": c["timezone"]})
    for name, iso2, lat, lng, zone in MANUAL_CITIES:
        cities.append({"name": name, "iso2": iso2, "lat": lat, "lng": lng, "pop": 0.0, "zone": zone})

    by_country = {}
    for c in cities:
        by_country.setdefault(c["iso2"], []).append(c)

    chosen = []
    chosen_ids = set()
    left_out = set()

    def near_one_taken(c):
        """The city of the same country already taken within NEAR_KM of c, or None."""
        for other in chosen:
            if other["iso2"] == c["iso2"] and distance_km(c, other) < NEAR_KM:
                return other
        return None

    def take(c):
        """Takes c into the table; False when it is left out as a second name of a city taken."""
        if id(c) in chosen_ids:
            return True
        if id(c) in left_out:
            return False
        other = near_one_taken(c)
        if other is not None:
            left_out.add(id(c))
            print(f"left out {c['name']} ({c['iso2']}): {distance_km(c, other):.1f} km from "
                  f"{other['name']}, already in the table", file=sys.stderr)
            return False
        chosen_ids.add(id(c))
        chosen.append(c)
        return True

    # Every sovereign country's capital.
    for iso2, country in sorted(countries.items()):
        if iso2 in NOT_SOVEREIGN:
            continue
        wanted = fold(CAPITAL_ALIASES.get(iso2, country["capital"]))
        matches = [c for c in by_country.get(iso2, []) if fold(c["name"]) == wanted]
        if not matches:
            raise SystemExit(f"no capital found for {iso2} {country['name']} ({country['capital']})")
        take(max(matches, key=lambda c: c["pop"]))
    capitals = len(chosen)

    # The largest other cities of each continent, at most MAX_PER_COUNTRY a country.
    remaining = TARGET_TOTAL - capitals
    per_country = {}
    for c in chosen:
        per_country[c["iso2"]] = per_country.get(c["iso2"], 0) + 1
    for continent, share in CONTINENT_SHARE.items():
        quota = round(remaining * share)
        pool = sorted((c for c in cities if countries[c["iso2"]]["continent"] == continent),
                      key=lambda c: -c["pop"])
        for c in pool:
            if quota == 0 or len(chosen) >= TARGET_TOTAL:
                break
            if id(c) in chosen_ids or per_country.get(c["iso2"], 0) >= MAX_PER_COUNTRY:
                continue
            if not take(c):
                continue
            per_country[c["iso2"]] = per_country.get(c["iso2"], 0) + 1
            quota -= 1
    # Rounding of the shares may leave a few slots: fill them with the largest cities left.
    for c in sorted(cities, key=lambda c: -c["pop"]):
        if len(chosen) >= TARGET_TOTAL:
            break
        if id(c) not in chosen_ids and per_country.get(c["iso2"], 0) < MAX_PER_COUNTRY:
            if take(c):
                per_country[c["iso2"]] = per_country.get(c["iso2"], 0) + 1

    rows = []
    for c in chosen:
        country = countries[c["iso2"]]
        name = to_cp437_text(ACCENTED.get(c["name"], c["name"]))
        country_name = to_cp437_text(country["name"])
        offset, rule = zone_rules(c["zone"], year)
        rows.append({
            "city": name,
            "country": country_name,
            "country_code": ",".join(str(p) for p in country["phone"]),
            "city_code": "",
            "latitude": f"{c['lat']:.4f}",
            "longitude_west": f"{-c['lng']:.4f}",
            "gmt_offset_minutes": str(offset),
            "dst_rule": rule,
            "timezone": c["zone"],
        })
    # File order: by name, then country; the first city of each country becomes its holder.
    rows.sort(key=lambda r: (fold(r["city"]), fold(r["country"])))
    return rows, capitals


COLUMNS = ["city", "country", "country_code", "city_code", "latitude", "longitude_west",
           "gmt_offset_minutes", "dst_rule", "timezone"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--year", type=int, default=datetime.date.today().year,
                        help="year whose time-zone rules are taken (default: this year)")
    parser.add_argument("--output", default=os.path.join(ROOT, "data", "world_cities.tsv"))
    args = parser.parse_args()

    rows, capitals = build_table(args.year)
    for r in rows:
        for column in COLUMNS:
            if "\t" in r[column] or "\n" in r[column]:
                raise SystemExit(f"tab or line end in {r}")
    tmp = args.output + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for r in rows:
            f.write("\t".join(r[c] for c in COLUMNS) + "\n")
    os.replace(tmp, args.output)
    print(f"{len(rows)} cities ({capitals} capitals), time-zone rules of {args.year}, "
          f"written to {args.output}", file=sys.stderr)


if __name__ == "__main__":
    main()
