// The stb functions the game calls, compiled once for the page (the desktop links
// Debian's libstb instead): images and PNG writing.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
