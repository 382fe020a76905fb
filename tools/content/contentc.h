// The content compiler's registry of data kinds.
#pragma once
#include <string>

// Builds the kind's data files from `source` (a file or folder in content/)
// into `outDir`. Returns 0 on success; prints what failed on stderr.
typedef int (*ContentBuildFn)(const std::string& source, const std::string& outDir);

bool RegisterContentKind(const char* kind, ContentBuildFn fn);

#define CONTENT_KIND(kind, fn) static const bool content_kind_registered_##fn = RegisterContentKind(kind, fn)

// What the picture lists of content/pictures/ give the other kinds: the
// "count" of a picture file's list (0 when it has none or cannot be read),
// and the tile count of a bank of tiles.txt (0 for none).
int PictureListCount(const std::string& list);
int TileBankCount(const std::string& tiles, const std::string& file);
