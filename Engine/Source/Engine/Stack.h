// Link stacks of pointers from the shared stack-link pool. The stack is its
// head link; the top is the head's next link.
#pragma once

struct StackLink
{
    StackLink* Next;
    void* Data;
};

typedef StackLink Stack;

Stack* Stack_Create(void);
int Stack_Push(Stack* a_Stack, void* a_Data);
void* Stack_Pop(Stack* a_Stack);
void* Stack_Peek(const Stack* a_Stack);
// Frees the link and every link after it (the whole stack when given the head).
void Stack_Destroy(StackLink* a_Link);
