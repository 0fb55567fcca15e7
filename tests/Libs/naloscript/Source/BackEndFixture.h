// A unit with a few items for the compiler back-end tests, short tree
// constructors, and the listing of a code block as text.
#pragma once

#include "ScriptLogFixture.h"
#include "UnitBuilder.h"

#include "NSCodeBlock.h"
#include "NSCodeFinish.h"
#include "NSOperators.h"
#include "NSStatement.h"

#include <sstream>

// Each test gets a fresh unit with int x and y, double d, strings s and t, int array a, constant K
// set to 6 and int function f.
class BackEndTest : public ScriptLogTest
{
protected:
    void SetUp() override
    {
        ScriptLogTest::SetUp();
        // Diagnostics are cleared at both SetUp and TearDown, so Reported() shows only what the
        // current test raised.
        CNSDiagnostics::Instance().Reset(false);
        m_X = AddItem<CNSVariable>(m_Unit.GetGlobals(), &m_Unit, "x", NST_INT);
        m_Y = AddItem<CNSVariable>(m_Unit.GetGlobals(), &m_Unit, "y", NST_INT);
        m_D = AddItem<CNSVariable>(m_Unit.GetGlobals(), &m_Unit, "d", NST_DOUBLE);
        m_S = AddItem<CNSVariable>(m_Unit.GetGlobals(), &m_Unit, "s", NST_STRING);
        m_T = AddItem<CNSVariable>(m_Unit.GetGlobals(), &m_Unit, "t", NST_STRING);
        m_A = AddItem<CNSArrayVariable>(m_Unit.GetGlobals(), &m_Unit, "a", NST_INT);
        m_A->GetBounds().emplace_back(0, 9);
        m_K = AddItem<CNSConst>(m_Unit.GetConstants(), &m_Unit, "K", NST_INT);
        // The int32_t gives the constant its int form.
        m_K->m_Value = CNSVnt(int32_t{6});
        m_F = AddItem<CNSFunction>(m_Unit.GetFunctions(), &m_Unit, "f", NST_INT);
    }
    void TearDown() override
    {
        CNSDiagnostics::Instance().Reset(false);
        ScriptLogTest::TearDown();
    }

    // The argument type picks the CNSVnt form: int32_t, double or text.
    static CNSExpressionPtr IntC(int32_t a_Value) { return std::make_unique<CNSConstantExpr>(CNSVnt(a_Value)); }
    static CNSExpressionPtr DblC(double a_Value) { return std::make_unique<CNSConstantExpr>(CNSVnt(a_Value)); }
    static CNSExpressionPtr StrC(const char* a_Text) { return std::make_unique<CNSConstantExpr>(CNSVnt(a_Text)); }
    static CNSExpressionPtr RefE(CNSDataItem* a_Item)
    {
        return std::make_unique<CNSReferenceExpr>(std::make_unique<CNSDataReference>(a_Item));
    }
    static CNSExpressionPtr BinE(int32_t a_Code, CNSExpressionPtr a_Left, CNSExpressionPtr a_Right)
    {
        return std::make_unique<CNSBinaryExpr>(a_Code, std::move(a_Left), std::move(a_Right));
    }
    static CNSExpressionPtr UnE(int32_t a_Code, CNSExpressionPtr a_Operand)
    {
        return std::make_unique<CNSUnaryExpr>(a_Code, std::move(a_Operand));
    }
    // Calls m_F with an argument list that is empty when no argument is given; this needs the
    // fixture, so it is not static.
    CNSExpressionPtr CallE(int32_t a_Scope, CNSExpressionPtr a_Argument = nullptr)
    {
        auto arguments = std::make_unique<CNSArgumentList>();
        if (a_Argument)
            arguments->Add(std::move(a_Argument));
        return std::make_unique<CNSCallExpr>(m_F, std::move(arguments), a_Scope);
    }
    static CNSBlockPtr BlockOf(CNSStatementPtr a_Statement = nullptr)
    {
        auto block = std::make_unique<CNSBlock>();
        if (a_Statement)
            block->Add(std::move(a_Statement));
        return block;
    }

    // Renders the block through Print, so tests can compare whole listings as strings.
    static std::string Listing(const CNSCodeBlock& a_Code)
    {
        std::ostringstream text;
        a_Code.Print(text);
        return text.str();
    }

    static const std::vector<CNSDiagnostic>& Reported() { return CNSDiagnostics::Instance().GetDiagnostics(); }

    CNSRuntimeUnit m_Unit;
    // Each pointer is set in SetUp and stays null before it.
    CNSVariable* m_X = nullptr;
    CNSVariable* m_Y = nullptr;
    CNSVariable* m_D = nullptr;
    CNSVariable* m_S = nullptr;
    CNSVariable* m_T = nullptr;
    CNSArrayVariable* m_A = nullptr;
    CNSConst* m_K = nullptr;
    CNSFunction* m_F = nullptr;
};
