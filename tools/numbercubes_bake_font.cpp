// Bakes the text atlas of a TrueType font into the file the game loads at
// start-up instead of baking it (see platform::gl::FontAtlas).
//   numbercubes-bake-font FONT OUTPUT
// Exit status 0 when written, 1 when the font cannot be read or the file
// cannot be written, 2 for a bad command line.
#include <exception>
#include <iostream>

#include "platform/gl/font_atlas.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: numbercubes-bake-font FONT OUTPUT\n";
        return 2;
    }
    try {
        platform::gl::FontAtlas(argv[1]).Save(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "numbercubes-bake-font: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
