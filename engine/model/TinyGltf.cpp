// The glTF library's code, compiled once. It decodes no pictures and opens no files
// itself: the reader hands it callbacks that keep the picture bytes for the texture
// cache and refuse every file outside the .glb.
// (The module's build defines the library's options for every file of it alike.)
// Its file writer needs <fstream> even with files switched off.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
