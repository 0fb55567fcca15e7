// Syncs of many files at once from one thread: the kernel is handed all the
// syncs together and runs them side by side, so dozens of new files wait for
// the disk about as long as one.
#pragma once

#include <vector>

// Syncs every file of a_Fds (fsync); a_Synced[i] tells whether a_Fds[i]
// reached the disk. Where the kernel takes no batch of syncs (or not all of
// it) the rest are synced one at a time.
void PlatformSyncAll(const std::vector<int>& a_Fds, std::vector<char>& a_Synced);
