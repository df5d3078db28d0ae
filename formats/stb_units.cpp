// The one place where the stb headers' code is compiled. Only PNG is read, and no file is
// opened by name, so every file goes through platform/file_stream.h.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_DXT_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION

// Every allocation through Texmonger's hooks, which throw rather than hand back nothing.
#define STBI_MALLOC(size) stb_allocate(size)
#define STBI_REALLOC(memory, size) stb_reallocate(memory, size)
#define STBI_FREE(memory) stb_release(memory)
#define STBIW_MALLOC(size) stb_allocate(size)
#define STBIW_REALLOC(memory, size) stb_reallocate(memory, size)
#define STBIW_FREE(memory) stb_release(memory)
#define STBIW_ASSERT(holds) ((holds) ? (void)0 : stb_gave_up())
#define STBIR_MALLOC(size, context) ((void)(context), stb_allocate(size))
#define STBIR_FREE(memory, context) ((void)(context), stb_release(memory))

// stb_dxt uses memcpy without including its header, so that comes first.
// clang-format off
#include "formats/stb_memory.h"
#include <string.h>
#include <stb_dxt.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
// clang-format on
