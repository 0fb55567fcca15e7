// Release and the guarded deletion of counted objects.
#include "NaloRC.h"

#include "NaloDebugSwitches.h"
#include "NaloSetting.h"
#include "NaloTrace.h"
#include "NaloTraceScope.h"

void CNaloRC::Release()
{
    if (--m_UseCount == 0)
        DeleteObject(false);
}

void CNaloRC::DeleteObject(bool a_Forced)
{
    // A release that reaches 0 again while the destructor runs lands here.
    if (m_Deleting)
        return;
    m_Deleting = true;
    CNaloTraceScope scope(__FILE__, __LINE__);
    if (GET_GLOBAL_SETTING_DebugCleanup().GetInt() != 0)
        NaloTrace("CNaloRC<%s>deletes the object (forced %d)", ClassNameOf(*this).c_str(),
                  a_Forced ? 1 : 0);
    delete this;
}
