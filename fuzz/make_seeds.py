#!/usr/bin/env python3
"""Rebuilds fuzz/seeds/<target>/ from the shipped data (data/) and the test fixtures (tests/data/).

Each target's folder is emptied and written again, so the output depends on nothing but this
script and those files; only the inputs with which fuzzing once found a fault, named
regression-*, are kept as they are. Run from anywhere: python3 fuzz/make_seeds.py
"""
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
TEST_DATA = ROOT / "tests" / "data"
SEEDS = ROOT / "fuzz" / "seeds"


def write(target, name, data):
    folder = SEEDS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("latin-1"))


def reset(target):
    """Empties a target's folder, keeping the inputs fuzzing found a fault with (regression-*)."""
    folder = SEEDS / target
    if not folder.is_dir():
        return
    for path in folder.iterdir():
        if not path.name.startswith("regression-"):
            path.unlink()


# ---- settings: the one line "units delta map" ----------------------------------------------
def settings():
    reset("settings")
    cases = {
        "world.txt": "1 50 world",
        "europe_fraction.txt": "0 12.6 europe",
        "blanks.txt": "  0\n\t7.5   asiaoce\n",
        "units_only.txt": "5",
        "bad_delta.txt": "5 x world",
        "words.txt": "miles 20 world",
        "path.txt": "1 50 ../etc/passwd",
        "backslash.txt": "1 50 a\\b",
        "units_overflow.txt": "65536 10 world",
        "name79.txt": "1 50 " + "m" * 79,
        "name80.txt": "1 50 " + "m" * 80,
        "nan.txt": "1 nan world",
        "huge.txt": "-99999999999 3e38 samafrica",
    }
    for name, text in cases.items():
        write("settings", name, text)


# ---- map: steering byte, name, keys, then the .map text (see fuzz/map_fuzz.cpp) ------------
KEY = {"Tab": 0, "ShiftTab": 1, "Backspace": 2, "Del": 3, "Left": 4, "Right": 5, "Home": 6,
       "End": 7, "Esc": 8, "Enter": 9, "F1": 10, "F9": 11, "F10": 12, "Up": 13, "Down": 14}


def map_input(steer, name=b"", keys=(), text=b""):
    key_bytes = bytes(KEY[k] if len(k) > 1 else ord(k) for k in keys)
    assert len(key_bytes) < 16
    return bytes([steer, len(name)]) + name + bytes([len(key_bytes)]) + key_bytes + text


def maps():
    reset("map")
    world = (DATA / "world.map").read_bytes()
    europe = (DATA / "europe.map").read_bytes()
    asia = (DATA / "asiaoce.map").read_bytes()
    namerica = (DATA / "namerica.map").read_bytes()
    samafrica = (DATA / "samafrica.map").read_bytes()
    home_then = ["Home"] + ["Del"] * 6
    seeds = {
        "load_cwd.bin": map_input(0x00, b"", (), world),
        "load_sys_extension.bin": map_input(0x01, b".map", (), europe),
        "load_both_folders.bin": map_input(0x13, b".MAP.extra", (), asia),
        "load_split_pair.bin": map_input(0x02, b"", (), world),
        "load_directory_part.bin": map_input(0x40, b"../world", (), world),
        "load_backslash.bin": map_input(0x40, b"sub\\world", (), world),
        "load_base.bin": map_input(0x40, b"base", (), world),
        "load_long_name.bin": map_input(0x50, b"m" * 90, (), world),
        "load_at_cap.bin": map_input(0x08, b"", (), europe),
        "load_past_cap.bin": map_input(0x88, b"", (), europe),
        "load_no_height.bin": map_input(0x00, b"", (), samafrica.replace(b"10 178", b"10 10", 1)),
        "load_eleven_numbers.bin": map_input(0x10, b"", (), b"10 178 0 639 0 10 90 180 639 178 -90"),
        "dialog_walk.bin": map_input(0x24, b"", ("Tab", "Tab"), namerica),
        "dialog_typed_base.bin": map_input(0x04, b"", home_then + list("base"), world),
        "dialog_esc.bin": map_input(0x05, b"", ("Tab", "Esc"), world),
        "dialog_dotted_stem.bin": map_input(0x34, b"", ("Tab",), asia),
    }
    for name, data in seeds.items():
        write("map", name, data)


