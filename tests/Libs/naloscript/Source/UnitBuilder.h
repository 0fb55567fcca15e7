// Builds units in memory through the item API for the execute-loop tests;
// they go through the writer and the loader before they run.
#pragma once

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSInstruction.h"
#include "NSRuntimeUnit.h"

#include <memory>
#include <string>

// Creates a T, sets its name, parent and type (with an optional class item), then moves it into
// the list and returns the list's pointer cast back to T; the list owns the item.
template <class T>
T* AddItem(CNSItemList& a_List, CNSItem* a_Parent, const std::string& a_Name, int32_t a_Type,
           CNSItem* a_Class = nullptr)
{
    auto item = std::make_unique<T>();
    item->SetName(a_Name);
    item->SetParent(a_Parent);
    item->SetType(CNSType(a_Type, a_Class));
    return static_cast<T*>(a_List.Add(std::move(item)));
}

// Each helper wraps one operand kind in a unique_ptr, ready to hand to an instruction.
inline std::unique_ptr<CNSOperand> Const(const CNSVnt& a_Value)
{
    return std::make_unique<CNSConstOperand>(a_Value);
}
// A stack operand is typed Int unless a type is given.
inline std::unique_ptr<CNSOperand> Stack(int32_t a_Type = NST_INT)
{
    return std::make_unique<CNSStackOperand>(a_Type);
}
inline std::unique_ptr<CNSOperand> Item(CNSItem* a_Item)
{
    return std::make_unique<CNSItemOperand>(a_Item);
}
inline std::unique_ptr<CNSOperand> Sink()
{
    return std::make_unique<CNSSinkOperand>();
}
// The scope given to the call operand defaults to 1.
inline std::unique_ptr<CNSOperand> Call(CNSItem* a_Callable, int32_t a_Scope = 1)
{
    return std::make_unique<CNSCallOperand>(a_Callable, a_Scope);
}
inline std::unique_ptr<CNSOperand> R0()
{
    return std::make_unique<CNSRegisterOperand>(0);
}

// Instructions are appended in call order, so the emit order is the execution order.
inline void Emit(CNSFunction* a_Function, std::unique_ptr<CNSInstruction> a_Instruction)
{
    a_Function->GetCode().Append(std::move(a_Instruction));
}
inline void Move(CNSFunction* a_Function, std::unique_ptr<CNSOperand> a_To, std::unique_ptr<CNSOperand> a_From)
{
    Emit(a_Function, std::make_unique<CNSMove>(std::move(a_To), std::move(a_From)));
}
inline void Ret(CNSFunction* a_Function)
{
    // Ret is a jump to NS_IP_STOP, not a separate return instruction.
    Emit(a_Function, std::make_unique<CNSJump>(NS_IP_STOP));
}
