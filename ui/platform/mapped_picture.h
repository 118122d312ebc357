#pragma once
// A 32-bit RGB picture whose memory is taken from the kernel in 2 MiB pages (transparent huge pages, on
// request) where it can. A picture of megabytes in 4 KiB pages costs a page fault for every 4 KiB its first
// fill touches, which on this program's pictures (the main graph, the report page) costs more than the
// fill itself. The mapping is the picture's own and is given back when the last copy of the picture goes.
// Where the kernel has no huge pages it hands out small ones, as for any other mapping. A picture under
// half a megabyte is an ordinary one. Its pixels are not set.
#include <QImage>

namespace spiro::platform {

QImage mapped_picture(int width, int height);

}  // namespace spiro::platform
