// Debian's libstb holds stb's implementations for the desktop; it is a native library, so the
// browser build compiles them here, once, from the same headers.

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
