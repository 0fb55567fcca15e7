// Links of the engine's circular doubly-linked lists. A list is a head link
// whose datum is 0; the links form a ring through it.
#pragma once

struct Link
{
    Link* Next;
    Link* Prev;
    void* Data;
};

typedef Link List;
