// CNSUnit: the host's handle on one loaded script unit: open an object file,
// find event handlers of script classes, call them, and unload.
#pragma once

#include "NSLinkTable.h"
#include "NSVnt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CNSRuntimeUnit;
class CNSEventHandler;

class CNSUnit
{
public:
    CNSUnit();
    // Opens at once (OpenObjectFile).
    CNSUnit(const std::string& a_FileName, const CNSLinkTable& a_Table);
    virtual ~CNSUnit();
    CNSUnit(const CNSUnit&) = delete;
    CNSUnit& operator=(const CNSUnit&) = delete;

    // Reads, links and initialises ("@init", then "OnLoad"). Throws
    // CNSRuntimeError (3006 missing file, 3003 version, 3016 malformed file,
    // runtime errors of the initialisation) or CNSLinkErrorList* on link
    // errors. A unit the handle already holds is unloaded first ("OnUnLoad").
    // After a failure of reading or linking the handle holds no unit; after a
    // runtime error of "@init" or "OnLoad" it keeps the unit.
    void OpenObjectFile(const std::string& a_FileName, const CNSLinkTable& a_Table);
    // The same from bytes in memory.
    void OpenObjectData(const uint8_t* a_Data, size_t a_Size, const CNSLinkTable& a_Table);
    // Runs "OnUnLoad" (its runtime errors are logged, not thrown) and frees the unit.
    void Close();
    bool IsOpen() const { return m_Unit != nullptr; }

    // The handler of that class, names without regard to case; none for an
    // unknown class or handler, a callable that is no event handler, or no unit.
    CNSEventHandler* FindEventHandler(const std::string& a_ClassName, const std::string& a_HandlerName) const;
    // Calls the handler for the object with the arguments; true when it
    // handled the event. A runtime error leaves the value stack as it was
    // before the call and travels to the caller.
    bool CallEventHandler(NSHandle a_Object, CNSEventHandler* a_Handler, const CNSArgList& a_Args);
    bool CallEventHandlerNoArgs(NSHandle a_Object, CNSEventHandler* a_Handler);
    bool CallEventHandlerByName(NSHandle a_Object, const std::string& a_ClassName, const std::string& a_HandlerName);
    bool CallEventHandlerByName(NSHandle a_Object, const std::string& a_ClassName, const std::string& a_HandlerName,
                                const CNSArgList& a_Args);
    // Runtime error 3012 "Unknown const classobject" for an unknown name.
    void SetConstObject(const std::string& a_Name, NSHandle a_Object);

    CNSRuntimeUnit* GetRuntimeUnit() const { return m_Unit.get(); }

private:
    bool Call(NSHandle a_Object, CNSEventHandler* a_Handler, const CNSArgList* a_Args);

    std::unique_ptr<CNSRuntimeUnit> m_Unit;
};