# ---- pcx: the shipped pictures, a tiny one, and the two grown forms --------------------------
def tiny_pcx(width=16, height=2):
    bpl = (width + 7) // 8
    header = bytearray(128)
    header[0], header[1], header[2], header[3] = 0x0A, 5, 1, 1
    struct.pack_into("<HHHHHH", header, 4, 0, 0, width - 1, height - 1, 72, 72)
    header[65] = 1
    struct.pack_into("<HH", header, 66, bpl, 1)
    body = bytearray()
    for y in range(height):
        for b in range(bpl):
            body += bytes([0xC1, 0x55 if y % 2 == 0 else 0xAA])  # a run of one, so C0-FF values fit
    return bytes(header) + bytes(body)


def pcx():
    reset("pcx")
    for path in sorted(DATA.glob("*.pcx")):
        write("pcx", path.name, path.read_bytes())
    write("pcx", "tiny.pcx", tiny_pcx())
    write("pcx", "tiny_grown.pcx", tiny_pcx() + b"BIG!")
    write("pcx", "past_cap.bin", b"BIG!")


# ---- keyscript: scripts like those of the end-to-end tests ---------------------------------
def keyscript():
    reset("keyscript")
    scripts = {
        "route.txt": 'F8 "paris" F1 "tokyo" F2 read 5 40 490 F10\n',
        "map_shot.txt": 'F8 "paris" F1 "tokyo" F2 F4 Down Down shot route.png F10\n',
        "clock.txt": "wait 5000 read 0 1 640 small wait 6500 read 0 1 640 small F10\n",
        "comments.txt": "# a comment\nF8 # another\nkey 0x1C0D key 15 Alt+S\n",
        "every_key.txt": "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 Up Down Left Right Home End PgUp PgDn "
                         "Tab ShiftTab Enter Esc Backspace Del Ins Space\n",
        "escapes.txt": '"say \\"hi\\" \\\\ there" shot "with space.png"\n',
        "steps.txt": "wait 250\nshot a.png\nread 5 179 513\nread 0 191 640 small F10\n",
        "read_then_key.txt": "read 10 40 300 Enter read 0 61 200\n",
        "bad_token.txt": "F8 Frobnicate\n",
        "bad_read.txt": "read 640 0 10\n",
        "unterminated.txt": '"open\n',
        "long_wait.txt": "wait 86400000 F10\n",
        "pointer.txt": "click 470 195 click 50 122 wheel 90 100 -2 press 30 195 move 31 196 "
                       "release 31 196 click 505 88 click 505 88 F10\n",
        "bad_pointer.txt": "wheel 1 2 0\n",
    }
    for name, text in scripts.items():
        write("keyscript", name, text)


# ---- clock: a time-zone byte, then the text of ORBISTO_CLOCK -------------------------------
def clock():
    reset("clock")
    cases = {
        "utc.bin": (0, "2024-06-15 12:00:00"),
        "berlin_gap.bin": (1, "2024-03-31 02:30:00"),
        "berlin_overlap.bin": (1, "2024-10-27 02:30:00"),
        "santiago_midnight.bin": (2, "2024-09-08 00:30:00"),
        "lord_howe.bin": (3, "2024-10-06 02:15:00"),
        "kiritimati_skipped_day.bin": (4, "1994-12-31 12:00:00"),
        "first_year.bin": (5, "1902-01-01 00:00:00"),
        "last_second.bin": (6, "2037-12-31 23:59:59"),
        "february_30.bin": (0, "2024-02-30 10:00:00"),
        "short_fields.bin": (0, "2024-6-5 8:0:0"),
        "year_1901.bin": (0, "1901-12-31 23:59:59"),
    }
    for name, (zone, text) in cases.items():
        write("clock", name, bytes([zone]) + text.encode())


# ---- world_dat: the shipped file, whole and cut short --------------------------------------
def world_dat():
    reset("world_dat")
    world = (DATA / "world.dat").read_bytes()
    write("world_dat", "world.dat", world)
    write("world_dat", "cut_short.dat", world[:1500])
    # The last byte steers: here the system folder and 70 custom cities first.
    write("world_dat", "system_folder.dat", world + bytes([0x81]))
    write("world_dat", "empty_count.dat", b"\x00\x00")


# ---- custom_cities: the fixtures and a few odd files ---------------------------------------
def custom_cities():
    reset("custom_cities")
    for path in sorted((TEST_DATA / "cities").glob("*.dat")):
        write("custom_cities", path.name, path.read_bytes())
    write("custom_cities", "odd_numbers.dat", "Nowhere/Land/nan/inf/1e40/x\nEdge/Pole/90/-180/14/s\n")
    write("custom_cities", "cut_short.dat", "Lonely/Place/12.5\n")
    write("custom_cities", "long_field.dat", "N" * 100 + "/" + "C" * 81 + "/1/2/3/n\n")


if __name__ == "__main__":
    settings()
    maps()
    pcx()
    keyscript()
    clock()
    world_dat()
    custom_cities()
