// The intrusive lists through which a sub-level holds its game objects: each
// object carries three nodes (all objects, active ones, the destroy queue).
#pragma once

#include "NaloLinkedList.h"

class CKovoGO;

using CKovoGONode = CNaloLinkedListNode<CKovoGO>;
using CKovoGOList = CNaloLinkedList<CKovoGO>;
using CKovoGOListIterator = CNaloLinkedListIterator<CKovoGO>;
