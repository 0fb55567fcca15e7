// Start and stop of the link pools that lists, stacks and hash tables share.
// Started by use count: every Containers_Start needs one Containers_Stop.
#pragma once

int Containers_Start(void);
int Containers_Stop(void);
