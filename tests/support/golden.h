// Comparing the screen with a golden one-bit PNG (ink black on white, as `shot` writes it).
//
// Goldens live under tests/data/. Three ways to run a golden check, chosen by the environment:
//
// - plain: the picture is compared with the golden file; on a difference the check fails with
//   the count and place of the changed pixels, and the picture is written next to the build's
//   tests as <golden stem>.actual.png.
// - ORBISTO_GOLDEN_OUT=<folder>: the picture is written to <folder>/<path of the golden below
//   tests/data> and the check passes; the golden files are not touched. scripts/goldens.sh runs
//   the suite this way and then shows old | new | diff of every golden that changed.
// - ORBISTO_UPDATE_GOLDEN=1: a golden that differs (or is missing) is rewritten from the picture
//   and the check FAILS, naming the file it rewrote, so that no rewrite goes unseen; a golden
//   that still matches is left alone. Look at every rewritten file before committing it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden_picture.h"

struct Framebuffer;

// The w x h area at (x, y) of the screen against the golden PNG (which must be w x h).
::testing::AssertionResult screen_matches_golden(const Framebuffer& fb,
                                                 const std::filesystem::path& golden, int x = 0,
                                                 int y = 0, int w = 640, int h = 200);

// A PNG file (such as a `shot` of a run) against the golden PNG.
::testing::AssertionResult png_matches_golden(const std::filesystem::path& actual,
                                              const std::filesystem::path& golden);

// Where ORBISTO_GOLDEN_OUT puts the picture of a golden: the golden's path below tests/data
// (its file name alone for a golden kept elsewhere) under the folder.
std::filesystem::path golden_out_path(const std::filesystem::path& out_dir,
                                      const std::filesystem::path& golden);
