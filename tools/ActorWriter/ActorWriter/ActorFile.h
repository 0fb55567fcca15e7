// An actor definition (an optional body and a list of motions) written as an
// actor file: a packed file holding "Header", "Body" and the directory
// "Motions" with one motion file per motion, named "0", "1", ...
#pragma once

#include "ActorWriter/Body.h"
#include "ActorWriter/Motion.h"

#include <optional>
#include <string>
#include <vector>

namespace ActorWriter
{

// Motion entries are binary as the engine's own writer stores them; the text
// form is there to exercise the readers, which take either. A motion without
// paths has no readable text form and stays binary.
enum class MotionForm
{
    Binary,
    Text,
};

class ActorFile
{
public:
    void SetBody(Body a_Body);
    // Motions keep their order; the framework finds them by name.
    void AddMotion(Motion a_Motion);

    const std::optional<Body>& GetBody() const { return m_Body; }
    const std::vector<Motion>& Motions() const { return m_Motions; }

    // The 16-byte "Header" entry.
    std::vector<uint8_t> WriteHeader() const;
    std::vector<uint8_t> Write(MotionForm a_Form = MotionForm::Binary) const;
    // Writes the file at a host path; throws WriteError when it cannot.
    void WriteToPath(const std::string& a_Path, MotionForm a_Form = MotionForm::Binary) const;

private:
    std::optional<Body> m_Body;
    std::vector<Motion> m_Motions;
};

} // namespace ActorWriter
