#pragma once
// Hands the memory the allocator holds free back to the system. The C library keeps the blocks
// of freed pictures (atlases of several megabytes) in its heap, so a process that let go of a
// sortie's pictures would otherwise stay as large as the sortie made it. Where the library offers
// no such call, nothing happens.

namespace tolvane {

void return_free_memory();

}  // namespace tolvane
