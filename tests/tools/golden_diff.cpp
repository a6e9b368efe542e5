// golden_diff [--scale N] OLD.png NEW.png REVIEW.png
//
// Compares two one-bit pictures (a committed golden and the picture this build draws). When they
// differ it writes the review picture old | new | diff to REVIEW.png, each pixel N x N (default
// 1), and says on standard output how they differ. Exit status 0 when they are the same (nothing
// written), 1 when they differ, 2 when a picture cannot be read or the review cannot be written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/golden_picture.h"

int main(int argc, char** argv) {
    int scale = 1;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--scale") {
        scale = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first != 3 || scale < 1 || scale > 16) {
        std::fprintf(stderr, "usage: golden_diff [--scale N] OLD.png NEW.png REVIEW.png\n");
        return 2;
    }
    const char* old_path = argv[first];
    const char* new_path = argv[first + 1];
    const char* review_path = argv[first + 2];
    GoldenPicture old_picture;
    GoldenPicture new_picture;
    for (auto [path, picture] : {std::pair{old_path, &old_picture}, {new_path, &new_picture}}) {
        if (!read_png_picture(path, *picture)) {
            std::fprintf(stderr, "golden_diff: cannot read %s\n", path);
            return 2;
        }
    }
    const PictureDifference difference = compare_pictures(old_picture, new_picture);
    if (difference.none()) {
        std::printf("same\n");
        return 0;
    }
    if (!write_difference_picture(review_path, old_picture, new_picture, scale)) {
        std::fprintf(stderr, "golden_diff: cannot write %s\n", review_path);
        return 2;
    }
    std::printf("%s\n", describe_difference(difference, old_picture, new_picture).c_str());
    return 1;
}
