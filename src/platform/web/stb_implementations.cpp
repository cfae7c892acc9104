// The implementations of the stb headers the renderer uses, which the
// desktop takes from Debian's libstb.so.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION

#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stb_image_write.h>
